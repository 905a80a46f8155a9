#pragma once

#include "pxl/math/PxCallbackPoint.h"

#include <string>
#include <vector>

// Records every callback with its name and the point's coordinates then.
struct CallbackLog {
    std::vector<std::string> calls;
    PxCallbackPoint::Callback make(const std::string& name) {
        return [this, name](std::shared_ptr<PxPoint> p) {
            calls.push_back(name + "(" + std::to_string(static_cast<int>(p->x)) + "," +
                            std::to_string(static_cast<int>(p->y)) + ")");
        };
    }
};
