#include "libs/glyphon/latin/driver/SplitDs.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/PieceRuns.h"


#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kC = 'c', kI = 'i', kD = 'd', kBlank = ' ';
// Lines whose x-height is lower than this are left.
constexpr int kLeastXHeight = 8;
// The bowl and the stem of a d overlap or touch: at most this many pixels
// of paper stand between their boxes (a c and an i of a word stand three
// and more apart on small serif type).
constexpr int kMostGap = 0;
// The stem with its serif is at least this share of the x-height wide (on
// worn small serif type 12 to 13 pixels against an i's 5 to 6, the
// x-height 20).
constexpr int kStemWidthNum = 1, kStemWidthDen = 2;

// Words end at a blank or at a gap of more than this share of the x-height.
constexpr int kWordGapNum = 1, kWordGapDen = 3;

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }

using ocn::knownWord;

// The codes of the word that holds c, with c read as `code` and the
// character after it left out when `drop` is set.
std::vector<uint16_t> wordCodes(const OCN_LINE* line, const OCN_CHAR* c, uint16_t code, bool drop)
{
    const int wordGap = line->x_height * kWordGapNum / kWordGapDen;
    std::vector<uint16_t> codes;
    bool holds = false;
    const OCN_CHAR* last = nullptr;
    for (const OCN_CHAR* k = line->char_list; k; last = k, k = k->next) {
        const bool apart =
            k->codes[0] == kBlank || (last && k->deskew_box.left - last->deskew_box.right - 1 > wordGap);
        if (apart) {
            if (holds)
                break;
            codes.clear();
            if (k->codes[0] == kBlank)
                continue;
        }
        if (drop && last == c)
            continue;
        codes.push_back(k == c ? code : k->codes[0]);
        holds = holds || k == c;
    }
    if (!holds)
        codes.clear();
    return codes;
}

} // namespace

namespace ocn {

void readSplitDs(OCN_LINE* line)
{
    if (!line || line->x_height < kLeastXHeight)
        return;
    for (OCN_CHAR* c = line->char_list; c && c->next; c = c->next) {
        OCN_CHAR* stem = c->next;
        if (c->codes[0] != kC || stem->codes[0] != kI || stem->box.left - c->box.right - 1 > kMostGap ||
            widthOf(stem->box) * kStemWidthDen < line->x_height * kStemWidthNum)
            continue;
        if (knownWord(wordCodes(line, c, kC, false)) && !knownWord(wordCodes(line, c, kD, true)))
            continue;
        OCN_CHAR joined = *c;
        joined.box.left = std::min(c->box.left, stem->box.left);
        joined.box.top = std::min(c->box.top, stem->box.top);
        joined.box.right = std::max(c->box.right, stem->box.right);
        joined.box.bottom = std::max(c->box.bottom, stem->box.bottom);
        joined.deskew_box.left = std::min(c->deskew_box.left, stem->deskew_box.left);
        joined.deskew_box.top = std::min(c->deskew_box.top, stem->deskew_box.top);
        joined.deskew_box.right = std::max(c->deskew_box.right, stem->deskew_box.right);
        joined.deskew_box.bottom = std::max(c->deskew_box.bottom, stem->deskew_box.bottom);
        joined.overlap = c->overlap || stem->overlap;
        std::fill(std::begin(joined.codes), std::end(joined.codes), uint16_t{0});
        joined.codes[0] = kD;
        const std::array<OCN_CHAR*, 2> run{c, stem};
        joinRun(line, run, joined);
    }
}

} // namespace ocn
