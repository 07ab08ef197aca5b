// The library's own random numbers for its random effects and sprays: the
// additive-feedback generator of the C library (a 34-word state, outputs from
// the 345th value on, 31 bits each), kept apart from the process's shared
// generator. It starts from seed 1, as an unseeded C library generator does,
// so results do not depend on what other code draws.
#pragma once

#include <cstdint>

namespace zel::rnd {

// The next number, 0 .. 2^31 - 1.
int32_t next();
// Starts the sequence again from `seed` (0 counts as 1).
void seed(uint32_t seed);

}  // namespace zel::rnd
