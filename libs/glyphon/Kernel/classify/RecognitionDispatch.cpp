// Dispatch of one character to the recogniser of its type, and the small
// recognisers for symbols, solid symbols, kana and the VAROZ sub-engine.
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Sends a character to the recogniser of its nType and leaves the result in the record's Code,
// Distance and nCandidate. The engines come from a table whose entries are tested before use. The
// recognisers here decode into one shared work image, so a character must be finished before the
// next is decoded. In evaluation mode startEvaluation sets the alfa globals before the dispatch,
// and recognize_one_character uses them afterwards to note where the correct code stands.
int32_t recog_training = 0;
int32_t alfa_flag = 0;
int32_t alfa_correct = 0;
int32_t* alfa_status = nullptr;
int32_t* alfa_class_num = nullptr;

namespace {

const RECOG_ENGINES& engines() { return *recog_engines(); }

// The shared work image of the character-image module.
OCR_CHAR_IMAGE* workImage() { return &char_image; }

// Index of the ideograph "one" (U+4E00) in each recognition language.
int ideographOne()
{
    // A language not listed gives a negative code, which the candidate lists take as a single-byte
    // character and not as an ideograph.
    switch (recog_language) {
    case 0: return 1;
    case 1: return 3223;
    case 2: return 356;
    case 3: return 7123;
    default: return -7;
    }
}

// Decodes the character into char_image; false when it cannot be decoded.
bool decode(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    return engines().char_decode && engines().char_decode(page, ch, workImage()) == 1;
}

// Turns the shared image in place, so it has to follow a successful decode and come before the
// engine reads the image.
void rotateUpright()
{
    if (engines().cch_rotate_image)
        engines().cch_rotate_image(CCH_ROTATE_CCW, workImage());
}

void setEvalStatus(int value)
{
    // alfa_status keeps its old address when evaluation is switched off, so alfa_flag has to be
    // tested as well as the pointer.
    if (alfa_flag && alfa_status)
        *alfa_status = value;
}

// Latin letters of vertical Chinese and Korean lines are turned upright;
// Japanese vertical lines keep them as they stand.
int latinRotation(int vertical) { return vertical && recog_language != 2 ? 1 : 0; }

} // namespace

// Either side is enough: left 10 and right 17 differ by 7 and are too small, right 18 passes.
int recog_too_small(const OCR_CHAR* ch)
{
    return ch->ori_coord.right - ch->ori_coord.left < RECOG_MIN_EXTENT ||
           ch->ori_coord.bottom - ch->ori_coord.top < RECOG_MIN_EXTENT;
}

// Empty slots get distance 0 here, which would sort as the best match; nCandidate, not the
// distance, tells which slots count.
void recog_reject_character(OCR_CHAR* ch)
{
    std::fill(std::begin(ch->Code), std::end(ch->Code), 0);
    std::fill(std::begin(ch->Distance), std::end(ch->Distance), 0);
    ch->Code[0] = OCR_CODE_REJECT;
    ch->Distance[0] = RECOG_NO_DISTANCE;
    ch->nCandidate = 1;
}

int recognize_symbol_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (!decode(page, ch) || !engines().symbol_recognition) {
        ch->Code[0] = OCR_CODE_REJECT;
        return 1;
    }
    // The engine answers a positive character number and the record wants it negated; an answer of
    // 64 thus becomes the reject code by itself.
    ch->Code[0] = -engines().symbol_recognition(workImage());
    return 1;
}

