// Candidate changes by similar characters in context (Japanese pages): the
// prolonged sound mark against the ideograph for one and dashes, katakana
// against ideographs of like shape, the letters O o I l against the digits.
// Most rules only offer the likely reading as second candidate, for the
// dictionary steps to try; a few change the first candidate or the mark.
#include "libs/glyphon/Kernel/Post/PostChg.h"

#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostGeo.h"
#include "libs/glyphon/Kernel/Post/PostIs.h"
#include "libs/glyphon/Kernel/Post/PostRule.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <initializer_list>

namespace {

using namespace post;

// Shift_JIS codes the rules name.
enum : uint16_t {
    kChoon = 0x815B,   // ー
    kIchi = 0x88EA,    // 一
    kTsu = 0x82C2,     // つ
    kYuu = 0x975B,     // 夕
    kTa = 0x835E,      // タ
    kHiraBe = 0x82D7,  // べ
    kKataBe = 0x8378,  // ベ
    kHiraPe = 0x82D8,  // ぺ
    kKataPe = 0x8379,  // ペ
    kWideOne = 0x8250, // １
    kKa = 0x834A,      // カ
    kSmallKa = 0x8395, // ヵ
    kChikara = 0x97CD, // 力
    kHou = 0x95FB,     // 方
    kRo = 0x838D,      // ロ
    kHi = 0x93FA,      // 日
    kHo = 0x837A,      // ホ
    kShimesu = 0x8EA6, // 示
    kKou = 0x8D48,     // 工
    kSmallO = 0x8348,  // ォ
    kKanjiNi = 0x93F1, // 二
    kKanaNi = 0x836A,  // ニ
    kKabu = 0x8A94,    // 株
    kNo = 0x836D,      // ノ
    kHiraNo = 0x82CC,  // の
};

// A character of the three-character window, its flags taken when it was
// the current one. A missing character has code 0 and every flag false.
struct Seen {
    POSTLIST at{};
    bool exists = false;
    uint16_t code = 0;
    bool katakana = false, hiragana = false, ideograph = false, digit = false;
};

Seen seen(POSTLIST& c, bool wideKatakana)
{
    Seen s;
    s.at = c;
    s.exists = true;
    s.code = firstCode(c.ch);
    s.katakana = wideKatakana ? LikeKatakana(&c) != 0 : SJIS_LikeKatakana(c.ch) != 0;
    s.hiragana = SJIS_LikeHirakana(c.ch) != 0;
    s.ideograph = isJisIdeograph(firstIndex(c.ch));
    s.digit = s.code != 0 && IsDig(s.code, nullptr) != 0;
    return s;
}

bool any(uint16_t code, std::initializer_list<uint16_t> codes)
{
    for (uint16_t c : codes)
        if (c == code)
            return true;
    return false;
}

// Pushes each code in turn to place 1 of the character.
void second(Seen& s, std::initializer_list<uint16_t> codes)
{
    for (uint16_t code : codes)
        PushCh(&s.at, 1, code);
}

void firstPlace(Seen& s)
{
    PushCh(&s.at, -1, kChoon);
}

// The ーー after 夕, べ or ぺ: the character before the bar is katakana.
void katakanaBeforeBar(Seen& pp, Seen& p)
{
    const uint16_t kana = pp.code == kYuu ? kTa : pp.code == kHiraBe ? kKataBe : pp.code == kHiraPe ? kKataPe : 0;
    if (kana) {
        second(p, {kChoon});
        second(pp, {kana});
    }
}

void dashReadings(Seen& pp, Seen& p, const Seen& c, bool vertical)
{
    if (!p.exists)
        return;
    if (!vertical && any(p.code, {0x2D, kIchi, kChoon, 0x8151, 0x815C, 0x815D})) {
        if (c.katakana)
            second(p, {kChoon});
        else if (c.code == kTsu || c.ideograph)
            second(p, {kChoon, kIchi});
        else if (c.hiragana)
            second(p, {kIchi, kChoon});
        else
            second(p, {kChoon, kIchi});
        second(p, {pp.katakana ? kChoon : kIchi});
        katakanaBeforeBar(pp, p);
    } else if (vertical && any(p.code, {0x7C, 0x8162, 0x6C, 0x31, 0x49, kWideOne})) {
        second(p, {0x31, kChoon, kWideOne});
        if (c.katakana) {
            if (pp.katakana)
                firstPlace(p);
            else
                second(p, {kChoon});
        } else if (c.code == kTsu || c.ideograph) {
            second(p, {kChoon, kWideOne});
        } else if (pp.katakana) {
            second(p, {kWideOne});
            firstPlace(p);
        } else {
            second(p, {kChoon, kWideOne});
        }
        second(p, {pp.katakana ? kChoon : kWideOne});
        katakanaBeforeBar(pp, p);
    }
}

void ownReadings(Seen& c)
{
    if (SJIS_LikeDollarSign(c.at.ch))
        second(c, {0x818F});
    if (SJIS_LikeNi(c.at.ch))
        second(c, {kKanaNi});
    if (c.code == 0x82A3)
        second(c, {0x82A4});
    else if (c.code == 0x82A4)
        second(c, {0x82A3});
    if (c.code == kYuu)
        second(c, {kTa});
}

// The readings of p between pp and c; the first rule that applies is the
// only one carried out.
void contextReadings(Seen& pp, Seen& p, Seen& c)
{
    if (!p.exists)
        return;
    const bool ppOrC = pp.katakana || c.katakana;
    const bool neither = pp.exists && !pp.katakana && !c.katakana;
    auto ring = [](uint16_t code) { return any(code, {'O', 'o', '0'}); };
    if (pp.exists && !pp.katakana && p.code == kKa && !c.katakana) {
        second(p, {kHou, kChikara});
    } else if (pp.exists && pp.katakana && p.code == kChikara && c.katakana) {
        second(p, {kKa});
    } else if (pp.ideograph && p.code == kRo && c.ideograph) {
        second(p, {kHi});
    } else if (ppOrC && p.code == kYuu) {
        second(p, {kTa});
    } else if (neither && p.code == kHo) {
        second(p, {kShimesu});
    } else if (neither && p.code == kRo) {
        second(p, {kHi});
    } else if (ppOrC && p.code == kKou) {
        second(p, {kSmallO});
    } else if (pp.exists && ((pp.code == kKanjiNi && (p.katakana || c.katakana)) ||
                             (p.code == kKanjiNi && ppOrC) || (c.code == kKanjiNi && (pp.katakana || p.katakana)))) {
        second(p, {kKanaNi});
    } else if (pp.exists && (pp.digit || c.digit) && any(p.code, {'O', 'o'})) {
        second(p, {'0'});
    } else if (pp.exists && (pp.digit || c.digit) && any(p.code, {'I', 'l'})) {
        second(p, {'1'});
    } else if (pp.exists && (pp.digit || pp.code == 'l') && ring(p.code) && ring(c.code)) {
        second(p, {'0'});
        second(c, {'0'});
        if (pp.code == 'l')
            second(pp, {'1'});
    } else if (pp.exists && pp.code == '(' && p.code == kKabu && c.code == ')') {
        setMark(pp.at.ch, 0);
        setMark(p.at.ch, 0);
        setMark(c.at.ch, 0);
    } else if (pp.ideograph && p.code == kNo && c.ideograph) {
        second(p, {'/'});
    } else if (pp.ideograph && p.code == kHiraNo && c.ideograph) {
        setMark(p.at.ch, 0);
    }
}

// Walks the page with the window; step(pp, p, c) sees each character as c.
template <typename Step>
void walkWindow(POSTLIST* cursor, bool wideKatakana, Step step)
{
    Seen pp, p;
    walkCharacters(cursor, [&](POSTLIST& at) {
        Seen c = seen(at, wideKatakana);
        step(pp, p, c);
        pp = p;
        p = c;
        return true;
    });
}

} // namespace

