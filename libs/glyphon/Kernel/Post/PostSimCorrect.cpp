// The similar-character pass after recognition.
#include "libs/glyphon/Kernel/Post/PostSim.h"

#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostRule.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include <algorithm>
#include <vector>

namespace {

using namespace post;

// Corrects first readings in three stages that communicate through the characters themselves and
// the global check_candidate. Check_special_symbol settles full stops and vertical brackets, the
// connection check turns doubtful marks into the protection bit of nType and decides how many
// candidates compete, and choose_correct then re-ranks the unprotected characters. The protection
// bit must be clear before the connection check and is cleared again afterwards. Groups come from
// the table in similar, so with an empty table only a character's own candidates compete. Each
// stage exists for a whole block list and for one sub-block.
constexpr int32_t kFullStop = -1, kReject = -64;
constexpr int kSymbolType = 2;

// Sub-blocks of any other kind are passed over by the walks over a block list.
bool textSubBlock(const OCR_SUBBLOCK* s)
{
    return s && (s->nKind == OCR_DIR_HORIZONTAL || s->nKind == OCR_DIR_VERTICAL);
}

template <typename F>
void forEachTextSubBlock(OCR_BLOCK* blocks, F&& f)
{
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            if (textSubBlock(s))
                f(s);
}

// Calls f(character) on every character of the sub-block, line by line.
template <typename F>
void forEachChar(OCR_SUBBLOCK* s, F&& f)
{
    for (OCR_LINE* l = s ? s->lpLine : nullptr; l; l = l->lpNext)
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            f(c);
}

// Masks off the protection bit, without which a protected ideograph would not compare equal to its
// type.
int32_t typeOf(const OCR_CHAR* c)
{
    return c->nType & POST_SIM_TYPE_MASK;
}

bool isProtected(const OCR_CHAR* c)
{
    return (c->nType & POST_SIM_PROTECTED) != 0;
}

// Takes the recorded character size, or measures the components when none is recorded. The result
// is at least 1 because smallRound divides by it.
int32_t typicalHeight(const OCR_SUBBLOCK* s)
{
    int32_t h = s->nCharSize;
    if (h <= 0 && s->lpCpnt)
        h = get_present_high(s->lpCpnt, &s->PageParam);
    return std::max(h, 1);
}

// A negative index holds a negated single-byte code here: -111 is tested as 111, the letter o. A
// character without candidates yields index 0 and fails.
bool smallRound(const OCR_CHAR* m, int32_t typical)
{
    const int32_t index = firstIndex(m);
    if (index >= 0 || !like_a_dot(-index))
        return false;
    const int32_t height = m->coord.bottom - m->coord.top + 1;
    // Integer division puts the limit just below six tenths of the typical height: at 40, a height
    // of 23 gives 5 and passes, while 24 gives 6 and fails.
    return 10 * height / typical <= 5;
}

int32_t chainLength(const OCR_CHAR* c)
{
    int32_t n = 0;
    for (; c; c = c->lpNext)
        ++n;
    return n;
}

// Counts the sub-block's characters and marks which may be re-ranked.
void protect(OCR_SUBBLOCK* s, int firstIdeograph, signed char codePage, int32_t& total, int32_t& marked)
{
    // Sub-blocks with the value 5 in this attribute put only the doubtful characters themselves up
    // for re-ranking, not those beside them.
    const bool neighbours = get_attribute(2, s->attri, nullptr) != 5;
    OCR_CHAR* previous = nullptr;
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
            ++total;
            if (isMarked(c)) {
                ++marked;
                // During this first walk the bit means the opposite of its name: it collects
                // doubtful characters and their neighbours. The second walk turns it round, which
                // is why bits left from earlier would let extra characters in.
                c->nType |= POST_SIM_PROTECTED;
                if (neighbours) {
                    // The previous character is carried across line ends, so a doubtful first
                    // character also reaches back to the last one of the line above; the forward
                    // step stays within the line.
                    if (previous)
                        previous->nType |= POST_SIM_PROTECTED;
                    if (c->lpNext)
                        c->lpNext->nType |= POST_SIM_PROTECTED;
                }
            }
            previous = c;
        }
    forEachChar(s, [&](OCR_CHAR* c) {
        // Only a collected ideograph whose first candidate, with the language patch undone, lies
        // at or above the first ideograph index loses the bit. All others end up protected.
        const bool eligible = isProtected(c) && typeOf(c) == OCR_CHAR_TYPE_IDEOGRAPH && candidateCount(c) > 0 &&
                              IndexReversePatch(codePage, c->Code[0]) >= firstIdeograph;
        if (eligible)
            c->nType &= POST_SIM_TYPE_MASK;
        else
            c->nType |= POST_SIM_PROTECTED;
    });
}

