#include "libs/glyphon/latin/driver/JoinedLetters.h"

#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/LostBars.h"
#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Lines whose x-height is lower than this are left: a cut part of a few
// pixels is no letter the recogniser can read.
constexpr int kLeastXHeight = 8;
// Characters stand more than this share of the x-height apart between
// words (a word space of a book face is about half the x-height, letters
// of a worn copy stand a pixel or two apart).
constexpr int kWordGapNum = 1, kWordGapDen = 3;
// A character is as wide as two letters when it is at least this share of
// the line's middle small letter's width wide (two narrow letters, an r and
// a t, touching are about one and a third of an n).
constexpr int kWideNum = 5, kWideDen = 4;
// Each part of a cut is at least this share of the x-height wide (an r or
// a t of a book face is about three quarters of it).
constexpr int kPartWidthDen = 4, kPartWidthLeast = 2;
// Cut points tried on one character, best first.
constexpr size_t kMostCuts = 4;
// Words of more codes than this are not checked.
constexpr size_t kLongestWord = 64;
// The line's letter widths are measured on at least this many letters.
constexpr size_t kLeastLetters = 3;

constexpr uint16_t kBlank = ' ';

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }
int heightOf(const OCN_RECT& r) { return r.bottom - r.top + 1; }

bool letter(uint16_t code)
{
    constexpr uint16_t kLatinOneLetters = 0xC0, kLatinOneEnd = 0x17F, kTimes = 0xD7, kDivide = 0xF7;
    if (code < 0x80)
        return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
    return code >= kLatinOneLetters && code <= kLatinOneEnd && code != kTimes && code != kDivide;
}

bool smallLetter(uint16_t code) { return code >= 'a' && code <= 'z'; }

// Marks that stand before or after a word and are no part of it.
bool outerMark(uint16_t code)
{
    constexpr char16_t kMarks[] = u".,;:!?'\"()[]`";
    return std::find(std::begin(kMarks), std::end(kMarks) - 1, static_cast<char16_t>(code)) != std::end(kMarks) - 1;
}

// Whether the dictionary knows the word the codes spell, the marks around
// it left off.
bool known(const std::vector<uint16_t>& codes)
{
    size_t first = 0, last = codes.size();
    // (an unread character at either end is taken for a worn mark; one
    // inside leaves the word unknown)
    while (first < last && (outerMark(codes[first]) || codes[first] == 0))
        ++first;
    while (last > first && (outerMark(codes[last - 1]) || codes[last - 1] == 0))
        --last;
    if (first == last || last - first > kLongestWord)
        return false;
    if (std::find(codes.begin() + static_cast<long>(first), codes.begin() + static_cast<long>(last), 0) !=
        codes.begin() + static_cast<long>(last))
        return false;
    std::vector<uint16_t> word(codes.begin() + static_cast<long>(first), codes.begin() + static_cast<long>(last));
    word.push_back(0);
    return QX_CheckWord(word.data()) == 2;
}

// The middle width of the line's small letters of one x-height width (not
// i, l, m or w), or 0 when the line has too few.
int letterWidth(const OCN_LINE* line)
{
    std::vector<int> widths;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        if (const uint16_t k = c->codes[0]; k == 'a' || k == 'c' || k == 'e' || k == 'n' || k == 'o' || k == 's' ||
                                            k == 'u' || k == 'v' || k == 'x' || k == 'z')
            widths.push_back(widthOf(c->deskew_box));
    if (widths.size() < kLeastLetters)
        return 0;
    std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
    return widths[widths.size() / 2];
}

using Part = ocn::CutPart;

// Readings of a part tried against the dictionary: its first and the
// recogniser's next ones.
constexpr int kPartReadings = 3;
// A part read as a c whose right side stays inked for at least this share
// of its height is the bowl of an e the wear took the bar of (the top of a c
// curls back within a third of it): it may be an e.
constexpr double kBowlReach = 1.0 / 3;
constexpr uint16_t kC = 'c', kE = 'e';
// A part no taller than this share of the x-height holds no ascender, no
// capital and no dot: it reads only as a letter of the x-height (or a t,
// whose top stands little above it).
constexpr int kShortPartNum = 6, kShortPartDen = 5;
constexpr char16_t kSmallLettersAndT[] = u"acemnorsuvwxzt";

