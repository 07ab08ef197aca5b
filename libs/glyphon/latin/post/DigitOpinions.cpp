// The digit-only second opinion of the template recogniser on the numbers
// of a finished line: the letters and marks of a number, its digits read
// as other digits, numbers whose every digit was misread, and the pieces of
// broken digits, re-read with only the digits allowed. Without a template
// database nothing changes.
#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/PostKit.h"
#include "libs/glyphon/latin/post/RecheckSupport.h"
#include "libs/glyphon/latin/post/TemplateRechecks.h"
#include "libs/glyphon/latin/post/WordList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <vector>

namespace glyphon::latin::fre {
namespace {

using namespace recheck;
using glyphon::latin::post::charsOf;

bool digitOpinionsOn = true;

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

// The digit opinions given on one line's images while its rules run: the
// rules of a line ask again about the same characters (a worn page's
// lines asked four times in ten about an image seen before), and an opinion
// depends on the image alone. Only opinions that found a digit are kept,
// so a reading that failed is always asked again.
struct OpinionsOfLine {
    std::map<std::vector<uint8_t>, peng::DigitOpinion> found;
};
thread_local OpinionsOfLine* opinionsOfLine = nullptr;

// Keeps the opinions of one line for as long as it lives.
class KeptOpinions {
  public:
    KeptOpinions() : outer_(opinionsOfLine) { opinionsOfLine = &kept_; }
    ~KeptOpinions() { opinionsOfLine = outer_; }
    KeptOpinions(const KeptOpinions&) = delete;
    KeptOpinions& operator=(const KeptOpinions&) = delete;

