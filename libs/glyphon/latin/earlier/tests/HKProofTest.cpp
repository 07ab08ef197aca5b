// The h and k discriminator on rendered text, as the earlier switch reaches
// it: its group read right, the others refused.
#include "EarlierProof.h"

#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using HKProof = fretest::RecogTest;

} // namespace

TEST_F(HKProof, GroupReadRightOthersRefused)
{
    const std::vector<Discriminator> table{
        {"FRE_hk", FRE_hk, {1602, 1702, 4602}, "hkbnxKH6", "xX"},
    };
    ProofTable t;
    proveOn(table, t);
    for (const Discriminator& d : table) {
        t.print(d);
        const auto [reached, right] = t.group(d);
        const auto [othersReached, accepted] = t.others(d);
        if (reached > 0) {
            EXPECT_GE(100.0 * right / reached, 80.0) << d.name;
        }
        if (othersReached > 0) {
            EXPECT_LE(100.0 * accepted / othersReached, 3.0) << d.name;
        }
    }
}
