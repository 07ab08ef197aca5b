#include "libs/glyphon/Kernel/classify/KoreanJamo.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/DatabaseFile.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

uint16_t KSC_COMPONENT_TBL[KSC_SYLLABLES][5];

namespace {

// Jamo indexes used by name.
enum : int {
    kG = 283, kN = 286, kD = 289, kR = 291, kM = 299, kB = 300, kO = 305, kJ = 306, kCh = 308, kK = 309, kT = 310,
    kA = 313, kAe = 314, kYa = 315, kYae = 316, kEo = 317, kE = 318, kYeo = 319, kYe = 320, kO_ = 321, kYo = 325,
    kU = 326, kYu = 330, kEu = 331, kI = 333
};
constexpr int kSeven = -55, kOne = -49, kUnanswered = 64;

// Mean strokes crossed by the middle columns of ㄱ or ㅋ above which the
// consonant has the middle stroke of ㅋ. A ㄱ whose leg slants (sans faces,
// before ㅏ and ㅣ) crosses exactly two strokes in every middle column, its
// bar and its leg; ㅋ crosses its middle stroke too. Chosen on Korean faces
// of no proof: ㄱ up to 2.03, ㅋ from 2.24.
constexpr double kThirdStrokeCross = 2.1;

// A wide, flat horizontal vowel is ㅡ only when its middle half shows no
// stem: ㅗ and ㅜ squeezed under or over a consonant keep a stem of a few
// pixels, which leaves the bar four or more times as wide as it is high, as
// ㅡ is. The stem moves the left end of its rows off the band's left edge
// (ㅡ: under a tenth of the band; ㅗ and ㅜ: 0.3 to 0.6), and the two stems
// of ㅛ and ㅠ are crossed by 1.4 or more runs a row (ㅡ: at most 1.0).
// Chosen on Korean faces of no proof at 9 and 10.5 pt.
constexpr double kStemOffset = 0.25;
constexpr double kOneStemCross = 1.3;

// ㅂ's mean column top lies this share of its height or more below its
// highest (its stems rise above the middle bar); ㅁ's less. Measured
// exactly, ㅂ gives 0.12 to 0.3 of the height and ㅁ mostly under 0.08 on
// Korean faces of no proof at 9 and 10.5 pt; a sixth left two thirds of ㅂ
// below the line in the serif faces.
constexpr double kStemRiseShare = 0.125;

struct TableState {
    bool loaded = false;
    std::string path;
};

TableState& table()
{
    static TableState t;
    return t;
}

OCR_CHAR_IMAGE& kscImage()
{
    static OCR_CHAR_IMAGE image;
    return image;
}

// The page of the character being re-read (the merge of a 7 and a 1 reads the
// merged character again on it).
OCR_PAGE_IMAGE* currentPage = nullptr;

// The byte map holds the last decode, enlarged by this factor: the shape
// measures give their rows and columns in page pixels, the unit of the
// component sizes they are weighed against.
int mapScale = 1;

int toPage(int mapPixels) { return mapPixels / mapScale; }

bool black(int x, int y) { return x >= 0 && x < RECOG_MAP_STRIDE && y >= 0 && y < RECOG_MAP_ROWS && recog_image[RECOG_MAP_STRIDE * y + x] > 0; }

void clearMap() { std::memset(recog_image, 0, RECOG_MAP_BYTES); }

// Mean number of black runs per row of a packed image, rows a..b, all bytes
// of each row.
double crossCount(const uint8_t* bits, int rowBytes, int a, int b, int rows)
{
    a = std::max(a, 0);
    b = std::min(b, rows - 1);
    if (b < a || rowBytes <= 0)
        return 0;
    long runs = 0;
    for (int r = a; r <= b; ++r) {
        int previous = 0;
        for (int i = 0; i < rowBytes; ++i) {
            const int byte = bits[static_cast<long>(r) * rowBytes + i];
            for (int k = 7; k >= 0; --k) {
                const int bit = (byte >> k) & 1;
                runs += bit && !previous;
                previous = bit;
            }
        }
    }
    return static_cast<double>(runs) / (b - a + 1);
}

// Across the image's columns (horizontal strokes), over recog_turn.
double columnCross(const OCR_CHAR_IMAGE& im, int from, int to)
{
    return crossCount(recog_turn, im.col_bytes, from, to, im.coord.right + 1);
}
// Across the image's rows (vertical strokes).
double rowCross(const OCR_CHAR_IMAGE& im)
{
    return crossCount(im.bits, im.row_bytes, im.coord.top, im.coord.bottom, im.coord.bottom + 1);
}

// First black row of column x (row 0 counted as 1; 0 for an empty column),
// in map rows or, with inPage, in page rows.
int columnTop(int x, bool inPage)
{
    for (int y = 0; y < RECOG_MAP_ROWS; ++y)
        if (black(x, y)) {
            const int top = inPage ? toPage(y) : y;
            return top == 0 ? 1 : top;
        }
    return 0;
}

// How far the mean column top lies below the highest one, in page pixels:
// ㅂ's stems rise above its middle bar, ㅁ is flat on top. Measured in the
// byte map's rows and only then brought to page pixels: at text size the
// stems of ㅂ rise two or three page pixels, which truncating every top to
// whole page pixels first wiped out (습 read 슴).
double upperPeakDistance()
{
    long sum = 0;
    int count = 0, smallest = 0;
    for (int x = 0; x < RECOG_MAP_STRIDE; ++x)
        if (const int t = columnTop(x, false)) {
            smallest = count ? std::min(smallest, t) : t;
            sum += t;
            ++count;
        }
    return count ? std::abs(static_cast<double>(sum) / count - smallest) / mapScale : 0;
}

bool isJamo(int e, int last) { return e >= KSC_FIRST_JAMO && e <= last; }

bool imageBit(const OCR_CHAR_IMAGE& im, int x, int y)
{
    return (im.bits[y * im.row_bytes + x / 8] >> (7 - x % 8)) & 1;
}

// A jamo is one stroke figure, and so is the band of a vowel the measures
// take; ink of a neighbouring jamo that reaches into its rectangle (the end
// of a consonant beside a vowel's side stroke) would count as its own stroke
// or peak. Only the largest 8-connected piece of the image is kept.
void keepLargestPiece(OCR_CHAR_IMAGE& im)
{
    const int L = std::max(im.coord.left, 0), R = std::min(im.coord.right, 8 * im.row_bytes - 1);
    const int T = std::max(im.coord.top, 0), B = im.coord.bottom;
    if (R < L || B < T || im.row_bytes < 1 || static_cast<long>(B + 1) * im.row_bytes > OCR_CHAR_IMAGE_BYTES)
        return;
    const int w = R - L + 1, h = B - T + 1;
    std::vector<int> label(static_cast<size_t>(w) * h, 0);
    std::vector<int> sizes{0}, stack;
    for (int y = T; y <= B; ++y)
        for (int x = L; x <= R; ++x) {
            const size_t at = static_cast<size_t>(y - T) * w + (x - L);
            if (label[at] || !imageBit(im, x, y))
                continue;
            const int id = static_cast<int>(sizes.size());
            int size = 0;
            label[at] = id;
            stack.assign(1, static_cast<int>(at));
            while (!stack.empty()) {
                const int p = stack.back();
                stack.pop_back();
                ++size;
                const int px = p % w, py = p / w;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || nx >= w || ny < 0 || ny >= h)
                            continue;
                        const size_t n = static_cast<size_t>(ny) * w + nx;
                        if (!label[n] && imageBit(im, nx + L, ny + T)) {
                            label[n] = id;
                            stack.push_back(static_cast<int>(n));
                        }
                    }
            }
            sizes.push_back(size);
        }
    if (sizes.size() <= 2)
        return;
    const int keep = static_cast<int>(std::max_element(sizes.begin() + 1, sizes.end()) - sizes.begin());
    for (int y = T; y <= B; ++y)
        for (int x = L; x <= R; ++x) {
            const int id = label[static_cast<size_t>(y - T) * w + (x - L)];
            if (id && id != keep)
                im.bits[y * im.row_bytes + x / 8] &= static_cast<uint8_t>(~(0x80u >> (x % 8)));
        }
}

