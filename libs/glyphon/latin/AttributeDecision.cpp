// English against Chinese, character by character: every character of a
// recognised CJK line gets an English score and a weight it lends its
// neighbours from its code, error, shape, confidence and merging; the Latin
// engine confirms strong spots; neighbour rules then pull doubtful characters
// towards the text around them. The class 0..4 ends in lang_class.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/latin/LatinGlue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

namespace {

constexpr int kBlank = -32;
constexpr int kQuote = -34;
constexpr int kStar = -42;
constexpr int kLatinEngineType = 10;

struct Item {
    int code = 0;
    int error = 0;
    OCR_COORDINATE box{};
    int type = 0;
    bool split = false;   // attribute 11: a piece cutting split off
    bool suspect = false; // attribute 9
    bool highError = false;
    bool pattern = false;
    int confirm = 0;
    OCR_CHAR* ch = nullptr;
};

bool among(int code, std::span<const int> list) { return std::find(list.begin(), list.end(), code) != list.end(); }

// Ideographs and kana that look like Latin letters, per code page.
constexpr std::array kJisPatterns{496, 1135, 1665, 2312, 1360, 2838, 1531, 2156, 3127,
                                  7051, 7074, 7075, 7012, 7013, 6683, 6684, 6685, 6686};
constexpr std::array kGbPatterns{2948, 850, 2397, 2759, 2475, 2811, 2458, 565, 1641, 1869, 6787, 6788, 6789, 6790};
constexpr std::array kKscPatterns{4026, 5598, 4507, 4326};
constexpr std::array kBig5Patterns{22, 54, 24, 40, 41, 33, 18, 3, 7, 275, 19365, 19366, 19369, 19370};

// Look-alikes that lean to whichever side their neighbours are on.
constexpr std::array kJisNeutral{1135, 1531, 2156, 3127, 464, 1328};
constexpr std::array kGbNeutral{850, 2458, 565, 1641, 28, 1869};
constexpr std::array kKscNeutral{4215, 6306, 7375, 6475, 6748, 5273};
constexpr std::array kBig5Neutral{54, 18, 3, 7, 181, 275};

// Full stop, comma and dot of the code page.
constexpr std::array kJisStops{6632, 6633, 6634};
constexpr std::array kGbStops{6766, 6963, 6965};
constexpr std::array kBig5Stops{19315, 19313, 19327};

std::span<const int> neutralCodes(int language)
{
    switch (language) {
    case DUDO_CODEPAGE_JIS: return kJisNeutral;
    case DUDO_CODEPAGE_GB: return kGbNeutral;
    case DUDO_CODEPAGE_KSC: return kKscNeutral;
    default: return kBig5Neutral;
    }
}

std::span<const int> stopCodes(int language)
{
    switch (language) {
    case DUDO_CODEPAGE_JIS: return kJisStops;
    case DUDO_CODEPAGE_GB: return kGbStops;
    default: return kBig5Stops;
    }
}

int16_t cut16(int v) { return static_cast<int16_t>(v); }

// Column coverage of [from, to] pieces over 0..width-1: 1 when a column
// between first and last covered one (or, with `anywhere`, any column of the
// width) stays uncovered. Works on the pieces, so no column array is needed
// however wide the character claims to be.
// A stroke at least this many times as tall as it is wide (the per-part
// reading of an upright group leaves such strokes out too).
constexpr int kStrokeSlenderness = 3;

// Upright characters set side by side stand on one line at one height. A
// slender stroke that spans every other tall part's rows and is taller than
// each is the stem of a character that holds them (a Korean vowel beside its
// consonant: 니, 비, 해), not one of a group: a 1 is as tall as the digit
// beside it or overreached by its round ends.
bool stemOutreachesTheRest(const std::vector<const seg_component*>& tall)
{
    for (const seg_component* s : tall) {
        if (s->y2 - s->y1 + 1 < kStrokeSlenderness * (s->x2 - s->x1 + 1))
            continue;
        const bool outreaches = std::all_of(tall.begin(), tall.end(), [s](const seg_component* q) {
            return q == s || (s->y1 <= q->y1 && s->y2 >= q->y2 && s->y2 - s->y1 > q->y2 - q->y1);
        });
        if (outreaches)
            return true;
    }
    return false;
}

int uncoveredColumn(std::vector<std::pair<int, int>> pieces, int width, bool anywhere)
{
    if (width <= 0)
        return 0;
    std::vector<std::pair<int, int>> kept;
    for (auto [a, b] : pieces) {
        a = std::max(a, 0);
        b = std::min(b, width - 1);
        if (a <= b)
            kept.emplace_back(a, b);
    }
    if (kept.empty())
        return anywhere ? 1 : 0;
    std::sort(kept.begin(), kept.end());
    if (anywhere && kept.front().first > 0)
        return 1;
    int reach = kept.front().second;
    for (const auto& [a, b] : kept) {
        if (a > reach + 1)
            return 1;
        reach = std::max(reach, b);
    }
    return anywhere && reach < width - 1 ? 1 : 0;
}

void setClasses(int n, std::vector<int16_t>& S, std::vector<int16_t>& P)
{
    determine_Chinese_English_probability(n, S.data(), P.data());
}

// The Latin engine's confidence in the strong spots of a horizontal line.
// Returns false when the result buffer cannot be had.
bool confirmStrongSpots(PAGEINFO* page, int n, std::vector<Item>& items, std::vector<int16_t>& S)
{
    auto* results = static_cast<OCR_CHAR*>(OCR_malloc(2 * static_cast<int>(sizeof(OCR_CHAR))));
    if (!results)
        return false;
    for (int i = 1; i <= n; ++i) {
        if (S[i] <= 29)
            continue;
        int low = 30;
        int j = i;
        for (; j > 0 && S[j] > 3 && items[j].type != 2; --j)
            low = std::min<int>(low, S[j]);
        const int start = j + 1;
        for (j = i; j <= n && S[j] > 3 && items[j].type != 2; ++j)
            low = std::min<int>(low, S[j]);
        const int end = j - 1;
        if (end - start + 1 < 2 || low >= 30)
            continue;
        OCR_COORDINATE region = items[i].box;
        for (int k = start; k <= end; ++k)
            find_rectangle_boundary(&region, &items[k].box);
        int count = 0, status = 0;
        RecogEngOneRegion(page, &region, &count, &results, &status, 0);
        if (count > 0 && status == 1 && results) {
            const std::span<const OCR_CHAR> read(results, static_cast<size_t>(count));
            for (int k = start; k <= end; ++k) {
                int best = -1;
                for (const OCR_CHAR& r : read) {
                    if (r.ori_coord.left > items[k].box.right)
                        break;
                    if (r.ori_coord.right >= items[k].box.left)
                        best = std::max<int>(best, r.cMark);
                }
                if (best >= 32)
                    S[k] = std::max<int16_t>(S[k], 25);
                else if (best >= 16)
                    S[k] = std::max<int16_t>(S[k], 20);
            }
        }
        i = end;
    }
    OCR_free(results);
    return true;
}

void decide(OCR_LINE* line, PAGEINFO* page, int typical, int spread, const AVG_PARA* para)
{
    const int language = nDudoLanguage;
    const int n = get_character_number_per_line(line);
    std::vector<int16_t> S(static_cast<size_t>(n) + 8), W(S.size()), P(S.size());
    std::vector<Item> items(S.size());
    const bool vertical = line->nDirection == OCR_DIR_VERTICAL;
    const bool horizontal = line->nDirection == OCR_DIR_HORIZONTAL;

    // 1. English line.
    const int dataType = recheck::dataType(line->attri);
    bool english = false;
    if (dataType >= 1 && dataType < 8) {
        english = true;
        for (int i = 1; i <= n; ++i) {
            S[i] = cut16(S[i] + 50);
            W[i] = cut16(W[i] + 20);
        }
    } else {
        english = calculate_english_line_probability(line) > 75;
    }

    // 2, 3. Base scores from the code and the confidence.
    int i = 1;
    for (OCR_CHAR* c = line->lpChar; c && i <= n; c = c->lpNext, ++i) {
        const int code = c->Code[0];
        const int t = c->nType;
        Item& it = items[static_cast<size_t>(i)];
        it.ch = c;
        it.code = code;
        it.error = c->Distance[0];
        it.box = c->ori_coord;
        it.type = t;
        it.split = get_attribute(OCR_ATTR_SPLIT, c->attri, nullptr) == 1;
        it.suspect = recheck::suspect(c);
        it.confirm = c->cMark;
        int dS = 0, dW = 0;
        if (t == OCR_CHAR_TYPE_TAB) {
            dS = 50;
            dW = 10;
        } else if (t == 2 || t == 3) {
            int v = 10;
            if (code < kBlank)
                v = code == kQuote ? (english ? -20 : -30) : 40;
            else if (among(code, stopCodes(language)))
                v = 15;
            dS = v;
            dW = v / 5;
        } else {
            if (code < kBlank) {
                const int v = t == 0 ? 50 : t == 1 ? (code == kStar ? 0 : 40) : 40;
                dS = v;
                dW = v / 5;
            } else {
                bool pattern = MayBeAEnglishPattern(code, static_cast<unsigned char>(language)) == 1;
                for (int k = 1; !pattern && k < recheck::candidateCount(c); ++k)
                    pattern = c->Code[k] < kBlank && c->Code[k] != kStar;
                it.pattern = pattern;
                if (pattern) {
                    const int v = english ? 30 : 20;
                    dS = v;
                    dW = v / 5;
                } else if (!english) {
                    dW = -4;
                }
            }
            const bool latin = code < kBlank;
            if (c->cMark == 32) {
                dS += latin ? 20 : -20;
                dW += latin ? 5 : -5;
            } else if (c->cMark == 24) {
                dS += latin ? 10 : -10;
                dW += latin ? 3 : -3;
            }
        }
        if (vertical && code < kBlank && c->rotated == 0 && c->cMark == 32) {
            dS -= 70;
            dW -= 10;
        }
        S[i] = cut16(S[i] + dS);
        W[i] = cut16(W[i] + dW);
    }

    // 4, 5. Error threshold and the high-error flag.
    const int level = line->error_level;
    int threshold = typical + spread < level ? (2 * level + typical) / 3 + spread : typical + spread;
    if (english)
        threshold = 3 * threshold / 4;
    for (i = 1; i <= n; ++i) {
        Item& it = items[static_cast<size_t>(i)];
        it.highError = it.type == OCR_CHAR_TYPE_IDEOGRAPH && it.error > threshold && S[i] <= 24;
    }

    // 6. Ideographs by their suspect mark.
    for (i = 1; i <= n; ++i) {
        const Item& it = items[static_cast<size_t>(i)];
        if (it.type != OCR_CHAR_TYPE_IDEOGRAPH)
            continue;
        int d = (it.suspect ? 6 : -6) + (english ? 10 : 0);
        if (!it.highError)
            d >>= 1;
        S[i] = cut16(S[i] + d);
        W[i] = cut16(W[i] + d);
    }

    // 7. Narrow ideographs against the sub-block's average size.
    if (para && para->width_conf >= 0 && para->height_conf >= 0) {
        const int size = horizontal ? para->avg_height : para->avg_width;
        const int r = para->avg_height > 0 ? 10 * para->avg_width / para->avg_height : 10;
        for (i = 1; i <= n; ++i) {
            const Item& it = items[static_cast<size_t>(i)];
            if (it.type != OCR_CHAR_TYPE_IDEOGRAPH)
                continue;
            const int dim = horizontal ? it.ch->nHeight : it.ch->nWidth;
            const int other = horizontal ? it.ch->nWidth : it.ch->nHeight;
            if (dim >= 8 * size / 10)
                continue;
            const long q = dim > 0 ? 100L * other / dim : r;
            int v = 20;
            if (q > 12L * r)
                v = 40;
            if (q > 14L * r)
                v += 10;
            if (!english)
                v >>= 1;
            S[i] = cut16(S[i] + v);
            W[i] = cut16(W[i] + v);
        }
    }

    // 8. Characters merged from pieces, by their share of single-byte pieces.
    for (i = 1; i <= n; ++i) {
        const uint8_t counts = items[static_cast<size_t>(i)].ch->part_count;
        const int m = counts & 0x0F;
        if (m == 0)
            continue;
        const int h = static_cast<int8_t>(counts) >> 4;
        const int p = 10 * h / m;
        int v = p <= 2 ? 0 : p <= 5 ? 15 : p <= 8 ? 30 : 45;
        if (!english)
            v >>= 1;
        S[i] = cut16(S[i] + v);
        W[i] = cut16(W[i] + v);
    }

    // 9. The Latin engine's word on the strong spots.
    if (horizontal && !confirmStrongSpots(page, n, items, S))
        throw std::bad_alloc();

    // 10. Spaces between text take the average of their two sides.
    for (i = 2; i <= n;) {
        if (items[static_cast<size_t>(i)].code != kBlank) {
            ++i;
            continue;
        }
        int j = i;
        while (j <= n && items[static_cast<size_t>(j)].code == kBlank)
            ++j;
        if (j < n)
            for (int k = i; k < j; ++k) {
                S[k] = cut16((S[i - 1] + S[j]) / 2);
                W[k] = cut16((W[i - 1] + W[j]) / 2);
            }
        i = j;
    }

    // 11, 12. Guards and classes.
    W[0] = cut16(W[2] / 2);
    W[n + 1] = cut16(W[n - 1 >= 0 ? n - 1 : 0] / 2);
    setClasses(n, S, P);
    P[0] = P[n + 1] = 1;

    // 13. Between English neighbours.
    for (i = 1; i <= n; ++i) {
        const Item& it = items[static_cast<size_t>(i)];
        if (P[i - 1] != 4 || P[i + 1] != 4)
            continue;
        if (P[i] == 3 || (it.highError && multi_parts_hor(it.ch) == 1) || (P[i] > 0 && it.split)) {
            S[i] = 25;
            P[i] = 4;
        }
    }
    // 14. Between Chinese neighbours.
    for (i = 1; i <= n; ++i) {
        const Item& it = items[static_cast<size_t>(i)];
        if (P[i] != 4 || P[i - 1] > 1 || P[i + 1] > 1)
            continue;
        if (multi_parts_hor(it.ch) == 1) {
            if (it.code > 0)
                S[i] = 15;
        } else if (S[i] < 45 || it.type == 0) {
            S[i] = 15;
        }
    }
    // 15.
    setClasses(n, S, P);

    // 16. Undecided runs next to English.
    for (i = 1; i <= n;) {
        if (P[i] != 3) {
            ++i;
            continue;
        }
        int j = i;
        while (j <= n && P[j] == 3)
            ++j;
        const int l = i - 1, r = j;
        if (P[l] == 4 || P[r] == 4) {
            const int high = std::max(P[l] >= 3 ? W[l] : 0, P[r] >= 3 ? W[r] : 0);
            const int low = std::min(P[l] <= 1 ? W[l] : 0, P[r] <= 1 ? W[r] : 0);
            for (int k = i; k < j; ++k) {
                const Item& it = items[static_cast<size_t>(k)];
                S[k] = cut16(S[k] + (it.highError && it.split ? high : low));
            }
        }
        i = j;
    }

    // 17. Neutral look-alikes.
    const std::span<const int> neutral = neutralCodes(language);
    for (i = 1; i <= n; ++i)
        if (P[i] <= 3 && among(items[static_cast<size_t>(i)].code, neutral))
            S[i] = cut16(S[i] + (W[i - 1] + W[i + 1]) / 2);

    // 18. Japanese brackets and stops follow the side they open to.
    if (language == DUDO_CODEPAGE_JIS) {
        auto open = [&](int k) {
            if (k < 1 || k > n)
                return false;
            const Item& it = items[static_cast<size_t>(k)];
            return S[k] >= 26 || it.code < kBlank || it.pattern;
        };
        for (i = 1; i <= n; ++i) {
            const Item& it = items[static_cast<size_t>(i)];
            const bool leftClosed = !open(i - 1), rightClosed = !open(i + 1);
            if (it.code == 6683 || it.code == 6685 || it.code == 6684 || it.code == 6686) {
                const bool closed = (it.code == 6683 || it.code == 6685) ? leftClosed : rightClosed;
                if (closed || it.type == 11)
                    S[i] = 15;
                else
                    S[i] = cut16(S[i] + (W[i - 1] + W[i + 1]) / 4);
            } else if (it.code >= 6632 && it.code <= 6634 && (leftClosed || rightClosed)) {
                S[i] = 15;
            }
        }
    }

    // 19, 20. Final classes; symbols follow their neighbours.
    setClasses(n, S, P);
    S[0] = S[n + 1] = 8888;
    for (i = 1; i <= n; ++i)
        if (items[static_cast<size_t>(i)].type == 2 && (english || (S[i - 1] > 24 && S[i + 1] > 24)))
            P[i] = 4;
    i = 1;
    for (OCR_CHAR* c = line->lpChar; c && i <= n; c = c->lpNext, ++i)
        c->lang_class = static_cast<uint8_t>(P[i]);
}

} // namespace

