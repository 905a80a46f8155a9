#pragma once

#include <string>

// How the engine draws, chosen once by PxG.init: batched quads through the
// window's GL context, or every camera drawing into its own bitmap.
enum class PxRenderMethod { DRAW_TILES = 0, BLITTING = 1 };

// "DRAW_TILES" or "BLITTING".
std::string toString(PxRenderMethod method);
