#pragma once

#include "lang/Dynamic.h"

#include <memory>
#include <string>

namespace lang {
class Object;
}

// The owner of a layout: it receives the layout's events ("finish_load",
// "post_load", the controls' events) and answers its requests ("ui_get:"
// and "ui_get_group:" followed by a name). A layout is one itself, so that
// a nested layout reports to the layout that contains it.
class IEventGetter {
public:
    virtual ~IEventGetter() = default;

    // `params` may be null.
    virtual void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                          const lang::Dynamic& data, const std::shared_ptr<lang::Array>& params) = 0;
    // The answer, or null for none.
    virtual lang::Dynamic getRequest(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                                     const lang::Dynamic& data, const std::shared_ptr<lang::Array>& params) = 0;
};