bool smallLetterOrT(uint16_t code)
{
    return std::find(std::begin(kSmallLettersAndT), std::end(kSmallLettersAndT) - 1, static_cast<char16_t>(code)) !=
           std::end(kSmallLettersAndT) - 1;
}

bool digit(uint16_t code) { return code >= '0' && code <= '9'; }

// A speck the wear left under or over a part is no ink of its letter: the
// rows a part's letter fills are its longest run of inked rows, gaps of no
// more than this many blank rows bridged (a worn stroke's breaks).
constexpr int kBridgedRows = 1;

// The first and last rows of the image's longest run of inked rows, or
// {0, -1} when it holds no ink.
std::pair<int, int> letterRows(const OCN_CHAR_IMAGE& img)
{
    std::pair<int, int> best{0, -1}, run{0, -1};
    int blank = 0;
    for (int r = 0; r < img.height; ++r) {
        const uint8_t* row = img.pixels + static_cast<size_t>(r) * img.row_bytes;
        if (std::any_of(row, row + img.width, [](uint8_t v) { return v != 0; })) {
            if (run.second < run.first || blank > kBridgedRows)
                run.first = r;
            run.second = r;
            blank = 0;
            if (run.second - run.first > best.second - best.first)
                best = run;
        } else {
            ++blank;
        }
    }
    return best;
}

// A part of the x-height the structural rules read as no letter is read by
// the template set, its specks left off: the small letters among the set's
// nearest codes. (A worn s whose lower stroke broke off short is one the
// rules refuse; the set still finds it nearest an s.)
void templateLetters(const OCN_CHAR_IMAGE& img, int xHeight, int mode, Part& p)
{
    const auto [first, last] = letterRows(img);
    if (last < first)
        return;
    OCN_CHAR_IMAGE rows = img;
    rows.pixels = img.pixels + static_cast<size_t>(first) * img.row_bytes;
    rows.height = static_cast<int16_t>(last - first + 1);
    // (only a part of the x-height: a taller one holds a stem, which the
    // rules read where it is a letter's, and the set reads any stem as an l)
    if (rows.height * kShortPartDen > std::max(mode, 1) * xHeight * kShortPartNum)
        return;
    peng::DigitOpinion op;
    if (!ocn::templateOpinionOf(rows, op))
        return;
    for (size_t k = 0; k < op.rankedCount && k < static_cast<size_t>(kPartReadings); ++k) {
        const auto code = unitowlower(static_cast<uint16_t>(op.ranked[k].code));
        if (smallLetterOrT(code) && std::find(p.letters.begin(), p.letters.end(), code) == p.letters.end())
            p.letters.push_back(code);
    }
    p.read = !p.letters.empty();
}

// A line's memory of parts holds at most this many (a worn line's passes
// read a few hundred to a few thousand; a line the cut ran together is not
// let grow without end).
constexpr size_t kMostRememberedParts = 4096;

// The parts of the innermost RememberedParts living on this thread, none
// while none lives.
thread_local ocn::RememberedParts::Memory* tRemembered = nullptr;

// Everything a part's reading depends on, as bytes: its image (size, bits
// and pixels), its record as the image left it but for its links, the
// whole character's first code, the code before the part, the line's
// heights and top and the image mode.
std::string partKey(const OCN_CHAR_IMAGE& img, const OCN_CHAR& record, uint16_t wholeCode, uint16_t prevCode,
                    const int16_t (&metrics)[3], uint16_t lineTop, int mode)
{
    std::string key;
    auto add = [&key](const auto&... values) {
        (key.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
    };
    add(img.width, img.height, img.row_bytes, img.bits, record.box.left, record.box.top, record.box.right,
        record.box.bottom, record.lang_mask, record.deskew_box.left, record.deskew_box.top, record.deskew_box.right,
        record.deskew_box.bottom, record.overlap, record.shape_key, record.attr, record.char_type, record.confidence,
        record.pass, record.ink, record.font_size, record.suspect, wholeCode, prevCode, metrics[0], metrics[1],
        metrics[2], lineTop, mode);
    key.append(reinterpret_cast<const char*>(record.codes), sizeof record.codes);
    key.append(reinterpret_cast<const char*>(img.pixels), static_cast<size_t>(img.row_bytes) * img.height);
    return key;
}

} // namespace

