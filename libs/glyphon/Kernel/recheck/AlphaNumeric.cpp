// Letters against digits by the line's context, Latin re-reads of
// characters that look Latin or stand between Latin ones, and punctuation by
// its vertical position against its neighbours.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace {

constexpr int kSymbolType = 2;
// Stands for "no Latin reading" where an engine is absent. 64 is not in ColumnEng, so the column
// pass drops it like any other unusable answer.
constexpr int kNoLatin = 64;

// Builds a table indexed by byte: characters not listed stay 0, and a character listed in two
// classes takes the value of the later one.
template <class T, size_t N>
constexpr std::array<T, N> classTable(std::initializer_list<std::pair<std::string_view, int>> classes)
{
    std::array<T, N> t{};
    for (const auto& [chars, value] : classes)
        for (char c : chars)
            t[static_cast<unsigned char>(c)] = static_cast<T>(value);
    return t;
}

// I, O, Q, S, Z, g, i, l, o, q, s and z are left out because they resemble digits; the context
// tables score them separately or leave them at 0.
constexpr std::string_view kLetters = "ABCDEFGHJKLMNPRTUVWXYabcdefhjkmnprtuvwxy";

// Digit-likeness of a character.
constexpr auto NumLike = classTable<int, 127>(
    {{"IOSZgiloqsz", 1}, {"!\"#&':;?{}", 2}, {"*+,-./0125<=>", 3}, {"$%()346789[\\]|", 4}});
// Context score of a neighbour on an ordinary line (byte 0: no single-byte character).
constexpr auto ENTeng = [] {
    auto t = classTable<int, 127>({{"34678", -4}, {"$%259\\", -2}, {"QSZgiqsz", 2}, {kLetters, 4}});
    // Entry 0 is what an ideograph maps to, so such neighbours lean slightly towards a digit.
    t[0] = -1;
    return t;
}();
// The same on a numeric line.
constexpr auto ENTnum = [] {
    auto t = classTable<int, 127>(
        {{"$%0123456789IO\\lo|", -4}, {",.Zgqsz", -3}, {"()QS[]{}", -2}, {"i", 2}, {kLetters, 4}});
    t[0] = -2;
    return t;
}();
// Narrow column-like characters.
constexpr auto ColumnEng = classTable<uint8_t, 128>({{"!()1:;I[]fijlrt{|}", 1}});

template <size_t N>
int at(const std::array<int, N>& table, int byte)
{
    // The 127-entry tables end at byte 126, so 127 and 128 score 0 here instead of being read past
    // the end.
    return byte >= 0 && byte < static_cast<int>(N) ? table[static_cast<size_t>(byte)] : 0;
}

// The byte of a single-byte first code (1..127), else 0.
int byteOf(const OCR_CHAR* c)
{
    // Single-byte characters are stored negated: 'A' (65) is code -65. A null character, an
    // ideograph and a code below -127 all give 0, which callers take as "not single-byte".
    const int code = c ? c->Code[0] : 0;
    return code <= -1 && code >= -127 ? -code : 0;
}

int countChars(const OCR_CHAR* c)
{
    int n = 0;
    for (; c; c = c->lpNext)
        ++n;
    return n;
}

// Whole percent, rounded down: 2 of 3 gives 66. An empty line or sub-block gives 0 rather than a
// division by zero.
int englishShare(int latin, int all) { return all > 0 ? 100 * latin / all : 0; }

int calculate_line_english_percentage(const OCR_CHAR* first)
{
    int latin = 0, all = 0;
    // Every negative code counts as Latin here, the punctuation classes above -32 included, so
    // this is broader than the < -32 test used further down.
    for (const OCR_CHAR* c = first; c; c = c->lpNext, ++all)
        latin += c->Code[0] < 0;
    return englishShare(latin, all);
}