// Decodes a page rectangle into the Part's image, keeps its largest piece of
// ink, transposes and expands it.
int decodeInto(OCR_PAGE_IMAGE* page, int l, int t, int r, int b, int enlarge)
{
    OCR_CHAR_IMAGE& im = kscImage();
    const int d = seg_rectangle_decode(page, l, t, r, b, &im, enlarge);
    if (d != 1)
        return d;
    keepLargestPiece(im);
    mapScale = seg_rectangle_enlargement(l, t, r, b, enlarge);
    transfer_image(&im, recog_turn);
    cut_decode(&im, recog_image);
    return 1;
}

// Does the piece taken for the vowel stand where the layout puts it: beside
// the initial, sharing some of its rows (layouts 1 and 4), or under it,
// sharing some of its columns (2 and 5)? Pieces that are not the syllable's
// jamo (a consonant touching its vowel, a double final in two pieces) can
// fill the count a layout needs; re-reading such a piece as the vowel made a
// syllable of unrelated jamo (없 read 앗: the ㅂ of ㅄ under ㅇ+ㅓ taken for ㅏ).
bool besideOrUnder(int type, const seg_component* initial, const seg_component* vowel)
{
    if (type == 1 || type == 4)
        return vowel->oy1 <= initial->oy2 && vowel->oy2 >= initial->oy1;
    return vowel->ox1 <= initial->ox2 && vowel->ox2 >= initial->ox1;
}

