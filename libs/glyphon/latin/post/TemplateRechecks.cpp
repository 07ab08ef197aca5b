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
#include "libs/glyphon/latin/post/RecheckSupport.h"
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

using namespace recheck;

// Holds a usable function at all times, since setTemplateRecogniser turns a null into
// PENG_Recog_Char, so askTemplate calls it without a check.
TemplateRecogniser recogniserInForce = &PENG_Recog_Char;

constexpr int kMaxSide = 200;        // larger images are refused
constexpr int kRecheckBelow = 151;   // boxes re-checked on a line
constexpr int kTemplateMode = 16;
constexpr int kVerifierFlagZ2 = 8;   // verifier-flag bit: 2 and z were weighed
// Bit in pass that opens the L and b/s branches of PECR_Post_Recog_Line.
constexpr int kOverlapRetried = 0x1000; // pass tag of the overlap retry
constexpr int kCombineGap = 3;
// What the case conversions answer when the table holds no letter of the
// case asked for (an accented small letter made small again).
constexpr uint16_t kNoCase = 0xFFFF;


// Steps 3 of the recognition: the template answer, or 0 when refused.
int askTemplate(const uint8_t* bits, int width, int height, int row_bytes, uint16_t* out)
{
    // The answer is a signed 16-bit code, so the test below for less than 1 refuses zero and also
    // codes above 0x7FFF, which arrive negative. On refusal *out is left as it was.
    int16_t code = 0;
    if (recogniserInForce(bits, width, height, row_bytes, kTemplateMode, 0, &code) != 1)
        return 0;
    if (code < 1 || code == static_cast<int16_t>(kRejected))
        return 0;
    *out = static_cast<uint16_t>(code);
    return 1;
}

// Walks to the -1 and not to a zero, because 0 is a real entry in both combine tables. A new entry
// must stand before the -1.
bool inTable(const int16_t* table, uint16_t code)
{
    for (; *table != -1; ++table)
        if (static_cast<uint16_t>(*table) == code)
            return true;
    return false;
}

// Besides the digits it takes letters that digits are easily misread as, so that cutPlace leaves a
// badly read number whole: "l2.S0" is not cut at its stop.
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
    // The answer is the index of the first character of the second part, between 1 and n - 1, so
    // neither part is ever empty. A leading run of marks is split off first: "(abc" gives 1, while
    // a word made only of marks gives 0.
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
            // Looks for a small letter run into a capitalised word. "ofThe" has two small letters
            // before the T and one after it, so it is cut at 2. With a single small letter before
            // the capital, two must follow: "aBc" stays whole. The first character only adds to
            // the count and need not be small itself.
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
            // A mark between two digit-like characters belongs to a number, as in "1.5", and is no
            // cut. The test for the last place comes first, so ch[i + 1] is not read past the end.
            // The cut falls before the mark; Pretreat_Word then meets the mark at the head of the
            // new word.
            if (i == n - 1 || !digitLike(ch[i - 1]->codes[0]) || !digitLike(ch[i + 1]->codes[0]))
                return i;
        }
    }
    return 0;
}

using glyphon::latin::post::charsOf;

// The absolute value makes an overlap count like a gap: a right piece starting 2 columns before
// the left one ends is at distance 2 and passes a gap of 3, while an overlap of 5 does not.
int distance(const OCN_CHAR* left, const OCN_CHAR* right)
{
    return std::abs(right->box.left - left->box.right);
}

// Whether the word reads as a known word: without its punctuation when it
// is longer than 3, or as it stands.
bool known(const std::vector<OCN_CHAR*>& ch)
{
    // Both spellings are built from the first candidates and closed with a zero for QX_CheckWord.
    // The length test counts the marks too, so a word of three letters and a stop is also tried
    // bare.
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

} // namespace

