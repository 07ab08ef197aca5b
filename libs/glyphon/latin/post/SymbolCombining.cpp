// Symbol combining: pieces that character cutting separated (a colon's two
// dots, a double quote's two strokes, a percent sign's rings and slash, an
// exclamation mark's stroke and dot, an a's loose bowl and stem) become one
// character again; an f+i ligature's stroke becomes an 'i'; small helpers
// over candidate lists and dots above strokes.
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/PostKit.h"
#include "libs/glyphon/latin/post/WordList.h"

#include <algorithm>
#include <cstdlib>

using namespace glyphon::latin::post;

namespace {

constexpr uint16_t kApostrophe = 39, kComma = 44, kStop = 46, kMiddleDot = 0xB7, kQuote = 34, kColon = 58,
                   kSemicolon = 59, kExclamation = 33, kPercent = 37, kHalfPercent = 25, kTradeMark = 0x2122;

// A colon is set apart from the letter after it; the loose bowl of an a
// stands less than this from its stem, its top and bottom within the slack
// of the stem's.
constexpr int kLooseBowlGap = 3;
constexpr int kLooseBowlSlack = 2;

bool in(uint16_t c, std::initializer_list<uint16_t> set)
{
    for (uint16_t x : set)
        if (c == x)
            return true;
    return false;
}

int hOf(const OCN_CHAR* c) { return c->box.bottom - c->box.top; }
int wOf(const OCN_CHAR* c) { return c->box.right - c->box.left; }

// B goes into A: A's candidates cleared (or kept), the new code, the boxes
// grown, the flags marked certain, B back to the pool.
void merge(OCN_CHAR* A, OCN_CHAR* B, uint16_t newCode, bool keepAlternatives = false, bool unionBoxes = true)
{
    if (!keepAlternatives)
        for (int i = 0; i < 5; ++i)
            A->codes[i] = 0;
    A->codes[0] = newCode;
    if (unionBoxes) {
        unite(A->box, B->box);
        unite(A->deskew_box, B->deskew_box);
    }
    A->confidence = static_cast<int16_t>(A->confidence | 32);
    A->next = B->next;
    B->next = nullptr;
    ocn_char_free(B);
}

// Right edge from B, top and bottom the outer ones, left kept.
void stretchRight(OCN_CHAR* A, const OCN_CHAR* B)
{
    A->box.right = B->box.right;
    A->box.top = std::min(A->box.top, B->box.top);
    A->box.bottom = std::max(A->box.bottom, B->box.bottom);
    A->deskew_box.right = B->deskew_box.right;
    A->deskew_box.top = std::min(A->deskew_box.top, B->deskew_box.top);
    A->deskew_box.bottom = std::max(A->deskew_box.bottom, B->deskew_box.bottom);
}

bool aligned(const OCN_CHAR* A, const OCN_CHAR* B)
{
    const float w = 1.5f * static_cast<float>(wOf(A));
    return static_cast<float>(std::abs(A->box.left - B->box.left)) < w &&
           static_cast<float>(std::abs(A->box.right - B->box.right)) < w;
}

bool dotOverStroke(const OCN_CHAR* A, const OCN_CHAR* B)
{
    const int hA = hOf(A), hB = hOf(B);
    return static_cast<float>(std::abs(B->box.top - A->box.bottom)) > 1.5f * static_cast<float>(hA) &&
           static_cast<float>(std::abs(hB)) > 2.5f * static_cast<float>(hA) && aligned(A, B) &&
           B->box.top > A->box.bottom;
}

bool isStroke(const OCN_CHAR* c)
{
    const uint16_t k = code(c);
    return in(k, {'l', 'I', '1', '|'}) || (k == 'i' && c->shape_key != 0);
}

// Dot D below or above stroke S for an exclamation mark.
bool exclamation(const OCN_CHAR* S, const OCN_CHAR* D)
{
    return S->box.bottom < D->box.top && S->box.left < D->box.right &&
           (S->box.right + S->box.left) / 3 < D->box.right &&
           S->box.bottom - S->box.top + 1 > 2 * (D->box.bottom - D->box.top) + 2;
}

// A dot the recognisers left unread, the size of the full stop it is
// paired with: the upper dot of a colon stands at the x-line, where it is
// neither a full stop nor a middle dot by its place.
bool unreadDotOf(const OCN_CHAR* dot, const OCN_CHAR* stop)
{
    const int w = wOf(stop), h = hOf(stop);
    return code(dot) == 0 && std::abs(wOf(dot) - w) <= std::max(1, w / 2) && std::abs(hOf(dot) - h) <= std::max(1, h / 2);
}

// One pair A, B: true when something merged into A.
bool combinePair(const OCN_LINE* line, OCN_CHAR* A)
{
    OCN_CHAR* B = A->next;
    const uint16_t a = code(A), b = code(B);
    const int hA = hOf(A), wA = wOf(A), hB = hOf(B), wB = wOf(B);

    // 1. double quote: decided here whichever way
    if ((a == kApostrophe && b == kApostrophe) || (a == kComma && b == kComma) ||
        (A->codes[1] == kApostrophe && b == kApostrophe)) {
        if (B->box.left - A->box.right > hA && B->box.right - A->box.left > 4 * wA)
            return false;
        if (A->char_type == 0 || B->char_type == 0)
            return false;
        stretchRight(A, B);
        merge(A, B, kQuote, false, false);
        return true;
    }
    // 2. trade mark
    if (a == 'T' && b == 'M') {
        if (A->char_type == 7 && B->char_type == 7) {
            stretchRight(A, B);
            merge(A, B, kTradeMark, false, false);
            return true;
        }
        if (std::abs(A->box.top - B->box.top) <= 2 && std::abs(A->box.bottom - B->box.bottom) <= 2 &&
            A->box.bottom - A->box.top + 1 < (line->box.bottom - line->box.top + 1) / 2) {
            stretchRight(A, B);
            A->char_type = 7;
            merge(A, B, kTradeMark, false, false);
            return true;
        }
    }
    const bool dotA = a == kMiddleDot || a == kStop;
    // 3. colon
    if ((dotA && b == kStop) || (a == kStop && b == kMiddleDot) || (b == kStop && unreadDotOf(A, B)) ||
        (a == kStop && unreadDotOf(B, A))) {
        const bool apart = aligned(A, B) && std::abs(wA - wB) < wA &&
                           (static_cast<float>(B->box.top - A->box.bottom) >= 0.5f * static_cast<float>(hA) ||
                            static_cast<float>(A->box.top - B->box.bottom) >= 0.5f * static_cast<float>(hA));
        const int d = A->box.top - B->box.bottom;
        const bool above = B->box.right >= A->box.left && B->box.left - A->box.right < (hA + 1) / 2 &&
                           B->box.bottom < A->box.top && hA + 1 < d && d < 3 * (hA + 1);
        if (apart || above) {
            merge(A, B, kColon);
            return true;
        }
    }
    // 4. semicolon
    if ((dotA && b == kComma) || (a == kComma && (b == kMiddleDot || b == kStop))) {
        const float fa = static_cast<float>(hA), fb = static_cast<float>(hB);
        if (static_cast<float>(std::abs(B->box.top - A->box.bottom)) > 1.5f * fa &&
            (fa > 1.5f * fb || fb > 1.5f * fa) && aligned(A, B)) {
            merge(A, B, kSemicolon);
            return true;
        }
    }
    // 5, 6. dotted i and j
    if (a == kApostrophe || dotA) {
        if (in(b, {'l', '1', 'I', '|'}) && dotOverStroke(A, B)) {
            merge(A, B, 'i');
            return true;
        }
        if (in(b, {'j', 'l', '1', 'I', '/'}) && dotOverStroke(A, B)) {
            merge(A, B, 'j');
            return true;
        }
    }
    // 7. percent from ring, slash, ring
    OCN_CHAR* C = B->next;
    if (C && in(a, {'o', 'O', '0'}) && in(b, {'j', 'l', '1', 'I', '/', '|'}) && in(code(C), {'o', 'O', '0'})) {
        const int h = B->box.bottom - B->box.top;
        if (B->box.left > A->box.left && B->box.right < C->box.right && A->box.bottom < B->box.top + 2 * h / 3 &&
            C->box.top > B->box.top + h / 3 && C->box.right - A->box.left < 2 * h) {
            for (int i = 0; i < 5; ++i)
                A->codes[i] = 0;
            A->codes[0] = kPercent;
            unite(A->box, C->box);
            unite(A->deskew_box, C->deskew_box);
            A->confidence = static_cast<int16_t>(A->confidence | 32);
            A->next = C->next;
            B->next = nullptr;
            C->next = nullptr;
            ocn_char_free(B);
            ocn_char_free(C);
            return true;
        }
    }
    // 8. half-percent marker: a ring with a slash, its other ring after it
    if (code(A) == kHalfPercent) {
        const int mid = (B->box.right + B->box.left) / 2;
        if (B->box.top - A->box.top > hA / 4 && std::abs(B->box.bottom - A->box.bottom) <= 2 &&
            B->box.right > A->box.right && A->box.left < B->box.left && B->box.left < A->box.right &&
            B->box.right - B->box.left > wA / 2 && std::abs(A->box.right - mid) < wA / 4) {
            merge(A, B, kPercent);
            return true;
        }
        A->codes[0] = kPercent;
    }
    // 9. exclamation mark, stroke first
    if (isStroke(A) && exclamation(A, B)) {
        merge(A, B, kExclamation, true);
        return true;
    }
    // 10. exclamation mark, dot first
    if (isStroke(B) && exclamation(B, A)) {
        merge(A, B, kExclamation, true);
        return true;
    }
    // 11. an a of worn small type whose bowl came loose from its stem: the
    // bowl read as a colon of the x-height, the stem as an i touching it
    if (a == kColon && b == 'i' && B->deskew_box.left - A->deskew_box.right < kLooseBowlGap &&
        std::abs(A->box.top - B->box.top) <= kLooseBowlSlack &&
        std::abs(A->box.bottom - B->box.bottom) <= kLooseBowlSlack) {
        merge(A, B, 'a');
        return true;
    }
    return false;
}

bool dotAbove(const OCN_CHAR* c, const OCN_RECT& S, bool strict)
{
    const int mid3 = (c->box.left + c->box.right) / 3;
    const bool across = strict ? (c->box.left < S.right && mid3 < S.right) : (c->box.left <= S.right && mid3 <= S.right);
    return c->box.bottom < S.top && across && c->box.bottom - c->box.top + 1 < (S.bottom - S.top + 1) / 2;
}

} // namespace

