#pragma once

#include "pxl/addons/ui/interfaces/IPxUIClickable.h"

// The drop-down menu as the layout's focus rules see it: while one holds
// its layout's focus, every other clickable widget of the layout skips its
// button update. PxUIDropDownMenu implements it; nothing else does. It is
// the menu's one path to IPxUIClickable: a class that also named
// IPxUIClickable as a base of its own would hold two, and casts to it would
// find neither.
class IPxUIDropDown : public IPxUIClickable {};