int swapOrInsert(OCR_CHAR* ch, int code)
{
    bool found = false;
    for (int k = 0; k < OCR_MAX_CANDIDATES; ++k)
        if (ch->Code[k] == code) {
            std::swap(ch->Code[k], ch->Code[0]);
            std::swap(ch->Distance[k], ch->Distance[0]);
            found = true;
        }
    if (!found) {
        for (int k = OCR_MAX_CANDIDATES - 1; k > 0; --k) {
            ch->Code[k] = ch->Code[k - 1];
            ch->Distance[k] = ch->Distance[k - 1];
        }
        ch->Code[0] = code;
        ch->nCandidate = std::min(ch->nCandidate + 1, int{OCR_MAX_CANDIDATES});
    }
    return 1;
}

int countComponents(const OCR_CHAR* ch)
{
    int n = 0;
    for (const seg_component* c = ch->lpCpnt; c && n < 1000; c = c->lpNext)
        ++n;
    return n;
}

// Votes: the highest wins; a tie for the top (zero included) gives -1.
int winner(const std::array<int, 5>& votes, int count, bool lastOnTie = false)
{
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (votes[static_cast<size_t>(i)] > votes[static_cast<size_t>(best)] ||
            (lastOnTie && votes[static_cast<size_t>(i)] == votes[static_cast<size_t>(best)]))
            best = i;
    for (int i = 0; i < count; ++i)
        if (i != best && votes[static_cast<size_t>(i)] == votes[static_cast<size_t>(best)])
            return -1;
    return best;
}

} // namespace

