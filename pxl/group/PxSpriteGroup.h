#pragma once

#include "pxl/group/PxTypedSpriteGroup.h"

// The plain sprite group: members of any sprite type.
using PxSpriteGroup = PxTypedSpriteGroup<PxSprite>;
