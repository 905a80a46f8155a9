#pragma once

#include "pxl/util/IPxDestroyable.h"

// Interface of the signals; adds nothing to destroy.
class IPxSignal : public IPxDestroyable {};
