/*
 * Decides which Latin character an image shows by decoding it, turning it where the text direction
 * asks for that, and weighing several readers' answers through look-alike groups. Candidates are
 * stored in OCR_CHAR negated, while the readers' answers are compared as positive codes, so signs
 * flip at each crossing. The voting function only returns its answer, whereas the expert rule puts
 * its own in front of the caller's candidates. The pure-English recogniser and the digit test run
 * the expert rule and then read Code[0] again. Decoded images and the similarity values are kept
 * in static storage, so calls must not overlap.
 */
#include "libs/glyphon/Kernel/classify/LatinInCjk.h"

#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/EnglishChecker.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <algorithm>
#include <cctype>
#include <cstring>

extern "C" {
int ThSimilar = 0;
int similarity = 0;
}

namespace {

constexpr int kNone = OECR_NO_ANSWER;

// Look-alike families; 0: none.
int familyOf(int c)
{
    static const struct {
        int family;
        const char* members;
    } families[] = {{1, "0OQo"}, {2, "!1:;I[]ijl|"}, {3, "2Zz"}, {4, "$5Ss"}, {5, "8B"},  {6, "9gq"},
                    {7, ","},    {8, "CGc"},         {9, "Kk"},   {10, "Pp"},  {11, "Uu"}, {12, "Vv"},
                    {13, "Ww"},  {14, "Xx"},         {15, "Yy"},  {17, "."}};
    // Zero has to be refused here because strchr would find it as the terminator of the first list
    // and report family 1.
    if (c <= 0 || c > 127)
        return 0;
    for (const auto& f : families)
        if (std::strchr(f.members, c))
            return f.family;
    return 0;
}

bool narrow(int c) { return c > 0 && c < 128 && std::strchr("!()1:;I[]fijlrt{|}", c) != nullptr; }

int capital(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// Voting and the expert rule each keep an image of their own, apart from the global char_image, so
// neither decodes over the picture a caller is still using.
OCR_CHAR_IMAGE& votingImage()
{
    static OCR_CHAR_IMAGE image;
    return image;
}

OCR_CHAR_IMAGE& expertImage()
{
    static OCR_CHAR_IMAGE image;
    return image;
}

const RECOG_ENGINES& engines() { return *recog_engines(); }

// Only the exact value 1 means vertical, and language 2 is read without turning.
bool rotates(int vertical) { return vertical == 1 && recog_language != 2; }

// Decodes the character into image, turned upright when asked; false for an
// undecodable or too flat image (five rows or fewer).
bool decodeUpright(OCR_PAGE_IMAGE* page, const OCR_CHAR* ch, OCR_CHAR_IMAGE& image, bool rotate, int minRows = 5)
{
    if (!page || !ch || char_decode(page, ch, &image) == -2)
        return false;
    if (rotate)
        cch_rotate_image(CCH_ROTATE_CCW, &image);
    // Measured after the turn, so the limit applies to the height of the image as the readers will
    // see it.
    return image.coord.bottom - image.coord.top >= minRows;
}

// A full list loses its last candidate. The new first entry keeps the distance of the one it
// displaces, since no distance is passed in.
void putInFront(OCR_CHAR* ch, int code)
{
    ch->nCandidate = std::min(ch->nCandidate + 1, int{OCR_MAX_CANDIDATES});
    for (int i = OCR_MAX_CANDIDATES - 1; i > 0; --i) {
        ch->Code[i] = ch->Code[i - 1];
        ch->Distance[i] = ch->Distance[i - 1];
    }
    ch->Code[0] = code;
}

} // namespace

namespace glyphon::classify::latin {

// Two of three answers are enough, and the earlier reader of the agreeing pair supplies the code:
// 'O', '0' and '8' give 'O' with confidence 24. Missing answers match each other too, so 64, 64
// and 'A' give 64 with confidence 32.
int vote(int e1, int e2, int e3, bool familyFlag, int* confidence)
{
    auto alike = [familyFlag](int a, int b) { return familyFlag ? same_family(a, b) : same_pattern(a, b, 1); };
    const bool unanimous = alike(e2, e1) && alike(e3, e2);
    int answer = kNone;
    if (alike(e2, e1))
        answer = e1;
    else if (alike(e3, e2))
        answer = e2;
    else if (alike(e1, e3))
        answer = e3;
    if (confidence)
        *confidence = answer == kNone || unanimous ? 32 : e2 == kNone ? 8 : 24;
    return answer;
}

} // namespace glyphon::classify::latin

extern "C" {

int group_one(int c, int bracket) { return c == '1' || c == 'l' || c == 'I' || (bracket && (c == '[' || c == ']')); }

int group_zero(int c) { return c == '0' || c == 'O' || c == 'o'; }

// The strict comparison: equal codes, the one and zero groups, and letters whose two cases share a
// shape. 's' matches 'S', but 'k' does not match 'K', which same_family accepts.
int same_pattern(int a, int b, int bracket)
{
    if (a == b)
        return 1;
    if (a < 0 || b < 0)
        return 0;
    if (group_one(a, bracket) && group_one(b, bracket))
        return 1;
    if (group_zero(a) && group_zero(b))
        return 1;
    const int ca = capital(a);
    // The test for 0 is needed because strchr also finds the terminating zero.
    return std::strchr("CPSVWXZ", ca) && ca != 0 && capital(b) == ca ? 1 : 0;
}

int same_family(int a, int b)
{
    if (a == b)
        return 1;
    if (a < 0 || b < 0 || a > 127 || b > 127)
        return 0;
    const int fa = familyOf(a), fb = familyOf(b);
    // Family 0 means no look-alikes, so two different characters outside the table, such as 'A'
    // and 'H', must not match by both being 0.
    return fa && fb && fa == fb ? 1 : 0;
}

int recognize_english_by_voting(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int vertical, int familyFlag, int* confidence)
{
    if (confidence)
        *confidence = 32;
    OCR_CHAR copy = *ch;
    OCR_CHAR_IMAGE& image = votingImage();
    if (!decodeUpright(page, &copy, image, rotates(vertical)))
        return kNone;
    // Seeded with no answer, so a missing template engine counts as a reader that abstains and the
    // caller's old candidate cannot vote.
    copy.Code[0] = -kNone;
    if (engines().Recognize_kana)
        engines().Recognize_kana(&image, &copy, 14, 0);
    const int e1 = -copy.Code[0];
    const int e2 = check_English(0, 1, &image);
    int sim = 0;
    const int e3 = VAROZ(&image, &sim);
    similarity = sim;
    return glyphon::classify::latin::vote(e1, e2, e3, familyFlag != 0, confidence);
}

// The template engine and the checker decide when they agree; VAROZ is asked only when they
// differ. Returns 1, or 64 when the answer is doubtful or the image unusable; the character itself
// goes into the candidates, not into the return value.
int recognize_english_by_experts(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int vertical, int mode, int checkerMode)
{
    int confidence = 1;
    const int m = capital(mode);
    ThSimilar = m == 'E' ? 0 : 1;
    // Brackets count as look-alikes of 1 unless the checker runs in mode 1.
    const int f = checkerMode == 1 ? 0 : 1;
    OCR_CHAR copy = *ch;
    OCR_CHAR_IMAGE& image = expertImage();
    if (!decodeUpright(page, &copy, image, rotates(vertical)))
        return kNone;
    copy.Code[0] = -kNone;
    if (engines().Mid_English)
        engines().Mid_English(&image, &copy);
    // Narrowing to 16 bits turns large double-byte codes negative: 42048 becomes -23488 and so
    // fails the e1 > 0 test below.
    const int e1 = static_cast<int16_t>(-copy.Code[0]);
    const int e2 = check_English(0, checkerMode, &image);
    int r = 0;
    if (same_pattern(e2, e1, f)) {
        r = e2;
    } else {
        const int e3 = VAROZ(&image, &similarity);
        // VAROZ needs both a supporting reader and enough similarity: at least 1 in mode 'E', at
        // least 2 otherwise.
        if (similarity > ThSimilar && (same_pattern(e3, e2, f) || same_pattern(e3, e1, f))) {
            r = e3;
        } else if (m == 'E' && e1 > 0) {
            // No two readers agree here. With 'h' from the template engine and 'b' from the
            // checker, similarity 3 takes the VAROZ answer and anything lower takes 'b'. If the
            // checker has none, similarity 2 still takes VAROZ and less takes 'h'. Checker codes
            // of 32 or below are not accepted.
            if (e1 <= 127 && std::isalnum(e1)) {
                if (similarity == 3)
                    r = e3;
                else if (e2 == kNone)
                    r = similarity == 2 ? e3 : e1;
                else if (e2 > 32)
                    r = e2;
            }
        } else {
            confidence = kNone;
        }
        if (e2 == kNone)
            confidence = kNone;
        // Last resort for a character that came without an answer and is very tall: at width 10 it
        // applies from height 31.
        if (r == 0 && ch->Code[0] == -kNone && ch->nHeight > 3 * ch->nWidth)
            r = e2 != kNone ? e2 : similarity > 2 ? e3 : e1;
    }
    // Without an answer the candidates stay as they are: the confidence says so.
    if (r != 0 && ch->Code[0] != -r)
        putInFront(ch, -r);
    return confidence;
}

int recognize_english_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int checkerMode, int rotate)
{
    if (!page || !ch || char_decode(page, ch, &char_image) == -2)
        return kNone;
    if (rotate)
        cch_rotate_image(CCH_ROTATE_CCW, &char_image);
    if (char_image.coord.bottom - char_image.coord.top < 5)
        return kNone;
    const int r = check_English(checkerMode, 1, &char_image);
    if (!rotate || recog_language != 2)
        return r;
    // For language 2 these codes are accepted from the turned image. Apart from 'J' and 'r', which
    // are mapped to codes of their own, any other answer is dropped and the character is decoded
    // again and read unturned.
    if (r == 40 || r == 41 || (r >= 11 && r <= 14))
        return r;
    if (r == 'J')
        return 18;
    if (r == 'r')
        return 17;
    if (char_decode(page, ch, &char_image) == -2 || char_image.coord.bottom - char_image.coord.top < 5)
        return kNone;
    return check_English(checkerMode, 1, &char_image);
}

int recognize_pure_english_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int rotate)
{
    if (!ch)
        return 1;
    const OCR_COORDINATE& k = ch->ori_coord;
    // Boxes this small in either direction get no answer without being decoded.
    if (k.right - k.left < 8 || k.bottom - k.top < 8) {
        ch->Code[0] = -kNone;
        ch->nCandidate = 1;
        return 1;
    }
    if (!page || char_decode(page, ch, &char_image) == -2) {
        ch->Code[0] = -kNone;
        return 1;
    }
    if (rotate)
        cch_rotate_image(CCH_ROTATE_CCW, &char_image);
    if (engines().Mid_English)
        engines().Mid_English(&char_image, ch);
    if (recog_language == 3)
        RemoveKscComponentInCandidate(ch);
    const int c = -ch->Code[0];
    if (c < 1 || c > 126)
        return 1;
    // The template engine's answer stays in the list; the expert rule puts
    // its own in front when it has one.
    recognize_english_by_experts(page, ch, 0, 'E', 1);
    const int first = -ch->Code[0];
    // Narrow shapes are easily confused, so the checker reads them once more from a fresh decode,
    // turned the same way. If the first is 'l' and it answers 'i', 'i' goes in front and 'l'
    // becomes second.
    if (narrow(first)) {
        if (char_decode(page, ch, &char_image) == -2)
            return 1;
        if (rotate)
            cch_rotate_image(CCH_ROTATE_CCW, &char_image);
        const int r = check_English(1, 1, &char_image);
        if (r != kNone && r != first) {
            for (int i = OCR_MAX_CANDIDATES - 1; i > 0; --i)
                ch->Code[i] = ch->Code[i - 1];
            ch->Code[0] = -r;
        }
    }
    return 1;
}

