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
            out += first[k];
            continue;
        }
        const ocn::WornWordReading& r = others[k][static_cast<size_t>(taken[k])];
        out += static_cast<char>(r.code);
        if (r.then != 0)
            out += static_cast<char>(r.then);
        // (the later pieces of a join are read in the join)
        k += static_cast<size_t>(r.pieces) - 1;
    }
    return out;
}

TEST(WornWords, TheCheapestKnownSpellingWithinItsChanges)
{
    const std::set<std::string> dictionary = {"wakes", "tell", "toil", "must", "from", "brooms", "lake", "doors",
                                              "cost"};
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
        {"two pieces joined as one letter", "rnust", {{{'m', 200, 0, 2}}, {}, {}, {}, {}}, 2, "must"},
        {"a join and a letter", "fnorn", {{}, {{'r', 100}}, {}, {{'m', 50, 1, 2}}, {}}, 2, "from"},
        {"more faults than its changes", "bntums", {{}, {{'r', 0}}, {{'o', 0}}, {{'o', 0}}, {}, {}}, 2, ""},
        {"a join past the word's end", "rnus", {{}, {}, {}, {{'t', 0, 0, 2}}}, 3, ""},
        {"no reading makes it known", "Westmere", {{{'V', 0}}, {{'c', 0}}, {}, {}, {}, {}, {}, {}}, 3, ""},
        {"no other readings", "lake", {{}, {}, {}, {}}, 3, ""},
        {"a mark inside that no reading changes", "la;ke", {{{'i', 0}}, {}, {}, {{'c', 0}}, {}}, 3, ""},
        {"a mark inside that a join takes in", "l,ake", {{{'l', 100, 0, 2}}, {}, {}, {}, {}}, 2, "lake"},
        {"a mark inside that a reading changes", "l@ke", {{}, {{'a', 900}}, {}, {}}, 2, "lake"},
        // pieces read as two letters (the halves of round letters)
        {"two pieces read as two letters", "cist", {{}, {{'o', 200, 0, 2, 's'}}, {}, {}}, 1, "cost"},
        {"three pieces read as two letters", "dlw1rs", {{}, {{'o', 300, 0, 3, 'o'}}, {}, {}, {}, {}}, 1, "doors"},
        {"three pieces and a letter", "dlw1ns", {{}, {{'o', 300, 0, 3, 'o'}}, {}, {}, {{'r', 100}}, {}}, 2, "doors"},
        {"three pieces past the word's end", "cxo", {{}, {{'o', 0, 0, 3, 's'}}, {}}, 3, ""},
        {"three pieces read as one letter", "rniust", {{{'m', 200, 0, 3}}, {{'x', 0}}, {}, {}, {}, {}}, 2, "must"},
        {"a mark inside that three pieces take in", "li,ke", {{{'l', 100, 0, 3, 'a'}}, {}, {}, {}, {}}, 2, "lake"},
    };
    for (const Case& c : cases) {
        const std::vector<int> taken = ocn::cheapestKnownSpelling(codes(c.first), c.others, c.mostChanges, known);
        EXPECT_EQ(taken.empty() ? std::string() : spelled(c.first, c.others, taken), c.read) << c.name;
        if (!taken.empty()) {
            EXPECT_EQ(taken.size(), c.first.size()) << c.name;
            // (the later pieces a reading stands for take no reading of their own)
            for (size_t k = 0; k < taken.size(); ++k)
                for (int q = 1; taken[k] >= 0 && q < c.others[k][static_cast<size_t>(taken[k])].pieces; ++q)
                    EXPECT_LT(taken[k + static_cast<size_t>(q)], 0) << c.name;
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

TEST(WornWords, PostProcessingsSuggestionWithinTheWordsReadings)
{
    // the readings each character reaches, by its place in the word
    const std::vector<std::string> reachable = {"", "e", "ea", "", "", ""};
    auto reaches = [&](size_t k, uint16_t code) {
        return k < reachable.size() && reachable[k].find(static_cast<char>(code)) != std::string::npos;
    };
    struct Case {
        const char* name;
        std::string read, suggested;
        int mostChanges;
        bool taken;
    };
    const Case cases[] = {
        {"a letter to one of its readings", "thc", "the", 2, true},
        {"a letter to a letter it does not reach", "thc", "thy", 2, false},
        {"a mark inside the word to a letter", "rea;on", "reason", 2, true},
        {"a mark and a letter, each to what it may be", "tc;t", "test", 2, true},
        {"more changes than the search may make", "tc;t", "test", 1, false},
        {"a mark to another mark", "rea;on", "rea-on", 2, false},
        {"a suggestion of another length", "thc", "these", 3, false},
        {"no change", "the", "the", 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ocn::suggestionWithinReadings(codes(c.read), codes(c.suggested), c.mostChanges, reaches), c.taken)
            << c.name;
}

} // namespace
