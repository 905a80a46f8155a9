#pragma once

#include "lang/Function.h"
#include "source/states/DorivodozoPopup.h"

#include <memory>
#include <string>

class PxActionDigital;

// The game's yes/no question (a stand-in until the full popup lands): the
// layout "confirm" shows `message` in its "confirm-title" text; its button
// "confirm" runs `callback` and closes, "cancel" (or Escape) only closes.
class ConfirmState : public DorivodozoPopup {
    LANG_CLASS(ConfirmState, DorivodozoPopup)
public:
    static constexpr const char* LAYOUT = "confirm";

    std::string message;
    lang::Func<void()> callback;
    std::shared_ptr<PxActionDigital> cancel;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    void destroy() override;
    // What the "confirm" button does: closes, then runs the callback.
    void confirm();

protected:
    ConfirmState() = default;
    void init(std::string message_, lang::Func<void()> callback_);
};
