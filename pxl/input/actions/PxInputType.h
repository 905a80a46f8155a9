#pragma once

#include <string>

// Whether an action or a binding is on/off or carries values.
enum class PxInputType { DIGITAL = 0, ANALOG = 1 };

// "PxInputType." and the value's name.
std::string toString(PxInputType value);
