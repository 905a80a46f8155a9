#pragma once

#include "source/Main.h"

#include <memory>

namespace platform {
class DisplayObjectContainer;
}

// The document object: a Main placed in its container before Main's own
// construction runs, then told "addedToStage".
class DocumentClass : public Main {
    LANG_CLASS(DocumentClass, Main)

protected:
    void init(const std::shared_ptr<platform::DisplayObjectContainer>& current);
};