// Tries a character made of one well-filled component as a solid symbol. Answers -2 when it isn't
// one, and up to that point writes no candidate itself, so an earlier reading stands.
int recognize_solid_symbol_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    const seg_component* c = ch->lpCpnt;
    if (!c || c->lpNext)
        return -2;
    // Ink must fill at least 40 percent of the box, in whole percents: in a 20 by 20 box 160
    // pixels pass and 159 give 39. The wide type keeps the products from overflowing, and the test
    // for an area below 1 prevents a division by zero.
    const long long area = static_cast<long long>(ch->nWidth) * ch->nHeight;
    if (area < 1 || static_cast<long long>(c->nPixel) * 100 / area < 40)
        return -2;
    if (!decode(page, ch) || !engines().solid_symbol_recognition)
        return -2;
    const int s = engines().solid_symbol_recognition(workImage());
    if (s == 64)
        return -2;
    // A reject is simply replaced. A real reading moves one place down behind the symbol, the code
    // in the last slot is dropped, and the count grows by one up to the capacity.
    if (ch->Code[0] == OCR_CODE_REJECT) {
        ch->nCandidate = 1;
    } else {
        std::memmove(&ch->Code[1], &ch->Code[0], sizeof(ch->Code[0]) * (OCR_MAX_CANDIDATES - 1));
        ch->nCandidate = std::clamp(ch->nCandidate + 1, 1, int{OCR_MAX_CANDIDATES});
    }
    ch->Code[0] = -s;
    ch->cMark = 32;
    ch->nType = RECOG_TYPE_SYMBOL;
    return 1;
}

int recognize_kana_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int rotate, int classSet, int method)
{
    if (recog_too_small(ch) || !decode(page, ch)) {
        recog_reject_character(ch);
        setEvalStatus(RECOG_EVAL_KANA_REJECT);
        return 1;
    }
    if (rotate)
        rotateUpright();
    // Methods 4 and 5 have engines of their own; every other number, such as the 0 the dispatch
    // passes, goes to Recognize_kana.
    auto engine = method == 4 ? engines().Recognize_kana_by_greedy_method
                  : method == 5 ? engines().Recognize_kana_by_multi_experts
                                : engines().Recognize_kana;
    if (!engine) {
        recog_reject_character(ch);
        return 1;
    }
    engine(workImage(), ch, classSet, method);
    if (engines().process_fuzzy_chinese)
        engines().process_fuzzy_chinese(ch, workImage(), 3);
    return 1;
}

// Answers the code of the best match, or 64 when there is no engine or no match, so that the
// caller's negation gives the reject code.
int VAROZ(OCR_CHAR_IMAGE* image, int* similarity)
{
    VAROZ_REQUEST request{};
    request.width = static_cast<int16_t>(image->coord.right - image->coord.left + 1);
    request.height = static_cast<int16_t>(image->coord.bottom - image->coord.top + 1);
    // Place of the left edge within its byte: a left edge at 13 gives 5.
    request.bit_offset = static_cast<int16_t>(image->coord.left % 8);
    request.row_bytes = static_cast<int16_t>(image->row_bytes);
    request.bits = image->bits;
    // Zeroed, so the similarity reads 0 when the engine is absent or finds nothing.
    VAROZ_ANSWER answers[3] = {};
    const int found = engines().ReadCharImage ? engines().ReadCharImage(&request, RECOG_VAROZ_OPTION, answers, 3) : 0;
    if (similarity)
        *similarity = answers[0].similarity;
    return found >= 1 ? answers[0].code : 64;
}

// Slot 1 is no second reading: it carries the similarity as a digit character. Character 65 with
// similarity 2 gives the codes -65 and -50.
int recognize_VAROZ_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int rotate)
{
    if (recog_too_small(ch) || !decode(page, ch)) {
        recog_reject_character(ch);
        return 1;
    }
    if (rotate)
        rotateUpright();
    std::fill(std::begin(ch->Code), std::end(ch->Code), 0);
    std::fill(std::begin(ch->Distance), std::end(ch->Distance), 0);
    int similarity = 0;
    const int answer = VAROZ(workImage(), &similarity);
    ch->Code[0] = -answer;
    ch->Code[1] = -(48 + similarity); // the digit of the similarity
    ch->nCandidate = 2;
    return 1;
}

