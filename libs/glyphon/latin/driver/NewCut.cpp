// The new cut of wide components: drives the scan, the window loading and
// the re-cut, recognises each piece with the normal engine, merges or
// rejects pieces whose results do not fit together, and writes one record
// per character; with no piece left it splits the component into halves.
#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Cutting.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fre::cut {

namespace {

constexpr uint16_t kMiddleDot = 183;
// An engine answer of '*' counts as no reading in the piece loop: the piece is cut again, just as
// for a result of 0.
constexpr uint16_t kAsterisk = 42;
// height + width, width or height of a piece too small to recognise
constexpr int kTinySum = 4, kTinySide = 2;
// a last small piece: height + width at most this, or lying this low
constexpr int kSmallSum = 20;
// Compared with the piece's top offset divided by its height: a piece 10 rows high lies low from
// an offset of 18 rows on.
constexpr double kLowPiece = 1.8;
// columns right of the last piece that make a rest of their own
constexpr int kRestColumns = 2;
// a shape no wider than one character: width to height at most 3 : 4
constexpr int kOneCharacterWide[2] = {3, 4};

// 1: the letter may touch a neighbour in a way that needs a height test.
constexpr uint8_t fre_com_tab[26] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0};
// Height class of a small letter: 4 with ascender, descender or dot, 3 x-height.
constexpr uint8_t fre_ascii_tab[26] = {3, 4, 3, 4, 3, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 4, 4, 3, 3, 4, 3, 3, 3, 3, 4, 3};

// The base letter of an accented Latin-1 letter (0 for any other code).
uint16_t baseLetter(uint16_t c)
{
    // Both tables are indexed by the code's distance from the start of its block, so 0xC9 is entry
    // 9, an E. A '*' (or the '/' in the lower table) holds the place of a code without a base
    // letter and must stay, or the entries after it would shift.
    static constexpr char kUpper[] = "AAAAAAACEEEEIIII" "DNOOOOO*OUUUUY**";
    static constexpr char kLower[] = "aaaaaaaceeeeiiii" "dnooooo/ouuuuy*y";
    if (c >= 0xC0 && c <= 0xDF)
        return kUpper[c - 0xC0] == '*' ? 0 : static_cast<uint16_t>(kUpper[c - 0xC0]);
    if (c >= 0xE0 && c <= 0xFF) {
        const char b = kLower[c - 0xE0];
        return b == '*' || b == '/' ? 0 : static_cast<uint16_t>(b);
    }
    return 0;
}

// Codes up to 127 pass through unchanged, digits and marks included, so callers still have to test
// for a letter themselves.
uint16_t letterOf(uint16_t c) { return c > 127 ? baseLetter(c) : c; }

// The test against 128 comes first because the ctype functions are defined only for unsigned char
// values and EOF. It also means that accented letters count as neither alphanumeric nor capital in
// the rules below.
bool isAlnum(uint16_t c) { return c < 128 && std::isalnum(c); }
bool isUpper(uint16_t c) { return c < 128 && std::isupper(c); }
bool isPunct(uint16_t c) { return c < 128 && std::ispunct(c); }

// The rules compare pieces on their levelled boxes, where rows grow downward: a larger top is a
// lower top. The height is bottom minus top without the 1, so a piece of a single row has height
// 0.
int oT(const FRE_PIECE& p) { return p.deskew_box.top; }
int oB(const FRE_PIECE& p) { return p.deskew_box.bottom; }
int oH(const FRE_PIECE& p) { return p.deskew_box.bottom - p.deskew_box.top; }
// A piece keeps its alternative readings from codes[5] on, while codes[1] and codes[2] hold
// further characters read together with the first. The two uses must not be mixed, since a
// non-zero codes[1] marks a piece of several characters.
uint16_t cand1(const FRE_PIECE& p) { return p.codes[5]; }
uint16_t cand2(const FRE_PIECE& p) { return p.codes[6]; }
// Once a merge changes the reading, the old alternatives belong to a shape that no longer exists,
// and later rules test them.
void clearCands(FRE_PIECE& p) { std::fill(p.codes + 5, p.codes + OCN_CODE_COUNT, uint16_t{0}); }

// P absorbs C: tops and bottoms over both, right edge of C.
void absorb(FRE_PIECE& P, const FRE_PIECE& C, bool tops = true)
{
    // The difference is taken before the levelled top is overwritten, and box is moved by that
    // difference rather than given C's own value, so the two boxes of P grow by the same number of
    // rows.
    if (tops && oT(P) > oT(C)) {
        const int d = oT(C) - oT(P);
        P.deskew_box.top = C.deskew_box.top;
        P.box.top = static_cast<int16_t>(P.box.top + d);
    }
    if (oB(P) < oB(C)) {
        const int d = oB(C) - oB(P);
        P.deskew_box.bottom = C.deskew_box.bottom;
        P.box.bottom = static_cast<int16_t>(P.box.bottom + d);
    }
    // The right edge is taken over without a comparison, which relies on C lying to the right of
    // P; the pieces come in from left to right.
    const int d = C.deskew_box.right - P.deskew_box.right;
    P.deskew_box.right = C.deskew_box.right;
    P.box.right = static_cast<int16_t>(P.box.right + d);
}

bool within(int d, int k) { return d >= -k && d <= k; }

// A piece P is tall: a digit, a capital or a letter of height class 4.
bool tallCode(uint16_t c) { return (c < '[' && isAlnum(c)) || fre_ascii_class(c) == 4; }

// Maps a box of the character's coordinates into its original box.
OCN_RECT mapOriginal(const OCN_CHAR* ch, const OCN_RECT& b)
{
    // Linear interpolation in whole numbers, truncating. With box columns 100 to 120 on levelled
    // columns 200 to 240, column 110 becomes 200 + 10 * 40 / 20 = 220.
    const OCN_RECT &bx = ch->box, &ob = ch->deskew_box;
    // A box of one column or one row would divide by zero below, so the whole levelled box stands
    // in for the part.
    if (bx.left == bx.right || bx.top == bx.bottom)
        return ob;
    auto mapX = [&](int x) { return static_cast<int16_t>(ob.left + (x - bx.left) * (ob.right - ob.left) / (bx.right - bx.left)); };
    auto mapY = [&](int y) { return static_cast<int16_t>(ob.top + (y - bx.top) * (ob.bottom - ob.top) / (bx.bottom - bx.top)); };
    return OCN_RECT{mapX(b.left), mapY(b.top), mapX(b.right), mapY(b.bottom)};
}

