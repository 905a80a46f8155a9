#pragma once

#include <memory>

class PxText;

// A control with a text label (text buttons, check boxes): the layout's
// `change` elements and modes set the label's text through it.
class ILabeled {
public:
    virtual ~ILabeled() = default;

    // Null when the control has no text label.
    virtual std::shared_ptr<PxText> getLabel() = 0;
};