extern "C" {

int FRE_Post_Combine_Symbol(OCN_LINE* line)
{
    if (!line)
        return 0;
    OCN_CHAR* A = line->char_list;
    while (A && A->next) {
        if (combinePair(line, A))
            continue;
        A = A->next;
    }
    // A half-percent marker that ends the line never met a ring: it is a
    // percent sign all the same, never a control code in the text.
    if (A && code(A) == kHalfPercent)
        A->codes[0] = kPercent;
    return 1;
}

int FRE_Adjust_FI(OCN_LINE* line)
{
    if (!line)
        return 0;
    for (OCN_CHAR* A = line->char_list; A && A->next; A = A->next) {
        OCN_CHAR* B = A->next;
        if (code(A) != 'f' || (code(B) != 'l' && code(B) != '1'))
            continue;
        if (A->box.right > B->box.left && A->box.bottom - A->box.top > 4 * (B->box.bottom - B->box.top) / 3) {
            B->box.top = A->box.top;
            B->codes[1] = 'l';
            B->codes[0] = 'i';
        }
    }
    return 1;
}

int Findij_Dot_In_Line(OCN_LINE* line, const OCN_RECT* stroke, OCN_CHAR** found, OCN_CHAR** before)
{
    if (found)
        *found = nullptr;
    if (before)
        *before = nullptr;
    if (!line || !stroke)
        return 0;
    OCN_CHAR* prev = nullptr;
    for (OCN_CHAR* c = line->char_list; c; prev = c, c = c->next)
        if (dotAbove(c, *stroke, false)) {
            if (found)
                *found = c;
            if (before)
                *before = prev;
            break;
        }
    return 1;
}

int Findij_Dot_In_Word(const FRE_WORD* word, const OCN_RECT* stroke, OCN_CHAR** found, OCN_CHAR** before)
{
    if (found)
        *found = nullptr;
    if (before)
        *before = nullptr;
    if (!word || !stroke)
        return 0;
    OCN_CHAR* prev = nullptr;
    OCN_CHAR* c = word->first_char;
    for (int i = 0; c && i < word->char_count; prev = c, c = c->next, ++i)
        if (dotAbove(c, *stroke, true)) {
            if (found)
                *found = c;
            if (before)
                *before = prev;
            break;
        }
    return 1;
}

int FRE_Find_If(const OCN_CHAR* c, uint16_t x, int16_t* position)
{
    if (position)
        *position = 0;
    if (!c)
        return 0;
    const int i = altIndex(c, x);
    if (position)
        *position = static_cast<int16_t>(i);
    return i ? 1 : 0;
}

int FRE_GetLastIndex(const OCN_CHAR* c)
{
    if (!c)
        return 0;
    for (int i = 0; i < OCN_CODE_COUNT; ++i)
        if (c->codes[i] == 0)
            return i;
    return 0;
}

} // extern "C"