// Zero-filled working storage from the engine's allocator, freed at scope end.
// The piece loop's whole state at the top of a pass: the cut context, its
// window and run table, the character state with its pixel map, gap table
// and parts, and the pieces kept. A loop that finds its state again runs in
// a circle until its last pass, as a component the cut cannot settle does
// (on a worn page two components in five, each the whole 200 passes, nearly
// all of the cut's time): it then goes on from the pass the circle brings
// it to, which leaves it as it would have been.
constexpr int16_t kRecutCallsAlike = 2;

// Used once per pass in a fixed order: take() records the present state, same() compares it with
// the kept one, and keepAt() may then keep it. Calling keepAt() first would make a state at a kept
// pass equal to itself.
class LoopState {
  public:
    // The caller passes a function that receives a put(pointer, size) and calls it for each block
    // of the state. The bytes are laid end to end, so the blocks must come in the same order and
    // sizes on each pass.
    template <class Write> void take(Write write)
    {
        now_.clear();
        write([this](const void* p, size_t n) {
            const auto* b = static_cast<const uint8_t*>(p);
            now_.insert(now_.end(), b, b + n);
        });
    }
    // Before the first state is kept, savedPass_ is -1 and nothing matches. After that, every byte
    // must agree.
    bool same() const { return savedPass_ >= 0 && now_ == saved_; }
    int savedPass() const { return savedPass_; }
    // Kept at passes 1, 2, 4, 8 ...: a circle of any length is found once
    // the kept pass lies in it and the next is farther than one length.
    void keepAt(int pass)
    {
        // A power of two has a single bit set, so pass & (pass - 1) is 0 for it: 8 & 7 is 0, but 6
        // & 5 is 4. Pass 0 would slip through that test and is shut out first.
        if (pass > 0 && (pass & (pass - 1)) == 0) {
            saved_ = now_;
            savedPass_ = pass;
        }
    }

  private:
    std::vector<uint8_t> now_, saved_;
    int savedPass_ = -1;
};

// Owns one allocation for the length of a scope, so the early returns of the cut need no freeing
// of their own. Copying is deleted because two owners would free the same memory twice.
struct Block {
    void* p = nullptr;
    // The allocator takes an int, so a larger size yields null instead of a wrapped number. The
    // constructor reports nothing; the user has to test p.
    explicit Block(size_t n) : p(n <= 0x7fffffff ? DUVAD_malloc(static_cast<int>(n)) : nullptr) {}
    ~Block()
    {
        if (p)
            DUVAD_free(p);
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    template <class T> T* as() const { return static_cast<T*>(p); }
};

} // namespace

// Gives 0 for whatever has no small base letter: capitals, digits and marks. Callers that want
// capitals counted as tall test for them separately.
int fre_ascii_class(uint16_t code)
{
    const uint16_t c = letterOf(code);
    return c >= 'a' && c <= 'z' ? fre_ascii_tab[c - 'a'] : 0;
}

// Unlike the height class, this holds for capitals too, by the same table. The -1 for other codes
// is distinct from 0 on purpose of the callers' test: a digit does not count as a letter that
// needs no height test.
int fre_com_class(uint16_t code)
{
    const uint16_t c = letterOf(code);
    if (c >= 'a' && c <= 'z')
        return fre_com_tab[c - 'a'];
    if (c >= 'A' && c <= 'Z')
        return fre_com_tab[c - 'A'];
    return -1;
}

