#pragma once

#include "lang/Function.h"
#include "pxl/PxSprite.h"
#include "pxl/input/IPxInput.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Event;
class Stage;
}  // namespace platform
class PxButtonEvent;
class PxCamera;
class PxInput;
class PxPoint;
class PxPointer;

// The engine's clickable sprite: three statuses (NORMAL, HIGHLIGHT,
// PRESSED) shown by the status animations, a label sprite placed and faded
// by status and drawn on top, and four events. Every update it looks for
// mouse buttons and touches over it on each of its cameras and moves
// between its statuses (see updateButton); a "mouseUp" on the stage
// completes the click of a pressed button between steps. The button's own
// `input` is pressed and released with it and read through IPxInput.
//
// The label's type is free (any sprite); subclasses that know it (the text
// button) give a typed view. The label shares the button's scroll factor
// point; a label the button lets go gets a point of its own again.
class PxTypedButton : public PxSprite, public IPxInput {
    LANG_CLASS(PxTypedButton, PxSprite)

public:
    static constexpr std::int32_t NORMAL = 0;
    static constexpr std::int32_t HIGHLIGHT = 1;
    static constexpr std::int32_t PRESSED = 2;
    // The built-in skin: three 80 x 20 frames stacked.
    static constexpr const char* DEFAULT_SKIN = "pxl/images/ui/button.png";

    // Write through set_label.
    std::shared_ptr<PxSprite> label;
    // By status: the label's place relative to the button (pooled points),
    // its opacity factor and the animation played.
    std::vector<std::shared_ptr<PxPoint>> labelOffsets;
    std::vector<double> labelAlphas;
    std::vector<std::string> statusAnimations;
    // A held input that moves onto the button presses it.
    bool allowSwiping = true;
    // Mouse buttons that press it: -1 left, -2 middle, -3 right.
    std::vector<std::int32_t> mouseButtons;
    // How far the pressing input may move (screen pixels) before the press
    // is forgotten; infinity switches the test off.
    double maxInputMovement = std::numeric_limits<double>::infinity();
    // Write through set_status.
    std::int32_t status = NORMAL;
    std::shared_ptr<PxButtonEvent> onUp;
    std::shared_ptr<PxButtonEvent> onDown;
    std::shared_ptr<PxButtonEvent> onOver;
    std::shared_ptr<PxButtonEvent> onOut;
    // The same object as `label`.
    std::shared_ptr<PxSprite> _spriteLabel;
    // The button's own press state; advanced once per update.
    std::shared_ptr<PxInput> input;
    // The mouse button or touch whose press over the button last pressed it.
    std::shared_ptr<IPxInput> currentInput;
    // The status whose animation played last.
    std::int32_t lastStatus = -1;

    // Loads the default skin, cut into 80 x 20 frames.
    virtual void loadDefaultGraphic();
    // Adds "normal", "highlight" and "pressed" on frames 0, 1 and 2 (the
    // last frame where the graphic has fewer).
    void graphicLoaded() override;
    void setupAnimation(const std::string& name, std::int32_t frameIndex);
    virtual void updateStatusAnimation();
    void update(double elapsed) override;
    virtual void updateButton();
    bool checkMouseOverlap();
    bool checkTouchOverlap();
    bool checkInput(const std::shared_ptr<PxPointer>& pointer, const std::shared_ptr<IPxInput>& input,
                    const std::shared_ptr<PxPoint>& justPressedPosition, const std::shared_ptr<PxCamera>& camera);
    void updateStatus(const std::shared_ptr<IPxInput>& input);
    // Each sets the status (and the label's opacity), presses or releases
    // `input`, then fires its event.
    virtual void onUpHandler();
    virtual void onDownHandler();
    virtual void onOverHandler();
    virtual void onOutHandler();
    // The stage's "mouseUp": completes the click of a pressed, visible,
    // existing, active button.
    void onUpEventListener(platform::Event& event);
    void updateLabelPosition();
    void updateLabelAlpha();
    std::shared_ptr<PxSprite> set_label(const std::shared_ptr<PxSprite>& value);
    // Changes the label's opacity at once; the animation follows at the next
    // update. Fires nothing.
    std::int32_t set_status(std::int32_t value);
    double set_x(double value) override;
    double set_y(double value) override;
    double set_alpha(double value) override;
    bool get_justReleased() const override;
    bool get_pressed() const override;
    bool get_justPressed() const override;
    void draw() override;
    void destroy() override;

protected:
    PxTypedButton() = default;
    void init(double x = 0, double y = 0, lang::Func<void()> onClick = nullptr);

private:
    // Gives a label the button lets go a scroll factor point of its own.
    void detachLabel(const std::shared_ptr<PxSprite>& old);
    void listenToStage(bool add);

    std::weak_ptr<platform::Stage> _stage;
};