// Null puts PENG_Recog_Char back. The returned function can be passed in again to undo the change.
TemplateRecogniser setTemplateRecogniser(TemplateRecogniser recogniser)
{
    const TemplateRecogniser before = recogniserInForce;
    recogniserInForce = recogniser ? recogniser : &PENG_Recog_Char;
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
            // A row must hold the full width: 10 pixels need 2 bytes. A shorter row would have the
            // recogniser read into the next row or past the buffer.
            if (image->row_bytes < (W + 7) / 8)
                return 0;
            return askTemplate(image->pixels, W, H, image->row_bytes, code);
        }
        if (image->bits != 8 || image->row_bytes < W)
            return 0;
        // The rows are copied into a buffer whose width is a multiple of 8, with zeros in the
        // added columns: a width of 10 gives 16 bytes a row here and 2 bytes a row once packed to
        // bits.
        const int padded = (W + 7) / 8 * 8, rowBytes = (W + 7) / 8;
        std::vector<uint8_t> bytes(static_cast<size_t>(padded) * H, 0), bits(static_cast<size_t>(rowBytes) * H + 32, 0);
        for (int r = 0; r < H; ++r)
            std::copy_n(image->pixels + static_cast<size_t>(r) * image->row_bytes, W,
                        bytes.begin() + static_cast<std::ptrdiff_t>(r) * padded);
        if (!ImgDataByteToBit(bytes.data(), W, H, padded, bits.data(), rowBytes))
            return 0;
        return askTemplate(bits.data(), W, H, rowBytes, code);
    } catch (const std::bad_alloc&) {
        // Running out of memory counts as a refusal, so no exception leaves a function with C
        // linkage.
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
        // The box edges are inclusive, hence the + 1: columns 10 to 19 make a width of 10. Only
        // the record's geometry is needed here, so PECR_Combine can pass a temporary record that
        // is not on the line.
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
    // It is set when a middle character gets a short reading, and cleared once a reading is taken.
    // It therefore outlives its character only if the case conversion gave back the same code or
    // kNoCase; a later doubtful character may then take a reading it would otherwise be refused.
    bool carried = false; // a short reading of a middle character carries over
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->box.right - c->box.left >= kRecheckBelow || c->box.bottom - c->box.top >= kRecheckBelow ||
            c->char_type < 2 || c->char_type > 6)
            continue;
        const uint16_t code = c->codes[0];
        uint16_t t = 0;
        int16_t pos = 0;
        // Needs the other of the two codes among the alternatives; pos is then its index, at least
        // 1, because FRE_Find_If answers 0 when it finds nothing.
        if ((c->confidence & kVerifierFlagZ2) &&
            ((code == '2' && FRE_Find_If(c, 'z', &pos)) || (code == 'z' && FRE_Find_If(c, '2', &pos)))) {
            if (PECR_Recog_Char2(page, c, &t) && (t == '2' || t == 'z') && t != code) {
                // A swap, so no candidate is lost: with 2 first and z at index 1, the answer z
                // leaves z first and 2 at index 1.
                c->codes[pos] = code;
                c->codes[0] = t;
            }
            // The pair is settled here even when the template refuses or agrees, so the general
            // check for doubtful characters is not reached.
            continue;
        }
        if (c->pass & kOverlapRetried) {
            if (code == 'L') {
                if (PECR_Recog_Char2(page, c, &t) && (t == 't' || t == 'c'))
                    replaceKeepingOld(c, t);
                continue;
            }
            // A b is asked about as it stands, an s only when b is among its alternatives. Other
            // codes with this pass tag go on to the check for doubtful characters.
            if (code == 'b' || (code == 's' && FRE_Find_If(c, 'b', &pos))) {
                if (PECR_Recog_Char2(page, c, &t) && (t == 'b' || t == 's' || t == 'S') && t != code)
                    replaceKeepingOld(c, t);
                continue;
            }
        }
        // The suspect test stands first so that the costly image reading is made only for doubtful
        // characters.
        if (c->suspect != kDoubtful || !PECR_Recog_Char2(page, c, &t) || isBracket(t) || t == code)
            continue;
        // True for a letter whose case the code below settles from the class of the present
        // reading instead of from the template's answer.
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