// Tries to explain the new piece C as the rest of the last piece or two. The first rule that fits
// wins; it rewrites the kept pieces and returns 1, and the caller must then not add C itself. With
// 0 nothing has changed, and C goes on to FRE_newcut_chk.
int FRE_newcut_combine(int* count, FRE_PIECE* pieces, FRE_PIECE* C)
{
    const int n = *count;
    if (n <= 0)
        return 0;
    FRE_PIECE& P = pieces[n - 1];
    // Q is null while a single piece is kept, so each rule that looks two pieces back has to test
    // it first.
    FRE_PIECE* Q = n >= 2 ? &pieces[n - 2] : nullptr;
    const uint16_t p = P.codes[0], c = C->codes[0], q = Q ? Q->codes[0] : 0;
    // Positive when C starts lower than P. The limits in the rules below are rows of the levelled
    // boxes.
    const int dT = oT(*C) - oT(P);
    // 1.
    if (p == 't' && cand1(P) == 'r' && c == 'l' && dT > 0 && dT < 5) {
        // A t that could also be an r, followed by a stroke starting 1 to 4 rows lower, is the
        // left and right side of an n.
        P.codes[0] = 'n';
        absorb(P, *C, false);
        return 1;
    }
    // 2.
    if (Q && (q == 'm' || q == 'r') && p == 'n' && c == 'l' && dT <= 3) {
        // An n after an m or r gains one more stroke and becomes an m; the piece before it stays
        // as it is.
        P.codes[0] = 'm';
        absorb(P, *C);
        return 1;
    }
    // 3.
    if (p == 'f' && P.codes[1] == 'i' && c == 'l' && dT > 2 && cand1(*C) != 'r') {
        // The piece was read as two characters, f and i. The extra stroke turns its second
        // character into a u, so codes[1] changes and codes[0] stays f.
        P.codes[1] = 'u';
        clearCands(P);
        absorb(P, *C);
        return 1;
    }
    // 4.
    if (((p == 'v' && c == 'v') || (p == 'y' && cand1(P) == 'v')) && dT <= 3) {
        // The capital has the same shape as the small letter, so it is kept as the first
        // alternative.
        P.codes[0] = 'w';
        clearCands(P);
        P.codes[5] = 'W';
        absorb(P, *C);
        return 1;
    }
    // 5.
    if (Q && q == 'v' && ((p == 'l' && c == 'l') || (p == '\\' && c == '/')) && dT <= 3 && oT(*C) - oT(*Q) <= 3) {
        Q->codes[0] = 'w';
        clearCands(*Q);
        Q->codes[5] = 'W';
        // Q takes both strokes in reading order, which leaves its right edge at C's. Three pieces
        // become one: C was not counted yet, so the count falls by one for P alone.
        absorb(*Q, P);
        absorb(*Q, *C);
        *count = n - 1;
        return 1;
    }
    // 6.
    if (p == 'l' && (c == 'c' || c == '<') && C->shape_key != 1700 && within(C->box.bottom - P.box.bottom, 2)) {
        P.codes[0] = 'k';
        clearCands(P);
        P.codes[5] = 'K';
        absorb(P, *C);
        return 1;
    }
    // 7.
    if ((p == 'l' || p == '1' || p == 'r' || p == 'I') && (c == '-' || c == kMiddleDot) && dT <= 2 &&
        oB(P) - oB(*C) > 2 * (oB(*C) - oT(*C))) {
        // The height test asks that the mark sit well up the stem. For a mark on rows 10 to 14 the
        // stem must reach more than 8 rows below row 14, to row 23 or further; then the mark is
        // the arm of an r.
        P.codes[0] = 'r';
        clearCands(P);
        absorb(P, *C);
        return 1;
    }
    // 8.
    if (p == 'c' && (c == 'l' || c == 'I' || c == '1') && within(dT, 2) && within(oB(*C) - oB(P), 2)) {
        // A bowl and a stroke of about the same top and bottom make an a; a stroke rising more
        // than two rows above the bowl is left alone by this rule.
        P.codes[0] = 'a';
        clearCands(P);
        P.codes[5] = 'o';
        absorb(P, *C);
        return 1;
    }
    // 9.
    if (p == kMiddleDot && c == 'r' && cand1(*C) == 'T' && within(dT, 2)) {
        // The dot is the left arm of a T whose stem and right arm were read as r, which the engine
        // itself offered as T.
        P.codes[0] = 'T';
        clearCands(P);
        absorb(P, *C);
        return 1;
    }
    // 10., 11.: Q takes P, C takes P's place
    auto extendOverP = [&](uint16_t code) {
        // Three pieces become two: Q grows rightward over P, and C moves into P's slot. The count
        // therefore stays as it is although C was taken in.
        Q->codes[0] = code;
        clearCands(*Q);
        if (oT(P) < oT(*Q)) {
            const int d = oT(P) - oT(*Q);
            Q->deskew_box.top = P.deskew_box.top;
            Q->box.top = static_cast<int16_t>(Q->box.top + d);
        }
        const int d = P.deskew_box.right - Q->deskew_box.right;
        Q->deskew_box.right = P.deskew_box.right;
        Q->box.right = static_cast<int16_t>(Q->box.right + d);
        // C has no language mask or overlap yet, since the caller fills them only when it adds a
        // piece itself. They are saved from Q before the assignment replaces the whole record.
        const uint32_t mask = Q->lang_mask;
        const int32_t overlap = Q->overlap;
        P = *C;
        P.lang_mask = mask;
        P.overlap = overlap;
        return 1;
    };
    // The stem and the wave beside its top make an r, and the i after it stays a letter. The rows
    // must bear this out: stem and wave start level, the wave ends well above the foot, and the i
    // starts lower than the stem but ends level with it.
    if (Q && (q == ']' || q == 'l') && p == '~' && c == 'i' && within(oT(*Q) - oT(P), 1) && oB(*Q) - oB(P) > 3 &&
        oT(*Q) - oT(*C) > 3 && within(oB(*Q) - oB(*C), 1))
        return extendOverP('r');
    if (Q && q == 't' && (p == 'l' || p == '1') && c == 'i' && within(oT(*Q) - oT(P), 1) &&
        within(oB(*Q) - oB(P), 1) && oT(*Q) - oT(*C) >= 4 && within(oB(*Q) - oB(*C), 1))
        return extendOverP('n');
    return 0;
}

