#pragma once

#include "pxl/addons/ui/interfaces/IPxUIClickable.h"

// The drop-down menu as the layout's focus rules see it: while one holds
// its layout's focus, every other clickable widget of the layout skips its
// button update. PxUIDropDownMenu implements it; nothing else does.
class IPxUIDropDown : public IPxUIClickable {};
