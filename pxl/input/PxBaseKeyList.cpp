#include "pxl/input/PxBaseKeyList.h"

#include "lang/ClassInfo.h"
#include "pxl/input/PxInput.h"
#include "pxl/input/PxKeyManager.h"

LANG_DEFINE_CLASS(PxBaseKeyList, "pxl.input.PxBaseKeyList", nullptr)

void PxBaseKeyList::init(std::int32_t s, const std::shared_ptr<PxKeyManager>& manager) {
    Super::init();
    status = s;
    keyManager = manager;
}

bool PxBaseKeyList::check(std::int32_t code) const {
    auto manager = keyManager.lock();
    return manager && manager->checkStatus(code, status);
}

// Every tracked input sits in the map under its own code, so its own status
// test is the manager's test for that code.
bool PxBaseKeyList::get_ANY() const {
    auto manager = keyManager.lock();
    if (!manager || !manager->_keyListArray) return false;
    for (const auto& input : *manager->_keyListArray)
        if (input && input->hasState(status)) return true;
    return false;
}

bool PxBaseKeyList::get_NONE() const {
    auto manager = keyManager.lock();
    if (!manager || !manager->_keyListArray) return true;
    for (const auto& input : *manager->_keyListArray)
        if (input && input->hasState(status)) return false;
    return true;
}