// Returns 1 when C can stand beside P and 0 when the cut between them should be tried again. It
// compares the two readings with the heights and tops of their boxes, and on some paths corrects a
// code before accepting, so it is not a pure test.
int FRE_cut_ligature_check(FRE_CHAR_STATE* s, const FRE_CUT_CONTEXT* ctx, FRE_PIECE* P, FRE_PIECE* C)
{
    const uint16_t p = P->codes[0], c = C->codes[0];
    // 1.
    if (s->char_type == 7 && p == 'r' && c == 'M') {
        P->codes[0] = 'T';
        return 1;
    }
    // 2.
    if (p == '-' && c == 'l' && oT(*P) - oT(*C) < 6)
        return 0;
    if (p == 'l' && (c == '-' || c == kMiddleDot) && oT(*C) - oT(*P) < 6)
        return 0;
    // 3.
    if (p == '\\') {
        // Before a tall character the backslash may start at most two rows lower than it; before a
        // lower one it must rise more than three rows above it.
        if (c < '[' || fre_ascii_class(c) == 4)
            return oT(*P) <= oT(*C) + 2 ? 1 : 0;
        return oT(*C) - oT(*P) > 3 ? 1 : 0;
    }
    // 4.
    if (c == '-' && fre_ascii_class(p) == 3 && oT(*C) - oT(*P) < 3)
        return 0;
    // 5.
    if ((c == '\'' || c == kMiddleDot) && isAlnum(p)) {
        // After a tall character the mark is accepted outright. After a lower one it must start at
        // least three rows higher than the letter; otherwise it is more likely a bit of that
        // letter.
        if (p < '[' || fre_ascii_class(p) == 4)
            return 1;
        if (oT(*P) - oT(*C) < 3)
            return 0;
    }
    // 6.
    auto rlI = [](uint16_t x) { return x == 'r' || x == 'l' || x == 'I'; };
    // The height tests below concern pairs with an r, l or I, the plain strokes a wrong cut easily
    // leaves of another letter. Other pairs are accepted here.
    if (!rlI(p) && !rlI(c))
        return 1;
    // A piece read as several characters has one box for all of them, so its height says nothing
    // about a single letter.
    if (P->codes[1] || C->codes[1])
        return 1;
    if (!isAlnum(p) || !isAlnum(c))
        return 1;
    // 7.
    const int hp = oH(*P), hc = oH(*C);
    // The tolerance is an eighth of P's height plus one, but at least 3 rows: 6 rows for a height
    // of 40, and 3 for a height of 10, where the formula alone would give 2.
    const int t = std::max(hp / 8 + 1, 3);
    // 8.
    if (p == 't' || p == 'i') {
        if (c == 't' || c == 'i')
            return 1;
        // The test is one-sided: a t or i may be lower than a high neighbour by any amount, but
        // not taller than it by more than the tolerance.
        if (ishigh(c))
            return hp - hc <= t ? 1 : 0;
        if (!isshort(c))
            return 1;
        return hc - hp <= t ? 1 : 0;
    }
    if (c == 't' || c == 'i') {
        if (p == 'l')
            return 1;
        // The mirror of the case above, with the t or i on the right.
        if (ishigh(p))
            return hc - hp <= t ? 1 : 0;
        if (!isshort(p))
            return 1;
        return hp - hc <= t ? 1 : 0;
    }
    // 9.
    if (isUpper(p) && C->char_type == 5 && c == 'r') {
        // The position is clamped before it is used as an index. Positions and point numbers both
        // count from 1 here, so 0 stands for no point, and the r then keeps its reading and goes
        // on to the height tests.
        const int pos = std::clamp<int>(ctx->prev_path_pos, 0, kMaxPath);
        const int k = pos >= 1 && pos <= ctx->path_count ? ctx->path[pos] : 0;
        if (k >= 1 && k <= ctx->point_count && ctx->points[k].kind == 3) {
            C->codes[0] = 'T';
            return 1;
        }
    }
    // The l ends well above the foot of the g and starts well above its top, as a letter with an
    // ascender does beside one with a descender.
    if (p == 'g' && c == 'l' && oT(*P) - oT(*C) > 3 && oB(*P) - oB(*C) > 3)
        return 1;
    // A 0 from the table frees the pair from the height tests. Digits give -1 and go on to be
    // measured.
    if (fre_com_class(p) == 0 || fre_com_class(c) == 0)
        return 1;
    const bool tallP = tallCode(p), tallC = tallCode(c);
    if (tallP && tallC) {
        if (std::abs(hp - hc) <= t)
            return 1;
        // These letters differ in height from other tall ones by their nature, so a difference
        // proves nothing against them.
        for (uint16_t x : {p, c})
            if (x == 'j' || x == 'f' || x == 'J' || x == 'Q')
                return 1;
        // Of two tall characters that differ too much, the pair fails when C is the taller; a
        // taller P passes only beside a C of a line position type above 4.
        if (hp <= hc)
            return 0;
        return C->char_type > 4 ? 1 : 0;
    }
    // A tall P must really be taller. Beside a C of height 24 it must exceed it by more than 24 /
    // 8 + 1 = 4 rows, so 29 is the least that passes.
    if (tallP)
        return hp - hc > hc / 8 + 1 ? 1 : 0;
    if (tallC) {
        if (hc - hp > t)
            return 1;
        // C was read as tall but is no taller than its low neighbour. Where the engine also
        // offered a low letter of the same shape, that reading is swapped in and the old one kept
        // in its place among the alternatives; otherwise the cut is refused.
        if (c == 'l' && cand1(*C) == 'r') {
            C->codes[0] = 'r';
            C->codes[5] = 'l';
            return 1;
        }
        if (c == 'D' && cand2(*C) == 'o') {
            C->codes[0] = 'o';
            C->codes[6] = 'D';
            return 1;
        }
        return 0;
    }
    return std::abs(hp - hc) <= t ? 1 : 0;
}

int FRE_newcut_chk(FRE_CHAR_STATE* s, const FRE_CUT_CONTEXT* ctx, FRE_PIECE* pieces, int n, FRE_PIECE* C,
                   uint8_t* request)
{
    *request = 0;
    // The order of the tests matters: the early ones settle marks and broken pieces, which the
    // height rules at the end are not made for. A return of 0 with *request set to 1 means that
    // the cut before this one is doubted too, and the caller then gives up the last kept piece as
    // well.
    const uint16_t c = C->codes[0];
    // 1.
    if (isbroken(c))
        return 0;
    // The first piece has no neighbour to be compared with. The lines after this one index
    // pieces[n - 1] and depend on this return.
    if (n <= 0)
        return 1;
    FRE_PIECE& P = pieces[n - 1];
    const uint16_t p = P.codes[0];
    const bool atRightEdge = ctx->piece_right_x == ctx->image_width;
    // 2.
    if (c == '\'') {
        // An apostrophe starting no more than four rows above a c or r is taken for a part of that
        // letter that the cut severed.
        if ((p == 'c' || p == 'r') && oT(P) - oT(*C) <= 4)
            return 0;
        // Beside an l, a mark that neither starts clearly higher nor ends clearly higher runs
        // along the whole stem, so it is no apostrophe. For an l of height 36 the limit is 3 rows.
        const int bh = P.box.bottom - P.box.top;
        if (p == 'l' && P.box.top - C->box.top < bh / 12 && P.box.bottom - C->box.bottom < bh / 12)
            return 0;
        // The mark hangs too low under the line's top for an apostrophe: with a height of 10, an
        // offset of 6 is already too much. The cut before it is put in doubt.
        if (s->top_offset * 2 > s->height) {
            *request = 1;
            return 0;
        }
    }
    // 3.
    if (c == ':' || c == '.' || c == '!')
        return atRightEdge ? 1 : 0;
    // 4.
    if (p == ':' || p == '.' || p == ',' || p == '!')
        return 0;
    // 5.
    if (n == 1 || p != '\'') {
        // When the whole component consists of two separate black parts, a lower stroke after a t
        // that ends about level with it is accepted at once, before the tests below could reject
        // it.
        if (p == 't' && ctx->part_count == 2 && (c == 'l' || c == '1') && C->box.top - P.box.top > 3 &&
            C->box.bottom - P.box.bottom <= 2)
            return 1;
    } else {
        // This branch is reached with at least two pieces kept, so n - 2 is a valid index. A stem,
        // an apostrophe and a y that starts level with the stem but descends below it point to a
        // wrong cut before the apostrophe.
        const FRE_PIECE& B = pieces[n - 2];
        if ((B.codes[0] == 'I' || B.codes[0] == 'l') && c == 'y' && C->box.top - B.box.top <= 2 &&
            C->box.bottom - B.box.bottom > 3) {
            *request = 1;
            return 0;
        }
    }
    // 6.
    if (FRE_smart_cut_susp_check(s, &P, C, request) == 1)
        return 0;
    // 7.
    if (c == ',')
        return atRightEdge ? 1 : 0;
    // 8.
    return FRE_cut_ligature_check(s, ctx, &P, C);
}

