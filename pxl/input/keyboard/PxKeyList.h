#pragma once

#include "pxl/input/PxBaseKeyList.h"
#include "pxl/input/keyboard/PxKey.h"

// The keyboard's status list: besides ANY and NONE, one read-only test per
// key name (`PxG::keys->justPressed->get_ESCAPE()`), each the manager's
// checkStatus(code of the key, status of the list).
class PxKeyList : public PxBaseKeyList {
    LANG_CLASS(PxKeyList, PxBaseKeyList)

public:
#define PXL_KEY_GETTER(name, code) \
    bool get_##name() const { return check(PxKey::name); }
    PXL_KEY_CODES(PXL_KEY_GETTER)
#undef PXL_KEY_GETTER

protected:
    PxKeyList() = default;
    void init(std::int32_t status, const std::shared_ptr<PxKeyManager>& keyManager) {
        Super::init(status, keyManager);
    }
};