namespace ocn {

// The parts one RememberedParts remembers, by their key (partKey).
struct RememberedParts::Memory {
    std::unordered_map<std::string, CutPart> parts;
};

RememberedParts::RememberedParts() : memory_(std::make_unique<Memory>()), outer_(tRemembered)
{
    tRemembered = memory_.get();
}

RememberedParts::~RememberedParts() { tRemembered = outer_; }

CutPart readPart(OCN_IMAGE* page, OCN_LINE* line, const OCN_CHAR& whole, OCN_RECT box, OCN_RECT levelled,
                 OCN_CHAR* before, uint16_t prevCode, int mode)
{
    Part p;
    p.record = whole;
    p.record.box = box;
    p.record.deskew_box = levelled;
    std::fill(std::begin(p.record.codes), std::end(p.record.codes), 0);
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, &p.record, before, mode) != 0 && img.width > 1 && img.height > 1;
    p.record.next = nullptr;
    if (!made) {
        DUVAD_free(img.pixels);
        return p;
    }
    const int16_t metrics[3] = {line->x_height, line->cap_height, line->baseline};
    const uint16_t lineTop = ocn::lineTopAt(line, &p.record);
    RememberedParts::Memory* memory = tRemembered && ocn::readingWornEnlargement() ? tRemembered : nullptr;
    std::string key;
    OCN_CPNT* const components = p.record.cpnt_list;
    if (memory) {
        key = partKey(img, p.record, whole.codes[0], prevCode, metrics, lineTop, mode);
        if (const auto known = memory->parts.find(key); known != memory->parts.end()) {
            DUVAD_free(img.pixels);
            p = known->second;
            p.record.cpnt_list = components;
            return p;
        }
    }
    FRE_RecogChar(&img, &p.record, prevCode, metrics, lineTop, 1);
    const bool one = p.record.next == nullptr;
    OCN_ResetCharList(&p.record.next);
    p.record.next = nullptr;
    p.read = one && letter(p.record.codes[0]);
    const bool isShort = heightOf(p.record.box) * kShortPartDen <= line->x_height * kShortPartNum;
    for (int k = 0; p.read && k < kPartReadings && p.record.codes[k]; ++k) {
        uint16_t code = p.record.codes[k];
        if (isShort) // (a capital of a small letter's shape is that letter)
            code = smallLetterOrT(unitowlower(code)) ? unitowlower(code) : 0;
        if (letter(code) && std::find(p.letters.begin(), p.letters.end(), code) == p.letters.end())
            p.letters.push_back(code);
    }
    p.read = p.read && !p.letters.empty();
    // (not for the parts of a digit: a number's 8 cut into an E and an l is
    // a word the dictionary knows; nor on a page read from a worn
    // enlargement, whose letters the worn set's own pass reads)
    if (!p.read && !digit(whole.codes[0]) && !ocn::readingWornEnlargement())
        templateLetters(img, line->x_height, mode, p);
    if (p.read && p.record.codes[0] == kC && std::find(p.letters.begin(), p.letters.end(), kE) == p.letters.end() &&
        ocn::rightSideReach(std::span<const uint8_t>(img.pixels, static_cast<size_t>(img.row_bytes) * img.height),
                            img.width, img.height, img.row_bytes) >= kBowlReach)
        p.letters.push_back(kE);
    DUVAD_free(img.pixels);
    // (a reading that put components of its own in the record is read anew)
    if (memory && p.record.cpnt_list == components && memory->parts.size() < kMostRememberedParts)
        memory->parts.emplace(std::move(key), p);
    return p;
}

} // namespace ocn