// The last resort when the piece loop keeps nothing: cuts the image in the middle and reads both
// halves. The character is rewritten only after both are read and the second record is allocated;
// a return of 0 leaves it as it was, though the working state s has been used.
int FRE_average_cut(OCN_CHAR_IMAGE* image, OCN_CHAR* ch, FRE_CHAR_STATE* s, const int16_t* m, int b)
{
    if (!image || !ch || !s || !m || !image->pixels || image->width <= 1 || image->height <= 1 || image->bits != 8 ||
        ch->box.left == ch->box.right || ch->box.top == ch->box.bottom)
        return 0;
    const int Wi = image->width, Hi = image->height;
    if (Hi > s->alloc_height || Wi > s->alloc_width || image->row_bytes < Wi)
        return 0;
    // Both halves have the same width. With an odd width they share the middle column: 21 columns
    // give 0 to 10 and 10 to 20, while 20 columns give 0 to 9 and 10 to 19.
    const int wh = (Wi + 1) / 2, o = Wi % 2;
    OCN_CHAR halves[2]{};
    const int W0 = ch->box.right - ch->box.left + 1;
    for (int k = 0; k < 2; ++k) {
        const int from = k * (wh - o);
        for (int r = 0; r < Hi; ++r)
            for (int c = 0; c < wh; ++c)
                s->pixel_map[static_cast<size_t>(r) * Wi + c] =
                    image->pixels[static_cast<size_t>(r) * image->row_bytes + from + c] ? 1 : 0;
        // Set anew for each half, because the steps below leave the measures of the half they have
        // just handled. The pixel map keeps the full image width as its row length, although only
        // half of each row is filled.
        s->top_offset = static_cast<int16_t>(ch->box.top - b);
        s->height = static_cast<int16_t>(Hi);
        s->width = static_cast<int16_t>(wh);
        parameter(s, Wi, 0, 1);
        FRE_HW_feature(s);
        if (s->height <= 0 || s->width <= 0 || !FRE_create_image_gap(s, Wi, 0, 0))
            return 0;
        s->prev_char_code = 0;
        s->code_count = 1;
        s->result_code = 0;
        s->verifier_flags = 0;
        s->char_type = static_cast<uint8_t>(FRE_char_type(m[0], m[1], m[2], s->top_offset, s->height));
        // a half read as no character, or as a marker of a broken one, is
        // not recognised: the character stays whole
        if (!FRE_engine(m[0], m[1], m[2], s) || s->result_code == 0 || isbroken(s->result_code))
            return 0;
        OCN_CHAR& h = halves[k];
        h.codes[0] = s->result_code;
        if (s->code_count >= 2) {
            h.codes[1] = s->second_code;
            h.codes[2] = s->code_count >= 3 ? s->third_code : 0;
        }
        h.shape_key = s->shape_key;
        h.char_type = static_cast<int8_t>(s->char_type);
        h.attr = s->attribute_bits;
        h.confidence = static_cast<int16_t>(s->verifier_flags);
        h.lang_mask = ch->lang_mask;
        h.pass = 8;
        // the halves' columns scaled onto the character's box: the first
        // starts at its left, the second ends at its right
        const int left = ch->box.left + from * W0 / Wi;
        // With 21 image columns on a box 42 wide starting at 100, the first half covers 100 to 121
        // and the second starts at 120: the shared column shows up as an overlap.
        const int right = k == 0 ? ch->box.left + (from + wh) * W0 / Wi - 1 : ch->box.right;
        // The row offset of the half's ink inside the character is scaled from image rows to page
        // rows and added to the top of the box.
        const int top = ch->box.top + (s->top_offset - (ch->box.top - b)) * (ch->box.bottom - ch->box.top + 1) / Hi;
        const int bottom = top + s->height * (ch->box.bottom - ch->box.top + 1) / Hi - 1;
        // When the scaled height rounds down to 0, the bottom would fall one row above the top;
        // the larger of the two keeps the box at least one row high.
        h.box = OCN_RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                         static_cast<int16_t>(std::max(top, bottom))};
    }
    OCN_CHAR* second = ocn_char_alloc();
    if (!second)
        return 0;
    // Has to run before the character is overwritten below, since the mapping reads its two old
    // boxes.
    for (OCN_CHAR& h : halves)
        h.deskew_box = mapOriginal(ch, h.box);
    // The assignment of the first half replaces the whole record, so the list link, the components
    // and the overlap are set aside and put back. The second half receives no components.
    OCN_CHAR* next = ch->next;
    OCN_CPNT* parts = ch->cpnt_list;
    const int32_t overlap = ch->overlap;
    *second = halves[1];
    second->next = next;
    *ch = halves[0];
    ch->cpnt_list = parts;
    ch->overlap = overlap;
    ch->next = second;
    return 1;
}

