#pragma once

#include "lang/Dynamic.h"

#include <memory>

// A widget that takes the parameter list of its layout element (the values
// of its `param` children) and sends it with the events it reports.
class IHasParams {
public:
    virtual ~IHasParams() = default;

    // Null when the element had no parameters.
    std::shared_ptr<lang::Array> params;

    virtual std::shared_ptr<lang::Array> set_params(std::shared_ptr<lang::Array> value) {
        params = std::move(value);
        return params;
    }
};