int calculate_subblock_english_percentage(const OCR_SUBBLOCK* s)
{
    int latin = 0, all = 0;
    for (const OCR_LINE* l = s->lpLine; l; l = l->lpNext)
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext, ++all)
            latin += c->Code[0] < 0;
    return englishShare(latin, all);
}

// A zeroed array from the kernel's memory, released on scope exit.
template <class T>
struct KernelArray {
    T* data;
    // data is null when the allocation fails, so users test it before the first access.
    explicit KernelArray(int count) : data(static_cast<T*>(OCR_malloc(count * static_cast<int>(sizeof(T))))) {}
    ~KernelArray() { OCR_free(data); }
    // A copy would release the same memory twice.
    KernelArray(const KernelArray&) = delete;
    KernelArray& operator=(const KernelArray&) = delete;
};

// C, P, S, V, W, X and Z look alike in both cases, so a lone re-read cannot tell the case and the
// capital is taken: -'s' (-115) becomes -'S' (-83). Other codes come back unchanged.
int correct_code(int code)
{
    if (code >= 0 || code < -127)
        return code;
    const int b = -code;
    const int upper = b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b;
    return std::string_view("CPSVWXZ").find(static_cast<char>(upper)) != std::string_view::npos ? -upper : code;
}

int englishByExperts(OCR_PAGE_IMAGE* image, OCR_CHAR* c, int vertical, int mode)
{
    const auto experts = recog_engines()->recognize_english_by_experts;
    return experts ? experts(image, c, vertical, mode, 1) : kNoLatin;
}

void process_all_English(OCR_CHAR* first, int direction, int percentage, OCR_PAGE_IMAGE* image)
{
    const bool vertical = direction == OCR_DIR_VERTICAL;
    // Either the whole sub-block or this line alone can make the line count as English, which lets
    // characters without a Latin candidate be re-read too.
    const bool english = percentage > 74 || calculate_line_english_percentage(first) > 79;
    const int n = countChars(first);
    if (n < 2)
        return;
    if (vertical) {
        const OCR_CHAR* prev = nullptr;
        for (OCR_CHAR* c = first; c; prev = c, c = c->lpNext) {
            const OCR_CHAR* next = c->lpNext;
            const int b = byteOf(c);
            // In a vertical line, a flat stroke read as one of l1I!:; is a mark lying on its side.
            // Its height must be under a quarter of its width (40 wide, at most 9 high), and both
            // neighbours must exist and be neither Latin nor -32.
            if (!prev || !next || 4 * (c->coord.bottom - c->coord.top) >= c->coord.right - c->coord.left ||
                prev->Code[0] <= -32 || next->Code[0] <= -32 || b == 0 ||
                std::string_view("l1I!:;").find(static_cast<char>(b)) == std::string_view::npos)
                continue;
            // Saved before the list is overwritten. As the last candidate it still lets the flag
            // pass below see the character as possibly Latin.
            const int old = c->Code[0];
            const int codes[] = {-7, -7, -9, old};
            const int distances[] = {2000, 2010, 2030, 2040};
            std::copy(std::begin(codes), std::end(codes), c->Code);
            std::copy(std::begin(distances), std::end(distances), c->Distance);
            c->nCandidate = 4;
        }
    }
    const auto reread = recog_engines()->recognize_english_character;
    for (OCR_CHAR* c = first; c; c = c->lpNext) {
        const int b = byteOf(c);
        if (b == 0 || !ColumnEng[static_cast<size_t>(b)])
            continue;
        // A narrow character is replaced only by another narrow one; any other answer leaves the
        // reading alone.
        const int r = reread ? reread(image, c, 0, 0) : kNoLatin;
        if (r <= 0 || r >= 128 || !ColumnEng[static_cast<size_t>(r)])
            continue;
        const int count = std::clamp(c->nCandidate, 0, static_cast<int32_t>(OCR_MAX_CANDIDATES));
        // The new reading goes in front and the others move down one place: 3 candidates become 4.
        // From 10 on the length stays and the last one falls off.
        const int grown = count <= 9 ? count + 1 : count;
        c->nCandidate = grown;
        std::copy_backward(c->Code, c->Code + std::max(grown - 1, 0), c->Code + std::max(grown, 1));
        c->Code[0] = -r;
    }
    // Flags 4: reads as Latin; 1: may be Latin; a failed array skips the re-reads.
    KernelArray<uint8_t> flag(n + 2);
    if (!flag.data)
        return;
    // Characters use slots 1 to n. Slots 0 and n + 1 stay zero, so the first and last character
    // can look at both neighbours without a bounds test.
    int i = 1;
    for (const OCR_CHAR* c = first; c; c = c->lpNext, ++i) {
        // Symbols keep flag 0: they are not re-read below and lend no support to their neighbours.
        if (c->nType == kSymbolType)
            continue;
        if (c->Code[0] < -32) {
            flag.data[i] = 4;
            continue;
        }
        const int count = std::clamp(c->nCandidate, 0, static_cast<int32_t>(OCR_MAX_CANDIDATES));
        // The first code was tested above, so only the others are searched; the min keeps the
        // range valid when there are no candidates.
        const bool latinCandidate = std::any_of(c->Code + std::min(1, count), c->Code + count, [](int32_t code) { return code < -32; });
        flag.data[i] = english || latinCandidate ? 1 : 0;
    }
    // A blank has no ink of its own: the one a repair puts after a Latin
    // word carries that word's last rectangle, and read again it would
    // become that letter a second time. Its flag still counts for its
    // neighbours.
    i = 1;
    for (OCR_CHAR* c = first; c; c = c->lpNext, ++i) {
        if (c->cMark > 23 || c->Code[0] == OCR_CODE_BLANK)
            continue;
        // A possible Latin character needs support: one Latin neighbour (4), or a possible one on
        // both sides (1 + 1). One possible neighbour alone is not enough. The flags were set
        // before this loop, so a re-read does not influence the characters after it.
        if (flag.data[i] == 4) {
            englishByExperts(image, c, vertical, 'E');
        } else if (flag.data[i] == 1 && flag.data[i - 1] + flag.data[i + 1] > 1) {
            englishByExperts(image, c, vertical, 'C');
            c->Code[0] = correct_code(c->Code[0]);
        }
    }
}

