#include "libs/glyphon/Kernel/classify/TemplateEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace city_block_distance_test {

using glyphon::classify::templ::cityBlockDistance;

int plainDistance(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t from, size_t n)
{
    int sum = 0;
    for (size_t i = from; i < from + n; ++i)
        sum += std::abs(int{a[i]} - int{b[i]});
    return sum;
}

// Every length from none to past a few blocks of 16, from every start in a
// block (the vectors are read unaligned), with random bytes and with the
// extremes 0 against 255 (the largest difference of each byte, which a
// signed byte difference or a sum kept in 16 bits would get wrong).
TEST(CityBlockDistance, EqualsThePlainSumAtEveryLengthAndStart)
{
    constexpr size_t kLongest = 300;
    constexpr size_t kStarts = 16;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> a(kLongest + kStarts), b(kLongest + kStarts), low(kLongest + kStarts, 0),
        high(kLongest + kStarts, 255);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<uint8_t>(byte(random));
        b[i] = static_cast<uint8_t>(byte(random));
    }
    for (size_t from = 0; from < kStarts; ++from)
        for (size_t n = 0; n <= kLongest; ++n) {
            ASSERT_EQ(cityBlockDistance({a.data() + from, n}, {b.data() + from, n}), plainDistance(a, b, from, n))
                << "from " << from << ", " << n << " bytes";
            ASSERT_EQ(cityBlockDistance({low.data() + from, n}, {high.data() + from, n}), int(255 * n));
            ASSERT_EQ(cityBlockDistance({high.data() + from, n}, {low.data() + from, n}), int(255 * n));
        }
}

// Only the shorter vector's length is compared: nothing past either end.
TEST(CityBlockDistance, ComparesOverTheShorterVector)
{
    const std::vector<uint8_t> a(40, 10), b(23, 13);
    EXPECT_EQ(cityBlockDistance(a, b), 23 * 3);
    EXPECT_EQ(cityBlockDistance(b, a), 23 * 3);
    EXPECT_EQ(cityBlockDistance({}, a), 0);
}

} // namespace city_block_distance_test
