#pragma once
// binary128 arithmetic for the numeric working storage.

#include <quadmath.h>

namespace numeric {

using Quad = __float128;

inline Quad Abs(Quad v) { return fabsq(v); }
inline Quad Sqrt(Quad v) { return sqrtq(v); }
inline bool IsFinite(Quad v) { return finiteq(v) != 0; }

}  // namespace numeric