// The digit or the letter by the sign of the context score.
int Num_or_Eng(int score, int code, int digit, int letter)
{
    return score < 0 ? -digit : score > 0 ? -letter : code;
}

void process_number_and_alphabet(int n, OCR_CHAR* first)
{
    // The windows at the line's ends reach indexes 3 and n - 4, so at least four characters are
    // needed.
    if (n <= 3)
        return;
    KernelArray<int> b(n), s(n);
    if (!b.data || !s.data)
        return;
    int i = 0;
    int sum = 0, k = 0;
    for (const OCR_CHAR* c = first; c && i < n; c = c->lpNext, ++i) {
        const int code = c->Code[0];
        b.data[i] = code >= -128 && code <= 0 ? -code : 0;
        if (b.data[i] != 0) {
            sum += at(NumLike, b.data[i]);
            ++k;
        }
    }
    // True when the mean digit-likeness is at least 2.8 of 4. "3S47" scores 4 + 1 + 4 + 4 = 13,
    // and 130 / 16 = 8, so it is numeric; its S then scores -12 from its neighbours and becomes 5.
    const bool numeric = k > 0 && 10 * sum / (4 * k) > 6;
    const auto& E = numeric ? ENTnum : ENTeng;
    const auto e = [&](int index) { return at(E, b.data[index]); };
    // Sums up to two neighbours on each side, leaving out the character itself. All scores are
    // taken from the codes as read, before any is rewritten, so the result does not depend on the
    // order of correction.
    for (i = 0; i < n; ++i) {
        if (i == 0)
            s.data[i] = e(1) + e(2);
        else if (i == 1)
            s.data[i] = e(0) + e(2) + e(3);
        else if (i == n - 1)
            s.data[i] = e(n - 2) + e(n - 3);
        else if (i == n - 2)
            s.data[i] = e(n - 1) + e(n - 3) + e(n - 4);
        else
            s.data[i] = e(i - 2) + e(i - 1) + e(i + 1) + e(i + 2);
    }
    i = 0;
    for (OCR_CHAR* c = first; c && i < n; c = c->lpNext, ++i) {
        const int score = s.data[i];
        int& code = c->Code[0];
        // Pairs such as 0/O and 1/l are settled on any line: the l of "he1lo" gets 4 + 4 from h
        // and e. The 2/Z and 5/S pairs change only on a numeric line.
        switch (b.data[i]) {
        case '0': case 'O': code = Num_or_Eng(score, code, '0', 'O'); break;
        case 'o': code = Num_or_Eng(score, code, '0', 'o'); break;
        case '1': case 'l': code = Num_or_Eng(score, code, '1', 'l'); break;
        case 'I': code = Num_or_Eng(score, code, '1', 'I'); break;
        case '9': case 'g': code = Num_or_Eng(score, code, '9', 'g'); break;
        case '2': case 'Z': if (numeric) code = Num_or_Eng(score, code, '2', 'Z'); break;
        case 'z': if (numeric) code = Num_or_Eng(score, code, '2', 'z'); break;
        case '5': case 'S': if (numeric) code = Num_or_Eng(score, code, '5', 'S'); break;
        case 's': if (numeric) code = Num_or_Eng(score, code, '5', 's'); break;
        default: break;
        }
    }
}