namespace {

// Runs in three stages: it prepares the context and window, loops over the pieces with cutting,
// reading, checking and going back, and turns the kept pieces into records. It returns 1 when ch
// has become the first of a chain of records, and 0 with ch unchanged, while s is left altered
// either way once work has begun.
int32_t newCut(OCN_CHAR_IMAGE* image, OCN_CHAR* ch, FRE_CHAR_STATE* s, const int16_t* m, uint16_t lineTop)
{
    if (!image || !ch || !s || !m || !image->pixels || image->width <= 1 || image->height <= 1)
        return 0;
    const int Wi = image->width, Hi = image->height, b = lineTop;
    // The maps in s were allotted for these limits, and the context stores widths as 16-bit
    // numbers.
    if (Wi > s->alloc_width || Hi > s->alloc_height || Wi > 0x7fff)
        return 0;
    const int W0 = ch->deskew_box.right - ch->deskew_box.left + 1;
    const int H0 = ch->deskew_box.bottom - ch->deskew_box.top + 1;
    if (W0 <= 0 || H0 <= 0)
        return 0;
    // Page rows per image row. The engine works in image rows, while the line's measures and the
    // result boxes are in page rows.
    const float scale = static_cast<float>(H0) / static_cast<float>(Hi);

    // working storage; a failure leaves the character as it was
    Block ctxBlock(sizeof(FRE_CUT_CONTEXT)), rtBlock(sizeof(FRE_RUN_TABLE));
    Block window(static_cast<size_t>(kWindowCols) * Hi), pixels(static_cast<size_t>(Wi) * Hi);
    FRE_CUT_CONTEXT* ctx = ctxBlock.as<FRE_CUT_CONTEXT>();
    FRE_RUN_TABLE* rt = rtBlock.as<FRE_RUN_TABLE>();
    if (!ctx || !rt || !window.p || !pixels.p || !reload_char_img(image, pixels.as<uint8_t>(), 0))
        return 0;
    const uint8_t* px = pixels.as<uint8_t>();
    ctx->window = window.as<uint8_t>();
    ctx->window_rows_allotted = static_cast<int16_t>(Hi);
    ctx->image_width = static_cast<int16_t>(Wi);
    ctx->image_height = static_cast<int16_t>(Hi);
    ctx->image_stride = static_cast<int16_t>(Wi);
    ctx->image_bits = 8;
    // The reverse of scale: a character 20 page rows high with an image of 40 rows, starting 5
    // rows below the line's top, gets an offset of 10 image rows.
    ctx->top_offset0 = static_cast<int16_t>((static_cast<float>(Hi) / H0) * (ch->box.top - b));

    // 3. the whole component's black parts
    s->height = static_cast<int16_t>(Hi);
    s->width = static_cast<int16_t>(Wi);
    if (FRE_bit_to_gap(image, s) == 1) {
        FRE_coll_black_part(s);
        ctx->part_count = s->black_parts->count;
        if (ctx->part_count == 2) {
            // With two parts the valid indices are 0 and 1, so the stored order is capped at 1
            // before it is used as an index.
            const FRE_BLACK_PART& sm = s->black_parts->parts[std::min<int>(s->black_parts->order[0], 1)];
            ctx->part_left = sm.left_col;
            ctx->part_right = sm.right_col;
        }
    }
    // 4.
    ctx->recut_calls = 1;
    if (!FRE_init_cut(px, s, ctx, rt, 0, Wi))
        return 0;

    FRE_PIECE pieces[kMaxPieces]{};
    int n = 0;
    // The cut functions set done when they have no further cut to offer. backoff is the request to
    // FRE_re_cut: 0 to cut the present piece differently, 1 to return to the piece before it,
    // which the loop then also drops from pieces.
    int16_t done = 0, backoff = 0;
    auto codeOfLast = [&]() -> uint16_t { return n > 0 ? pieces[n - 1].codes[0] : 0; };
    LoopState loopState;
    bool circled = false;
    for (int pass = 0; pass < kMaxPasses && !done && n < kMaxPieces; ++pass) {
        if (!circled) {
            // Whatever a later pass depends on must be put here. A variable that carries over
            // between passes and is left out would make different states compare equal, and the
            // loop would skip passes that still had work to do.
            loopState.take([&](auto put) {
                // the re-cut asks only whether it was called once: any count
                // above one acts alike, and it only grows until it is reset
                FRE_CUT_CONTEXT context = *ctx;
                context.recut_calls = std::min<int16_t>(context.recut_calls, kRecutCallsAlike);
                put(&context, sizeof(context));
                put(window.p, static_cast<size_t>(kWindowCols) * Hi);
                put(rt, sizeof(FRE_RUN_TABLE));
                FRE_CHAR_STATE state = *s;
                state.result_writes = 0; // a count of writes, read by no pass
                put(&state, sizeof(state));
                put(s->pixel_map, static_cast<size_t>(Wi) * Hi);
                put(s->gap_table, sizeof(FRE_GAP_ROW) * static_cast<size_t>(Hi));
                put(s->black_parts, sizeof(FRE_BLACK_PARTS));
                put(pieces, sizeof(pieces));
                put(&n, sizeof(n));
                put(&done, sizeof(done));
                put(&backoff, sizeof(backoff));
            });
            if (loopState.same()) {
                const int length = pass - loopState.savedPass();
                // Skips whole circles only, so the state still fits the pass. With a state kept at
                // pass 16 and met again at 22, the length is 6; of 200 passes 178 remain, 29
                // circles are skipped, and the loop goes on at 196.
                pass += length * ((kMaxPasses - pass) / length);
                circled = true;
                // When the circles fill the remaining passes exactly, the pass limit is reached in
                // the middle of the body, where the loop's own condition is not tested again.
                if (pass >= kMaxPasses)
                    break;
            } else {
                loopState.keepAt(pass);
            }
        }
        // 2. a tiny piece is passed over
        if (s->height + s->width <= kTinySum || s->width <= kTinySide || s->height <= kTinySide) {
            // On success control falls through and the next piece is read in this same pass.
            if (!FRE_next_cut(s, ctx, px, rt, &done) || done)
                break;
        }
        bool recut = false;
        // 3.
        FRE_HW_feature(s);
        if (s->height <= 0 || s->width <= 0 || !FRE_create_image_gap(s, Wi, 0, 0)) {
            recut = true;
        } else {
            // 4., 5.
            s->prev_char_code = codeOfLast();
            // The state still holds the results of the piece read before; without clearing them, a
            // reading that writes fewer fields would inherit old alternatives or flags.
            s->code_count = 1;
            std::fill(std::begin(s->candidates), std::end(s->candidates), uint16_t{0});
            s->attribute_bits = 0;
            s->verifier_flags = 0;
            s->result_code = 0;
            // Offset and height are brought to page rows first, so that they can be compared with
            // the line's measures in m.
            int type = FRE_char_type(m[0], m[1], m[2], static_cast<int>(scale * s->top_offset),
                                     static_cast<int>(scale * s->height));
            if (type <= 1) {
                const bool last = ctx->piece_right_x == Wi;
                const bool smallLow = s->height + s->width <= kSmallSum ||
                                      static_cast<double>(s->top_offset) >= kLowPiece * s->height;
                // The types 0 and 1 are left to a small or low piece at the right end of the
                // component, as a closing mark would be. Elsewhere the piece is a fragment of a
                // letter, and type 2 has it read as one.
                if (!(last && s->height <= Wi / 2 && s->width <= Wi / 2 && smallLow))
                    type = 2;
            }
            s->char_type = static_cast<uint8_t>(type);
            // 6.
            if (!FRE_engine(m[0], m[1], m[2], s) || s->result_code == 0 || s->result_code == kAsterisk) {
                recut = true;
            } else {
                // 7. the current piece
                FRE_PIECE cur{};
                cur.codes[0] = s->result_code;
                // A single reading brings its four alternatives, stored from codes[5] on. A
                // reading of several characters stores its second and third instead, and the
                // alternatives stay 0.
                if (s->code_count <= 1) {
                    for (int i = 0; i < 4; ++i)
                        cur.codes[5 + i] = s->candidates[i];
                } else {
                    cur.codes[1] = s->second_code;
                    cur.codes[2] = s->code_count >= 3 ? s->third_code : 0;
                }
                cur.shape_key = s->shape_key;
                cur.attr = s->attribute_bits;
                cur.char_type = static_cast<int8_t>(s->char_type);
                cur.confidence = static_cast<int16_t>(s->verifier_flags);
                // Image columns are scaled to page columns. The piece's right column is exclusive,
                // hence the - 1: with 60 image columns on a width of 30, a piece from 20 to 40
                // covers columns 10 to 19.
                const int lx = W0 * ctx->piece_left_x / Wi;
                const int rx = W0 * ctx->piece_right_x / Wi - 1;
                // The engine's offset counts from the top of the line, so the distance from there
                // to the character is taken off. With a scale of 0.5, an offset of 14 and a
                // character 5 rows below the line's top, the piece starts 2 rows into it.
                const int ty = static_cast<int>(scale * s->top_offset - ch->box.top + b);
                const int by = static_cast<int>(scale * s->height + ty);
                cur.box = OCN_RECT{static_cast<int16_t>(ch->box.left + lx), static_cast<int16_t>(ch->box.top + ty),
                                   static_cast<int16_t>(ch->box.left + rx), static_cast<int16_t>(ch->box.top + by)};
                cur.deskew_box = OCN_RECT{static_cast<int16_t>(ch->deskew_box.left + lx),
                                          static_cast<int16_t>(ch->deskew_box.top + ty),
                                          static_cast<int16_t>(ch->deskew_box.left + rx),
                                          static_cast<int16_t>(ch->deskew_box.top + by)};
                uint8_t request = 0;
                // Merging is tried before the check, since a fragment that completes its neighbour
                // would often fail the check as a letter of its own.
                if (FRE_newcut_combine(&n, pieces, &cur)) {
                    s->prev_char_code = codeOfLast();
                } else if (FRE_newcut_chk(s, ctx, pieces, n, &cur, &request)) {
                    cur.lang_mask = ch->lang_mask;
                    cur.overlap = ch->overlap;
                    pieces[n++] = cur;
                } else if (request && n > 0) {
                    // The check doubts the previous cut, so both the new piece and the last kept
                    // one are given up. The continue skips FRE_next_cut, because the re-cut has
                    // already set up the piece to read next.
                    backoff = 1;
                    if (!FRE_re_cut(px, s, ctx, rt, &done, &backoff)) {
                        // Without pieces the result falls to the cut into halves.
                        n = 0;
                        break;
                    }
                    --n;
                    continue;
                } else {
                    recut = true;
                }
            }
        }
        if (recut) {
            // 8.
            backoff = 0;
            // The present piece gets another cut, and the kept ones stay. Unless done is set,
            // there is such a cut, and the next pass reads it.
            if (!FRE_re_cut(px, s, ctx, rt, &done, &backoff)) {
                n = 0;
                break;
            }
            if (!done)
                continue;
            bool stop = false, nextPiece = false;
            while (n > 0) {
                // The path is used up but the image goes on beyond the window. The kept pieces are
                // held, and the loop moves past the unreadable stretch instead of undoing them.
                if (ctx->path_count == ctx->prev_path_pos && ctx->window_end < Wi && ctx->right_col > 0) {
                    nextPiece = true;
                    break;
                }
                // No other cut is left for this piece, so the one before it is reopened and
                // removed from the kept ones, again and again until one of them can be cut
                // differently.
                backoff = 1;
                if (!FRE_re_cut(px, s, ctx, rt, &done, &backoff)) {
                    --n;
                    stop = true;
                    break;
                }
                --n;
                if (!done)
                    break;
            }
            // Either the re-cut failed, in which case the pieces still kept are the result, or all
            // of them have been undone and no cut is left.
            if (stop || (n == 0 && !nextPiece && done))
                break;
            if (!nextPiece)
                continue;
            // The re-cut had set it, and the loop would otherwise end although columns remain to
            // the right.
            done = 0;
        }
        // 9.
        if (!FRE_next_cut(s, ctx, px, rt, &done))
            break;
    }

    // the result
    if (n == 0)
        return FRE_average_cut(image, ch, s, m, b);
    // A lone mark, or a leading middle dot, is no credible reading of a component wide enough to
    // be cut, so the character is left as it was.
    if ((n == 1 && isPunct(pieces[0].codes[0])) || pieces[0].codes[0] == kMiddleDot)
        return 0;
    // A shape no wider than one character, of which the cut read a left piece
    // alone and left the rest, was explained by nothing: a serif digit whose
    // hairline broke (an 8 read r or f beside an unread rest). It stays whole
    // and unread, for the readings after this one, rather than a letter and a
    // reject.
    if (n == 1 && Wi * kOneCharacterWide[1] <= Hi * kOneCharacterWide[0] &&
        ch->box.right - pieces[0].box.right > kRestColumns)
        return 0;
    // every record the result needs is had before anything changes
    const bool rest = ch->box.right - pieces[n - 1].box.right > kRestColumns;
    // An upper bound, one record per character of each piece. The first character goes into ch
    // itself and marks may be folded into a neighbour, so some records can be left over; they are
    // freed at the end.
    int need = rest ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        int k = 0;
        while (k < 5 && pieces[i].codes[k])
            ++k;
        need += std::max(k, 1);
    }
    OCN_CHAR* fresh[kMaxPieces * 5 + 1]{};
    int had = 0;
    for (; had < need; ++had)
        if (!(fresh[had] = ocn_char_alloc())) {
            // The records obtained so far are given back and the character is still untouched.
            for (int i = 0; i < had; ++i)
                ocn_char_free(fresh[i]);
            return 0;
        }
    int used = 0;
    auto take = [&]() { return fresh[used++]; };
    // The writing below changes ch's boxes from the first record on, while every later box is
    // mapped with the old ones.
    const OCN_CHAR original = *ch;
    OCN_CHAR* anchor = ch;
    if (rest) {
        // The columns to the right of the last piece become a record without a code. It is linked
        // directly behind ch before the pieces are written; each piece is then inserted ahead of
        // it, so it ends up last of them.
        OCN_CHAR* r = take();
        r->box = OCN_RECT{pieces[n - 1].box.right, original.box.top, original.box.right, original.box.bottom};
        r->lang_mask = original.lang_mask;
        r->deskew_box = mapOriginal(&original, r->box);
        r->pass = 8;
        r->next = ch->next;
        ch->next = r;
    }
    ch->pass = 8;
    bool first = true;
    // The first call reuses ch, which keeps its place in the list and its components; later calls
    // insert a new record behind the one written last. The anchor moves along, which keeps the
    // records in reading order.
    auto write = [&](const OCN_RECT& box, const uint16_t* codes, int ncodes, const FRE_PIECE& pc) {
        OCN_CHAR* rec = ch;
        if (!first) {
            rec = take();
            rec->next = anchor->next;
            anchor->next = rec;
        }
        first = false;
        std::fill(rec->codes, rec->codes + OCN_CODE_COUNT, uint16_t{0});
        for (int i = 0; i < ncodes && i < OCN_CODE_COUNT; ++i)
            rec->codes[i] = codes[i];
        rec->box = box;
        rec->deskew_box = mapOriginal(&original, box);
        rec->lang_mask = original.lang_mask;
        rec->attr = pc.attr;
        rec->confidence = pc.confidence;
        rec->pass = 8;
        anchor = rec;
        return rec;
    };
    for (int i = 0; i < n; ++i) {
        const FRE_PIECE& pc = pieces[i];
        int k = 0;
        while (k < 5 && pc.codes[k])
            ++k;
        if (k == 1) {
            const uint16_t c = pc.codes[0];
            // Such small marks after the first piece are taken for debris of the letter before
            // them, not characters. An apostrophe as the last piece is spared, since it can be a
            // real one at the end.
            const bool mark = i > 0 && (c == kMiddleDot || c == ':' ||
                                        (c == '-' && pc.deskew_box.right - pc.deskew_box.left < 5) ||
                                        (c == '\'' && i != n - 1));
            if (mark) {
                // The letter before grows over the mark, so that its ink stays covered by a box
                // although the mark is dropped from the text.
                anchor->box.left = std::min(anchor->box.left, pc.box.left);
                anchor->box.top = std::min(anchor->box.top, pc.box.top);
                anchor->box.right = std::max(anchor->box.right, pc.box.right);
                anchor->box.bottom = std::max(anchor->box.bottom, pc.box.bottom);
                anchor->deskew_box.left = std::min(anchor->deskew_box.left, pc.deskew_box.left);
                anchor->deskew_box.top = std::min(anchor->deskew_box.top, pc.deskew_box.top);
                anchor->deskew_box.right = std::max(anchor->deskew_box.right, pc.deskew_box.right);
                anchor->deskew_box.bottom = std::max(anchor->deskew_box.bottom, pc.deskew_box.bottom);
                continue;
            }
            // Here the alternatives move up directly behind the reading, from places 5 to 9 of the
            // piece to 1 to 5 of the record.
            uint16_t codes[6] = {c, pc.codes[5], pc.codes[6], pc.codes[7], pc.codes[8], pc.codes[9]};
            write(pc.box, codes, 6, pc);
        } else if (k >= 2) {
            const int L = pc.box.left, R = pc.box.right;
            const int ph = pc.box.bottom - pc.box.top + 1, oh = pc.deskew_box.bottom - pc.deskew_box.top + 1;
            OCN_CHAR* prevPart = nullptr;
            for (int j = 0; j < k; ++j) {
                // The characters share the width equally: a piece from 10 to 40 with three
                // characters gives 10 to 20, 20 to 30 and 30 to 40, where neighbours meet in one
                // column.
                OCN_RECT box{static_cast<int16_t>(L + (R - L) * j / k), pc.box.top,
                             static_cast<int16_t>(L + (R - L) * (j + 1) / k), pc.box.bottom};
                OCN_CHAR* rec = write(box, &pc.codes[j], 1, pc);
                if (j >= 1) {
                    const uint16_t a = pc.codes[j - 1], c = pc.codes[j];
                    int dv = 0, dov = 0;
                    // All records start with the full height of the piece, which the f sets. The
                    // lower letter after it has its top moved down by a third: 12 rows of 36.
                    if (a == 'f' && (c == 'r' || c == 'u')) {
                        dv = ph / 3;
                        dov = oh / 3;
                    } else if (a == 'f' && c == 't') {
                        dv = ph / 5;
                        dov = oh / 5;
                    } else if (a == 't' && (c == 'o' || c == 'r')) {
                        dv = ph / 6;
                        dov = oh / 6;
                    }
                    rec->box.top = static_cast<int16_t>(rec->box.top + dv);
                    rec->deskew_box.top = static_cast<int16_t>(rec->deskew_box.top + dov);
                    // Here the lower letter comes first, so the record written before is the one
                    // corrected.
                    if (prevPart && a == 'r' && c == 't') {
                        prevPart->box.top = static_cast<int16_t>(prevPart->box.top + ph / 6);
                        prevPart->deskew_box.top = static_cast<int16_t>(prevPart->deskew_box.top + oh / 6);
                    }
                    if (prevPart && a == 'r' && c == 'm') {
                        // An m is about twice as wide as an r, so equal halves would cut into it.
                        // For a piece 30 wide from column 100, the r ends at 110 and the m starts
                        // at 111.
                        const int pw = pc.box.right - pc.box.left + 1;
                        const int ow = pc.deskew_box.right - pc.deskew_box.left + 1;
                        prevPart->box.right = static_cast<int16_t>(prevPart->box.left + pw / 3);
                        prevPart->deskew_box.right = static_cast<int16_t>(prevPart->deskew_box.left + ow / 3);
                        rec->box.left = static_cast<int16_t>(prevPart->box.right + 1);
                        rec->deskew_box.left = static_cast<int16_t>(prevPart->deskew_box.right + 1);
                    }
                }
                prevPart = rec;
            }
        }
    }
    // records had but not needed (marks folded into their neighbour)
    for (int i = used; i < had; ++i)
        ocn_char_free(fresh[i]);
    return 1;
}

} // namespace

} // namespace fre::cut

// The entry with C linkage; the work is done by newCut, which is local to this file. A caller
// walking the list should take ch->next before the call if it wants to skip the records the cut
// inserts.
extern "C" int32_t FRE_new_cut(OCN_CHAR_IMAGE* image, OCN_CHAR* ch, FRE_CHAR_STATE* s, const int16_t* m,
                               uint16_t lineTop)
{
    return fre::cut::newCut(image, ch, s, m, lineTop);
}