extern "C" {

int be_chinese_line(OCR_LINE* line)
{
    for (const OCR_CHAR* c = line ? line->lpChar : nullptr; c; c = c->lpNext)
        if (c->nType != OCR_CHAR_TYPE_BLANK && c->nType != kLatinEngineType)
            return 1;
    return 0;
}

int get_character_number_per_line(OCR_LINE* line)
{
    int n = 0;
    for (const OCR_CHAR* c = line ? line->lpChar : nullptr; c; c = c->lpNext)
        ++n;
    return n;
}

int calculate_english_line_probability(OCR_LINE* line)
{
    int all = 0, latin = 0;
    for (const OCR_CHAR* c = line ? line->lpChar : nullptr; c; c = c->lpNext) {
        ++all;
        latin += c->Code[0] < 0;
    }
    return all ? 100 * latin / all : 0;
}

int MayBeAEnglishPattern(long code, unsigned char language)
{
    std::span<const int> list;
    switch (language) {
    case DUDO_CODEPAGE_JIS: list = kJisPatterns; break;
    case DUDO_CODEPAGE_GB: list = kGbPatterns; break;
    case DUDO_CODEPAGE_KSC: list = kKscPatterns; break;
    default: list = kBig5Patterns; break;
    }
    return std::find(list.begin(), list.end(), code) != list.end() ? 1 : 0;
}

int determine_Chinese_English_probability(int n, short* S, short* P)
{
    if (!S || !P)
        return 1;
    for (int i = 1; i <= n; ++i)
        P[i] = S[i] <= 9 ? 0 : S[i] <= 14 ? 1 : S[i] <= 19 ? 2 : S[i] <= 24 ? 3 : 4;
    return 1;
}

int multi_parts_hor(OCR_CHAR* c)
{
    if (!c)
        return 0;
    const int x0 = c->coord.left;
    try {
        std::vector<std::pair<int, int>> pieces;
        for (const seg_component* p = c->lpCpnt; p; p = p->lpNext)
            pieces.emplace_back(p->x1 - x0, p->x2 - x0);
        return uncoveredColumn(std::move(pieces), c->coord.right - x0 + 1, true);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int multi_digit_hor(OCR_CHAR* c)
{
    if (!c)
        return 0;
    const int x0 = c->coord.left;
    const int h = c->coord.bottom - c->coord.top + 1;
    try {
        std::vector<std::pair<int, int>> pieces;
        std::vector<const seg_component*> tall;
        for (const seg_component* p = c->lpCpnt; p; p = p->lpNext)
            if (p->y2 - p->y1 + 1 > 2 * h / 3) {
                pieces.emplace_back(p->x1 - x0, p->x2 - x0);
                tall.push_back(p);
            }
        if (tall.size() > 1 && stemOutreachesTheRest(tall))
            return 0;
        return uncoveredColumn(std::move(pieces), c->coord.right - x0 + 1, false);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int determine_character_attribute(OCR_LINE* line, PAGEINFO* page, OCR_PAGE_IMAGE* /*image*/, int typical,
                                  int spread, AVG_PARA* para)
{
    if (!line)
        return 1;
    if (!be_chinese_line(line)) {
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
            c->lang_class = 4;
        return 1;
    }
    try {
        decide(line, page, typical, spread, para);
    } catch (const std::bad_alloc&) {
        // Without its working arrays the line is left all Chinese, so none of
        // it goes to the Latin engine.
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
            c->lang_class = 0;
    }
    return 1;
}

} // extern "C"
