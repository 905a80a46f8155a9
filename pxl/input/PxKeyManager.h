#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "lang/Object.h"
#include "pxl/input/IPxInputManager.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {
class Event;
class KeyboardEvent;
class Stage;
}  // namespace platform
class PxInput;
class PxKeyList;

// The base of keyboard-style input managers: one PxInput per tracked key
// code (the subclass adds them), the stage's "keyDown" and "keyUp" listeners
// that press and release them, the four status lists and the status tests
// for one key, an array of keys, any key (-2) and no key (-1).
class PxKeyManager : public lang::Object, public IPxInputManager {
    LANG_CLASS(PxKeyManager, lang::Object)

public:
    using KeyList = PxKeyList;
    using Input = std::shared_ptr<PxInput>;
    using ListFactory = lang::Func<std::shared_ptr<KeyList>(std::int32_t, std::shared_ptr<PxKeyManager>)>;

    // While false, key events change no key state (preventDefaultKeys still
    // stops their events).
    bool enabled = true;
    // Keys whose events are stopped from travelling further through the
    // display list.
    std::vector<std::int32_t> preventDefaultKeys;
    // The status lists for 1, 2, 0 and -1, made by the subclass's factory.
    // They have the keyboard's list type (the only one), so that the key
    // tests read without a cast: keys->justPressed->get_ESCAPE().
    std::shared_ptr<KeyList> pressed;
    std::shared_ptr<KeyList> justPressed;
    std::shared_ptr<KeyList> released;
    std::shared_ptr<KeyList> justReleased;
    // Every tracked key in the order added (entries may be null), and the
    // same inputs by key code. Both null after destroy.
    std::shared_ptr<std::vector<Input>> _keyListArray;
    std::shared_ptr<std::unordered_map<std::int32_t, Input>> _keyListMap;

    // The key code to use for an event; the event's keyCode here.
    virtual std::int32_t resolveKeyCode(const platform::KeyboardEvent& event);
    // Stage listeners: resolve the code, stop the event for a listed key,
    // then (while enabled) press or release the code's input, if any (a key
    // released before an update saw its press still reads just pressed for
    // a step: PxInput::releaseKeepingPress).
    virtual void onKeyDown(platform::KeyboardEvent& event);
    virtual void onKeyUp(platform::KeyboardEvent& event);
    // Stops the event when the code's input is listed in preventDefaultKeys.
    void handlePreventDefaultKeys(std::int32_t keyCode, platform::Event& event);

    // -2: the status list's ANY, -1: its NONE (false for a status outside
    // -1..2); otherwise the code's input's hasState, false for an untracked
    // code. A non-number key counts as code 0.
    bool checkStatus(std::int32_t key, std::int32_t status) const;
    bool checkStatus(const lang::Dynamic& key, std::int32_t status) const;
    // True at the first code of `keys` that has the status; false for an
    // empty or null array.
    bool checkKeyArrayState(const std::vector<std::int32_t>& keys, std::int32_t status) const;
    bool checkKeyArrayState(const std::shared_ptr<std::vector<std::int32_t>>& keys, std::int32_t status) const;

    // Ends the one-step states of every key.
    void update() override;
    // Releases every key: held keys become just released, the rest released.
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // Drops the key storage and stops listening to the stage; later events
    // and tests change and find nothing.
    void destroy() override;

protected:
    PxKeyManager() = default;
    // Listens to the current application's stage (none without a window)
    // and makes the four lists with `listFactory`, for 1, 0, 2 and -1.
    void init(ListFactory listFactory);
    // Tracks `code` with a new released input.
    void addKey(std::int32_t code);

private:
    void handleKeyDown(platform::Event& event);
    void handleKeyUp(platform::Event& event);
    // Stage event to press (down) or release of the resolved code's input.
    void onKey(platform::KeyboardEvent& event, bool down);

    std::weak_ptr<platform::Stage> _stage;
};
