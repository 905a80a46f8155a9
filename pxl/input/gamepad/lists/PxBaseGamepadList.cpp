/*
 * Answers ANY by passing the list's status on to the pad.
 */
#include "pxl/input/gamepad/lists/PxBaseGamepadList.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/PxGamepad.h"

LANG_DEFINE_CLASS(PxBaseGamepadList, "pxl.input.gamepad.lists.PxBaseGamepadList",
                  [](lang::ClassInfo& c) { c.accessor("ANY", &PxBaseGamepadList::get_ANY); })

void PxBaseGamepadList::init(std::int32_t status_, const std::shared_ptr<PxGamepad>& gamepad_) {
    Super::init();
    status = status_;
    gamepad = gamepad_;
}

bool PxBaseGamepadList::get_ANY() const {
    // The pad owns the list, so a shared pointer back would keep both alive; once the pad is gone
    // the answer is false.
    auto pad = gamepad.lock();
    return pad && pad->anyButton(status);
}