// Lets up to three own candidates compete when enough of the text is confirmed, otherwise just the
// first. With 30 characters, 10 unmarked give 33 percent and 0, while 11 give 36 percent and 1. Up
// to nine characters, a single unmarked one is enough, and an empty text gives 0 without dividing.
void decideCandidates(int32_t total, int32_t unmarked)
{
    if (total > 9)
        check_candidate = unmarked * 100 / total >= 34 ? 1 : 0;
    else
        check_candidate = unmarked >= 1 ? 1 : 0;
}

// One competitor for the first place: a reading and its distance, where the smaller distance wins.
struct Entry {
    int32_t index;
    int32_t distance;
};

// The fraction is cut off, not rounded: 105 at 0.9 becomes 94.
int32_t weighted(int32_t distance, float weight)
{
    return static_cast<int32_t>(static_cast<float>(distance) * weight);
}

} // namespace

extern "C" {

// Set by the connection check and read by choose_correct, so it holds the decision for whichever
// blocks or sub-block were checked last.
int check_candidate = 0;
// Discount factors by position in the list of competitors; its ten values match the limit of ten
// entries, which keeps the index in range.
const float Rf[10] = {0.9f, 0.925f, 0.95f, 0.975f, 0.975f, 0.975f, 0.975f, 0.975f, 0.975f, 0.975f};

int like_a_dot(int code)
{
    switch (code) {
    case '0': case 'C': case 'O': case 'Q': case 'c': case 'o':
        return 1;
    default:
        return 0;
    }
}

// Needs an ideograph before the character, and after it either another ideograph or one of the six
// symbols that vertical text has rewritten.
int could_be_a_dot(const OCR_CHAR* previous, const OCR_CHAR* next)
{
    if (!previous || typeOf(previous) != OCR_CHAR_TYPE_IDEOGRAPH || !next)
        return 0;
    if (typeOf(next) == OCR_CHAR_TYPE_IDEOGRAPH)
        return 1;
    const int32_t b = firstIndex(next);
    return (b <= -11 && b >= -14) || b == -40 || b == -41 ? 1 : 0;
}

// Returns the first group that holds the index, including the index itself, or null. The group
// ends with -1, so -1 cannot be looked up, and the pointer lasts only until the table is closed or
// loaded again.
const int32_t* compare_similar(int32_t index)
{
    const int groups = std::clamp(similar_no, 0, static_cast<int>(POST_MAX_SIMILAR));
    for (int g = 0; g < groups; ++g)
        for (const int32_t* m = similar[g]; m && *m != -1; ++m)
            if (*m == index)
                return similar[g];
    return nullptr;
}

int Check_special_symbol_per_sblk(OCR_SUBBLOCK* s)
{
    if (!s)
        return 1;
    const int32_t typical = typicalHeight(s);
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
        // Lines of one or two characters are left alone.
        if (chainLength(l->lpChar) <= 2 || !l->lpChar)
            continue;
        // The first character of a line is never a full stop.
        for (OCR_CHAR *p = l->lpChar, *m = p->lpNext; m; p = m, m = m->lpNext) {
            // The last character of a line has no follower to test, so an ideograph before it is
            // enough.
            const bool fits = m->lpNext ? could_be_a_dot(p, m->lpNext) : typeOf(p) == OCR_CHAR_TYPE_IDEOGRAPH;
            if (fits && smallRound(m, typical)) {
                m->Code[0] = kFullStop;
                // The protection bit survives the change of type. As this character is no longer
                // an ideograph, the one after it cannot become a full stop in the next round.
                m->nType = (m->nType & ~POST_SIM_TYPE_MASK) | kSymbolType;
            }
        }
    }
    // Comes after the full stop search, which recognises these symbols by their horizontal
    // indices. The new values (-11 becomes -17, -14 becomes -20) lie outside the tested set, so a
    // second run leaves them as they are.
    if (s->nKind == OCR_DIR_VERTICAL)
        forEachChar(s, [](OCR_CHAR* c) {
            const int32_t a = firstIndex(c);
            if (a <= -11 && a >= -14)
                c->Code[0] = a - 6;
            else if (a == -40)
                c->Code[0] = -21;
            else if (a == -41)
                c->Code[0] = -22;
        });
    return 1;
}

