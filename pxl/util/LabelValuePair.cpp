/*
 * Fills a pair taken from the pool for one debug string, and clears it on destroy so that it keeps
 * no value alive.
 */
#include "pxl/util/LabelValuePair.h"

#include "lang/ClassInfo.h"

#include <utility>

LANG_DEFINE_CLASS(LabelValuePair, "pxl.util.LabelValuePair", nullptr)

constinit PxPool<LabelValuePair> LabelValuePair::_pool;

std::shared_ptr<LabelValuePair> LabelValuePair::getWeak(std::string label, lang::Dynamic value) {
    auto pair = _pool.get();
    pair->label = std::move(label);
    pair->value = std::move(value);
    return pair;
}

void LabelValuePair::destroy() {
    label.reset();
    value = nullptr;
}
