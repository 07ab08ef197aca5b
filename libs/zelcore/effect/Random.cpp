#include "libs/zelcore/effect/Random.h"

#include <array>

namespace zel::rnd {

namespace {

struct State {
  std::array<uint32_t, 34> ring{};
  int position = 0;  // where r[i - 34] lies when r[i] is made (r[j] at j mod 34)
  State() { reset(1); }
  void reset(uint32_t s) {
    if (s == 0) s = 1;
    std::array<int32_t, 34> r{};
    r[0] = static_cast<int32_t>(s);
    for (int i = 1; i < 31; ++i) {
      // 16807 x r mod (2^31 - 1), without overflow (Schrage).
      const int32_t hi = r[i - 1] / 127773, lo = r[i - 1] % 127773;
      int32_t word = 16807 * lo - 2836 * hi;
      if (word < 0) word += 2147483647;
      r[i] = word;
    }
    for (int i = 31; i < 34; ++i) r[i] = r[i - 31];
    for (int i = 0; i < 34; ++i) ring[i] = static_cast<uint32_t>(r[i]);
    position = 0;
    for (int i = 34; i < 344; ++i) step();
  }
  // r[i] = r[i - 31] + r[i - 3]; the ring keeps the last 34 values.
  uint32_t step() {
    const uint32_t value = ring[(position + 3) % 34] + ring[(position + 31) % 34];
    ring[position] = value;
    position = (position + 1) % 34;
    return value;
  }
};

State& state() {
  static State s;
  return s;
}

}  // namespace

int32_t next() { return static_cast<int32_t>(state().step() >> 1); }

void seed(uint32_t s) { state().reset(s); }

}  // namespace zel::rnd
