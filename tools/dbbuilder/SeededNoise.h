// A small deterministic generator for the renderings' noise: the same seed
// gives the same pixels on every machine, so a database is built to the same
// bytes wherever it is built.
#pragma once

#include <cstdint>

namespace glyphon::dbbuilder {

struct Lcg {
    uint32_t state;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

} // namespace glyphon::dbbuilder