namespace {

using ocn::readPart;

// The codes of a word with its character at `at` read as the two given.
std::vector<uint16_t> withPair(const std::vector<uint16_t>& word, size_t at, uint16_t a, uint16_t b)
{
    std::vector<uint16_t> out(word.begin(), word.begin() + static_cast<long>(at));
    out.push_back(a);
    out.push_back(b);
    out.insert(out.end(), word.begin() + static_cast<long>(at) + 1, word.end());
    return out;
}

// A cut that makes the word one the dictionary knows: the character, its
// two parts read as the word wants them, and how far down the parts'
// readings and the cut points' order the word had to reach for it.
struct Cut {
    OCN_CHAR* c = nullptr;
    Part left, right;
    int reach = 0;
    std::vector<uint16_t> word;
    // the piece after c the second part takes in (nullptr: none)
    OCN_CHAR* piece = nullptr;
    // the characters from c cut again as one (0: c alone)
    size_t run = 0;
};

// A character after the cut one that is a piece of its second letter: the
// wear broke an o into halves, the left one joined to the r before it (the
// two read as n) and the right one read alone as a mark. It stands no
// farther than this share of the x-height from the cut character and is
// read as a mark or as nothing.
constexpr int kPieceGapDen = 8;

bool pieceAfter(const OCN_LINE* line, const OCN_CHAR* c, const OCN_CHAR* next)
{
    return next && next->codes[0] != kBlank && !letter(next->codes[0]) && !digit(next->codes[0]) &&
           next->deskew_box.left - c->deskew_box.right - 1 <= line->x_height / kPieceGapDen;
}

// The codes of a word with its characters at `at` and after it read as the
// two given.
std::vector<uint16_t> overPair(const std::vector<uint16_t>& word, size_t at, uint16_t a, uint16_t b)
{
    std::vector<uint16_t> out(word);
    out[at] = a;
    out[at + 1] = b;
    return out;
}

// Keeps in best the readings of the two parts that make the word one the
// dictionary knows (`pair` spells it), the nearest first, if they reach less
// far than best's; q is the cut point's place in the order.
template <typename Spell>
void keepNearest(OCN_CHAR* c, OCN_CHAR* piece, const Part& left, const Part& right, size_t q, Spell&& pair, Cut& best)
{
    for (size_t sum = 0; sum + 2 <= left.letters.size() + right.letters.size(); ++sum) {
        const int reach = static_cast<int>(sum * kMostCuts + q);
        if (best.c && reach >= best.reach)
            return;
        for (size_t i = 0; i <= sum && i < left.letters.size(); ++i) {
            const size_t j = sum - i;
            if (j >= right.letters.size())
                continue;
            std::vector<uint16_t> cutWord = pair(left.letters[i], right.letters[j]);
            if (!known(cutWord))
                continue;
            best.c = c;
            best.piece = piece;
            best.left = left;
            best.right = right;
            ocn::readFirstAs(&best.left.record, left.letters[i]);
            ocn::readFirstAs(&best.right.record, right.letters[j]);
            best.reach = reach;
            best.word = std::move(cutWord);
            return;
        }
    }
}

} // namespace

namespace ocn {

std::vector<int> cutColumnsOf(OCN_IMAGE* page, const OCN_LINE* line, OCN_CHAR& c, OCN_CHAR* before)
{
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, &c, before, 1) != 0 && img.width > 1 && img.height > 1;
    std::vector<int> cuts;
    if (made) {
        const size_t bytes = static_cast<size_t>(img.row_bytes) * img.height;
        const int margin = std::max(kPartWidthLeast, line->x_height / kPartWidthDen);
        cuts = ocn::joinCutColumns(std::span<const uint8_t>(img.pixels, bytes), img.width, img.height, img.row_bytes,
                                   margin);
    }
    DUVAD_free(img.pixels);
    return cuts;
}