// Answers 1 in every case, null arguments included; success or reject shows only in the record.
int recognize_one_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int vertical)
{
    if (!page || !ch)
        return 1;
    int training = 0;
    get_attribute(OCR_ATTR_USER_DB, page->attri, &training);
    recog_training = training;
    // Has to come before any recogniser: it takes the correct class out of eval_status, which
    // recognisers may overwrite with their own status.
    glyphon::classify::startEvaluation(page, ch);

    const int type = ch->nType;
    if (type == RECOG_TYPE_KEEP) {
        ch->nCandidate = 1;
    } else if (type == RECOG_TYPE_CHINESE) {
        auto recogniser = ch->recog_method == 1   ? engines().recognize_chinese_character_by_new_Tfeat
                          : ch->recog_method == 2 ? engines().recognize_chinese_character_by_neural_engine
                                                  : engines().recognize_chinese_character;
        if (recogniser)
            recogniser(page, ch);
        else
            recog_reject_character(ch);
    } else if (type == RECOG_TYPE_SYMBOL) {
        ch->nCandidate = 1;
        const int first = ch->Code[0];
        // Such a mark comes as a positive number and only needs its sign turned, without a look at
        // the image: 34 becomes -34, the double quote.
        if (first == 4 || first == 5 || first == 15 || first == 16 || first == 34 || first == 39)
            ch->Code[0] = -first; // a mark left by character cutting
        else
            recognize_symbol_character(page, ch);
    } else if (type == RECOG_TYPE_LATIN_IN_CJK) {
        ch->nCandidate = 1;
        if (vertical) {
            const int r = engines().recognize_english_character ? engines().recognize_english_character(page, ch, 0, 1) : 64;
            if (r == 40 || r == 41 || (r >= 11 && r <= 14)) {
                ch->Code[0] = -r;
                set_attribute(OCR_ATTR_DATA_TYPE, ch->attri, 7);
                return 1;
            }
        }
        set_attribute(OCR_ATTR_DATA_TYPE, ch->attri, 119);
        // Only a rejected or empty code is filled in, so a code given earlier stays. In a vertical
        // line a box taller than wide gets -23; all others get the ideograph "one".
        if (ch->Code[0] == OCR_CODE_REJECT || ch->Code[0] == 0)
            ch->Code[0] = vertical && ch->nWidth < ch->nHeight ? -23 : ideographOne();
    } else if (type == RECOG_TYPE_LATIN) {
        // Set before the call, so a recogniser that finds fewer has to lower it, as
        // recog_reject_character does with 1.
        ch->nCandidate = OCR_MAX_CANDIDATES;
        if (engines().recognize_pure_english_character)
            engines().recognize_pure_english_character(page, ch, latinRotation(vertical));
        else
            recog_reject_character(ch);
    } else if (type >= RECOG_TYPE_KANA_FIRST && type <= RECOG_TYPE_KANA_LAST) {
        ch->nCandidate = OCR_MAX_CANDIDATES;
        // The type, 11 to 15, serves as the class set as well.
        recognize_kana_character(page, ch, 0, type, 0);
    } else if (type == RECOG_TYPE_VAROZ) {
        ch->nCandidate = 2;
        recognize_VAROZ_character(page, ch, latinRotation(vertical));
    }

    if (alfa_flag) {
        // Clamped so that a count beyond the capacity can't lead past the end of Code.
        const int count = std::clamp(ch->nCandidate, 0, int{OCR_MAX_CANDIDATES});
        for (int i = 0; i < count; ++i)
            if (ch->Code[i] == alfa_correct) {
                // The status becomes the first slot holding the correct code, 0 for a right first
                // choice. Without a match it keeps the start value or what a recogniser wrote.
                ch->eval_status = i;
                break;
            }
    }
    return 1;
}

void glyphon::classify::startEvaluation(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (page && page->mode == RECOG_EVAL_MODE) {
        alfa_flag = 1;
        // eval_status brings the correct class in and carries the result out, so it must be read
        // before the start value overwrites it.
        alfa_correct = ch->eval_status;
        // Points into the character's own record and is usable only as long as that record lives.
        alfa_status = &ch->eval_status;
        *alfa_status = RECOG_EVAL_START;
        alfa_class_num = &page->eval_class;
    } else {
        alfa_flag = 0;
    }
}
