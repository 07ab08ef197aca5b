// Second opinions of the template recogniser on a finished line: the 2/z,
// L/t/c and b/s confusions and the doubtful characters re-read from their
// images, split pieces of unknown words re-read as one character, and the
// letters and marks of numbers, and the pieces of their broken digits,
// re-read with only the digits allowed. Without
// a template database every answer is a rejection and nothing changes.
#include "libs/glyphon/latin/post/TemplateRechecks.h"
#include "libs/glyphon/latin/engine/PendingServices.h"

#include "libs/glyphon/latin/engine/CharImageCopy.h"
#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/WordList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace glyphon::latin::fre {
namespace {

TemplateRecogniser recogniserInForce = &PENG_Recog_Char;
bool digitOpinionsOn = true;

constexpr int kMaxSide = 200;        // larger images are refused
constexpr int kRecheckBelow = 151;   // boxes re-checked on a line
constexpr int kTemplateMode = 16;
constexpr uint16_t kRejected = PENG_REJECT_CODE;
constexpr int kVerifierFlagZ2 = 8;   // verifier-flag bit: 2 and z were weighed
constexpr int kOverlapRetried = 0x1000; // pass tag of the overlap retry
constexpr int kCombineGap = 3;
constexpr uint16_t kSpaceCode = 32;
constexpr uint16_t kUnread = 0; // a record the recognisers gave no code
// What the case conversions answer when the table holds no letter of the
// case asked for (an accented small letter made small again).
constexpr uint16_t kNoCase = 0xFFFF;

enum : uint16_t { kDoubtful = 1, kAlsoDoubtful = 2, kByTemplate = 3 };

// Steps 3 of the recognition: the template answer, or 0 when refused.
int askTemplate(const uint8_t* bits, int width, int height, int row_bytes, uint16_t* out)
{
    int16_t code = 0;
    if (recogniserInForce(bits, width, height, row_bytes, kTemplateMode, 0, &code) != 1)
        return 0;
    if (code < 1 || code == static_cast<int16_t>(kRejected))
        return 0;
    *out = static_cast<uint16_t>(code);
    return 1;
}

bool inTable(const int16_t* table, uint16_t code)
{
    for (; *table != -1; ++table)
        if (static_cast<uint16_t>(*table) == code)
            return true;
    return false;
}

// The new code t replaces the first one; the old code is kept where t stood
// among the candidates, else in the first free slot (the last one when the
// list is full), so it is never lost.
void replaceKeepingOld(OCN_CHAR* c, uint16_t t)
{
    const uint16_t old = c->codes[0];
    int16_t pos = 0;
    if (!FRE_Find_If(c, t, &pos) || pos <= 0)
        pos = static_cast<int16_t>(FRE_GetLastIndex(c));
    if (pos <= 0 || pos >= OCN_CODE_COUNT)
        pos = OCN_CODE_COUNT - 1;
    c->codes[pos] = old;
    c->codes[0] = t;
}

bool small(uint16_t c) { return c < 128 && std::islower(c); }
bool capital(uint16_t c) { return c < 128 && std::isupper(c); }
bool digitLike(uint16_t c)
{
    return (c >= '0' && c <= '9') || c == 'I' || c == 'O' || c == 'S' || c == 'Z' || c == 'l';
}
bool punctuation(const OCN_CHAR* c)
{
    // a slash read first as l counts as a letter
    return ispunc(c->codes[0]) && !(c->codes[0] == '/' && c->codes[1] == 'l');
}

// Where the word should be cut (0 for nowhere).
int cutPlace(const std::vector<OCN_CHAR*>& ch)
{
    const int n = static_cast<int>(ch.size());
    if (n < 2)
        return 0;
    if (ch[0]->suspect == 0 && punctuation(ch[0])) {
        int k = 1;
        while (k < n && punctuation(ch[k]))
            ++k;
        return k < n ? k : 0;
    }
    for (int i = 1; i < n; ++i) {
        const OCN_CHAR* c = ch[i];
        if (c->suspect != 0)
            continue;
        const uint16_t code = c->codes[0];
        if (capital(code)) {
            bool allSmall = true;
            int smalls = small(ch[0]->codes[0]) ? 1 : 0;
            for (int j = 1; j < i && allSmall; ++j) {
                allSmall = small(ch[j]->codes[0]);
                smalls += allSmall ? 1 : 0;
            }
            if (allSmall && smalls >= 1) {
                const bool next1 = i + 1 < n && small(ch[i + 1]->codes[0]);
                const bool next2 = i + 2 < n && small(ch[i + 2]->codes[0]);
                if (smalls == 1 ? next1 && next2 : next1)
                    return i;
            }
        }
        if (ispunc(code)) {
            if (i == n - 1 || !digitLike(ch[i - 1]->codes[0]) || !digitLike(ch[i + 1]->codes[0]))
                return i;
        }
    }
    return 0;
}

using glyphon::latin::post::charsOf;

OCN_RECT unite(const OCN_RECT& a, const OCN_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

int distance(const OCN_CHAR* left, const OCN_CHAR* right)
{
    return std::abs(right->box.left - left->box.right);
}

// Whether the word reads as a known word: without its punctuation when it
// is longer than 3, or as it stands.
bool known(const std::vector<OCN_CHAR*>& ch)
{
    std::vector<uint16_t> whole, bare;
    for (const OCN_CHAR* c : ch) {
        whole.push_back(c->codes[0]);
        if (!ispunc(c->codes[0]))
            bare.push_back(c->codes[0]);
    }
    whole.push_back(0);
    bare.push_back(0);
    auto accepted = [](const std::vector<uint16_t>& w) {
        const int r = QX_CheckWord(w.data());
        return r == 2 || r == 4;
    };
    return (ch.size() > 3 && accepted(bare)) || accepted(whole);
}

// The digit-only second opinion on the characters of a number. A digit
// stands on the baseline and reaches about cap height: the engine's height
// class of such a character, and of one it could not place. A face whose
// digits stand a little below its capitals has numbers put in the class of
// the letters of x-height, so a character of that class stands tall too
// when it stands clear above the line's own letters of that class (their
// median height, by this many eighths).
constexpr int16_t kTallOnBaseline = 5, kUnplaced = 0, kXHeight = 2;
constexpr int kAboveXHeightEighths = 1;
bool standsTall(const OCN_CHAR* c, int xHeight)
{
    const int h = c->box.bottom - c->box.top + 1;
    return c->char_type == kTallOnBaseline ||
           (c->char_type == kXHeight && xHeight > 0 && 8 * h > (8 + kAboveXHeightEighths) * xHeight);
}
// The candidate's height against the number's own digits (median), and how
// far its bottom may lie from theirs, in eighths of their height (at least
// a pixel).
constexpr double kDigitHeightShare = 0.9;
constexpr int kBottomEighths = 1;
// The best digit's distance may exceed the best class's by this factor, and
// never this distance (city-block over the full vector: a worse match is no
// digit's image).
constexpr double kDigitNearBest = 1.1;
constexpr int kDigitFarthest = 5500;
// A letter of the digit's own outline may lie nearer than the digit by
// this factor when no class of another shape does (a character read as
// that letter, or the joined image of a digit's pieces).
constexpr double kDigitNearLookAlike = 1.5;
// A character read as such a letter, which the number around it must bear
// out, may lie this far from its digit (a thin serif 0 open at the top,
// read u).
constexpr int kOutlineFarthest = 6000;

bool digitCode(uint16_t c) { return c >= '0' && c <= '9'; }
bool letterCode(uint16_t c) { return c < 128 && std::isalpha(c); }

// The record's box cut from the page, 1 bit a pixel in rows of (W + 7) / 8
// bytes; false for a box the template recogniser would refuse (which spares
// a page-sized buffer on a broken box) or one that cannot be copied.
bool recordImage(const OCN_IMAGE* page, const OCN_CHAR* record, std::vector<uint8_t>& bits)
{
    const OCN_RECT box = record->box;
    const int W = box.right - box.left + 1, H = box.bottom - box.top + 1;
    if (W < 1 || H < 1 || W > PENG_MAX_SIDE || H > PENG_MAX_SIDE)
        return false;
    const int rowBytes = (W + 7) / 8;
    bits.assign(static_cast<size_t>(rowBytes) * H + 32, 0);
    OCN_CHAR_IMAGE img{};
    img.pixels = bits.data();
    img.box = box;
    img.cpnt_list = record->cpnt_list;
    img.bits = 1;
    img.row_bytes = static_cast<int16_t>(rowBytes);
    img.width = static_cast<int16_t>(W);
    img.height = static_cast<int16_t>(H);
    return CopyImageDataToBuffer(page, &img, 0) != 0;
}

// The record's image cut from the page, enlarged by whole steps until both
// sides reach the template recogniser's least side (the narrow 1 of a small
// line), and its digit opinion.
bool digitOpinion(const OCN_IMAGE* page, const OCN_CHAR* record, peng::DigitOpinion& op)
{
    const OCN_RECT box = record->box;
    const int W = box.right - box.left + 1, H = box.bottom - box.top + 1;
    if (W < 1 || H < 1)
        return false;
    const int scale = std::max((PENG_MIN_SIDE + W - 1) / W, (PENG_MIN_SIDE + H - 1) / H);
    const int SW = W * std::max(scale, 1), SH = H * std::max(scale, 1);
    if (SW > PENG_MAX_SIDE || SH > PENG_MAX_SIDE)
        return false;
    try {
        std::vector<uint8_t> bits;
        if (!recordImage(page, record, bits))
            return false;
        const int rowBytes = (W + 7) / 8;
        if (SW == W && SH == H)
            return peng::digitOpinionOf(bits.data(), W, H, rowBytes, op);
        const int k = SW / W, bigRow = (SW + 7) / 8;
        std::vector<uint8_t> big(static_cast<size_t>(bigRow) * SH + 32, 0);
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) {
                const int sx = x / k, sy = y / k;
                if (bits[static_cast<size_t>(sy) * rowBytes + sx / 8] & (0x80 >> (sx % 8)))
                    big[static_cast<size_t>(y) * bigRow + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        return peng::digitOpinionOf(big.data(), SW, SH, bigRow, op);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Whether a character's candidates after its first list the code, or any
// digit.
bool lists(const OCN_CHAR* c, uint16_t code)
{
    for (int k = 1; k < OCN_CODE_COUNT && c->codes[k]; ++k)
        if (c->codes[k] == code)
            return true;
    return false;
}
bool listsDigit(const OCN_CHAR* c)
{
    for (int k = 1; k < OCN_CODE_COUNT && c->codes[k]; ++k)
        if (digitCode(c->codes[k]))
            return true;
    return false;
}

int medianOf(std::vector<int> v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The letter a Latin-1 letter with a mark is drawn on (the same body, a
// mark above or through it), else the code itself; 0 for a Latin-1 sign or
// a ligature.
uint16_t bodyOf(uint16_t c)
{
    // U+00C0..U+00FF, 16 a row; '.' where the code has no one letter's body
    static constexpr char kBodies[] = "AAAAAA.CEEEEIIII"
                                      "DNOOOOO.OUUUUY.."
                                      "aaaaaa.ceeeeiiii"
                                      "onooooo.ouuuuy.y";
    if (c < 0xC0 || c > 0xFF)
        return c;
    const char b = kBodies[c - 0xC0];
    return b == '.' ? uint16_t{0} : static_cast<uint16_t>(b);
}

// The letters and marks whose outline a digit's covers: 0 a closed or
// nearly closed round, 1 one upright stroke with at most a flag, a foot or
// a hook (never the dot of an i or j, which no 1 has), and the shapes drawn
// like the other digits' own strokes. Against such a class the template's
// ranking tells little: its distance lies as near as the digit's.
bool looksLikeDigit(uint16_t code, int digit)
{
    static constexpr const char* kLookAlikes[10] = {
        "OoQDCcUu", "lIJ][|!)(}{", "Zz?", "J)", "Aq", "Ss$", "bG", "T)", "BSs&g", "gq)",
    };
    const uint16_t b = bodyOf(code);
    if (digit < '0' || digit > '9' || b == 0 || b >= 128)
        return false;
    return std::strchr(kLookAlikes[digit - '0'], static_cast<char>(b)) != nullptr;
}

// The distance of the nearest class that is neither a digit nor of the
// template's digit's outline; past the ranked ones, no nearer than the last
// of them.
int nearestOtherShape(const peng::DigitOpinion& op)
{
    for (size_t k = 0; k < op.rankedCount; ++k) {
        const int other = op.ranked[k].code;
        if (other < 0 || other > 0xFFFF || digitCode(static_cast<uint16_t>(other)) ||
            looksLikeDigit(static_cast<uint16_t>(other), op.digitCode))
            continue;
        return op.ranked[k].distance;
    }
    return op.rankedCount ? op.ranked[op.rankedCount - 1].distance : PENG_NO_DISTANCE;
}

// Whether the template's best digit wins over the character's reading:
// near enough to the best class, or, for a letter of the digit's outline
// (O for 0, l for 1), near enough to the nearest class of another shape
// and not far behind its look-alike (by its outline: weaker evidence, which
// the number around the character must bear out).
enum class DigitWins { No, NearBest, ByOutline };
DigitWins digitOverLetters(const peng::DigitOpinion& op, uint16_t code)
{
    if (op.digitDistance > kOutlineFarthest)
        return DigitWins::No;
    if (op.digitDistance <= kDigitFarthest && op.digitDistance <= kDigitNearBest * op.bestDistance)
        return DigitWins::NearBest;
    if (!looksLikeDigit(code, op.digitCode) || op.digitDistance > kDigitNearLookAlike * op.bestDistance)
        return DigitWins::No;
    return op.digitDistance <= kDigitNearBest * nearestOtherShape(op) ? DigitWins::ByOutline : DigitWins::No;
}

bool numberMark(uint16_t v) { return v == ',' || v == '.' || v == ':' || v == '/' || v == '-'; }

// The characters a digit by its outline alone may go to: each stands in
// one unbroken run with a real digit, over digits and the characters the
// template reads as digits ("3lO", "3lu"), or in a group of such alone
// that a mark of numbers sets beside a group with a real digit ("9,OOO",
// "O.6"; never the I of a sentence glued after one, "1920.In", nor the O
// of "SOS" beside a 9); at the word's front directly before a digit it is
// no capital, a code's letter ("I2C"), and no 0, which starts a number only
// before its decimal point ("O2" stays). Drops the others.
void outlinesInNumbers(const std::vector<OCN_CHAR*>& ch, std::vector<uint16_t>& taken, const std::vector<char>& byOutline)
{
    const size_t n = ch.size();
    auto part = [&](size_t i) { return taken[i] != 0 || digitCode(ch[i]->codes[0]); };
    auto mark = [&](size_t i) { return numberMark(ch[i]->codes[0]); };
    if (n > 1 && byOutline[0] && taken[0] && digitCode(ch[1]->codes[0]) &&
        (capital(ch[0]->codes[0]) || taken[0] == '0'))
        taken[0] = 0;
    // a group between marks (or the word's ends), from `from` on: whether
    // it is digits and taken characters only, and whether it holds a real
    // digit; the place past it
    struct Group {
        bool whole = true, digit = false;
        size_t end = 0;
    };
    auto groupAt = [&](size_t from) {
        Group g;
        size_t k = from;
        for (; k < n && !mark(k); ++k) {
            g.whole = g.whole && part(k);
            g.digit = g.digit || digitCode(ch[k]->codes[0]);
        }
        g.end = k;
        return g;
    };
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (size_t i = 0; i < n; ++i) {
            if (!byOutline[i] || !taken[i])
                continue;
            bool digit = false;
            for (size_t k = i; k < n && part(k) && !digit; ++k)
                digit = digitCode(ch[k]->codes[0]);
            for (size_t k = i + 1; k-- > 0 && part(k) && !digit;)
                digit = digitCode(ch[k]->codes[0]);
            if (!digit) {
                // the groups of the word in order; from the character's own,
                // whole ones reach across one mark each to one with a digit
                std::vector<Group> groups;
                size_t own = 0;
                for (size_t from = 0; from <= n;) {
                    const Group g = groupAt(from);
                    if (from <= i && i < g.end)
                        own = groups.size();
                    groups.push_back(g);
                    if (g.end >= n)
                        break;
                    from = g.end + 1;
                }
                for (size_t k = own; k < groups.size() && groups[k].whole && !digit; ++k)
                    digit = groups[k].digit;
                for (size_t k = own + 1; k-- > 0 && groups[k].whole && !digit;)
                    digit = groups[k].digit;
            }
            if (!digit) {
                taken[i] = 0;
                dropped = true;
            }
        }
    }
}

// The digits the template recogniser sees in one word that holds digits
// standing tall on the baseline: a letter or mark of the number's height
// whose image matches a digit nearly as well as any class, and well. The
// word takes them only when no letter is left in front of its last digit
// but one that lists a digit, which the number rules weigh after this (a
// number, perhaps with its unit after it: never a word of prose with a 1
// read in it).
void digitsOfWord(const OCN_IMAGE* page, const std::vector<OCN_CHAR*>& ch, int xHeight)
{
    std::vector<int> heights, bottoms;
    for (const OCN_CHAR* c : ch)
        if (digitCode(c->codes[0]) && standsTall(c, xHeight)) {
            heights.push_back(c->box.bottom - c->box.top + 1);
            bottoms.push_back(c->box.bottom);
        }
    if (heights.empty() || ch.size() < 2)
        return;
    const int height = medianOf(heights), bottom = medianOf(bottoms);
    const int slack = std::max(1, height * kBottomEighths / 8);
    std::vector<uint16_t> taken(ch.size(), 0);
    std::vector<char> byOutline(ch.size(), 0);
    for (size_t i = 0; i < ch.size(); ++i) {
        const OCN_CHAR* c = ch[i];
        const uint16_t code = c->codes[0];
        // a digit keeps its reading: between two digits the template's
        // ranking is no better than the structural one (a sans 1 ranks its 7)
        if (digitCode(code) || code == kSpaceCode)
            continue;
        if (c->char_type != kUnplaced && !standsTall(c, xHeight))
            continue;
        const int h = c->box.bottom - c->box.top + 1;
        if (h < kDigitHeightShare * height || std::abs(c->box.bottom - bottom) > slack)
            continue;
        peng::DigitOpinion op;
        if (!digitOpinion(page, c, op) || op.digitCode == code)
            continue;
        // the structural reading's own digits are evidence too: a digit it
        // lists that the template's is not leaves the choice to the number
        // rules (an l listing 1 that the template ranks as a 7)
        if (listsDigit(c) && !lists(c, static_cast<uint16_t>(op.digitCode)))
            continue;
        const DigitWins wins = digitOverLetters(op, code);
        if (wins == DigitWins::No)
            continue;
        taken[i] = static_cast<uint16_t>(op.digitCode);
        byOutline[i] = wins == DigitWins::ByOutline;
    }
    outlinesInNumbers(ch, taken, byOutline);
    size_t last = ch.size();
    for (size_t i = 0; i < ch.size(); ++i)
        if (taken[i] || digitCode(ch[i]->codes[0]))
            last = i;
    if (last == ch.size())
        return;
    for (size_t i = 0; i < last; ++i)
        if (!taken[i] && letterCode(ch[i]->codes[0]) && !listsDigit(ch[i]))
            return;
    // marked as the template's reading, which the doubtful characters' own
    // re-ordering after this leaves alone
    for (size_t i = 0; i < ch.size(); ++i)
        if (taken[i]) {
            replaceKeepingOld(ch[i], taken[i]);
            ch[i]->suspect = kByTemplate;
        }
}

// A digit read as another digit (a 4 read 1, a 0 read 6 or 9, a 2 read 7):
// the template's digit takes its place when the image matches the digit
// read worse than it by more than this factor. Where the template's digit
// is the wrong one the two lie close (a sans 1 ranks its 7 a fiftieth
// nearer, a slab 6 its 5 a few hundredths); where it is right the digit
// read lies four tenths farther or more. The same holds for the digits a
// letter of the number lists (a serif 9 or 2 read l listing 1, which the
// number rules would make a 1).
constexpr double kOwnDigitFarther = 1.25;

// Whether every digit the character's candidates after its first list
// matches the image more than kOwnDigitFarther worse than the template's.
bool listedDigitsFarther(const OCN_CHAR* c, const peng::DigitOpinion& op)
{
    for (int k = 1; k < OCN_CODE_COUNT && c->codes[k]; ++k)
        if (digitCode(c->codes[k]) &&
            op.digitDistances[static_cast<size_t>(c->codes[k] - '0')] <= kOwnDigitFarther * op.digitDistance)
            return false;
    return true;
}

// The digits of one word holding digits that stand tall on the baseline,
// read again by the template recogniser: each tall digit of the number's
// height and bottom whose own class matches its image this much worse than
// the template's digit, which must match nearly as well as any class,
// takes the template's digit; so does a letter of that height whose listed
// digits all match this much worse, under the limits and word rule of the
// letters the opinion reads (digitsOfWord).
void digitsReadAsOthers(const OCN_IMAGE* page, const std::vector<OCN_CHAR*>& ch, int xHeight)
{
    std::vector<int> heights, bottoms;
    for (const OCN_CHAR* c : ch)
        if (digitCode(c->codes[0]) && standsTall(c, xHeight)) {
            heights.push_back(c->box.bottom - c->box.top + 1);
            bottoms.push_back(c->box.bottom);
        }
    if (heights.empty())
        return;
    const int height = medianOf(heights), bottom = medianOf(bottoms);
    const int slack = std::max(1, height * kBottomEighths / 8);
    std::vector<uint16_t> taken(ch.size(), 0);
    for (size_t i = 0; i < ch.size(); ++i) {
        OCN_CHAR* c = ch[i];
        const uint16_t code = c->codes[0];
        const bool digit = digitCode(code);
        if (!(digit || (letterCode(code) && listsDigit(c))) || !standsTall(c, xHeight))
            continue;
        const int h = c->box.bottom - c->box.top + 1;
        if (h < kDigitHeightShare * height || std::abs(c->box.bottom - bottom) > slack)
            continue;
        peng::DigitOpinion op;
        if (!digitOpinion(page, c, op) || !digitCode(static_cast<uint16_t>(op.digitCode)) || op.digitCode == code)
            continue;
        if (op.digitDistance > kDigitNearBest * op.bestDistance)
            continue;
        if (digit) {
            if (op.digitDistances[static_cast<size_t>(code - '0')] > kOwnDigitFarther * op.digitDistance) {
                replaceKeepingOld(c, static_cast<uint16_t>(op.digitCode));
                c->suspect = kByTemplate;
            }
            continue;
        }
        // a letter listing the template's digit was the opinion's to take
        if (lists(c, static_cast<uint16_t>(op.digitCode)) || op.digitDistance > kDigitFarthest ||
            !listedDigitsFarther(c, op))
            continue;
        taken[i] = static_cast<uint16_t>(op.digitCode);
    }
    size_t last = ch.size();
    for (size_t i = 0; i < ch.size(); ++i)
        if (taken[i] || digitCode(ch[i]->codes[0]))
            last = i;
    for (size_t i = 0; i < last; ++i)
        if (!taken[i] && letterCode(ch[i]->codes[0]) && !listsDigit(ch[i]))
            return;
    for (size_t i = 0; i < ch.size(); ++i)
        if (taken[i]) {
            replaceKeepingOld(ch[i], taken[i]);
            ch[i]->suspect = kByTemplate;
        }
}

// A number whose every digit was misread holds no digit for the rule above
// to measure against (a lone 9 read ')', 8 read x, 88 read aa): there the
// line's own heights speak. A digit stands on the baseline, clear above the
// letters of x-height and no higher than the line's tall letters; the
// readings below contradict that shape when it stands there:
//  - a letter of x-height standing this many eighths of the x-height tall
//    or more (a prose letter of that class reaches about 9 eighths);
//  - a parenthesis that reaches neither below the baseline nor above the
//    line's ascenders;
//  - an exclamation mark of one piece (a real one has its point apart), a
//    j that does not descend, an l or f that stops short of the line's
//    ascenders (by this share of their height);
//  - a question or exclamation mark standing alone as a word (an English
//    sentence's mark follows its last word);
//  - a rejected or unread shape.
// Every character of the word before its closing marks must be such a
// shape whose image matches a digit nearly as well as any class (the same
// limits as above): a word of prose letters standing where they should
// never is one.
constexpr int kLetterAtDigitEighths = 10;
constexpr double kBelowAscenders = 0.9;
constexpr size_t kLongestBareNumber = 4;
// the line's letters that give the measures: so many at the least, the
// nearest to the word for its baseline (a skewed line's bottom drifts)
constexpr size_t kFewestMeasures = 3, kBaselineNeighbours = 8;

struct LineHeights {
    int xHeight = 0;
    std::vector<const OCN_CHAR*> onBaseline; // letters of x-height or tall on the baseline
    std::vector<const OCN_CHAR*> ascenders;  // the small letters that rise above the x-height
    std::vector<const OCN_CHAR*> capitals;   // what measures them on a line with too few
};

bool closingMark(uint16_t c) { return c == ',' || c == '.' || c == ';' || c == ':'; }

int piecesOf(const OCN_CHAR* c)
{
    int n = 0;
    for (const OCN_CPNT* k = c->cpnt_list; k; k = k->next)
        ++n;
    return n;
}

// The bottom of the line's letters nearest the word outside it (0 when
// too few).
int baselineNear(const LineHeights& lh, const std::vector<OCN_CHAR*>& word)
{
    const int mid = (word.front()->box.left + word.back()->box.right) / 2;
    std::vector<std::pair<int, int>> near; // distance, bottom
    for (const OCN_CHAR* c : lh.onBaseline) {
        if (std::find(word.begin(), word.end(), c) != word.end())
            continue;
        near.emplace_back(std::abs((c->box.left + c->box.right) / 2 - mid), c->box.bottom);
    }
    if (near.size() < kFewestMeasures)
        return 0;
    const size_t n = std::min(near.size(), kBaselineNeighbours);
    std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end());
    std::vector<int> bottoms;
    for (size_t i = 0; i < n; ++i)
        bottoms.push_back(near[i].second);
    return medianOf(bottoms);
}

// The height of the line's ascenders outside the word; of its ascenders
// and capitals together when too few (capitals stand no higher); 0 when
// too few of both.
int ascenderHeight(const LineHeights& lh, const std::vector<OCN_CHAR*>& word)
{
    std::vector<int> heights;
    auto add = [&](const std::vector<const OCN_CHAR*>& from) {
        for (const OCN_CHAR* a : from)
            if (std::find(word.begin(), word.end(), a) == word.end())
                heights.push_back(a->box.bottom - a->box.top + 1);
    };
    add(lh.ascenders);
    if (heights.size() < kFewestMeasures)
        add(lh.capitals);
    return heights.size() >= kFewestMeasures ? medianOf(heights) : 0;
}

bool shapeContradictsReading(const OCN_CHAR* c, const LineHeights& lh, int ascender, int baseline, bool alone)
{
    const uint16_t code = c->codes[0];
    const int h = c->box.bottom - c->box.top + 1;
    const bool onBaseline = std::abs(c->box.bottom - baseline) <= std::max(1, h * kBottomEighths / 8);
    const bool aboveXHeight = 8 * h >= kLetterAtDigitEighths * lh.xHeight;
    if (!onBaseline || !aboveXHeight)
        return false;
    switch (code) {
    case 'a': case 'c': case 'e': case 'm': case 'n': case 'o': case 'r': case 's': case 'u': case 'v':
    case 'w': case 'x': case 'z': case 'j':
    case kRejected: case kUnread:
        return true;
    case '(': case ')':
        return ascender == 0 || h <= ascender;
    case '!':
        return alone || piecesOf(c) == 1;
    case '?':
        return alone;
    case 'l': case 'f':
        return ascender > 0 && h <= kBelowAscenders * ascender;
    default:
        return false;
    }
}

void digitsOfBareNumber(const OCN_IMAGE* page, const std::vector<OCN_CHAR*>& ch, const LineHeights& lh)
{
    if (ch.empty() || lh.xHeight <= 0)
        return;
    for (const OCN_CHAR* c : ch)
        if (digitCode(c->codes[0]) && standsTall(c, lh.xHeight))
            return;
    size_t n = ch.size();
    while (n > 0 && closingMark(ch[n - 1]->codes[0]))
        --n;
    if (n == 0 || n > kLongestBareNumber)
        return;
    const int baseline = baselineNear(lh, ch);
    if (baseline == 0)
        return;
    const int ascender = ascenderHeight(lh, ch);
    std::vector<uint16_t> taken(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const OCN_CHAR* c = ch[i];
        if (!shapeContradictsReading(c, lh, ascender, baseline, ch.size() == 1))
            return;
        peng::DigitOpinion op;
        if (!digitOpinion(page, c, op))
            return;
        if (op.digitDistance > kDigitFarthest || op.digitDistance > kDigitNearBest * op.bestDistance)
            return;
        taken[i] = static_cast<uint16_t>(op.digitCode);
    }
    for (size_t i = 0; i < n; ++i) {
        replaceKeepingOld(ch[i], taken[i]);
        ch[i]->suspect = kByTemplate;
    }
}

// A digit whose hairline broke comes out as two or three characters side
// by side, at least one of them no digit (88 read t@8, 0 read (l): their
// joined box, standing on the number's digits' bottom, as tall as they are
// and no wider than its widest digits (by this factor), is read again as
// one image with the digits alone. A number whose whole digits are only
// narrow ones (1s) understates how wide a digit of its face is: its widest
// digit is taken as at least this share of the digits' height (a 0 or 9
// stands about two thirds as wide as it is tall; two digits side by side,
// or a digit and a colon or stop, are wider than the allowance).
constexpr double kJoinWidthShare = 1.15;
constexpr double kWidestDigitOfHeight = 0.7;
constexpr size_t kMostPieces = 3;
// A low mark whose sides both reach this many eighths of the digits' height
// is a full stop or comma of its own (1.8), never a broken serif's end. It
// is small, no wider than this many eighths of that height, and lies low,
// its top below the digits' middle: the lower half of a 2 whose arch broke
// is nearly as wide as the digit, and the broken-off end of a 4's crossbar
// or a 7's bar stands up by the digit's middle or top.
constexpr int kStopEighths = 1;
constexpr int kStopWidestEighths = 3;

bool fullStop(const OCN_RECT& b, int height, int bottom)
{
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1;
    return 2 * h < height && 8 * w >= kStopEighths * height && 8 * h >= kStopEighths * height &&
           8 * w <= kStopWidestEighths * height && 2 * (bottom - b.top) < height;
}

// Whether the joined pieces read as the template's digit: near the best
// class, or, where the best is a letter of the digit's outline (a 0 broken
// at its hairlines into ( and ) is nearer O than 0), near the nearest class
// of another shape; never far.
bool joinedIsDigit(const peng::DigitOpinion& op)
{
    if (op.digitDistance > kDigitFarthest)
        return false;
    if (op.digitDistance <= kDigitNearBest * op.bestDistance)
        return true;
    if (op.bestCode < 0 || op.bestCode > 0xFFFF || !looksLikeDigit(static_cast<uint16_t>(op.bestCode), op.digitCode) ||
        op.digitDistance > kDigitNearLookAlike * op.bestDistance)
        return false;
    return op.digitDistance <= kDigitNearBest * nearestOtherShape(op);
}

// The piece left takes the next one's box, components and place.
void joinIntoLeft(OCN_CHAR* left)
{
    OCN_CHAR* right = left->next;
    left->box = unite(left->box, right->box);
    left->deskew_box = unite(left->deskew_box, right->deskew_box);
    if (OCN_CPNT* last = left->cpnt_list) {
        while (last->next)
            last = last->next;
        last->next = last->link = right->cpnt_list;
    } else {
        left->cpnt_list = right->cpnt_list;
    }
    right->cpnt_list = nullptr;
    left->next = right->next;
    right->next = nullptr;
    ocn_char_free(right);
}

// A digit whose pieces lie beside it is often one the engine could not
// place in a height class either (a 4 whose diagonal broke off), or put
// among the descending letters (a 9 beside a speck under the line): such a
// digit measures the number too when it stands clear above the line's
// letters of x-height, as one of that class must.
constexpr int16_t kDescending = 4;
bool measuresNumber(const OCN_CHAR* c, int xHeight)
{
    const int h = c->box.bottom - c->box.top + 1;
    return standsTall(c, xHeight) || ((c->char_type == kUnplaced || c->char_type == kDescending) && xHeight > 0 &&
                                      8 * h > (8 + kAboveXHeightEighths) * xHeight);
}

// The pieces of split digits in one word joined into one digit each; how
// many pieces went.
uint32_t joinSplitDigits(const OCN_IMAGE* page, FRE_WORD* word, int xHeight)
{
    std::vector<OCN_CHAR*> ch = charsOf(word);
    std::vector<int> heights, bottoms;
    int widest = 0;
    for (const OCN_CHAR* c : ch)
        if (digitCode(c->codes[0]) && measuresNumber(c, xHeight)) {
            heights.push_back(c->box.bottom - c->box.top + 1);
            bottoms.push_back(c->box.bottom);
            widest = std::max(widest, c->box.right - c->box.left + 1);
        }
    if (heights.empty() || ch.size() < 2)
        return 0;
    const int height = medianOf(heights), bottom = medianOf(bottoms);
    const int slack = std::max(1, height * kBottomEighths / 8);
    const double widestDigit = std::max<double>(widest, kWidestDigitOfHeight * height);
    uint32_t joined = 0;
    for (size_t i = 0; i + 1 < ch.size(); ++i) {
        size_t bestCount = 0;
        peng::DigitOpinion best;
        OCN_RECT box = ch[i]->box;
        int digits = digitCode(ch[i]->codes[0]) ? 1 : 0;
        for (size_t n = 2; n <= kMostPieces && i + n <= ch.size(); ++n) {
            const OCN_CHAR* add = ch[i + n - 1];
            if (add->codes[0] == kSpaceCode || ch[i]->codes[0] == kSpaceCode)
                break;
            if (fullStop(add->box, height, bottom) || fullStop(ch[i]->box, height, bottom))
                break;
            digits += digitCode(add->codes[0]) ? 1 : 0;
            box = unite(box, add->box);
            // two real digits are never one
            if (digits > 1)
                break;
            const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
            if (w > kJoinWidthShare * widestDigit)
                break;
            if (h < kDigitHeightShare * height || std::abs(box.bottom - bottom) > slack)
                continue;
            OCN_CHAR both = *ch[i];
            both.box = box;
            peng::DigitOpinion op;
            if (!digitOpinion(page, &both, op))
                continue;
            if (!joinedIsDigit(op))
                continue;
            if (bestCount && op.digitDistance >= best.digitDistance)
                continue;
            // a digit among the pieces reads better whole than as part
            bool better = true;
            for (size_t k = i; k < i + n && better; ++k) {
                peng::DigitOpinion own;
                if (digitCode(ch[k]->codes[0]) && digitOpinion(page, ch[k], own))
                    better = op.digitDistance < own.digitDistance;
            }
            if (!better)
                continue;
            best = op;
            bestCount = n;
        }
        if (!bestCount)
            continue;
        OCN_CHAR* left = ch[i];
        for (size_t k = 1; k < bestCount; ++k)
            joinIntoLeft(left);
        replaceKeepingOld(left, static_cast<uint16_t>(best.digitCode));
        left->char_type = kTallOnBaseline;
        left->suspect = kByTemplate;
        ch.erase(ch.begin() + static_cast<std::ptrdiff_t>(i + 1),
                 ch.begin() + static_cast<std::ptrdiff_t>(i + bestCount));
        const uint32_t went = static_cast<uint32_t>(bestCount - 1);
        word->char_count = static_cast<uint16_t>(word->char_count > went ? word->char_count - went : 0);
        joined += went;
    }
    return joined;
}

} // namespace

TemplateRecogniser setTemplateRecogniser(TemplateRecogniser recogniser)
{
    const TemplateRecogniser before = recogniserInForce;
    recogniserInForce = recogniser ? recogniser : &PENG_Recog_Char;
    return before;
}

bool setDigitOpinions(bool on)
{
    const bool before = digitOpinionsOn;
    digitOpinionsOn = on;
    return before;
}

} // namespace glyphon::latin::fre

using namespace glyphon::latin::fre;

extern "C" {

const int16_t left_combine_char[] = {'i', 'I', 'n', 'l', 't', 'c', 'r', '<', '1', 'L', 'v', '[', ']', '(', 0x5C, 0x0D, 0x00, -1};
const int16_t right_combine_char[] = {'i', 'I', 'n', 'l', ')', '>', ']', 'v', '1', ']', 't', 0x0D, 0x00, -1};

int PECR_Recog_Char(const OCN_CHAR_IMAGE* image, const OCN_CHAR* /*record*/, uint16_t* code)
{
    if (!code || !image || !image->pixels)
        return 0;
    const int W = image->width, H = image->height;
    if (H > kMaxSide || W > kMaxSide || W < 1 || H < 1)
        return 0;
    try {
        if (image->bits == 1) {
            if (image->row_bytes < (W + 7) / 8)
                return 0;
            return askTemplate(image->pixels, W, H, image->row_bytes, code);
        }
        if (image->bits != 8 || image->row_bytes < W)
            return 0;
        const int padded = (W + 7) / 8 * 8, rowBytes = (W + 7) / 8;
        std::vector<uint8_t> bytes(static_cast<size_t>(padded) * H, 0), bits(static_cast<size_t>(rowBytes) * H + 32, 0);
        for (int r = 0; r < H; ++r)
            std::copy_n(image->pixels + static_cast<size_t>(r) * image->row_bytes, W,
                        bytes.begin() + static_cast<std::ptrdiff_t>(r) * padded);
        if (!ImgDataByteToBit(bytes.data(), W, H, padded, bits.data(), rowBytes))
            return 0;
        return askTemplate(bits.data(), W, H, rowBytes, code);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int PECR_Recog_Char2(const OCN_IMAGE* page, const OCN_CHAR* record, uint16_t* code)
{
    if (!page || !page->pixels || !record || !code)
        return 0;
    try {
        std::vector<uint8_t> bits;
        if (!recordImage(page, record, bits))
            return 0;
        const int W = record->box.right - record->box.left + 1, H = record->box.bottom - record->box.top + 1;
        return askTemplate(bits.data(), W, H, (W + 7) / 8, code);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

uint32_t PECR_Post_Recog_Line(const OCN_IMAGE* page, OCN_LINE* line)
{
    if (!line)
        return 0;
    bool carried = false; // a short reading of a middle character carries over
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->box.right - c->box.left >= kRecheckBelow || c->box.bottom - c->box.top >= kRecheckBelow ||
            c->char_type < 2 || c->char_type > 6)
            continue;
        const uint16_t code = c->codes[0];
        uint16_t t = 0;
        int16_t pos = 0;
        if ((c->confidence & kVerifierFlagZ2) &&
            ((code == '2' && FRE_Find_If(c, 'z', &pos)) || (code == 'z' && FRE_Find_If(c, '2', &pos)))) {
            if (PECR_Recog_Char2(page, c, &t) && (t == '2' || t == 'z') && t != code) {
                c->codes[pos] = code;
                c->codes[0] = t;
            }
            continue;
        }
        if (c->pass & kOverlapRetried) {
            if (code == 'L') {
                if (PECR_Recog_Char2(page, c, &t) && (t == 't' || t == 'c'))
                    replaceKeepingOld(c, t);
                continue;
            }
            if (code == 'b' || (code == 's' && FRE_Find_If(c, 'b', &pos))) {
                if (PECR_Recog_Char2(page, c, &t) && (t == 'b' || t == 's' || t == 'S') && t != code)
                    replaceKeepingOld(c, t);
                continue;
            }
        }
        if (c->suspect != kDoubtful || !PECR_Recog_Char2(page, c, &t) || isBracket(t) || t == code)
            continue;
        const bool caseByPlace = iscasec(t) && !isposc(t);
        bool take = false;
        if (ismiddle(code)) {
            if (isshort(t))
                carried = true;
            if (caseByPlace) {
                t = unitowlower(t);
                take = true;
            } else {
                take = carried;
            }
        } else if (isSametype(code, t)) {
            if (!caseByPlace) {
                take = (isHighPunc(code) && isshort(t)) || carried;
            } else if (isshort(code)) {
                t = unitowupper(t);
                take = true;
            } else if (ishigh(code) || isHighPunc(code)) {
                t = unitowlower(t);
                take = true;
            } else {
                take = carried;
            }
        }
        // A case conversion that finds no letter of the case the place asks
        // for answers kNoCase: no reading, the character keeps its own.
        if (!take || t == code || t == kNoCase)
            continue;
        replaceKeepingOld(c, t);
        c->suspect = kByTemplate;
        carried = false;
    }
    return 1;
}

int Pretreat_Word(FRE_WORD* first)
{
    for (FRE_WORD* w = first; w; w = w->next) {
        const std::vector<OCN_CHAR*> ch = charsOf(w);
        const int k = cutPlace(ch);
        if (k <= 0)
            continue;
        auto* rest = static_cast<FRE_WORD*>(DUVAD_malloc(sizeof(FRE_WORD)));
        if (!rest)
            continue; // the word stays whole
        rest->first_char = ch[k];
        rest->char_count = static_cast<uint16_t>(static_cast<int>(ch.size()) - k);
        rest->mean_pitch = w->mean_pitch;
        rest->next = w->next;
        w->char_count = static_cast<uint16_t>(k);
        w->next = rest;
    }
    return 1;
}

uint32_t PECR_Combine(const OCN_IMAGE* page, FRE_WORD* word, int gap)
{
    if (!word || !word->first_char)
        return 0;
    std::vector<OCN_CHAR*> ch = charsOf(word);
    OCN_CHAR* const end = ch.empty() ? nullptr : ch.back()->next;
    const int steps = static_cast<int>(ch.size());
    OCN_CHAR* prev = word->first_char;
    OCN_CHAR* cur = word->first_char;
    bool spelled = false;
    uint32_t joined = 0;
    for (int step = 0; cur && cur != end && step < steps; ++step) {
        if (cur->suspect != kDoubtful && cur->suspect != kAlsoDoubtful) {
            prev = cur;
            cur = cur->next;
            continue;
        }
        if (!spelled) {
            spelled = true;
            if (known(ch))
                return 0;
        }
        OCN_CHAR* next = cur->next != end ? cur->next : nullptr;
        OCN_CHAR* left = nullptr;
        if (prev != cur && prev->suspect == kDoubtful && distance(prev, cur) <= gap)
            left = prev;
        else if (next && next->suspect == kDoubtful && distance(cur, next) <= gap)
            left = cur;
        else if (prev != cur && inTable(left_combine_char, prev->codes[0]) &&
                 inTable(right_combine_char, cur->codes[0]) && distance(prev, cur) <= gap)
            left = prev;
        else if (next && inTable(left_combine_char, cur->codes[0]) && inTable(right_combine_char, next->codes[0]) &&
                 distance(cur, next) <= gap)
            left = cur;
        if (!left) {
            prev = cur;
            cur = next;
            if (!cur)
                break;
            continue;
        }
        OCN_CHAR* right = left->next;
        OCN_CHAR both = *left;
        both.box = unite(left->box, right->box);
        both.deskew_box = unite(left->deskew_box, right->deskew_box);
        uint16_t t = 0;
        if (!PECR_Recog_Char2(page, &both, &t))
            break;
        const uint16_t l = left->codes[0];
        if (iscasec(t)) {
            if (isshort(l))
                t = unitowupper(t);
            else if (ishigh(l) || isBracket(l))
                t = unitowlower(t);
        }
        if (ishigh(l))
            t = t == '2' ? 'z' : t == '5' ? 's' : t == '0' ? 'o' : t;
        if (t == kNoCase)
            break;
        left->codes[0] = t;
        left->suspect = kByTemplate;
        // the joined character owns both pieces' components
        joinIntoLeft(left);
        if (word->char_count > 0)
            --word->char_count;
        ++joined;
        cur = left;
    }
    return joined;
}

uint32_t PECR_Post_Digit_Opinions(const OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !page->pixels || !line || !line->char_list)
        return 0;
    if (!digitOpinionsOn)
        return 1;
    FRE_WORD* head = nullptr;
    if (CreateWordlist(line, &head) != 1 || !head)
        return 0;
    // the line's letters of x-height: the measure a digit of that class
    // must stand clear of
    std::vector<int> small;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        if (c->char_type == kXHeight && letterCode(c->codes[0]) && std::islower(c->codes[0]))
            small.push_back(c->box.bottom - c->box.top + 1);
    const int xHeight = small.empty() ? 0 : medianOf(small);
    LineHeights lh;
    lh.xHeight = xHeight;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        const uint16_t k = c->codes[0];
        if ((c->char_type == kTallOnBaseline || c->char_type == kXHeight) && letterCode(k))
            lh.onBaseline.push_back(c);
        if (c->char_type == kTallOnBaseline && (k == 'b' || k == 'd' || k == 'f' || k == 'h' || k == 'k' || k == 'l'))
            lh.ascenders.push_back(c);
        if (c->char_type == kTallOnBaseline && capital(k))
            lh.capitals.push_back(c);
    }
    uint32_t joined = 0;
    for (FRE_WORD* w = head; w; w = w->next) {
        joined += joinSplitDigits(page, w, xHeight);
        digitsOfWord(page, charsOf(w), xHeight);
        digitsReadAsOthers(page, charsOf(w), xHeight);
        digitsOfBareNumber(page, charsOf(w), lh);
    }
    FreeWordList(head);
    if (line->char_count > 0)
        line->char_count = static_cast<int16_t>(std::max<int>(0, line->char_count - static_cast<int>(joined)));
    return 1;
}

uint32_t PECR_Post_Combine_Char(const OCN_IMAGE* page, OCN_LINE* line)
{
    if (!line || !line->char_list)
        return 0;
    FRE_WORD* head = nullptr;
    if (CreateWordlist(line, &head) != 1 || !head)
        return 0;
    Pretreat_Word(head);
    uint32_t joined = 0;
    for (FRE_WORD* w = head; w; w = w->next)
        joined += PECR_Combine(page, w, kCombineGap);
    FreeWordList(head);
    if (line->char_count > 0)
        line->char_count = static_cast<int16_t>(std::max<int>(0, line->char_count - static_cast<int>(joined)));
    PECR_Post_Digit_Opinions(page, line);
    return 1;
}

} // extern "C"

namespace {

// The Latin engine's driver reaches this part's services through the table
// the engine's upper parts offer them in.
[[maybe_unused]] const bool offeredToDriver = [] {
    ocn::OfferedServices& services = ocn::offeredServices();
    services.PECR_Post_Recog_Line = PECR_Post_Recog_Line;
    services.PECR_Post_Combine_Char = PECR_Post_Combine_Char;
    services.PECR_Recog_Char = PECR_Recog_Char;
    return true;
}();

} // namespace