int BeDigitalLikeComponent(OCR_PAGE_IMAGE* page, const seg_component* component, OCR_CHAR* scratch, int vertical,
                           int, int letters)
{
    if (!component || !scratch)
        return 0;
    scratch->ori_coord = OCR_COORDINATE{component->ox1, component->oy1, component->ox2, component->oy2};
    scratch->coord = OCR_COORDINATE{component->x1, component->y1, component->x2, component->y2};
    scratch->nWidth = scratch->coord.right - scratch->coord.left + 1;
    scratch->nHeight = scratch->coord.bottom - scratch->coord.top + 1;
    // Clears what an earlier component left in scratch, and also opens the expert rule's last
    // resort for tall shapes, which requires a character without an answer.
    scratch->Code[0] = -kNone;
    scratch->nCandidate = 1;
    int c = '-';
    // A shape at least twice as wide as high is taken as a dash unread: 20 by 10 is one, 19 by 10
    // goes to the readers.
    if (scratch->nWidth < 2 * scratch->nHeight) {
        recognize_english_by_experts(page, scratch, vertical, 'E', 0);
        c = -scratch->Code[0];
        switch (c) {
        case 'I':
        case 'l': c = '1'; break;
        case 'O':
        case 'o': c = '0'; break;
        case 'S':
        case 's': c = '5'; break;
        case 'Z':
        case 'z': c = '2'; break;
        case 'g': c = '9'; break;
        default: break;
        }
    }
    // Bit 1 of letters admits 'F' and bit 16 admits 'B'. After a refusal scratch still holds the
    // box and the reader's candidates.
    const bool accepted = (c >= '0' && c <= '9') || c == '-' || ((letters & 1) && c == 'F') || ((letters & 16) && c == 'B');
    if (!accepted)
        return 0;
    scratch->Code[0] = -c;
    scratch->nCandidate = 1;
    scratch->nType = 4;
    return 1;
}

} // extern "C"
