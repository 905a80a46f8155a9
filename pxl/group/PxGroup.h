#pragma once

#include "pxl/group/PxTypedGroup.h"

// The plain group: members of any basic type.
using PxGroup = PxTypedGroup<PxBasic>;