extern "C" {

void release_KSC_component_table(void)
{
    table() = TableState{};
}

int Load_KSC_component_table(void)
{
    const std::string path = ocr::featuredb::detail::databasePath(recog_dbs_path, "KSC_CPNT.TBL");
    if (table().loaded && table().path == path)
        return 1;
    table() = TableState{};
    ocr::featuredb::detail::DbFile f(path);
    if (!f.isOpen()) {
        OCR_printf("can open KSC_CPNT.TBL\n");
        return -1;
    }
    // Exactly 2350 rows; each row names its own syllable, a known layout and
    // jamo of the right kind, or the table is refused.
    constexpr int kValues = KSC_SYLLABLES * 5;
    if (f.left() != 2LL * kValues)
        return -1;
    std::array<uint8_t, 2 * kValues> raw{};
    if (!f.bytes(raw.data(), 2 * kValues))
        return -1;
    static uint16_t rows[KSC_SYLLABLES][5];
    for (int r = 0; r < KSC_SYLLABLES; ++r) {
        for (int c = 0; c < 5; ++c) {
            const size_t at = 2 * static_cast<size_t>(r * 5 + c);
            rows[r][c] = static_cast<uint16_t>(raw[at] | (raw[at + 1] << 8));
        }
        const uint16_t* row = rows[r];
        const bool ok = row[0] == KSC_FIRST_SYLLABLE + r && row[1] >= 1 && row[1] <= 9 &&
                        isJamo(row[2], KSC_LAST_CONSONANT) && row[3] > KSC_LAST_CONSONANT && row[3] <= KSC_LAST_JAMO &&
                        (row[4] == 0 || isJamo(row[4], KSC_LAST_CONSONANT));
        if (!ok)
            return -1;
    }
    std::memcpy(KSC_COMPONENT_TBL, rows, sizeof rows);
    table().loaded = true;
    table().path = path;
    return 1;
}

int get_Type_CPNT(int type, const OCR_CHAR* ch, seg_component** initial, seg_component** vowel,
                  seg_component** final)
{
    if (!ch || !initial || !vowel || !final)
        return -2;
    *initial = *vowel = *final = nullptr;
    const auto placed = [&] {
        if (besideOrUnder(type, *initial, *vowel))
            return 1;
        *initial = *vowel = *final = nullptr;
        return -2;
    };
    seg_component* c[3] = {};
    int n = 0;
    for (seg_component* p = ch->lpCpnt; p; p = p->lpNext) {
        if (n == 3)
            return -2;
        c[n++] = p;
    }
    if (type == 1 || type == 2) {
        if (n != 2)
            return -2;
        const int a = type == 1 ? c[0]->ox1 : c[0]->oy2, b = type == 1 ? c[1]->ox1 : c[1]->oy2;
        if (a == b)
            return -2;
        *initial = a < b ? c[0] : c[1];
        *vowel = a < b ? c[1] : c[0];
        return placed();
    }
    if (type == 4 || type == 5) {
        if (n != 3)
            return -2;
        // The final lies below the other two: the first component reaching
        // the lowest bottom. (Counting how often the running lowest bottom
        // rises names it only when the list comes in that order; a vertical
        // line lists a right vowel, whose stem starts highest, before the
        // initial, and the initial was taken for the final: 있 read 씽.)
        int k = 0;
        for (int i = 1; i < 3; ++i)
            if (c[i]->oy2 > c[k]->oy2)
                k = i;
        *final = c[k];
        seg_component* rest[2];
        int m = 0;
        for (int i = 0; i < 3; ++i)
            if (i != k)
                rest[m++] = c[i];
        const int a = type == 4 ? rest[0]->ox1 : rest[0]->oy2, b = type == 4 ? rest[1]->ox1 : rest[1]->oy2;
        *initial = a < b ? rest[0] : rest[1];
        *vowel = a < b ? rest[1] : rest[0];
        return placed();
    }
    return -2;
}

int recognize_ksc_component(OCR_PAGE_IMAGE* page, const seg_component* component, int method)
{
    if (!page || !component || component->oy2 - component->oy1 < 8 || component->ox2 - component->ox1 < 8)
        return -2;
    const auto reader = recog_engines()->Recognize_kana_by_greedy_method;
    seg_component copy = *component;
    copy.lpNext = copy.lpNext2 = nullptr;
    OCR_CHAR scratch{};
    scratch.ori_coord = OCR_COORDINATE{component->ox1, component->oy1, component->ox2, component->oy2};
    scratch.coord = OCR_COORDINATE{component->x1, component->y1, component->x2, component->y2};
    scratch.lpCpnt = &copy;
    const int d = decodeInto(page, component->ox1, component->oy1, component->ox2, component->oy2, 1);
    if (d != 1)
        return d;
    if (!reader)
        return -2;
    reader(&kscImage(), &scratch, 16, method);
    return scratch.Code[0];
}

int get_right_peak_number(const seg_component* component)
{
    if (!component)
        return 0;
    std::array<int, RECOG_MAP_ROWS> R{};
    const double half = 0.5 * (component->ox2 - component->ox1);
    for (int y = 0; y < RECOG_MAP_ROWS; ++y) {
        for (int x = RECOG_MAP_STRIDE - 1; x >= 0; --x)
            if (black(x, y)) {
                R[static_cast<size_t>(y)] = x;
                break;
            }
        if (toPage(R[static_cast<size_t>(y)]) < half)
            R[static_cast<size_t>(y)] = 0;
    }
    for (int y = 0; y < RECOG_MAP_ROWS;) {
        if (R[static_cast<size_t>(y)] > 0) {
            int k = y + 1;
            if (k < RECOG_MAP_ROWS)
                R[static_cast<size_t>(k++)] = 0;
            while (k < RECOG_MAP_ROWS && R[static_cast<size_t>(k)] != 0)
                R[static_cast<size_t>(k++)] = 0;
            y = k + 1;
        } else {
            ++y;
        }
    }
    return static_cast<int>(std::count_if(R.begin(), R.end(), [](int v) { return v != 0; }));
}

int get_upper_peak_distance(void)
{
    return static_cast<int>(std::lround(upperPeakDistance()));
}

int get_upper_peak_distance_of_V(void)
{
    int lo = 0, hi = 0;
    bool any = false;
    for (int x = 0; x < RECOG_MAP_STRIDE; ++x)
        if (const int t = columnTop(x, true)) {
            lo = any ? std::min(lo, t) : t;
            hi = any ? std::max(hi, t) : t;
            any = true;
        }
    return any ? hi - lo : 0;
}

int get_direction_of_V1(void)
{
    int p = -1, q = -1, lo = 0, hi = 0;
    for (int x = 0; x < RECOG_MAP_STRIDE; ++x)
        if (const int t = columnTop(x, false)) {
            if (p < 0 || t < lo) {
                lo = t;
                p = x;
            }
            if (q < 0 || t > hi) {
                hi = t;
                q = x;
            }
        }
    if (p < 0 || q == p)
        return 1;
    return q > p ? 2 : 0;
}

int get_left_peak_distance_of_C(const seg_component* component)
{
    if (!component)
        return 0;
    const int width = component->ox2 - component->ox1;
    int lo = 0, hi = 0;
    bool any = false;
    for (int y = 0; y < RECOG_MAP_ROWS; ++y)
        for (int x = 0; x < RECOG_MAP_STRIDE; ++x)
            if (black(x, y)) {
                int e = toPage(x) == 0 ? 1 : toPage(x);
                if (e > width)
                    e = 1;
                lo = any ? std::min(lo, e) : e;
                hi = any ? std::max(hi, e) : e;
                any = true;
                break;
            }
    return any ? hi - lo : 0;
}

int recognize_KSC_consonant(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int I, const seg_component* component, int mode)
{
    if (!page || !ch || !component)
        return -2;
    const int d0 = decodeInto(page, component->ox1, component->oy1, component->ox2, component->oy2, ch->nType == 1);
    if (d0 != 1)
        return d0;
    const int e = recognize_ksc_component(page, component, 4);
    const OCR_CHAR_IMAGE& im = kscImage();
    const int L = im.coord.left, R = im.coord.right;
    auto orI = [&](int last) { return isJamo(e, last) ? e : I; };
    if (I == kN || I == kD || I == kR || I == kT) {
        const double h = columnCross(im, L, R), v = rowCross(im);
        const int p = get_right_peak_number(component);
        if (v > 1.5)
            return I;
        int D = 0;
        if (h > 1.0 && h < 1.5 && p == 1)
            D = kN;
        else if (h > 1.5 && h < 2.0 && p == 2)
            D = kD;
        else if (h > 2.5 && h < 3.0 && p == 2)
            D = kR;
        else if (h > 2.5 && h < 3.0 && p == 3)
            D = kT;
        if (mode == 0)
            return e == D ? e : I;
        const int group[4] = {kN, kD, kR, kT};
        std::array<int, 5> votes{};
        for (int i = 0; i < 4; ++i)
            votes[static_cast<size_t>(i)] = (D == group[i]) + (e == group[i]);
        const int w = winner(votes, 4);
        return w < 0 ? orI(KSC_LAST_JAMO) : group[w];
    }
    if (I == kG || I == kK) {
        const int w = R - L;
        const double h = columnCross(im, static_cast<int>(L + 0.2 * w), static_cast<int>(R - 0.2 * w));
        const double v = rowCross(im);
        int D = 0;
        if (h >= kThirdStrokeCross && v < 1.3)
            D = kK;
        else if (h > 1.3 && h < kThirdStrokeCross && v < 1.3)
            D = kG;
        if (mode == 0)
            return e == D ? e : I;
        const int k = (h >= kThirdStrokeCross) + (v < 1.3) + (e == kK);
        const int g = (h > 1.3 && h < kThirdStrokeCross) + (v < 1.3) + (e == kG);
        if (k == g) {
            if (e == kSeven)
                I = kG;
            return isJamo(e, 331) ? e : I;
        }
        return k > g ? kK : kG;
    }
    if (I == kM || I == kB) {
        const double d = upperPeakDistance();
        const int H = component->oy2 - component->oy1;
        const double step = kStemRiseShare * H, half = H / 2.0;
        int D = 0;
        if (step <= d && d <= half)
            D = kB;
        if (d <= step && d <= half)
            D = kM;
        if (mode == 0)
            return e == D ? e : I;
        // The template's ㅇ or ㄹ stands: both are flat on top as ㅁ is, and
        // the shape votes would make ㅁ of them (들 read 듬 kept its ㅁ).
        if (e == kO || e == kR)
            return e;
        const int b = (step <= d) + (d <= half) + (e == kB);
        const int m = (d <= step) + (d <= half) + (e == kM);
        if (b == m)
            return isJamo(e, 331) ? e : I;
        return b > m ? kB : kM;
    }
    return isJamo(e, 331) ? e : I;
}

int recognize_KSC_vowel(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int V, const seg_component* component, int mode)
{
    if (!page || !ch || !component)
        return -2;
    const int d0 = decodeInto(page, component->ox1, component->oy1, component->ox2, component->oy2, ch->nType == 1);
    if (d0 != 1)
        return d0;
    const int e = recognize_ksc_component(page, component, 4);
    const OCR_CHAR_IMAGE& im = kscImage();
    if (V == kAe || V == kYae) {
        const double h = columnCross(im, im.coord.left, im.coord.right);
        const int D = h >= 1.5 ? kYae : h < 1.25 ? kAe : 0;
        if (mode == 0)
            return e == D ? e : V;
        const int yae = (h >= 1.5) + (e == kYae), ae = (h < 1.25) + (e == kAe);
        if (yae == ae)
            return isJamo(e, 331) ? e : V;
        return yae > ae ? kYae : kAe;
    }
    if (V == kA || V == kYa || V == kEo || V == kYeo || V == kI) {
        clearMap();
        const int H = component->oy2 - component->oy1;
        const int top = static_cast<int>(component->oy1 + 0.2 * H), bottom = static_cast<int>(component->oy2 - 0.2 * H);
        if (const int d = decodeInto(page, component->ox1, top, component->ox2, bottom, ch->nType == 1); d != 1)
            return d;
        const double h = columnCross(kscImage(), kscImage().coord.left, kscImage().coord.right);
        const int u = get_upper_peak_distance_of_V(), s = get_direction_of_V1();
        const int width = component->ox2 - component->ox1;
        const int r = width ? H / width : 0;
        const int B = bottom - top;
        if (mode == 0) {
            int D = 0;
            if (r > 3)
                D = kI;
            if (u < 0.15 * B || s == 1)
                D = kI;
            if (h < 1.3 && s == 2)
                D = kA;
            else if (h < 1.3 && s == 0)
                D = kEo;
            if (h > 1.3 && s == 2)
                D = kYa;
            else if (h > 1.3 && s == 0)
                D = kYeo;
            return e == D ? e : V;
        }
        const int group[5] = {kA, kYa, kEo, kYeo, kI};
        std::array<int, 5> votes{};
        for (int i = 0; i < 5; ++i)
            votes[static_cast<size_t>(i)] += e == group[i];
        // The columns beside a ㅑ or ㅕ stem cross its two short strokes (h
        // from 1.6); a ㅣ's cross only itself (h 1.0). Where two strokes are
        // crossed, the stem's narrowness and flat top are no votes for ㅣ:
        // small ㅑ and ㅕ have short strokes and are as narrow (야 read 이).
        const bool twoStrokes = h > 1.6;
        votes[4] += r > 3 && !twoStrokes;
        votes[4] += (u < 0.15 * B || s == 1) && !twoStrokes;
        if (h < 1.4)
            votes[s == 2 ? 0 : 2] += s == 2 || s == 0;
        if (h > 1.6)
            votes[s == 2 ? 1 : 3] += s == 2 || s == 0;
        const int w = winner(votes, 5, true);
        if (w < 0)
            return e != kUnanswered && e >= 313 && e <= KSC_LAST_JAMO ? e : V;
        return group[w];
    }
    if (V == kO_ || V == kYo || V == kU || V == kYu || V == kEu) {
        clearMap();
        const int W = component->ox2 - component->ox1;
        const int left = static_cast<int>(component->ox1 + 0.25 * W), right = static_cast<int>(component->ox2 - 0.25 * W);
        if (const int d = decodeInto(page, left, component->oy1, right, component->oy2, ch->nType == 1); d != 1)
            return d;
        const double v = rowCross(kscImage());
        int d = get_left_peak_distance_of_C(component);
        if (d > 4 * W / 5)
            d = 0;
        const int B = right - left;
        const int height = component->oy2 - component->oy1;
        int r = height ? W / height : 0;
        const bool noStem = d < kStemOffset * B && v <= kOneStemCross;
        if (mode == 0) {
            const int D = ((r >= 4 && noStem) || (v <= 1.0 && d < 0.15 * B)) ? kEu : 0;
            return e == D ? e : V;
        }
        if (component->y2 - component->y1 != 0)
            r = (component->x2 - component->x1) / (component->y2 - component->y1);
        if (r > 3 && noStem)
            return kEu;
        if (v <= 1.0 && d < 0.15 * B)
            return kEu;
        if (r == 3 && v <= 1.3 && d <= left + B / 3 && d <= right - B / 3)
            return e == kO_ || e == kYo ? kO_ : V;
        return e != kUnanswered ? e : V;
    }
    return e != kUnanswered ? e : V;
}

int process_korean_similar_to_kanji(OCR_CHAR* ch)
{
    if (!ch || ch->Code[0] != 4709 || !ch->lpNext)
        return -2;
    if (ch->lpNext->Code[0] <= KSC_LAST_SYLLABLE) {
        std::swap(ch->Code[0], ch->Code[1]);
        std::swap(ch->Distance[0], ch->Distance[1]);
    }
    return 1;
}

int process_useless_to_similar_korean(OCR_CHAR* ch)
{
    if (!ch)
        return -2;
    switch (ch->Code[0]) {
    case 1870:
        ch->Code[0] = 1843;
        return 1;
    case 3463:
        ch->Code[0] = 1917;
        return 1;
    case 1514:
        if (!(ch->lpNext && (ch->lpNext->Code[0] == 1411 || ch->lpNext->Code[0] == 2958)))
            ch->Code[0] = 3534;
        return 1;
    default:
        return -2;
    }
}

int Is_Fuzzy_Character(OCR_CHAR* ch)
{
    if (!ch)
        return 1;
    const int c = ch->Code[0];
    if (c == 2854 || c == 2855 || c == 1905 || c == 2985 || c == 3200 || c == 3217 || c == 3224) {
        set_attribute(KSC_FUZZY_ATTRIBUTE, ch->attri, 1);
        return 1;
    }
    OCR_CHAR* next = ch->lpNext;
    if (c == kSeven && next && next->nWidth > 0 && next->nHeight / next->nWidth >= 3 &&
        ch->nHeight < 0.8 * next->nHeight && next->Code[0] == kOne && recog_merge_with_next()) {
        // Joining a character with its successor belongs to character cutting.
        recog_merge_with_next()(ch, 1, 119);
        if (currentPage)
            recognize_one_character(currentPage, ch, 0);
    }
    return 1;
}

int Recheck_fuzzy_korean(OCR_CHAR* ch)
{
    if (!ch)
        return 1;
    const int c = ch->Code[0];
    if (c != 3014 && c != 3224 && c != 2985 && c != 3200)
        return 1;
    const OCR_COORDINATE& k = ch->ori_coord;
    bool dot = false;
    for (const seg_component* p = ch->lpCpnt; p && !dot; p = p->lpNext)
        dot = p->ox2 <= k.left + 0.5 * (k.right - k.left) && p->oy2 <= k.top + 0.5 * (k.bottom - k.top);
    const bool je = c == 3014 || c == 3224;
    ch->Code[0] = je ? (dot ? 3224 : 3014) : (dot ? 3200 : 2985);
    return 1;
}

int RemoveKscComponentInCandidate(OCR_CHAR* ch)
{
    if (!ch)
        return -2;
    for (int k = 0; k < OCR_MAX_CANDIDATES; ++k)
        if (ch->Code[k] >= KSC_FIRST_JAMO && ch->Code[k] <= KSC_LAST_JAMO)
            ch->Code[k] = k == 0 ? -64 : 0;
    return 1;
}

int recognize_ksc_similar_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int mode)
{
    if (!page || !ch)
        return -2;
    currentPage = page;
    Is_Fuzzy_Character(ch);
    currentPage = nullptr;
    const int first = ch->Code[0];
    if (first >= 3761)
        return process_korean_similar_to_kanji(ch) == 1 ? 1 : -2;
    if (first < KSC_FIRST_SYLLABLE)
        return -2;
    if (process_useless_to_similar_korean(ch) == 1)
        return 1;
    int fuzzy = 0;
    if (mode == 1 && (get_attribute(KSC_FUZZY_ATTRIBUTE, ch->attri, &fuzzy) != 1 || !fuzzy))
        return -2;
    if (Load_KSC_component_table() != 1 || first > KSC_LAST_SYLLABLE)
        return -2;
    const uint16_t* row = KSC_COMPONENT_TBL[first - KSC_FIRST_SYLLABLE];
    const int t = row[1];
    int I = row[2], V = row[3], F = row[4];
    clearMap();
    if (!ch->lpCpnt)
        return -2;
    const int n = countComponents(ch);
    seg_component *ci = nullptr, *cv = nullptr, *cf = nullptr;
    auto repairCh = [&](bool applies, int withE, int other) {
        if (applies && n == ((V == kE || V == kYe) ? withE : other))
            I = kJ;
    };
    if (get_Type_CPNT(t, ch, &ci, &cv, &cf) != 1) {
        if (I != kCh)
            return -2;
        repairCh(t == 1 || t == 2, 3, 2);
    } else {
        if (ci) {
            if (I == kCh) {
                repairCh(t == 1 || t == 2, 3, 2);
                repairCh(t == 4, 4, 3);
            } else {
                I = recognize_KSC_consonant(page, ch, I, ci, mode);
            }
        }
        if (cv)
            V = recognize_KSC_vowel(page, ch, V, cv, mode);
        if (cf)
            F = recognize_KSC_consonant(page, ch, F, cf, mode);
    }
    int S = 0;
    for (int r = 0; r < KSC_SYLLABLES; ++r)
        if (KSC_COMPONENT_TBL[r][2] == I && KSC_COMPONENT_TBL[r][3] == V && KSC_COMPONENT_TBL[r][4] == F)
            S = KSC_COMPONENT_TBL[r][0];
    if (!S) {
        Recheck_fuzzy_korean(ch);
        return -2;
    }
    swapOrInsert(ch, S);
    Recheck_fuzzy_korean(ch);
    return 1;
}

} // extern "C"