CutBoxes boxesOfCut(const OCN_CHAR& whole, int cut)
{
    const OCN_RECT& b = whole.box;
    const OCN_RECT& o = whole.deskew_box;
    auto levelledX = [&](int x) {
        return b.right == b.left ? o.left : o.left + (x - b.left) * (o.right - o.left) / (b.right - b.left);
    };
    const OCN_RECT left{b.left, b.top, static_cast<int16_t>(b.left + cut - 1), b.bottom};
    const OCN_RECT right{static_cast<int16_t>(b.left + cut + 1), b.top, b.right, b.bottom};
    return {left, right, {o.left, o.top, static_cast<int16_t>(levelledX(left.right)), o.bottom},
            {static_cast<int16_t>(levelledX(right.left)), o.top, o.right, o.bottom}};
}

} // namespace ocn

namespace {

using ocn::boxesOfCut;
using ocn::cutColumnsOf;

// Tries the cut points of character c (the at-th of its word) and keeps in
// best the cut that reaches least far, if it reaches less far than best's.
// Where a piece of the second letter follows c (pieceAfter), the second
// part is also read with it.
void tryCuts(OCN_IMAGE* page, OCN_LINE* line, OCN_CHAR* c, OCN_CHAR* before, const std::vector<uint16_t>& word,
             size_t at, Cut& best)
{
    OCN_CHAR* piece = at + 1 < word.size() && pieceAfter(line, c, c->next) ? c->next : nullptr;
    OCN_CHAR whole = *c;
    const int mode = ocn::lineImageMode(line);
    const std::vector<int> cuts = cutColumnsOf(page, line, whole, before);
    const OCN_RECT& b = whole.box;
    const OCN_RECT& o = whole.deskew_box;
    const uint16_t prevCode = before ? before->codes[0] : 0;
    for (size_t q = 0; q < cuts.size(); ++q) {
        const auto [leftBox, rightBox, leftLevelled, rightLevelled] = boxesOfCut(whole, cuts[q]);
        whole.next = c->next;
        Part left = readPart(page, line, whole, leftBox, leftLevelled, before, prevCode, mode);
        if (!left.read)
            continue;
        Part right = readPart(page, line, whole, rightBox, rightLevelled, before, left.record.codes[0], mode);
        if (right.read)
            keepNearest(
                c, nullptr, left, right, q, [&](uint16_t a, uint16_t b) { return withPair(word, at, a, b); }, best);
        if (!piece)
            continue;
        const OCN_RECT& pb = piece->box;
        const OCN_RECT& po = piece->deskew_box;
        const OCN_RECT joinedBox{rightBox.left, std::min(b.top, pb.top), std::max(b.right, pb.right),
                                 std::max(b.bottom, pb.bottom)};
        const OCN_RECT joinedLevelled{rightLevelled.left, std::min(o.top, po.top), std::max(o.right, po.right),
                                      std::max(o.bottom, po.bottom)};
        whole.next = piece->next;
        Part joined = readPart(page, line, whole, joinedBox, joinedLevelled, before, left.record.codes[0], mode);
        if (joined.read)
            keepNearest(
                c, piece, left, joined, q, [&](uint16_t a, uint16_t b) { return overPair(word, at, a, b); }, best);
    }
}

// Puts the cut into the line: its character becomes the first part, the
// second part a character after it. False when no record is left.
bool apply(OCN_LINE* line, const Cut& cut)
{
    OCN_CHAR* c = cut.c;
    OCN_CPNT* components = c->cpnt_list;
    if (OCN_CHAR* piece = cut.piece) {
        // (the piece becomes the second letter and keeps its components)
        OCN_CPNT* own = piece->cpnt_list;
        OCN_CHAR* after = piece->next;
        *piece = cut.right.record;
        piece->cpnt_list = own;
        piece->overlap = 0;
        piece->next = after;
        *c = cut.left.record;
        c->cpnt_list = components;
        c->next = piece;
        return true;
    }
    OCN_CHAR* second = ocn_char_alloc();
    if (!second)
        return false;
    *second = cut.right.record;
    second->cpnt_list = nullptr;
    second->overlap = 0;
    second->next = c->next;
    *c = cut.left.record;
    c->cpnt_list = components;
    c->next = second;
    ++line->char_count;
    return true;
}

// Two or three characters the segmenter cut two touching letters into at
// the wrong columns: an h and an o read as "ix)", two o's as "cx)", an l
// and a d as "i4". Such a run stands no farther apart than this share of
// the x-height between its characters, is no wider than this many of the
// line's small letters (three letters are wider), and holds a character
// read as no small letter. A run that ends the word ends in a letter or a
// mark after it: a speck there is no ink of the word.
constexpr int kRunGapDen = 8;
constexpr int kRunWideNum = 5, kRunWideDen = 2;
// A semicolon's comma hangs a quarter of the x-height and more under the
// baseline; a foot no lower than an eighth of it under the baseline is a
// piece of a worn letter read as one (an s whose upper terminal parted
// from it, the segmenter giving its left part to the letter before).
constexpr int kStopFootSlackDen = 8;
constexpr size_t kLeastRun = 2;

bool capital(uint16_t code) { return letter(code) && unitowlower(code) != code; }

OCN_RECT unionBox(const OCN_RECT& a, const OCN_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The codes of a word with its `n` characters from `at` read as the two
// given.
std::vector<uint16_t> overRun(const std::vector<uint16_t>& word, size_t at, size_t n, uint16_t a, uint16_t b)
{
    std::vector<uint16_t> out(word.begin(), word.begin() + static_cast<long>(at));
    out.push_back(a);
    out.push_back(b);
    out.insert(out.end(), word.begin() + static_cast<long>(at + n), word.end());
    return out;
}

// Whether the `n` characters of the word from `at` may be two touching
// letters cut wrong.
bool miscutRun(const std::vector<OCN_CHAR*>& chars, size_t at, size_t n, const OCN_LINE* line, int wide)
{
    if (wide <= 0 || at + n > chars.size())
        return false;
    if (const uint16_t last = chars[at + n - 1]->codes[0];
        at + n == chars.size() && !letter(last) && !outerMark(last) && last != 0)
        return false;
    bool weak = false;
    OCN_RECT box = chars[at]->deskew_box;
    for (size_t k = at; k < at + n; ++k) {
        const OCN_CHAR* c = chars[k];
        if (c->codes[0] == kBlank)
            return false;
        weak = weak || !smallLetter(c->codes[0]);
        if (k > at && c->deskew_box.left - chars[k - 1]->deskew_box.right - 1 > line->x_height / kRunGapDen)
            return false;
        box = unionBox(box, c->deskew_box);
    }
    return weak && widthOf(box) * kRunWideDen <= wide * kRunWideNum;
}

// Whether the word's last character is a semicolon touching the letter
// before it whose foot stands on the baseline: a worn letter's pieces, not
// the mark. The word is known as read (the dictionary leaves the mark off),
// so only the run of the two is cut again, into two letters the dictionary
// knows the word with.
bool standingSemicolonEnd(const std::vector<OCN_CHAR*>& chars, const OCN_LINE* line)
{
    constexpr uint16_t kSemicolon = ';';
    if (chars.size() < kLeastRun || chars.back()->codes[0] != kSemicolon)
        return false;
    const OCN_CHAR* c = chars.back();
    const OCN_CHAR* before = chars[chars.size() - 2];
    const int foot = c->box.bottom - ocn::lineTopAt(line, c);
    return letter(before->codes[0]) && c->deskew_box.left - before->deskew_box.right - 1 <= 0 &&
        foot <= line->baseline - 1 + line->x_height / kStopFootSlackDen;
}

// Reads the run of `n` characters of the word from `at` again as one
// image cut in two, and keeps in best the cut that makes the word one the
// dictionary knows, if it reaches less far than best's (best.run says the
// run's length).
void tryRunCuts(OCN_IMAGE* page, OCN_LINE* line, const std::vector<OCN_CHAR*>& chars, size_t at, size_t n,
                OCN_CHAR* before, const std::vector<uint16_t>& word, Cut& best)
{
    const std::span<OCN_CHAR* const> run(chars.data() + at, n);
    ocn::ChainedComponents chain(run);
    OCN_CHAR whole = ocn::wholeOfRun(run, chain);
    const int mode = ocn::lineImageMode(line);
    OCN_CHAR measured = whole;
    const std::vector<int> cuts = cutColumnsOf(page, line, measured, before);
    whole.box = measured.box;
    const uint16_t prevCode = before ? before->codes[0] : 0;
    for (size_t q = 0; q < cuts.size(); ++q) {
        const auto [leftBox, rightBox, leftLevelled, rightLevelled] = boxesOfCut(whole, cuts[q]);
        Part left = readPart(page, line, whole, leftBox, leftLevelled, before, prevCode, mode);
        if (!left.read)
            continue;
        Part right = readPart(page, line, whole, rightBox, rightLevelled, before, left.record.codes[0], mode);
        if (!right.read)
            continue;
        const int was = best.reach;
        OCN_CHAR* had = best.c;
        // (a capital inside the word is the recogniser's guess at a small
        // letter's worn shape: "ASk" is no "ASK" it misread)
        const auto spell = [&](uint16_t a, uint16_t c) {
            return at > 0 && (capital(a) || capital(c)) ? std::vector<uint16_t>{} : overRun(word, at, n, a, c);
        };
        keepNearest(run.front(), nullptr, left, right, q, spell, best);
        if (best.c != had || best.reach != was)
            best.run = n;
    }
}

// Puts a run's cut into the line: the run becomes the first part, the
// second part a character after it.
bool applyRun(OCN_LINE* line, const std::vector<OCN_CHAR*>& chars, size_t at, const Cut& cut)
{
    OCN_CHAR* second = ocn_char_alloc();
    if (!second)
        return false;
    const std::span<OCN_CHAR* const> run(chars.data() + at, cut.run);
    OCN_CHAR first = cut.left.record;
    first.next = nullptr;
    ocn::joinRun(line, run, first);
    OCN_CHAR* c = run.front();
    *second = cut.right.record;
    second->cpnt_list = nullptr;
    second->overlap = 0;
    second->next = c->next;
    c->next = second;
    ++line->char_count;
    return true;
}

} // namespace

namespace ocn {

std::vector<int> joinCutColumns(std::span<const uint8_t> pixels, int width, int height, int rowBytes, int margin)
{
    std::vector<int> out;
    margin = std::max(margin, 1);
    if (!holdsImage(pixels, width, height, rowBytes) || width < 2 * margin + 1)
        return out;
    std::vector<int> ink(static_cast<size_t>(width), 0), top(static_cast<size_t>(width), height),
        bottom(static_cast<size_t>(width), -1);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            if (pixels[static_cast<size_t>(r) * rowBytes + c]) {
                ++ink[static_cast<size_t>(c)];
                top[static_cast<size_t>(c)] = std::min(top[static_cast<size_t>(c)], r);
                bottom[static_cast<size_t>(c)] = r;
            }
    // A column is a candidate where its ink is no more than both
    // neighbours' (the thinnest of its stretch), where the upper outline
    // dips to its lowest nearby, or where the lower outline rises to its
    // highest.
    struct Candidate {
        int column, ink;
    };
    std::vector<Candidate> found;
    const int first = margin, last = width - 1 - margin;
    for (int c = first; c <= last; ++c) {
        const size_t k = static_cast<size_t>(c);
        const bool thinnest = ink[k] <= ink[k - 1] && ink[k] <= ink[k + 1];
        const bool upperDip = top[k] >= top[k - 1] && top[k] >= top[k + 1] && (top[k] > top[k - 1] || top[k] > top[k + 1]);
        const bool lowerDip = bottom[k] <= bottom[k - 1] && bottom[k] <= bottom[k + 1] &&
                              (bottom[k] < bottom[k - 1] || bottom[k] < bottom[k + 1]);
        if (thinnest || upperDip || lowerDip)
            found.push_back({c, ink[k]});
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.ink < b.ink; });
    for (const Candidate& f : found) {
        if (std::any_of(out.begin(), out.end(), [&](int c) { return std::abs(c - f.column) <= 1; }))
            continue;
        out.push_back(f.column);
        if (out.size() == kMostCuts)
            break;
    }
    return out;
}

std::vector<uint16_t> lettersOfBox(OCN_IMAGE* page, OCN_LINE* line, const OCN_CHAR& whole, OCN_RECT box,
                                   OCN_RECT levelled, OCN_CHAR* before)
{
    if (!page || !line)
        return {};
    Part p = readPart(page, line, whole, box, levelled, before, before ? before->codes[0] : 0, lineImageMode(line));
    return p.read ? std::move(p.letters) : std::vector<uint16_t>{};
}

void cutJoinedLetters(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight)
        return;
    const int wide = letterWidth(line);
    const int wordGap = line->x_height * kWordGapNum / kWordGapDen;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* start = line->char_list; start;) {
        // the word from start: up to a blank or a word space
        std::vector<OCN_CHAR*> chars;
        OCN_CHAR* end = start;
        for (; end; end = end->next) {
            if (end->codes[0] == kBlank)
                break;
            if (!chars.empty() && end->deskew_box.left - chars.back()->deskew_box.right - 1 > wordGap)
                break;
            chars.push_back(end);
        }
        if (chars.empty()) { // a blank
            before = start;
            start = start->next;
            continue;
        }
        std::vector<uint16_t> word;
        for (const OCN_CHAR* c : chars)
            word.push_back(c->codes[0]);
        // (an unread character at an end of the word counts as a worn mark
        // there, but one as wide as two letters is letters the recogniser
        // refused together: the word as read is not one the dictionary knows)
        const auto wideUnread = [&](const OCN_CHAR* c) {
            return c->codes[0] == 0 && wide > 0 && widthOf(c->deskew_box) * kWideDen >= wide * kWideNum;
        };
        const bool unreadEnd = wideUnread(chars.front()) || wideUnread(chars.back());
        if (!known(word) || unreadEnd) {
            Cut best;
            OCN_CHAR* prev = before;
            for (size_t k = 0; k < chars.size(); prev = chars[k], ++k) {
                OCN_CHAR* c = chars[k];
                const uint16_t code = c->codes[0];
                const bool weak = !smallLetter(code) && !(k == 0 && letter(code));
                const bool twoWide = wide > 0 && widthOf(c->deskew_box) * kWideDen >= wide * kWideNum;
                // (an unread character is weak: the recogniser may have
                // refused the two letters together)
                // (where such an unread end stands, it is what the word
                // lacks: a cut elsewhere would leave it to pass for a mark)
                // (a letter with a piece of its next letter after it may
                // hold the rest of it, however wide the line's letters are)
                const bool beforePiece =
                    k + 1 < chars.size() && letter(code) && pieceAfter(line, c, chars[k + 1]);
                if (!outerMark(code) && (weak || twoWide || beforePiece) && (!unreadEnd || wideUnread(c)))
                    tryCuts(page, line, c, prev, word, k, best);
            }
            if (!best.c) {
                prev = before;
                for (size_t k = 0; k < chars.size(); prev = chars[k], ++k)
                    for (size_t n = kLeastRun; n <= ocn::kMostRunPieces; ++n)
                        if (miscutRun(chars, k, n, line, wide))
                            tryRunCuts(page, line, chars, k, n, prev, word, best);
            }
            if (best.c && best.run > 0) {
                const size_t at = static_cast<size_t>(std::find(chars.begin(), chars.end(), best.c) - chars.begin());
                applyRun(line, chars, at, best);
            } else if (best.c) {
                apply(line, best);
            }
        } else if (standingSemicolonEnd(chars, line)) {
            Cut best;
            const size_t at = chars.size() - kLeastRun;
            if (miscutRun(chars, at, kLeastRun, line, wide))
                tryRunCuts(page, line, chars, at, kLeastRun, at > 0 ? chars[at - 1] : before, word, best);
            if (best.c && best.run > 0)
                applyRun(line, chars, at, best);
        }
        before = nullptr;
        for (OCN_CHAR* k = start; k != end; k = k->next)
            before = k;
        start = end;
    }
}

} // namespace ocn