extern "C" {

int32_t Change_Similar(POSTLIST* cursor)
{
    walkWindow(cursor, false, [](Seen& pp, Seen& p, Seen& c) {
        const bool vertical = c.at.line && c.at.line->nDirection == OCR_DIR_VERTICAL;
        dashReadings(pp, p, c, vertical);
        ownReadings(c);
        contextReadings(pp, p, c);
    });
    return 1;
}

int32_t Change_Similar1(POSTLIST* cursor)
{
    walkWindow(cursor, true, [](Seen& pp, Seen& p, Seen& c) {
        if (pp.exists && p.exists && isMarked(p.at.ch) && !pp.katakana && isKatakanaOrBar(firstIndex(p.at.ch)) &&
            !c.katakana && (p.code == kKa || p.code == kSmallKa))
            PushCh(&p.at, -2, kChikara);
    });
    return 1;
}

int32_t Traverse(int32_t codePage, int32_t index)
{
    if (codePage != JAPANESE_SJIS || index == 0)
        return index;
    if (any(IndexToCode(index), {0x7C, 0x6C, 0x31, 0x8162, kWideOne}))
        return CodeToIndex('-');
    return index;
}

int32_t smallx(const POSTLIST* cursor)
{
    if (!cursor || !cursor->ch || !cursor->line)
        return 0;
    const OCR_CHAR* c = cursor->ch;
    const OCR_CHAR* neighbour = GetPrevCh(cursor);
    if (!neighbour)
        neighbour = c->lpNext;
    if (!neighbour)
        return 0;
    // The near edge is the top (left in vertical lines), where a small kana
    // stands off its neighbours; the far edge the bottom (right), where it
    // lines up with them. "Before" is the smaller coordinate.
    const bool vertical = cursor->line->nDirection == OCR_DIR_VERTICAL;
    const int32_t cNear = vertical ? c->coord.left : c->coord.top;
    const int32_t cFar = vertical ? c->coord.right : c->coord.bottom;
    const int32_t nNear = vertical ? neighbour->coord.left : neighbour->coord.top;
    const int32_t nFar = vertical ? neighbour->coord.right : neighbour->coord.bottom;
    const int32_t nearBefore = cNear - nNear; // > 0: the neighbour's near edge is before
    const int32_t farBeyond = nFar - cFar;    // > 0: the neighbour's far edge is beyond
    if (farBeyond <= 0 && nearBefore > 3)
        return 1;
    if (nearBefore > 0 && farBeyond > 0)
        return nearBefore > 1 && static_cast<double>(nearBefore) / farBeyond > 1.6 ? 1 : 0;
    if (nearBefore > 0 && farBeyond < 0)
        return nearBefore >= 1 && nearBefore <= 3 && static_cast<double>(nearBefore) / -farBeyond < 0.5 ? 1 : 0;
    return 0;
}

int32_t IsTrue_(const POSTLIST*)
{
    return 1;
}

int32_t Merge_(double widthRatio, double heightRatio, const POSTLIST*)
{
    return widthRatio > 0.8 && widthRatio < 1.2 && heightRatio > 0.8 && heightRatio < 1.2 ? 1 : 0;
}

int32_t Change_format(POSTLIST* cursor)
{
    // Measures each character against its sub-block's typical size; the
    // figures are not used to change anything.
    if (nMyRecogLanguage != JAPANESE_SJIS)
        return 1;
    walkCharacters(cursor, [](POSTLIST& c) {
        int32_t size[GEO_REFERENCE_SIZE] = {};
        GEO_get_parameter_of_subblock(c.subblock, size);
        double widthRatio = 0, heightRatio = 0;
        GEO_propolation(c.ch, size, &widthRatio, &heightRatio);
        return true;
    });
    return 1;
}

int32_t Change_test(POSTLIST* cursor, PAGEINFO* page)
{
    if (nMyRecogLanguage != JAPANESE_SJIS || !cursor || !page)
        return 1;
    double width = 0, height = 0;
    GEO_GetAverageProperSize(cursor, IsTrue_, Merge_, GEO_GetOuterSize, &width, &height);
    if (width <= 0 || height <= 0)
        return 1;
    OCR_PAGE_IMAGE image;
    PreparePageImg(&image, page);
    for (const double threshold : {1.0, 1.1}) {
        walkCharacters(cursor, [&](POSTLIST& c) {
            OCR_CHAR* next = c.ch->lpNext;
            if (!next)
                return true;
            const bool vertical = c.line && c.line->nDirection == OCR_DIR_VERTICAL;
            POSTLIST n = c;
            n.ch = next;
            int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
            GEO_GetOuterSize(&c, &w1, &h1);
            GEO_GetOuterSize(&n, &w2, &h2);
            const double sum = vertical ? h1 + h2 : w1 + w2;
            if (sum < threshold * (vertical ? height : width)) {
                GEO_merge_with_next_characters(c.ch, c.ch->nType, get_attribute(OCR_ATTR_DATA_TYPE, c.ch->attri, nullptr));
                recognize_one_character(&image, c.ch, vertical ? 1 : 0);
            }
            return true;
        });
    }
    return 1;
}

} // extern "C"