int Check_special_symbol(OCR_BLOCK* blocks)
{
    forEachTextSubBlock(blocks, [](OCR_SUBBLOCK* s) { Check_special_symbol_per_sblk(s); });
    return 1;
}

int reset_MLB_of_rect_attri_to_zero_per_sblk(OCR_SUBBLOCK* s)
{
    forEachChar(s, [](OCR_CHAR* c) { c->nType &= POST_SIM_TYPE_MASK; });
    return 1;
}

int reset_MLB_of_rect_attri_to_zero(OCR_BLOCK* blocks)
{
    forEachTextSubBlock(blocks, [](OCR_SUBBLOCK* s) { reset_MLB_of_rect_attri_to_zero_per_sblk(s); });
    return 1;
}

// Decides check_candidate from this sub-block alone. A null sub-block counts as empty and sets it
// to 0; both outputs may be null.
int check_word_connection_before_similar_per_sblk(OCR_SUBBLOCK* s, int32_t* total, int32_t* unmarked,
                                                  signed char codePage)
{
    int32_t all = 0, marked = 0;
    if (s)
        protect(s, codePage == JAPANESE_SJIS ? kFirstJisIdeograph : 1, codePage, all, marked);
    decideCandidates(all, all - marked);
    if (total)
        *total = all;
    if (unmarked)
        *unmarked = all - marked;
    return 1;
}

// Adds up the counts of all text sub-blocks first, so one decision holds for the whole block list.
int check_word_connection_before_similar(OCR_BLOCK* blocks, int32_t* total, int32_t* unmarked, signed char codePage)
{
    int32_t all = 0, marked = 0;
    forEachTextSubBlock(blocks, [&](OCR_SUBBLOCK* s) {
        protect(s, codePage == JAPANESE_SJIS ? kFirstJisIdeograph : 1, codePage, all, marked);
    });
    decideCandidates(all, all - marked);
    if (total)
        *total = all;
    if (unmarked)
        *unmarked = all - marked;
    return 1;
}