void re_check_alpha_numeric(OCR_CHAR* first, int direction, int threshold, int percentage, OCR_PAGE_IMAGE* image)
{
    const int half = static_cast<int>(threshold * 0.5);
    const int tenth = static_cast<int>(threshold * 0.1);
    const int n = countChars(first);
    if (n < 2)
        return;
    const auto symbol = recog_engines()->recognize_symbol_character;
    int i = 0;
    OCR_CHAR* prev = nullptr;
    for (OCR_CHAR* c = first; c; prev = c, c = c->lpNext, ++i) {
        OCR_CHAR* next = c->lpNext;
        const bool isolated = (i == 0 || not_a_english_char(prev)) && not_a_english_char(next);
        if (!isolated || direction != OCR_DIR_VERTICAL || !next || (c->Code[0] != -'@' && c->Code[0] != -'*'))
            continue;
        // Goes on only for a narrow character standing clearly right of the next one. With a
        // threshold of 40 it must be under 20 wide and start at least 5 to the right of the next
        // one's left edge.
        if (c->coord.right - c->coord.left >= half || next->coord.left + tenth >= c->coord.left)
            continue;
        if (symbol)
            symbol(image, c);
        else
            c->Code[0] = OCR_CODE_REJECT;
        set_attribute(OCR_ATTR_DATA_TYPE, c->attri, 7);
    }
    // The number pass comes last because it scores the codes that the re-reads leave behind.
    process_all_English(first, direction, percentage, image);
    process_number_and_alphabet(n, first);
}

// Splits the height spanned by the neighbours into thirds and returns the two dividing rows. On
// false, upper and lower are left untouched.
bool get_referance_pos(const OCR_CHAR* prev, const OCR_CHAR* next, int threshold, int* upper, int* lower)
{
    if (threshold < 1 || (!prev && !next))
        return false;
    // At a line's end the one neighbour stands in for both.
    if (!prev)
        prev = next;
    if (!next)
        next = prev;
    const int hp = prev->nHeight, hn = next->nHeight;
    if (hp < threshold && hn < threshold)
        return false;
    int top, bottom;
    // When just one neighbour exceeds the threshold and the other is below it, only the tall one
    // sets the band. Otherwise both are spanned: rows 10 to 40 and 12 to 43 give 10 to 43, hence
    // upper 21 and lower 32.
    if (hp > threshold && hn < threshold) {
        top = prev->coord.top;
        bottom = prev->coord.bottom;
    } else if (hp < threshold && hn > threshold) {
        top = next->coord.top;
        bottom = next->coord.bottom;
    } else {
        top = std::min(prev->coord.top, next->coord.top);
        bottom = std::max(prev->coord.bottom, next->coord.bottom);
    }
    *upper = top + (bottom - top) / 3;
    *lower = top + 2 * (bottom - top) / 3;
    return true;
}