  private:
    OpinionsOfLine kept_;
    OpinionsOfLine* outer_;
};

bool digitOpinionOfImage(const std::vector<uint8_t>& bits, int W, int H, int SW, int SH, peng::DigitOpinion& op);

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
        if (!opinionsOfLine)
            return digitOpinionOfImage(bits, W, H, SW, SH, op);
        // the image's sides belong to its key: rows of other widths may
        // hold the same bytes
        std::vector<uint8_t> key = bits;
        for (const int side : {W, H})
            for (int shift = 0; shift < 16; shift += 8)
                key.push_back(static_cast<uint8_t>(side >> shift));
        if (const auto at = opinionsOfLine->found.find(key); at != opinionsOfLine->found.end()) {
            op = at->second;
            return true;
        }
        if (!digitOpinionOfImage(bits, W, H, SW, SH, op))
            return false;
        opinionsOfLine->found.emplace(std::move(key), op);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The digit opinion of a record's image of W x H, enlarged to SW x SH.
bool digitOpinionOfImage(const std::vector<uint8_t>& bits, int W, int H, int SW, int SH, peng::DigitOpinion& op)
{
    try {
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

// A number's own measures: its digits' median height and bottom (those the
// rule counts), how far a bottom may lie from theirs and its widest digit.
struct NumberMeasure {
    int height = 0, bottom = 0, slack = 0, widest = 0;

    // whether a box stands as the number's digits do: of their height, its
    // bottom on theirs
    bool standsWith(const OCN_RECT& b) const
    {
        const int h = b.bottom - b.top + 1;
        return h >= kDigitHeightShare * height && std::abs(b.bottom - bottom) <= slack;
    }
};

// The measures of the word's digits that `counts` takes; false when none.
template <typename Counts>
bool measureOf(const std::vector<OCN_CHAR*>& ch, Counts counts, NumberMeasure& m)
{
    std::vector<int> heights, bottoms;
    m.widest = 0;
    for (const OCN_CHAR* c : ch)
        if (digitCode(c->codes[0]) && counts(c)) {
            heights.push_back(c->box.bottom - c->box.top + 1);
            bottoms.push_back(c->box.bottom);
            m.widest = std::max(m.widest, c->box.right - c->box.left + 1);
        }
    if (heights.empty())
        return false;
    m.height = medianOf(heights);
    m.bottom = medianOf(std::move(bottoms));
    m.slack = std::max(1, m.height * kBottomEighths / 8);
    return true;
}

// The digits taken for a word's letters and marks go in only when no letter
// is left in front of its last digit but one that lists a digit, which the
// number rules weigh after this (a number, perhaps with its unit after it:
// never a word of prose with a 1 read in it); they are marked as the
// template's reading, which the doubtful characters' own re-ordering after
// this leaves alone.
void takeIntoNumber(const std::vector<OCN_CHAR*>& ch, const std::vector<uint16_t>& taken)
{
    size_t last = ch.size();
    for (size_t i = 0; i < ch.size(); ++i)
        if (taken[i] || digitCode(ch[i]->codes[0]))
            last = i;
    if (last == ch.size())
        return;
    for (size_t i = 0; i < last; ++i)
        if (!taken[i] && letterCode(ch[i]->codes[0]) && !listsDigit(ch[i]))
            return;
    for (size_t i = 0; i < ch.size(); ++i)
        if (taken[i]) {
            replaceKeepingOld(ch[i], taken[i]);
            ch[i]->suspect = kByTemplate;
        }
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
// near enough to the best class; or the nearest class of all itself, a
// little farther than that limit, as long as every class of another shape
// lies well behind it (a serif 2 read k, a 5 read i: the template knows no
// other shape for it); or, for a letter of the digit's outline (O for 0, l
// for 1), near enough to the nearest class of another shape and not far
// behind its look-alike (by its outline: weaker evidence, which the number
// around the character must bear out). With `bestsOutline` the template's
// nearest class standing for such a letter counts as well (a round 0 read
// e whose nearest class is O): only beside a real digit other than 1, as an
// l read 1 is no evidence of a number.
enum class DigitWins { No, NearBest, ByOutline };
DigitWins digitOverLetters(const peng::DigitOpinion& op, uint16_t code, bool bestsOutline)
{
    if (op.digitDistance > kOutlineFarthest)
        return DigitWins::No;
    if (op.digitDistance <= kDigitFarthest && op.digitDistance <= kDigitNearBest * op.bestDistance)
        return DigitWins::NearBest;
    const int other = nearestOtherShape(op);
    if (op.bestCode == op.digitCode && kDigitNearBest * op.digitDistance <= other)
        return DigitWins::NearBest;
    const bool outline = looksLikeDigit(code, op.digitCode) ||
                         (bestsOutline && op.bestCode > 0 && op.bestCode <= 0xFFFF &&
                          looksLikeDigit(static_cast<uint16_t>(op.bestCode), op.digitCode));
    if (!outline || op.digitDistance > kDigitNearLookAlike * op.bestDistance)
        return DigitWins::No;
    return op.digitDistance <= kDigitNearBest * other ? DigitWins::ByOutline : DigitWins::No;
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
// whose image matches a digit nearly as well as any class, and well, goes
// into the number as takeIntoNumber lets it.
void digitsOfWord(const OCN_IMAGE* page, const std::vector<OCN_CHAR*>& ch, int xHeight)
{
    NumberMeasure m;
    // digits the engine left unplaced or among the descending letters
    // measure it too, but a 1 among them is no evidence of a number: it is
    // as often an l of prose read 1
    auto counts = [&](const OCN_CHAR* c) {
        return standsTall(c, xHeight) || (c->codes[0] != '1' && measuresNumber(c, xHeight));
    };
    if (ch.size() < 2 || !measureOf(ch, counts, m))
        return;
    const bool digitButOne = std::any_of(ch.begin(), ch.end(), [&](const OCN_CHAR* c) {
        return digitCode(c->codes[0]) && c->codes[0] != '1' && counts(c);
    });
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
        if (!m.standsWith(c->box))
            continue;
        peng::DigitOpinion op;
        if (!digitOpinion(page, c, op) || op.digitCode == code)
            continue;
        // the structural reading's own digits are evidence too: a digit it
        // lists that the template's is not leaves the choice to the number
        // rules (an l listing 1 that the template ranks as a 7)
        if (listsDigit(c) && !lists(c, static_cast<uint16_t>(op.digitCode)))
            continue;
        const DigitWins wins = digitOverLetters(op, code, digitButOne);
        if (wins == DigitWins::No)
            continue;
        taken[i] = static_cast<uint16_t>(op.digitCode);
        byOutline[i] = wins == DigitWins::ByOutline;
    }
    outlinesInNumbers(ch, taken, byOutline);
    takeIntoNumber(ch, taken);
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
// takes the template's digit; so does a letter or mark of that height whose
// listed digits all match this much worse (a 3 or 0 read ? listing a 7,
// which the number rules would make a 2), under the limits and word rule
// of the letters the opinion reads (digitsOfWord). A digit the engine left
// in no height class measures the number, and is read again, when it
// stands clear above the line's letters of x-height (measuresNumber).
void digitsReadAsOthers(const OCN_IMAGE* page, const std::vector<OCN_CHAR*>& ch, int xHeight)
{
    NumberMeasure m;
    if (!measureOf(ch, [&](const OCN_CHAR* c) { return measuresNumber(c, xHeight); }, m))
        return;
    std::vector<uint16_t> taken(ch.size(), 0);
    for (size_t i = 0; i < ch.size(); ++i) {
        OCN_CHAR* c = ch[i];
        const uint16_t code = c->codes[0];
        const bool digit = digitCode(code);
        if (!(digit || (code != kSpaceCode && listsDigit(c))) || !measuresNumber(c, xHeight))
            continue;
        if (!m.standsWith(c->box))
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
    takeIntoNumber(ch, taken);
}

// A 5 stands on an upright stroke at its left under its top bar; a 3
// has none there: its top curve, or a flat top's diagonal, turns back
// towards the middle. A face whose 3 has a flat top and a diagonal reads
// as a 5 structurally, and its template's 3 matches only a little better
// than its 5 (the 5 lies 1.07 to 1.23 times farther), under the factor
// above. A character read 5 whose image has no such stroke in the band
// below its top bar and above its middle (these shares of its height),
// ink starting at its left (this share of its width) in fewer than this
// share of the band's rows, takes the template's 3 when that is its
// nearest digit, near the best class and near enough to be a digit's
// image. A 5 read right whose template puts its 3 nearer draws the stroke
// in every row of the band; a small 5 may draw it in fewer, but its
// template keeps it a 5.
constexpr double kStemBandTop = 0.2, kStemBandBottom = 0.45;
constexpr double kStemLeftShare = 0.3;
constexpr double kStemRowsShare = 0.5;

// Whether the record's image draws an upright stroke at its left in the
// band under its top (as a 5 does); true when the image cannot be cut.
bool leftStemUnderTop(const OCN_IMAGE* page, const OCN_CHAR* record)
{
    std::vector<uint8_t> bits;
    if (!recordImage(page, record, bits))
        return true;
    const OCN_RECT box = record->box;
    const int W = box.right - box.left + 1, H = box.bottom - box.top + 1;
    const int rowBytes = (W + 7) / 8;
    int rows = 0, stem = 0;
    for (int y = 0; y < H; ++y) {
        if (y < kStemBandTop * H || y >= kStemBandBottom * H)
            continue;
        ++rows;
        for (int x = 0; x < W && x < kStemLeftShare * W; ++x)
            if (bits[static_cast<size_t>(y) * rowBytes + x / 8] & (0x80 >> (x % 8))) {
                ++stem;
                break;
            }
    }
    return rows == 0 || stem >= kStemRowsShare * rows;
}

void threesReadAsFives(const OCN_IMAGE* page, const std::vector<OCN_CHAR*>& ch, int xHeight)
{
    NumberMeasure m;
    if (!measureOf(ch, [&](const OCN_CHAR* c) { return standsTall(c, xHeight); }, m))
        return;
    for (OCN_CHAR* c : ch) {
        if (c->codes[0] != '5' || !standsTall(c, xHeight) || !m.standsWith(c->box))
            continue;
        peng::DigitOpinion op;
        if (!digitOpinion(page, c, op) || op.digitCode != '3' || op.digitDistance > kOutlineFarthest ||
            op.digitDistance > kDigitNearBest * op.bestDistance)
            continue;
        if (leftStemUnderTop(page, c))
            continue;
        replaceKeepingOld(c, '3');
        c->suspect = kByTemplate;
    }
}

// A capital S stands in a number for a 5, a 9 or an 8 (the 5's outline, or
// an 8 or 9 whose loop opened), a T for a 7, for the flat top of a 3
// whose diagonal reads as its stem or for a 1 whose flag and foot are
// drawn wide (a heading's): the number rules read such a letter as the
// digit of those its candidates list first. Where the template's nearest
// class of all is one of them, near, and every digit the candidates list
// matches the image more than kOwnDigitFarther worse ("SO" for 50 listing
// a 9, an 8 read S listing a 5, "TO" for 30 or "T 908" for 1908 listing a
// 7), the template's digit takes the place of the first listed one. The
// reading stays the letter, for the number rules to weigh in their
// context: a prose S or T keeps its letter, only a digit among its
// candidates changes. The digits listed are the number rules' own for the
// letter, so the two never disagree on what it may stand for.
const char* digitsALetterStandsFor(uint16_t code)
{
    return code == 'S' || code == 'T' ? post::digitsOf(code) : "";
}

// The small letters the number rules read as digits in a word of digits'
// look-alikes ("lSO"); a word with any other is prose to them.
bool smallLookAlike(uint16_t v) { return v == 'o' || v == 'l' || v == 'i' || v == 'z'; }

void digitsOfLettersOfSeveral(const OCN_IMAGE* page, const std::vector<OCN_CHAR*>& ch, int xHeight)
{
    for (const OCN_CHAR* c : ch)
        if (letterCode(c->codes[0]) && std::islower(c->codes[0]) && !smallLookAlike(c->codes[0]))
            return;
    for (OCN_CHAR* c : ch) {
        const char* digits = digitsALetterStandsFor(c->codes[0]);
        if (!*digits || !listsDigit(c) || !standsTall(c, xHeight))
            continue;
        peng::DigitOpinion op;
        if (!digitOpinion(page, c, op) || op.bestCode != op.digitCode || !digitCode(static_cast<uint16_t>(op.digitCode)) ||
            !std::strchr(digits, static_cast<char>(op.digitCode)) || op.digitDistance > kDigitFarthest ||
            !listedDigitsFarther(c, op))
            continue;
        int first = 0;
        for (int k = 1; k < OCN_CODE_COUNT && c->codes[k] && !first; ++k)
            if (digitCode(c->codes[k]))
                first = k;
        if (first)
            c->codes[first] = static_cast<uint16_t>(op.digitCode);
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
// A serif 1 reaches the digits' height, an l the ascenders', which stand
// taller in many serif faces (a 1 read l stands 92 to 97 hundredths of the
// line's ascenders at 200 dpi, nearly every prose l at their height or
// above): such a shape below this share of them, read l (or I, L, i beside
// another such shape: "Il", "lL" for 11, never the pronoun alone), is a 1's.
// The height, which the template cannot see, is the stronger evidence
// there: the 1 of an l may lie farther (a serif 1 whose template puts ']'
// nearer), as long as no class of another shape lies as near.
constexpr double kOneBelowAscenders = 0.97;
constexpr int kOneBelowAscendersFarthest = 7000;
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

// What a short word with no digit is read against as a number: the
// characters before its closing marks (at least `fewest`, no more than a
// bare number holds), the baseline of the line's letters beside it and
// their ascenders' height (0 when too few). None for a word holding a digit
// (with `tallDigitsOnly`, a digit standing clear above the x-height: a
// small one may be a letter's misreading), too short or too long, or on a
// line that gives no x-height or baseline.
struct ShortWordMeasures {
    size_t body = 0;
    int baseline = 0;
    int ascender = 0;
};

std::optional<ShortWordMeasures> measureShortWord(const std::vector<OCN_CHAR*>& ch, const LineHeights& lh,
                                                  size_t fewest, bool tallDigitsOnly)
{
    if (ch.empty() || lh.xHeight <= 0)
        return std::nullopt;
    for (const OCN_CHAR* c : ch)
        if (digitCode(c->codes[0]) && (!tallDigitsOnly || standsTall(c, lh.xHeight)))
            return std::nullopt;
    size_t n = ch.size();
    while (n > 0 && closingMark(ch[n - 1]->codes[0]))
        --n;
    if (n < fewest || n > kLongestBareNumber)
        return std::nullopt;
    const int baseline = baselineNear(lh, ch);
    if (baseline == 0)
        return std::nullopt;
    return ShortWordMeasures{n, baseline, ascenderHeight(lh, ch)};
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
    case 'f':
        return ascender > 0 && h <= kBelowAscenders * ascender;
    case 'l':
        return ascender > 0 && h <= kOneBelowAscenders * ascender;
    case 'I': case 'L': case 'i':
        return !alone && ascender > 0 && h <= kOneBelowAscenders * ascender;
    default:
        return false;
    }
}

// Whether a shape read as a 1's look-alike letter stands below the line's
// ascenders as a 1 does, and the template's 1 is near enough to it for
// that: no farther than the limit above, near its look-alike and nearer
// than any class of another shape.
bool oneBelowAscenders(const OCN_CHAR* c, const peng::DigitOpinion& op, int ascender)
{
    const int h = c->box.bottom - c->box.top + 1;
    if (op.digitCode != '1' || c->codes[0] != 'l' || ascender <= 0 || h > kOneBelowAscenders * ascender)
        return false;
    if (op.digitDistance > kOneBelowAscendersFarthest || op.digitDistance > kDigitNearLookAlike * op.bestDistance)
        return false;
    return op.digitDistance <= kDigitNearBest * nearestOtherShape(op);
}

// The round and curved letters the number rules read as a number's digits
// in a run of look-alikes with the l before them ("lSO" for 150); a 1
// before them they leave apart.
bool readAsDigitAfterOne(uint16_t code) { return code == 'O' || code == 'o' || code == 'S' || code == 'Z'; }

void digitsOfBareNumber(const OCN_IMAGE* page, const std::vector<std::vector<OCN_CHAR*>>& words, size_t at,
                        const LineHeights& lh)
{
    const std::vector<OCN_CHAR*>& ch = words[at];
    const auto m = measureShortWord(ch, lh, 1, true);
    if (!m)
        return;
    const auto [n, baseline, ascender] = *m;
    std::vector<uint16_t> taken(n, 0);
    bool byOneHeight = false;
    for (size_t i = 0; i < n; ++i) {
        const OCN_CHAR* c = ch[i];
        if (!shapeContradictsReading(c, lh, ascender, baseline, ch.size() == 1))
            return;
        peng::DigitOpinion op;
        if (!digitOpinion(page, c, op))
            return;
        const bool nearDigit = op.digitDistance <= kDigitFarthest && op.digitDistance <= kDigitNearBest * op.bestDistance;
        if (!nearDigit && !oneBelowAscenders(c, op, ascender))
            return;
        const int h = c->box.bottom - c->box.top + 1;
        const bool byHeight = !nearDigit || c->codes[0] != 'l' || h > kBelowAscenders * ascender;
        // the pronoun I read l stands at the capitals' height, as low as a
        // 1: alone, the height tells it from no 1, the template must
        if (byHeight && ch.size() == 1 && op.distanceOf('I') <= op.digitDistance)
            return;
        // nor does it tell the stroke of an exclamation mark (its point
        // read apart under it, or lost) from a 1
        if (byHeight && (op.distanceOf('!') <= op.digitDistance ||
                         (i + 1 < ch.size() && ch[i + 1]->box.left <= c->box.right)))
            return;
        byOneHeight = byOneHeight || byHeight;
        taken[i] = static_cast<uint16_t>(op.digitCode);
    }
    // a 1 by its height alone, with such letters right after it, is the
    // number rules' to read with them
    if (byOneHeight && ch.back()->next && readAsDigitAfterOne(ch.back()->next->codes[0]))
        return;
    if (glyphon::latin::post::capitalTCutFromWord(words, at))
        return;
    for (size_t i = 0; i < n; ++i) {
        replaceKeepingOld(ch[i], taken[i]);
        ch[i]->suspect = kByTemplate;
    }
}


// The words beside a lone character tell a letter cut off the word after it
// from a digit standing alone; a longer word is read by itself.
void digitsOfBareNumberAmong(const OCN_IMAGE* page, const FRE_WORD* head, const FRE_WORD* w, const LineHeights& lh)
{
    std::vector<std::vector<OCN_CHAR*>> words{charsOf(w)};
    size_t at = 0;
    // the line's words only where a cut T is to be told by their gaps: a
    // long line of lone characters stays linear
    if (w->next && glyphon::latin::post::readAsCutT(words[0], charsOf(w->next))) {
        words.clear();
        for (const FRE_WORD* x = head; x; x = x->next) {
            if (x == w)
                at = words.size();
            words.push_back(charsOf(x));
        }
    }
    digitsOfBareNumber(page, words, at, lh);
}

// A number whose 1 was read as its look-alike and whose other digits were
// read as letters of a digit's height ("lt" for 12, "le," for 16): where
// the line's ascenders stand no taller than a serif face's 1 the 1's
// height tells nothing, and a t or e as tall as the l contradicts no rule
// above. Every character after the look-alike stands as it does (of its
// height, its foot on the baseline, none taller), which no English word of
// an l and small letters does, and the template's nearest class of all is
// a digit; the look-alike's 1 lies as near as the 1 of an l must
// (oneBelowAscenders: within its limit, near its look-alike and nearer than
// any class of another shape) and no exclamation mark lies as near.
bool onesLookAlike(uint16_t code) { return code == 'l' || code == 'I' || code == 'J'; }

void oneBeforeLettersOfDigitHeight(const OCN_IMAGE* page, const std::vector<OCN_CHAR*>& ch, const LineHeights& lh)
{
    if (ch.size() < 2 || !onesLookAlike(ch[0]->codes[0]))
        return;
    const auto m = measureShortWord(ch, lh, 2, true);
    if (!m)
        return;
    const size_t n = m->body;
    const int baseline = m->baseline;
    const OCN_RECT& one = ch[0]->box;
    const int height = one.bottom - one.top + 1;
    const int slack = std::max(1, height * kBottomEighths / 8);
    auto standsAsTheOne = [&](const OCN_CHAR* c) {
        const int h = c->box.bottom - c->box.top + 1;
        return h >= kDigitHeightShare * height && h <= height + slack && std::abs(c->box.bottom - baseline) <= slack;
    };
    if (!standsAsTheOne(ch[0]))
        return;
    std::vector<uint16_t> taken(n, 0);
    for (size_t i = 1; i < n; ++i) {
        const OCN_CHAR* c = ch[i];
        if (!letterCode(c->codes[0]) || !standsAsTheOne(c))
            return;
        peng::DigitOpinion op;
        if (!digitOpinion(page, c, op) || op.bestCode != op.digitCode || op.digitDistance > kDigitFarthest)
            return;
        taken[i] = static_cast<uint16_t>(op.digitCode);
    }
    peng::DigitOpinion op;
    if (!digitOpinion(page, ch[0], op) || op.digitCode != '1' || op.digitDistance > kOneBelowAscendersFarthest ||
        op.digitDistance > kDigitNearLookAlike * op.bestDistance ||
        op.digitDistance > kDigitNearBest * nearestOtherShape(op) || op.distanceOf('!') <= op.digitDistance)
        return;
    taken[0] = '1';
    for (size_t i = 0; i < n; ++i) {
        replaceKeepingOld(ch[i], taken[i]);
        ch[i]->suspect = kByTemplate;
    }
}

// A short word standing where a number does whose letters the template sees
// as digits outright (a 6 read G or ó, an 8 read X, a 3 read J): the
// template's nearest class of all is a digit, every class of another shape
// and the letter read lie this much farther, and the letter stands on the
// baseline clear above the x-height as digits do, no taller than the
// line's tall letters. Such letters take their digits; the word's other
// characters must be the letters the number rules after this read as
// digits beside one (an l, O or S), or marks of numbers ("O.6"). Never a
// 1: the template sees one in a serif t or i as readily as in a 1 ("It"
// read lt).
constexpr double kDigitAheadOfOthers = 1.1;

// Whether the character stands where such a digit does: on the baseline,
// clear above the x-height, no taller than the tall letters.
bool standsAsDigitOfShortWord(const OCN_CHAR* c, const LineHeights& lh, int ascender, int baseline)
{
    const int h = c->box.bottom - c->box.top + 1;
    return std::abs(c->box.bottom - baseline) <= std::max(1, h * kBottomEighths / 8) &&
           8 * h >= kLetterAtDigitEighths * lh.xHeight && !(ascender > 0 && 8 * h > (8 + kBottomEighths) * ascender);
}

// Of a character that stands so, whether the template sees its digit.
bool templateSeesDigit(const OCN_CHAR* c, const peng::DigitOpinion& op)
{
    if (op.bestCode != op.digitCode || op.digitCode == '1' || op.digitDistance > kOutlineFarthest)
        return false;
    const double ahead = kDigitAheadOfOthers * op.digitDistance;
    return ahead <= nearestOtherShape(op) && ahead <= op.distanceOf(c->codes[0]);
}

bool readAsDigitBesideOne(uint16_t code)
{
    return code == 'O' || code == 'o' || code == 'l' || code == 'I' || code == 'i' || code == ']' || code == 'S' ||
           code == 'B' || code == 'Z' || code == 'z';
}

void digitsSeenInShortWord(const OCN_IMAGE* page, const std::vector<OCN_CHAR*>& ch, const LineHeights& lh)
{
    const auto m = measureShortWord(ch, lh, 1, false);
    if (!m)
        return;
    const auto [n, baseline, ascender] = *m;
    // A character that stands nowhere a digit does and is none of the
    // letters read as digits beside one leaves the word as it is, whatever
    // the template sees in the others: it is found before any of them is
    // read again (on a worn page most short words hold one, and the
    // template's readings were a twelfth of the page's).
    auto hasNoPlace = [&](size_t i) {
        const uint16_t code = ch[i]->codes[0];
        return !(i > 0 && i + 1 < n && numberMark(code)) &&
               !standsAsDigitOfShortWord(ch[i], lh, ascender, baseline) && !readAsDigitBesideOne(code);
    };
    for (size_t i = 0; i < n; ++i)
        if (hasNoPlace(i))
            return;
    std::vector<uint16_t> taken(n, 0);
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        const OCN_CHAR* c = ch[i];
        const uint16_t code = c->codes[0];
        if (i > 0 && i + 1 < n && numberMark(code))
            continue;
        peng::DigitOpinion op;
        if (standsAsDigitOfShortWord(c, lh, ascender, baseline) && digitOpinion(page, c, op) &&
            templateSeesDigit(c, op)) {
            taken[i] = static_cast<uint16_t>(op.digitCode);
            any = true;
        } else if (!readAsDigitBesideOne(code)) {
            return;
        }
    }
    if (!any)
        return;
    for (size_t i = 0; i < n; ++i)
        if (taken[i]) {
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

// A character's box and the boxes of its components: where the structural
// recogniser read only one piece of a record whose image broke (its noise
// pass keeps the largest piece and crops the box to it: a 5 broken under
// its bar read J from its bowl), or cut a record whose piece holds the
// component and the rest none, the components still tell where the ink
// lies.
OCN_RECT extentOf(const OCN_CHAR* c)
{
    OCN_RECT r = c->box;
    for (const OCN_CPNT* k = c->cpnt_list; k; k = k->next)
        r = unite(r, OCN_RECT{k->box.left, k->box.top, k->box.right, k->box.bottom});
    return r;
}

// The pieces of split digits in one word joined into one digit each; how
// many pieces went.
uint32_t joinSplitDigits(const OCN_IMAGE* page, FRE_WORD* word, int xHeight)
{
    std::vector<OCN_CHAR*> ch = charsOf(word);
    NumberMeasure m;
    if (ch.size() < 2 || !measureOf(ch, [&](const OCN_CHAR* c) { return measuresNumber(c, xHeight); }, m))
        return 0;
    const int height = m.height, bottom = m.bottom;
    const double widestDigit = std::max<double>(m.widest, kWidestDigitOfHeight * height);
    uint32_t joined = 0;
    for (size_t i = 0; i < ch.size(); ++i) {
        size_t bestCount = 0;
        peng::DigitOpinion best;
        OCN_RECT plain = ch[i]->box, ink = extentOf(ch[i]), bestBox = plain;
        int digits = digitCode(ch[i]->codes[0]) ? 1 : 0;
        // a record alone is read again only where its ink reaches past its
        // box and only the ink stands as the digits do (a piece the noise
        // pass dropped, not a speck beside a whole letter), and never a
        // digit, which keeps its reading
        const size_t fewest = digits == 0 && !m.standsWith(plain) && m.standsWith(ink) ? 1 : 2;
        for (size_t n = fewest; n <= kMostPieces && i + n <= ch.size(); ++n) {
            const OCN_CHAR* add = ch[i + n - 1];
            if (add->codes[0] == kSpaceCode || ch[i]->codes[0] == kSpaceCode)
                break;
            if (n > 1) {
                if (fullStop(add->box, height, bottom) || fullStop(ch[i]->box, height, bottom))
                    break;
                digits += digitCode(add->codes[0]) ? 1 : 0;
                plain = unite(plain, add->box);
                ink = unite(ink, extentOf(add));
            }
            // two real digits are never one
            if (digits > 1)
                break;
            // the group reaches as high and low as its components where they
            // are its own; across, its records' boxes tell (the component of
            // a record the recogniser cut holds its neighbours' ink too, in
            // the word or beside it)
            const bool own = !((i > 0 && ch[i - 1]->box.right >= ink.left) ||
                               (i + n < ch.size() && ch[i + n]->box.left <= ink.right));
            if (!own && n == 1)
                continue;
            const OCN_RECT box = own ? OCN_RECT{plain.left, ink.top, plain.right, ink.bottom} : plain;
            if (box.right - box.left + 1 > kJoinWidthShare * widestDigit)
                break;
            if (!m.standsWith(box))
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
            bestBox = box;
        }
        if (!bestCount)
            continue;
        OCN_CHAR* left = ch[i];
        for (size_t k = 1; k < bestCount; ++k)
            joinIntoLeft(left);
        // the working frame's box grows by as much as the page's
        left->deskew_box.top = static_cast<int16_t>(left->deskew_box.top + bestBox.top - left->box.top);
        left->deskew_box.bottom = static_cast<int16_t>(left->deskew_box.bottom + bestBox.bottom - left->box.bottom);
        left->box = bestBox;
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

// A digit the line's height clusters doubt (a number on a line of few
// letters, whose clusters mistake the digits' height for the x-height) is
// re-ordered after this as a letter of the other height: 8 and 9 become e,
// 2 its z. Where it stands clear above the line's letters of x-height, as
// a digit does (in whatever height class the engine put it, or none), and
// the template's nearest class of all is that very digit, the doubt is
// settled: it keeps its reading.
void confirmDoubtedDigits(const OCN_IMAGE* page, OCN_LINE* line, int xHeight)
{
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        const uint16_t code = c->codes[0];
        if (c->suspect != kDoubtful || !digitCode(code) || !measuresNumber(c, xHeight))
            continue;
        const int h = c->box.bottom - c->box.top + 1;
        if (xHeight <= 0 || 8 * h <= (8 + kAboveXHeightEighths) * xHeight)
            continue;
        peng::DigitOpinion op;
        if (digitOpinion(page, c, op) && op.bestCode == code && op.digitCode == code)
            c->suspect = kByTemplate;
    }
}

// Digits whose ink runs together (a 9 and 6 touching at 200 dpi, three 0s
// of a thin serif face) come out as one record the structural recogniser
// cannot read, or cut at the wrong places into letters and marks: such a
// run of records in a number, too wide for one digit and standing as its
// digits do, is cut again where each piece reads as a digit, into two or
// three of them, at the cuts whose pieces match their digits best. A cut
// lies at a column of little ink (where two digits touch), no more than
// this share of the digits' height; each piece is at least this share of
// it wide (a 1).
constexpr size_t kMostTouching = 3;
constexpr double kCutInkShare = 0.25;
constexpr double kNarrowestPieceShare = 0.25;

bool inkAt(const OCN_IMAGE* page, int x, int y)
{
    if (x < 0 || y < 0 || x >= page->width || y >= page->height || x / 8 >= page->row_bytes)
        return false;
    return page->pixels[static_cast<size_t>(y) * page->row_bytes + x / 8] & (0x80 >> (x % 8));
}

// The box cropped to its rows that hold ink; false for an empty piece.
bool cropToInk(const OCN_IMAGE* page, OCN_RECT& b)
{
    int top = b.bottom + 1, bottom = b.top - 1;
    for (int y = b.top; y <= b.bottom; ++y)
        for (int x = b.left; x <= b.right; ++x)
            if (inkAt(page, x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                break;
            }
    if (top > bottom)
        return false;
    b.top = static_cast<int16_t>(top);
    b.bottom = static_cast<int16_t>(bottom);
    return true;
}

// The run of records from `first` that holds one run of ink: the first
// record's components reach over the next records (a cut leaves the
// component to its first piece), or the record alone; its ink's box.
size_t glueRun(const std::vector<OCN_CHAR*>& ch, size_t first, OCN_RECT& ink)
{
    ink = extentOf(ch[first]);
    size_t end = first + 1;
    while (end < ch.size() && !ch[end]->cpnt_list && ch[end]->codes[0] != kSpaceCode &&
           ch[end]->box.left <= ink.right && !digitCode(ch[end]->codes[0]))
        ++end;
    return end;
}

// Cuts the touching digits of one word; how many records it added (fewer
// than none where a run of three became two).
int splitTouchingDigits(const OCN_IMAGE* page, FRE_WORD* word, int xHeight)
{
    std::vector<OCN_CHAR*> ch = charsOf(word);
    NumberMeasure m;
    if (page->bits != 1 || ch.size() < 2 ||
        !measureOf(ch, [&](const OCN_CHAR* c) { return measuresNumber(c, xHeight); }, m))
        return 0;
    const double widestDigit = std::max<double>(m.widest, kWidestDigitOfHeight * m.height);
    const int widestPiece = static_cast<int>(kJoinWidthShare * widestDigit);
    const int narrowest = std::max(2, static_cast<int>(kNarrowestPieceShare * m.height));
    int added = 0;
    for (size_t i = 0; i < ch.size(); ++i) {
        if (digitCode(ch[i]->codes[0]) || ch[i]->codes[0] == kSpaceCode || !ch[i]->cpnt_list)
            continue;
        OCN_RECT ink;
        const size_t end = glueRun(ch, i, ink);
        const int W = ink.right - ink.left + 1;
        if (W <= widestPiece || W > static_cast<int>(kMostTouching) * widestPiece || !m.standsWith(ink))
            continue;
        // the run's own ink only: no neighbour's box reaches into it
        if ((i > 0 && ch[i - 1]->box.right >= ink.left) || (end < ch.size() && ch[end]->box.left <= ink.right))
            continue;
        // where it may be cut: after a column of little ink
        std::vector<char> cutAfter(static_cast<size_t>(W), 0);
        for (int x = ink.left; x < ink.right; ++x) {
            int n = 0;
            for (int y = ink.top; y <= ink.bottom; ++y)
                n += inkAt(page, x, y) ? 1 : 0;
            cutAfter[static_cast<size_t>(x - ink.left)] = n <= kCutInkShare * m.height;
        }
        // the opinion of the piece between two columns, kept once read
        struct Piece {
            bool read = false, digit = false;
            OCN_RECT box{};
            peng::DigitOpinion op;
        };
        std::map<std::pair<int, int>, Piece> pieces;
        auto piece = [&](int a, int b) -> const Piece& {
            Piece& p = pieces[{a, b}];
            if (p.read)
                return p;
            p.read = true;
            p.box = OCN_RECT{static_cast<int16_t>(ink.left + a), ink.top, static_cast<int16_t>(ink.left + b), ink.bottom};
            if (!cropToInk(page, p.box) || !m.standsWith(p.box))
                return p;
            OCN_CHAR one = *ch[i];
            one.box = p.box;
            p.digit = digitOpinion(page, &one, p.op) && joinedIsDigit(p.op);
            return p;
        };
        // the best cut into k pieces: the least sum of the pieces' digit
        // distances, over pieces that read as digits
        constexpr int kNone = -1;
        size_t bestK = 0;
        double bestMean = 0;
        std::vector<int> bestCuts;
        for (size_t k = 2; k <= kMostTouching; ++k) {
            // cost[j][x]: j pieces covering columns 0..x, the last ending at x
            std::vector<std::vector<long>> cost(k + 1, std::vector<long>(static_cast<size_t>(W), kNone));
            std::vector<std::vector<int>> from(k + 1, std::vector<int>(static_cast<size_t>(W), kNone));
            for (int x = narrowest - 1; x < W && x < widestPiece; ++x)
                if ((x == W - 1 || cutAfter[static_cast<size_t>(x)]) && piece(0, x).digit)
                    cost[1][static_cast<size_t>(x)] = piece(0, x).op.digitDistance;
            for (size_t j = 2; j <= k; ++j)
                for (int x = 0; x < W; ++x) {
                    if (x != W - 1 && (j == k || !cutAfter[static_cast<size_t>(x)]))
                        continue;
                    for (int a = std::max(0, x - widestPiece + 1); a + narrowest - 1 <= x; ++a) {
                        const long before = a > 0 ? cost[j - 1][static_cast<size_t>(a - 1)] : kNone;
                        if (before == kNone)
                            continue;
                        const Piece& p = piece(a, x);
                        if (!p.digit)
                            continue;
                        const long c = before + p.op.digitDistance;
                        if (cost[j][static_cast<size_t>(x)] == kNone || c < cost[j][static_cast<size_t>(x)]) {
                            cost[j][static_cast<size_t>(x)] = c;
                            from[j][static_cast<size_t>(x)] = a - 1;
                        }
                    }
                }
            const long total = cost[k][static_cast<size_t>(W - 1)];
            if (total == kNone)
                continue;
            const double mean = static_cast<double>(total) / static_cast<double>(k);
            if (bestK && mean >= bestMean)
                continue;
            bestK = k;
            bestMean = mean;
            bestCuts.clear();
            int x = W - 1;
            for (size_t j = k; j > 1; --j) {
                x = from[j][static_cast<size_t>(x)];
                bestCuts.insert(bestCuts.begin(), x);
            }
        }
        if (!bestK)
            continue;
        // the records for the pieces after the first; without memory for
        // them all the run stays as it was read
        std::vector<OCN_CHAR*> more;
        for (size_t k = 1; k < bestK; ++k)
            if (OCN_CHAR* rec = ocn_char_alloc())
                more.push_back(rec);
        if (more.size() + 1 != bestK) {
            for (OCN_CHAR* rec : more)
                ocn_char_free(rec);
            continue;
        }
        // the run becomes one record, then the pieces: the first keeps the
        // components, as the recogniser's own cut leaves them
        OCN_CHAR* first = ch[i];
        for (size_t k = i + 1; k < end; ++k)
            joinIntoLeft(first);
        const int dx = first->deskew_box.left - first->box.left, dy = first->deskew_box.top - first->box.top;
        OCN_CHAR* last = first;
        std::vector<OCN_CHAR*> made{first};
        for (OCN_CHAR* rec : more) {
            OCN_CHAR* const after = last->next;
            *rec = *first;
            rec->cpnt_list = nullptr;
            rec->next = after;
            last->next = rec;
            last = rec;
            made.push_back(rec);
        }
        int a = 0;
        for (size_t k = 0; k < bestK; ++k) {
            const int b = k + 1 < bestK ? bestCuts[k] : W - 1;
            const Piece& p = piece(a, b);
            OCN_CHAR* rec = made[k];
            rec->box = p.box;
            rec->deskew_box = OCN_RECT{static_cast<int16_t>(p.box.left + dx), static_cast<int16_t>(p.box.top + dy),
                                       static_cast<int16_t>(p.box.right + dx), static_cast<int16_t>(p.box.bottom + dy)};
            std::fill(std::begin(rec->codes), std::end(rec->codes), uint16_t{0});
            rec->codes[0] = static_cast<uint16_t>(p.op.digitCode);
            rec->char_type = kTallOnBaseline;
            rec->suspect = kByTemplate;
            a = b + 1;
        }
        const int change = static_cast<int>(bestK) - static_cast<int>(end - i);
        word->char_count = static_cast<uint16_t>(std::max(0, word->char_count + change));
        added += change;
        ch.erase(ch.begin() + static_cast<std::ptrdiff_t>(i + 1), ch.begin() + static_cast<std::ptrdiff_t>(end));
        ch.insert(ch.begin() + static_cast<std::ptrdiff_t>(i + 1), made.begin() + 1, made.end());
        i += bestK - 1;
    }
    return added;
}

// A lone digit broken into two or three pieces that touch or overlap (a 4
// whose stem broke off its crossbar, a 5 beside a speck of its own foot)
// leaves a word with no digit to measure the join by: there the line's own
// heights do. The pieces' joined box stands on the baseline, clear above
// the x-height and no taller than the line's tall letters, no wider than a
// digit of its height, and reads as a digit as joined pieces must, never a
// 1: the pronoun I broken at its serif joins into one as readily.
constexpr int kHairlineGap = 2;
void joinBareDigit(const OCN_IMAGE* page, FRE_WORD* word, const LineHeights& lh, uint32_t& joined)
{
    std::vector<OCN_CHAR*> ch = charsOf(word);
    if (ch.size() < 2 || lh.xHeight <= 0)
        return;
    for (const OCN_CHAR* c : ch)
        if (digitCode(c->codes[0]) || c->codes[0] == kSpaceCode)
            return;
    size_t n = ch.size();
    while (n > 0 && closingMark(ch[n - 1]->codes[0]))
        --n;
    if (n < 2 || n > kMostPieces)
        return;
    OCN_RECT box = ch[0]->box;
    for (size_t i = 1; i < n; ++i) {
        if (ch[i]->box.left > ch[i - 1]->box.right + 1 + kHairlineGap)
            return;
        box = unite(box, ch[i]->box);
    }
    const int baseline = baselineNear(lh, ch);
    if (baseline == 0)
        return;
    const int ascender = ascenderHeight(lh, ch);
    const int h = box.bottom - box.top + 1, w = box.right - box.left + 1;
    if (std::abs(box.bottom - baseline) > std::max(1, h * kBottomEighths / 8) ||
        8 * h < kLetterAtDigitEighths * lh.xHeight || (ascender > 0 && 8 * h > (8 + kBottomEighths) * ascender) ||
        w > kJoinWidthShare * kWidestDigitOfHeight * h)
        return;
    OCN_CHAR both = *ch[0];
    both.box = box;
    peng::DigitOpinion op;
    if (!digitOpinion(page, &both, op) || !joinedIsDigit(op) || op.digitCode == '1')
        return;
    OCN_CHAR* left = ch[0];
    for (size_t k = 1; k < n; ++k)
        joinIntoLeft(left);
    replaceKeepingOld(left, static_cast<uint16_t>(op.digitCode));
    left->char_type = kTallOnBaseline;
    left->suspect = kByTemplate;
    const uint32_t went = static_cast<uint32_t>(n - 1);
    word->char_count = static_cast<uint16_t>(word->char_count > went ? word->char_count - went : 0);
    joined += went;
}

} // namespace

bool setDigitOpinions(bool on)
{
    const bool before = digitOpinionsOn;
    digitOpinionsOn = on;
    return before;
}

} // namespace glyphon::latin::fre

using namespace glyphon::latin::fre;
using namespace glyphon::latin::fre::recheck;

extern "C" {

uint32_t PECR_Post_Digit_Opinions(const OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !page->pixels || !line || !line->char_list)
        return 0;
    if (!digitOpinionsOn)
        return 1;
    const KeptOpinions kept;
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
    int split = 0;
    for (FRE_WORD* w = head; w; w = w->next) {
        joined += joinSplitDigits(page, w, xHeight);
        split += splitTouchingDigits(page, w, xHeight);
        joinBareDigit(page, w, lh, joined);
        digitsOfWord(page, charsOf(w), xHeight);
        digitsReadAsOthers(page, charsOf(w), xHeight);
        threesReadAsFives(page, charsOf(w), xHeight);
        digitsOfLettersOfSeveral(page, charsOf(w), xHeight);
        digitsOfBareNumberAmong(page, head, w, lh);
        oneBeforeLettersOfDigitHeight(page, charsOf(w), lh);
        digitsSeenInShortWord(page, charsOf(w), lh);
    }
    FreeWordList(head);
    confirmDoubtedDigits(page, line, xHeight);
    if (line->char_count > 0)
        line->char_count = static_cast<int16_t>(std::max<int>(0, line->char_count - static_cast<int>(joined) + split));
    return 1;
}

} // extern "C"