// Lets the character's own candidates and its group members compete by distance, discounted for
// connections with the neighbours, and moves the winner to the front. Work is done on copies, so a
// character that keeps its first reading is returned unchanged.
int choose_correct(OCR_CHAR* p, OCR_CHAR* c, OCR_CHAR* n)
{
    if (!c || isProtected(c))
        return 1;
    const int32_t count = candidateCount(c);
    // Only the character's own candidates compete: slots past its count
    // hold what an earlier character left there.
    const int k = std::min(check_candidate ? 3 : 1, count);
    if (k == 0)
        return 1;
    // A missing neighbour is represented by the reject index in the connection tests.
    const int32_t a = p ? firstIndex(p) : kReject;
    const int32_t b = n ? firstIndex(n) : kReject;
    std::vector<Entry> entries;
    for (int i = 0; i < k; ++i)
        entries.push_back({c->Code[i], c->Distance[i]});
    // When the distances do not rise with the candidates' order, the order is kept and the
    // distances are reassigned: 50, 30, 40 become 30, 40, 50, the middle one being the mean of the
    // extremes.
    if (check_candidate && k > 1 &&
        !std::is_sorted(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
            return x.distance < y.distance;
        })) {
        const auto [lo, hi] = std::minmax_element(entries.begin(), entries.end(),
                                                  [](const Entry& x, const Entry& y) { return x.distance < y.distance; });
        const int32_t mn = lo->distance, mx = hi->distance;
        for (int i = 0; i < k; ++i)
            entries[static_cast<size_t>(i)].distance = i == 0 ? mn : i == k - 1 ? mx : (mn + mx) / 2;
    }
    if (const int32_t* group = compare_similar(c->Code[0])) {
        // Members take the second candidate's distance (the first's when the
        // character has no second candidate).
        const int32_t distance = entries.size() > 1 ? entries[1].distance : count > 1 ? c->Distance[1] : entries[0].distance;
        std::vector<Entry> members;
        for (const int32_t* m = group; *m != -1; ++m)
            members.push_back({*m, distance});
        // At most ten entries: the own candidates stay, the nearest members
        // fill the rest (all members share one distance: the first ones).
        for (const Entry& e : members) {
            if (entries.size() >= MAX_RESULT_CAND)
                break;
            entries.push_back(e);
        }
    }
    if (entries.size() < 2)
        return 1;
    // The first reading can gain only from being a single phrase; its connections with the
    // neighbours are not asked for.
    if (is_single_phrase(entries[0].index))
        entries[0].distance = weighted(entries[0].distance, Rf[0]);
    // A challenger is discounted once for each side it connects with. At position 1 a distance of
    // 100 falls to 92 and then to 85, which beats a first reading at 90.
    for (size_t j = 1; j < entries.size(); ++j) {
        if (word_connect(&Post_SimCnct, a, entries[j].index))
            entries[j].distance = weighted(entries[j].distance, Rf[j]);
        if (word_connect(&Post_SimCnct, entries[j].index, b))
            entries[j].distance = weighted(entries[j].distance, Rf[j]);
    }
    // The strict comparison leaves a tie with the earlier entry, so the first reading is replaced
    // only by a smaller distance.
    size_t winner = 0;
    for (size_t j = 1; j < entries.size(); ++j)
        if (entries[j].distance < entries[winner].distance)
            winner = j;
    // A group holds the character's own first reading too: winning with it
    // changes nothing.
    if (winner == 0 || entries[winner].index == c->Code[0])
        return 1;
    const int32_t index = entries[winner].index;
    // A winner from the group that is not among the own candidates pushes out the last one: A, B,
    // C with winner X become X, A, B. If B wins, the loop finds its slot and the result is B, A,
    // C.
    int32_t slot = count - 1;
    for (int32_t i = 1; i < count; ++i)
        if (c->Code[i] == index) {
            slot = i;
            break;
        }
    if (slot == 0) {
        // A lone candidate would be overwritten: the list grows by one so the
        // reading recognition gave is kept behind the winner.
        slot = 1;
        c->nCandidate = 2;
        c->Distance[1] = c->Distance[0];
    }
    // Copies from the back because source and target overlap; a forward copy would repeat the
    // first code.
    std::copy_backward(c->Code, c->Code + slot, c->Code + slot + 1);
    c->Code[0] = index;
    c->Code[7] = kReject;
    c->cMark = 24;
    set_attribute(OCR_ATTR_RELIABLE, c->attri, 1);
    return 1;
}

int check_similar_characters_per_sblk(OCR_SUBBLOCK* s)
{
    if (!s)
        return 1;
    // The walk runs one character behind, since a character can be judged only once its follower
    // is known. The previous one has had its turn by then, so a corrected reading already counts
    // in the next decision.
    OCR_CHAR* previous = nullptr;
    OCR_CHAR* current = nullptr;
    // Every character with a follower in the sub-block, the follower
    // possibly the first of the next line.
    forEachChar(s, [&](OCR_CHAR* next) {
        if (current && !isProtected(current))
            choose_correct(previous, current, next);
        previous = current;
        current = next;
    });
    return 1;
}

int check_similar_characters(OCR_BLOCK* blocks)
{
    forEachTextSubBlock(blocks, [](OCR_SUBBLOCK* s) { check_similar_characters_per_sblk(s); });
    return 1;
}

// The first reset removes bits the connection check would take for doubtful neighbours, and the
// second gives back plain types. The symbol check is then repeated on the re-ranked readings.
int process_similar_character(OCR_BLOCK* blocks, signed char codePage)
{
    Check_special_symbol(blocks);
    reset_MLB_of_rect_attri_to_zero(blocks);
    check_word_connection_before_similar(blocks, nullptr, nullptr, codePage);
    check_similar_characters(blocks);
    reset_MLB_of_rect_attri_to_zero(blocks);
    Check_special_symbol(blocks);
    return 1;
}

// The same order of stages for one sub-block, whatever its direction, with the number of competing
// candidates decided from its own characters.
int process_similar_character_per_sblk(OCR_SUBBLOCK* s, signed char codePage)
{
    if (!s)
        return 1;
    Check_special_symbol_per_sblk(s);
    reset_MLB_of_rect_attri_to_zero_per_sblk(s);
    check_word_connection_before_similar_per_sblk(s, nullptr, nullptr, codePage);
    check_similar_characters_per_sblk(s);
    reset_MLB_of_rect_attri_to_zero_per_sblk(s);
    Check_special_symbol_per_sblk(s);
    return 1;
}

} // extern "C"
