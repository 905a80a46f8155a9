#pragma once

#include "lang/Object.h"

#include <cstdint>
#include <memory>

class PxKeyManager;

// One of a key manager's four status lists (pressed, justPressed, released,
// justReleased): answers whether any tracked key, or none, has its status.
class PxBaseKeyList : public lang::Object {
    LANG_CLASS(PxBaseKeyList, lang::Object)

public:
    // The PxInputStatus this list reports.
    std::int32_t status = 0;
    // The manager that owns the list.
    std::weak_ptr<PxKeyManager> keyManager;

    // True when at least one tracked key has the list's status.
    bool get_ANY() const;
    // True when no tracked key has it (also with no tracked keys at all).
    bool get_NONE() const;

protected:
    PxBaseKeyList() = default;
    void init(std::int32_t status, const std::shared_ptr<PxKeyManager>& keyManager);

    // The manager's status test for one key code; false once it is gone.
    bool check(std::int32_t code) const;
};