// Writes the codes best first and cuts the list to them; later entries stay in the array but no
// longer count.
void setCodes(OCR_CHAR* c, std::initializer_list<int> codes)
{
    std::copy(codes.begin(), codes.end(), c->Code);
    c->nCandidate = static_cast<int>(codes.size());
}

void re_check_symbol_by_position(OCR_LINE* line)
{
    if (line->nDirection != OCR_DIR_HORIZONTAL)
        return;
    const int t = line->cap_threshold;
    OCR_CHAR* prev = nullptr;
    for (OCR_CHAR* c = line->lpChar; c; prev = c, c = c->lpNext) {
        if (c->nType != kSymbolType)
            continue;
        const OCR_CHAR* next = c->lpNext;
        const bool bothLatin = prev && next && prev->Code[0] < -32 && next->Code[0] < -32;
        int upper = 0, lower = 0;
        // upper and lower mean something only when band is true, so the branches that use them
        // test it first.
        const bool band = get_referance_pos(prev, next, t, &upper, &lower);
        const int code = c->Code[0];
        if (code == -8 && band) {
            // Rows grow downwards, so this mark lies wholly in the bottom third. A tall one
            // becomes a comma (5 wide, 8 high: 8 > 7), one between close or Latin neighbours the
            // single-byte '.', and the rest the small full stop. Wholly in the top third it
            // becomes an apostrophe.
            if (c->coord.top > lower) {
                int first = -24, second = -46;
                if (std::max(c->nWidth, c->nHeight) > 6 && c->nHeight > c->nWidth * 3 / 2) {
                    first = -3;
                    second = -24;
                } else if (prev && next && (next->coord.left - prev->coord.right < t || bothLatin)) {
                    first = -46;
                    second = -24;
                }
                setCodes(c, {first, second, -8});
            } else if (c->coord.bottom < upper) {
                setCodes(c, {-39, -8});
            } else {
                setCodes(c, {-8, -24, -39});
            }
        } else if (code == -1 && band) {
            if (c->coord.bottom < upper)
                setCodes(c, {-25, -1});
            else
                setCodes(c, {-1, -25, -111});
        } else if (code == -3 && prev && next) {
            // The comma needs no band: between two Latin characters the single-byte form leads,
            // elsewhere the class code stays first.
            if (bothLatin)
                setCodes(c, {-44, -3, -39});
            else
                setCodes(c, {-3, -44, -39});
        }
    }
}

} // namespace

extern "C" {

int process_alpha_numeric_per_sblk(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock)
{
    if (!subBlock)
        return 1;
    const int threshold = subBlock->cap_threshold >= 1 ? subBlock->cap_threshold : calculate_capital_height(subBlock);
    // Taken once before any line is changed, so all lines are judged by the same share.
    const int percentage = calculate_subblock_english_percentage(subBlock);
    for (OCR_LINE* l = subBlock->lpLine; l; l = l->lpNext) {
        const int ratio = subBlock->nCharSize >= 1 ? 100 * l->nPresentHigh / subBlock->nCharSize : 100;
        l->cap_threshold = ratio >= 70 && ratio <= 120 ? threshold : threshold * ratio / 100;
        re_check_alpha_numeric(l->lpChar, l->nDirection, l->cap_threshold, percentage, image);
        re_check_symbol_by_position(l);
    }
    return 1;
}

} // extern "C"
