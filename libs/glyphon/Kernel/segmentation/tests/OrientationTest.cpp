// Orientation and code-page vote with a fake detection engine on pages of
// hollow blobs (readable components), counting what reaches the engine.
#include "SegmentTestPage.h"

#include <cstring>

namespace segtest {
namespace {

struct Fake {
    int scores[4] = {};
    int codePage = 0;
    int unsure = 0;
    int minorityEvery = 0; // every n-th component reads this code page instead
    int otherScores[4] = {};
    int otherEvery = 0; // every n-th component scores these instead
    int minorityCodePage = 0;
    int bonus[4] = {};
    int resets = 0;
    int calls = 0;
    // Holds the smallest longer side seen, not the shorter one. It starts huge so that the first
    // component read replaces it.
    int smallestSide = 1 << 30;
};
Fake fake;

void fakeReset() { ++fake.resets; }
void fakeBonus(int* t, int* r, int* b, int* l)
{
    *t = fake.bonus[0];
    *r = fake.bonus[1];
    *b = fake.bonus[2];
    *l = fake.bonus[3];
}
// Answers by call number, not by what the component looks like. The count rises first, so it is
// 1-based: with otherEvery 3 and 12 components, calls 3, 6, 9 and 12 get otherScores and the other
// eight get scores.
int fakeRead(OCR_PAGE_IMAGE*, seg_component* c, int* t, int* r, int* b, int* l, int* codePage, int* unsure)
{
    ++fake.calls;
    fake.smallestSide = std::min(fake.smallestSide, std::max(c->ox2 - c->ox1 + 1, c->oy2 - c->oy1 + 1));
    const int* scores = fake.otherEvery && fake.calls % fake.otherEvery == 0 ? fake.otherScores : fake.scores;
    *t = scores[0];
    *r = scores[1];
    *b = scores[2];
    *l = scores[3];
    const bool minority = fake.minorityEvery && fake.calls % fake.minorityEvery == 0;
    *codePage = minority ? fake.minorityCodePage : fake.codePage;
    // With code page 0 the unsure flag is left unwritten. A minority answer is always sure,
    // whatever the script says of the rest.
    if (*codePage)
        *unsure = minority ? 0 : fake.unsure;
    // All-zero scores report the component as not read.
    return scores[0] + scores[1] + scores[2] + scores[3] > 0;
}
int fakeInit(int, const char*) { return 1; }
int fakeTerm() { return 1; }

class OrientationVote : public SegmentTest {
protected:
    void SetUp() override
    {
        SegmentTest::SetUp();
        fake = Fake{};
        const SEG_LD_ENGINE table{fakeInit, fakeTerm, fakeReset, fakeBonus, fakeRead};
        SegSetLanguageDetector(&table);
    }
    void TearDown() override
    {
        // Takes the fake out again so that later tests do not vote through it.
        SegSetLanguageDetector(nullptr);
        SegmentTest::TearDown();
    }
    // A page of n hollow w x h blobs (readable: neither small, long nor solid).
    static BitPage blobs(int n, int w = 24, int h = 30)
    {
        // Blobs sit on a 50 x 60 pitch, so w must stay below 50 and h below 60 or neighbours merge
        // into one component. At the default 24 x 30 the 3-pixel strokes ink 288 of 720 pixels,
        // 40%, well below the solid limit.
        const int perRow = 40;
        BitPage page(perRow * 50 + 40, (n / perRow + 1) * 60 + 40);
        for (int i = 0; i < n; ++i) {
            const int x = 20 + (i % perRow) * 50, y = 20 + (i / perRow) * 60;
            page.fill(x, y, x + w - 1, y + 2);
            page.fill(x, y + h - 3, x + w - 1, y + h - 1);
            page.fill(x, y, x + 2, y + h - 1);
            page.fill(x + w - 3, y, x + w - 1, y + h - 1);
        }
        return page;
    }
    struct Vote {
        int result, orientation, codePage;
    };
    Vote vote(BitPage& page, int strict)
    {
        BoundPage bound(page, 300);
        // 99 is no valid answer, so an output the call leaves unwritten shows up in the
        // expectations.
        Vote v{0, 99, 99};
        v.result = CalOrientationAndCodePageOfImage(bound.info.get(), strict, &v.orientation, &v.codePage);
        return v;
    }
};

TEST_F(OrientationVote, SamplingAndVotes)
{
    struct Case {
        const char* name;
        int components;
        int scores[4];
        int strict;
        int expectOrientation;
        int expectVotes;  // engine resets
        int expectCalls;  // components read
    };
    // The margin is measured against the winner: 10 to 8 leads by 2/10, exactly 20%, while 100 to
    // 79 leads by 21%. The share is of all four sums: 50 of 100 stays undecided although it leads
    // 30 by 40%, and 51 of 100 decides. The undecided page of 1000 reads 1700 components because
    // each larger sample reads its components again.
    const Case cases[] = {
        {"399 voted once, unsampled", 399, {10, 0, 0, 0}, 1, 0, 1, 399},
        {"1000 undecided: 200, 500, then all", 1000, {5, 5, 0, 0}, 1, -1, 3, 200 + 500 + 1000},
        {"1000 decided at once", 1000, {9, 0, 0, 0}, 1, 0, 1, 200},
        {"a tie goes to the later orientation", 100, {0, 7, 7, 0}, 0, 2, 1, 100},
        {"a tie is no strict decision", 100, {0, 7, 7, 0}, 1, -1, 1, 100},
        {"margin exactly 20 is undecided", 100, {10, 8, 0, 0}, 1, -1, 1, 100},
        {"margin just above 20 decides", 100, {100, 79, 0, 0}, 1, 0, 1, 100},
        {"share exactly 50 with a third", 100, {0, 30, 50, 20}, 1, -1, 1, 100},
        {"share 51 decides", 100, {0, 29, 51, 20}, 1, 2, 1, 100},
        {"nothing scored is undecided", 100, {0, 0, 0, 0}, 0, -1, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake = Fake{};
        std::memcpy(fake.scores, c.scores, sizeof fake.scores);
        BitPage page = blobs(c.components);
        const Vote v = vote(page, c.strict);
        EXPECT_EQ(v.result, 1);
        EXPECT_EQ(v.orientation, c.expectOrientation);
        EXPECT_EQ(fake.resets, c.expectVotes);
        EXPECT_EQ(fake.calls, c.expectCalls);
    }
    // Reads what the last case's vote left behind, so the expected text depends on which case ends
    // the table.
    char text[SEG_EXTRA_INFORMATION_SIZE];
    EXPECT_EQ(GetExtraInformationOfOrientation(text), 1);
    EXPECT_STREQ(text, " (  100 /  100 ) --> ");
}

// A strict vote turns a page only on a clear lead of the turn over the page
// as it lies, counted component by component: the same shares of the
// scores turn a page of many components and leave one of a few as it lies.
TEST_F(OrientationVote, ATurnNeedsAClearLeadOverThePageAsItLies)
{
    struct Case {
        const char* name;
        int components;
        int scores[4];
        int otherScores[4];
        int otherEvery;
        int expectOrientation;
    };
    // With 12 components, eight vote 4 for the turn and four vote 4 for the page as it lies: 32 to
    // 16, a 50% margin and a 67% share. Both limits of the strict vote are met, so only the
    // component lead, 8 to 4, holds the turn back; 80 to 40 is enough. Orientation 0 needs no such
    // lead.
    const Case cases[] = {
        {"a dozen, two in three read better upside down", 12, {0, 0, 4, 0}, {4, 0, 0, 0}, 3, -1},
        {"a hundred and twenty in the same shares", 120, {0, 0, 4, 0}, {4, 0, 0, 0}, 3, 2},
        {"a dozen, every one read better upside down", 12, {0, 0, 4, 0}, {0, 0, 4, 0}, 0, 2},
        {"a dozen, two in three read better on their side", 12, {0, 0, 0, 4}, {4, 0, 0, 0}, 3, -1},
        {"a dozen, two in three read better as they lie", 12, {4, 0, 0, 0}, {0, 0, 4, 0}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake = Fake{};
        std::memcpy(fake.scores, c.scores, sizeof fake.scores);
        std::memcpy(fake.otherScores, c.otherScores, sizeof fake.otherScores);
        fake.otherEvery = c.otherEvery;
        BitPage page = blobs(c.components);
        EXPECT_EQ(vote(page, 1).orientation, c.expectOrientation);
        // Not strict, the larger sum decides as before.
        fake.calls = 0;
        // In each case the main scores have a single nonzero slot and win two thirds or more of
        // the components, so that slot is the expected orientation.
        const int larger = c.scores[0] > 0 ? 0 : c.scores[2] > 0 ? 2 : 3;
        EXPECT_EQ(vote(page, 0).orientation, larger);
    }
}

TEST_F(OrientationVote, CodePages)
{
    struct Case {
        const char* name;
        int codePage, unsure, minorityEvery, minorityCodePage;
        int expect;
    };
    // In the second case only calls 50 and 100 answer 2, yet they outrank 98 sure Latin answers.
    // In the third, 10 sure answers beat 90 unsure ones. Code page 3 votes for bits 1 and 2
    // equally, and the tie goes to 1.
    const Case cases[] = {
        {"Latin only", 16, 0, 0, 0, 16},
        {"one sure CJK vote among Latin", 16, 0, 50, 2, 2},
        {"unsure Latin, sure Big5", 16, 1, 10, 1, 1},
        {"both Chinese sets count each bit", 3, 0, 0, 0, 1},
        {"nothing read", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake = Fake{};
        fake.scores[0] = 1;
        fake.codePage = c.codePage;
        fake.unsure = c.unsure;
        fake.minorityEvery = c.minorityEvery;
        fake.minorityCodePage = c.minorityCodePage;
        BitPage page = blobs(100);
        EXPECT_EQ(vote(page, 0).codePage, c.expect);
    }
    // Both arrays are indexed by the code page value itself; m counts sure votes and s unsure
    // ones. One sure vote for 8 then beats five unsure votes for 16.
    int32_t m[32] = {}, s[32] = {};
    s[16] = 5;
    s[4] = 1;
    EXPECT_EQ(GetCodePageFromAccumulateor(m, s), 16); // 5 > 1, nothing sure
    m[8] = 1;
    EXPECT_EQ(GetCodePageFromAccumulateor(m, s), 8);
}

TEST_F(OrientationVote, TheBonusAddsTheNextOrientationsSum)
{
    // Without the bonus, right would lead 12 to 10, a margin under 20%, and the strict vote would
    // stay undecided; orientation 0 can only come from the added sum.
    fake.scores[0] = 10;
    fake.scores[1] = 12;
    fake.bonus[0] = 1; // top gains right's sum: 22 against 12
    BitPage page = blobs(50);
    const Vote v = vote(page, 1);
    EXPECT_EQ(v.orientation, 0);
}

TEST_F(OrientationVote, OnlyComponentsThatCanTellReachTheEngine)
{
    struct Case {
        const char* name;
        int w, h;
        bool reaches;
    };
    // Each pair straddles one limit while keeping clear of the other: 12 x 15 is far from
    // elongated, and 10 x 31 is long enough but just over 3:1.
    const Case cases[] = {
        {"15 px long side", 12, 15, false},
        {"16 px long side", 12, 16, true},
        {"elongated 3:1 and more", 10, 31, false},
        {"exactly 3:1", 10, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake = Fake{};
        fake.scores[0] = 1;
        BitPage page = blobs(30, c.w, c.h);
        vote(page, 0);
        EXPECT_EQ(fake.calls > 0, c.reaches);
        if (c.reaches) {
            EXPECT_GE(fake.smallestSide, 16);
        }
    }
    // Solid blobs (over 90% ink) are left out too.
    fake = Fake{};
    // Same 24 x 30 size as the default hollow blobs, so neither length nor proportion excludes
    // them, only the ink share.
    BitPage solid(600, 200);
    for (int i = 0; i < 10; ++i)
        solid.fill(20 + 50 * i, 20, 43 + 50 * i, 49);
    vote(solid, 0);
    EXPECT_EQ(fake.calls, 0);
}

TEST_F(OrientationVote, WithoutAnEngineNothingIsDecided)
{
    SegSetLanguageDetector(nullptr);
    // A table whose entries are all null counts as having no engine: initialising fails with -1,
    // yet the vote still succeeds and overwrites both outputs with "undecided" and code page 0.
    const SEG_LD_ENGINE none{};
    SegSetLanguageDetector(&none);
    EXPECT_EQ(InitOrientationAndCodePageSystem(2, "/nowhere"), -1);
    BitPage page = blobs(300);
    const Vote v = vote(page, 0);
    EXPECT_EQ(v.result, 1);
    EXPECT_EQ(v.orientation, -1);
    EXPECT_EQ(v.codePage, 0);
    EXPECT_EQ(TermOrientationAndCodePageSystem(), 1);
}

TEST_F(OrientationVote, BadPagesAnswerTheExtractionFailure)
{
    EXPECT_EQ(CalOrientationAndCodePageOfImage(nullptr, 1, nullptr, nullptr), -2);
    // A failed extraction must leave the caller's outputs alone, hence the 7s checked afterwards.
    // Only the sign of the result is pinned here, unlike the -2 for a null page.
    PAGEINFO empty{};
    int o = 7, cp = 7;
    EXPECT_LT(CalOrientationAndCodePageOfImage(&empty, 1, &o, &cp), 0);
    EXPECT_EQ(o, 7);
    EXPECT_EQ(cp, 7);
}

} // namespace
} // namespace segtest
