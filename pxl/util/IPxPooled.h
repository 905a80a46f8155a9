#pragma once

#include "pxl/util/IPxDestroyable.h"

// An object that belongs to a class-wide pool: `put()` hands it back.
// A returned object must not be used again by whoever returned it.
class IPxPooled : public IPxDestroyable {
public:
    virtual void put() = 0;
};
