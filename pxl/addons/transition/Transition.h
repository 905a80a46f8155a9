#pragma once

#include "lang/Function.h"
#include "pxl/PxSubState.h"

#include <cstdint>
#include <memory>

class TransitionData;
class TransitionEffect;

// A sub-state that plays one transition effect over the state that opened
// it: it forwards the state's commands to the effect and hands the
// effect's end back through `finishCallback`. The effect is updated twice
// per frame, once as the only member and once directly.
class Transition : public PxSubState {
    LANG_CLASS(Transition, PxSubState)

public:
    // The hosted effect, owned; null after destroy (and for a type that is
    // neither "fade" nor "tiles").
    std::shared_ptr<TransitionEffect> _effect;

    // A fade for "fade", tiles for "tiles", null for any other type.
    static std::shared_ptr<TransitionEffect> createEffect(const std::shared_ptr<TransitionData>& data);
    void start(std::int32_t status);
    void setStatus(std::int32_t status);
    // The effect's finishCallback (null without an effect).
    lang::Func<void()> get_finishCallback() const;
    // Stores it as the effect's; without an effect stores nothing, returns null.
    lang::Func<void()> set_finishCallback(lang::Func<void()> value);
    void update(double elapsed) override;
    // Destroys the sub-state with the effect and clears the effect's callback.
    void destroy() override;

protected:
    Transition() = default;
    void init(std::shared_ptr<TransitionData> data);
};
