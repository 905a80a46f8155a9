#pragma once

#include <optional>

namespace platform {

// How drawn pixels combine with what is below them. Each channel c in 0..1;
// s is the drawn colour, d the destination:
//   NORMAL    s over d by the source alpha
//   ADD       min(1, d + s)
//   SUBTRACT  max(0, d - s)
//   MULTIPLY  d × s
//   SCREEN    1 - (1 - d) × (1 - s)
//   LIGHTEN   max(d, s);  DARKEN min(d, s);  DIFFERENCE |d - s|
//   OVERLAY   d < 0.5 ? 2·d·s : 1 - 2·(1 - d)·(1 - s)
//   HARDLIGHT as OVERLAY with s and d exchanged
//   INVERT    1 - d
// The blended colour is then laid over d by the source alpha, as NORMAL.
// ERASE multiplies the destination's alpha by 1 - the source's alpha,
// ALPHA by the source's alpha; LAYER and SHADER draw as NORMAL. The window
// renderers draw ADD and SUBTRACT with the blend equations of the GPU
// (d + s and d - s of premultiplied colours), which agree with the above
// for opaque sources.
enum class BlendMode {
    NORMAL,
    ADD,
    ALPHA,
    DARKEN,
    DIFFERENCE,
    ERASE,
    HARDLIGHT,
    INVERT,
    LAYER,
    LIGHTEN,
    MULTIPLY,
    OVERLAY,
    SCREEN,
    SHADER,
    SUBTRACT,
};

// A blend mode or none; none draws as NORMAL.
using OptionalBlendMode = std::optional<BlendMode>;

}  // namespace platform
