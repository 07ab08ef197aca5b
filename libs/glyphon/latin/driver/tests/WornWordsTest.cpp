// The words of a worn enlargement that hold several faults are read as the
// cheapest spelling the dictionary knows, within bounds on how many of
// their characters change.
#include "libs/glyphon/latin/driver/WornWords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::vector<uint16_t> codes(const std::string& s) { return {s.begin(), s.end()}; }

std::string spelled(const std::string& first, const std::vector<std::vector<ocn::WornWordReading>>& others,
                    const std::vector<int>& taken)
{
    std::string out;
    for (size_t k = 0; k < taken.size(); ++k) {
        if (taken[k] < 0) {
            // (the second piece of a join is read in the join)
            if (k == 0 || taken[k - 1] < 0 || others[k - 1][static_cast<size_t>(taken[k - 1])].join < 0)
                out += first[k];
            continue;
        }
        out += static_cast<char>(others[k][static_cast<size_t>(taken[k])].code);
    }
    return out;
}

TEST(WornWords, TheCheapestKnownSpellingWithinItsChanges)
{
    const std::set<std::string> dictionary = {"wakes", "tell", "toil", "must", "from", "brooms", "lake"};
    auto known = [&](const std::vector<uint16_t>& c) { return dictionary.count(std::string(c.begin(), c.end())) > 0; };
    using R = ocn::WornWordReading;
    struct Case {
        const char* name;
        std::string first;
        std::vector<std::vector<R>> others;
        int mostChanges;
        std::string read; // empty: left as it is
    };
    const Case cases[] = {
        {"two faults in one word", "wukcs", {{}, {{'a', 40}, {'o', 10}}, {}, {{'e', 0}}, {}}, 3, "wakes"},
        {"the cheaper of two known spellings", "te1l", {{}, {{'o', 300}}, {{'l', 500}, {'i', 300}}, {}}, 3, "tell"},
        {"of equal cost the fewer changes", "te1l", {{}, {{'o', 0}}, {{'l', 0}, {'i', 0}}, {}}, 3, "tell"},
        {"two pieces joined as one letter", "rnust", {{{'m', 200, 0}}, {}, {}, {}, {}}, 2, "must"},
        {"a join and a letter", "fnorn", {{}, {{'r', 100}}, {}, {{'m', 50, 1}}, {}}, 2, "from"},
        {"more faults than its changes", "bntums", {{}, {{'r', 0}}, {{'o', 0}}, {{'o', 0}}, {}, {}}, 2, ""},
        {"a join past the word's end", "rnus", {{}, {}, {}, {{'t', 0, 0}}}, 3, ""},
        {"no reading makes it known", "Westmere", {{{'V', 0}}, {{'c', 0}}, {}, {}, {}, {}, {}, {}}, 3, ""},
        {"no other readings", "lake", {{}, {}, {}, {}}, 3, ""},
        {"a mark inside that no reading changes", "la;ke", {{{'i', 0}}, {}, {}, {{'c', 0}}, {}}, 3, ""},
        {"a mark inside that a join takes in", "l,ake", {{{'l', 100, 0}}, {}, {}, {}, {}}, 2, "lake"},
        {"a mark inside that a reading changes", "l@ke", {{}, {{'a', 900}}, {}, {}}, 2, "lake"},
    };
    for (const Case& c : cases) {
        const std::vector<int> taken = ocn::cheapestKnownSpelling(codes(c.first), c.others, c.mostChanges, known);
        EXPECT_EQ(taken.empty() ? std::string() : spelled(c.first, c.others, taken), c.read) << c.name;
        if (!taken.empty()) {
            EXPECT_EQ(taken.size(), c.first.size()) << c.name;
        }
    }
    // A spelling that keeps a mark inside the word is no word: it is not
    // asked of the dictionary, so the many cheap changes of the letters
    // before it do not use up the lookups before the mark's own reading.
    std::vector<R> manyCheap;
    for (int k = 0; k < 100; ++k)
        manyCheap.push_back({static_cast<uint16_t>('b'), k});
    const std::vector<std::vector<R>> markMends = {manyCheap, {{'a', 5000}, {'o', 6000}}, {}};
    const std::set<std::string> withCat = {"cat", "cot"};
    int asked = 0;
    auto countedCat = [&](const std::vector<uint16_t>& c) {
        ++asked;
        return withCat.count(std::string(c.begin(), c.end())) > 0;
    };
    const std::vector<int> mended = ocn::cheapestKnownSpelling(codes("c?t"), markMends, 1, countedCat);
    EXPECT_EQ(mended.empty() ? std::string() : spelled("c?t", markMends, mended), "cat");
    EXPECT_EQ(asked, 1);
    // readings for fewer characters than the word has
    EXPECT_TRUE(ocn::cheapestKnownSpelling(codes("lakc"), {}, 3, known).empty());
    ocn::rereadWornWords(nullptr, nullptr);
}

} // namespace
