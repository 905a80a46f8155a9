#pragma once

#include "lang/Dynamic.h"
#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"
#include "pxl/util/PxPool.h"

#include <memory>
#include <optional>
#include <string>

// A pooled label and value, the unit of debug strings: built with `getWeak`
// for one call of PxStringUtil::getDebugString, which returns it to `_pool`.
class LabelValuePair : public lang::Object, public IPxDestroyable {
    LANG_CLASS(LabelValuePair, lang::Object)
public:
    static std::shared_ptr<LabelValuePair> getWeak(std::string label, lang::Dynamic value);

    // Clears label and value (a pair in the pool holds neither).
    void destroy() override;

    std::optional<std::string> label;
    lang::Dynamic value;

    static PxPool<LabelValuePair> _pool;

protected:
    LabelValuePair() = default;
    void init() { Super::init(); }
};
