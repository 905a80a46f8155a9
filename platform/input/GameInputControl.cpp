#include "platform/input/GameInputControl.h"

#include "lang/ClassInfo.h"

namespace platform {

LANG_DEFINE_CLASS(GameInputControl, "platform.GameInputControl", nullptr)

void GameInputControl::init(std::string id_, double minValue_, double maxValue_) {
    Super::init();
    id = std::move(id_);
    minValue = minValue_;
    maxValue = maxValue_;
    value = 0;
}

}  // namespace platform