// Only the word records change; the character list itself stays as it is. The inserted record
// becomes the next one visited, so a word can be cut several times: "a,b" gives "a" and ",b", and
// then "," and "b".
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
    // The character list runs on into the next word, so this marks where the walk has to stop. A
    // piece is not joined with its neighbour across this border.
    OCN_CHAR* const end = ch.empty() ? nullptr : ch.back()->next;
    // Bounds the walk by the number of characters at the start, since a join sets cur back to the
    // left piece.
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
        // The dictionary is asked at most once, and only if the word has a doubtful character.
        // This has to come before any join, because ch is not updated by joins; the plain 0 is
        // right as nothing has been joined yet.
        if (!spelled) {
            spelled = true;
            if (known(ch))
                return 0;
        }
        OCN_CHAR* next = cur->next != end ? cur->next : nullptr;
        OCN_CHAR* left = nullptr;
        // A doubtful neighbour is preferred, left before right, whatever the two codes are.
        // Failing that, both codes must fit the tables: a sure c followed at 2 columns by a
        // doubtful l qualifies, as c is in the left table and l in the right one. On the word's
        // first character prev equals cur, so there is no left neighbour.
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
        // The joined box is tried on a copy, so a refusal leaves both pieces as they were.
        OCN_CHAR both = *left;
        both.box = unite(left->box, right->box);
        both.deskew_box = unite(left->deskew_box, right->deskew_box);
        uint16_t t = 0;
        // A refusal ends the work on this word instead of moving to the next piece; joins made
        // earlier stay and are counted.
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
        // Must stand before the code is written, or 0xFFFF would end up as the character's first
        // candidate. The digit replacement above lets that value through unchanged.
        if (t == kNoCase)
            break;
        left->codes[0] = t;
        left->suspect = kByTemplate;
        // the joined character owns both pieces' components
        joinIntoLeft(left);
        // The count is unsigned, so the guard keeps it from wrapping round to a huge number. The
        // line's own count is lowered by the caller from the returned total.
        if (word->char_count > 0)
            --word->char_count;
        ++joined;
        cur = left;
    }
    return joined;
}

uint32_t PECR_Post_Combine_Char(const OCN_IMAGE* page, OCN_LINE* line)
{
    if (!line || !line->char_list)
        return 0;
    FRE_WORD* head = nullptr;
    if (CreateWordlist(line, &head) != 1 || !head)
        return 0;
    // Cutting comes first because PECR_Combine works inside one word: a mark split off here can no
    // longer be joined to the letter beside it.
    Pretreat_Word(head);
    uint32_t joined = 0;
    for (FRE_WORD* w = head; w; w = w->next)
        joined += PECR_Combine(page, w, kCombineGap);
    FreeWordList(head);
    // Each join took one character off the line: 12 characters with 2 joins leave 10. The result
    // is held at zero or above.
    if (line->char_count > 0)
        line->char_count = static_cast<int16_t>(std::max<int>(0, line->char_count - static_cast<int>(joined)));
    // Runs after the joins and on the line itself, since the word list has already been freed. Its
    // result does not affect the answer.
    PECR_Post_Digit_Opinions(page, line);
    return 1;
}

} // extern "C"

namespace {

// The Latin engine's driver reaches this part's services through the table
// the engine's upper parts offer them in.
[[maybe_unused]] const bool offeredToDriver = [] {
    // The initialiser runs for its side effect, filling in three entries of the table at program
    // start; the bool exists only to give it a place to run.
    ocn::OfferedServices& services = ocn::offeredServices();
    services.PECR_Post_Recog_Line = PECR_Post_Recog_Line;
    services.PECR_Post_Combine_Char = PECR_Post_Combine_Char;
    services.PECR_Recog_Char = PECR_Recog_Char;
    return true;
}();

} // namespace
