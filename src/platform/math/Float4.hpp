#pragma once
/// Four floats worked at once by the compiler's vector extension. Each lane does exactly what one float alone
/// would (the same operations in the same order, single precision), so a loop over four lanes gives the same
/// bits as the plain loop; no lane is ever summed across.
#include <cstring>

namespace eng {

typedef float Float4 __attribute__((vector_size(16)));

inline Float4 load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }

}  // namespace eng
