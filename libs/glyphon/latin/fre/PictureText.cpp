// Line statistics and record moves for the text found inside pictures and
// the noise found inside text. A move allocates first and unlinks after, so
// a record that cannot be had leaves everything where it was.
#include "libs/glyphon/latin/fre/PictureText.h"
#include "libs/glyphon/latin/engine/PendingServices.h"

#include "libs/glyphon/latin/engine/CharTypes.h"

#include <algorithm>
#include <cctype>

namespace {

// Classifies the characters of a line and relinks lines and characters between lists without
// copying them. The statistics are read-only walks, while the two moves share a cursor protocol:
// the caller passes pointers to its previous and current record, and after a successful move the
// current one already names the successor while the previous one stays. Counts are adjusted along
// with the links, so callers can go on reading them in the same walk.
constexpr uint16_t kMiddleDot = 0xB7;
constexpr int kEnveloped = 3;

// The limit keeps isalnum within its defined range; codes from 128 up, accented letters among
// them, count as neither letter nor digit.
bool alnum(uint16_t c) { return c < 128 && std::isalnum(c); }

int countChars(const OCN_LINE* l)
{
    int n = 0;
    for (const OCN_CHAR* c = l->char_list; c; c = c->next)
        ++n;
    return n;
}

// Shared edges count as inside here, so two characters with equal boxes lie inside each other.
bool inside(const OCN_RECT& in, const OCN_RECT& out)
{
    return in.left >= out.left && in.top >= out.top && in.right <= out.right && in.bottom <= out.bottom;
}

// The sub-block's statistics of its first line: its height field and tall
// height, or 0 without lines.
void takeFirstLineStatistics(OCN_SUBBLOCK* s)
{
    const OCN_LINE* first = s->line_list;
    s->char_height = first ? first->char_height : 0;
    s->line_height = first ? first->cap_height : 0;
}

} // namespace

extern "C" {

int HighConfidentChar(const OCN_CHAR* c)
{
    if (!c)
        return 0;
    // Code and key must match within one row. A code may have several rows, as m has with 1103 and
    // 1107.
    static constexpr struct {
        char code;
        int16_t key;
    } pairs[] = {{'A', 1113}, {'R', 1113}, {'B', 1514}, {'C', 2700}, {'c', 2700}, {'D', 1309}, {'E', 1900},
                 {'M', 1107}, {'S', 6600}, {'s', 6600}, {'a', 6110}, {'d', 6110}, {'b', 1610}, {'e', 2611},
                 {'g', 1714}, {'h', 1602}, {'m', 1103}, {'m', 1107}, {'p', 1311}, {'w', 1108}};
    return std::any_of(std::begin(pairs), std::end(pairs),
                       [c](const auto& p) { return c->codes[0] == static_cast<uint16_t>(p.code) && c->shape_key == p.key; })
               ? 1
               : 0;
}

void Detect_Line_Info(const OCN_LINE* line, int* alnumCount, int* punctCount, int* sureCount)
{
    int a = 0, p = 0, s = 0;
    for (const OCN_CHAR* c = line ? line->char_list : nullptr; c; c = c->next) {
        const uint16_t code = c->codes[0];
        if (alnum(code))
            ++a;
        // Brackets, $ and % fall through to the confidence test, whose table holds letters alone,
        // so they add to no count. A letter can add to two: an A with key 1113 raises both a and
        // s.
        const bool punct = (ispunc(code) || code == kMiddleDot) && !isBracket(code) && code != '$' && code != '%';
        if (punct)
            ++p;
        else if (HighConfidentChar(c))
            ++s;
    }
    if (alnumCount)
        *alnumCount = a;
    if (punctCount)
        *punctCount = p;
    if (sureCount)
        *sureCount = s;
}

int isHorzEnvelopChar(const OCN_LINE* line, const OCN_CHAR* c)
{
    if (!line || !c)
        return 0;
    int n = 0;
    // Counting stops at the third hit, since more would not change the answer.
    for (const OCN_CHAR* o = line->char_list; o && n < kEnveloped; o = o->next)
        if (o != c && inside(o->box, c->box))
            ++n;
    return n >= kEnveloped ? 1 : 0;
}

int Creat_New_SubBlock(OCN_LINE** prev, OCN_LINE** cur, OCN_SUBBLOCK* S, int type)
{
    if (!prev || !cur || !*cur || !S)
        return 0;
    OCN_LINE* line = *cur;
    OCN_SUBBLOCK* n = ocn_subblock_alloc();
    // With no record to be had, the cursor still moves past the line, so a caller's loop goes on
    // instead of trying the same line again.
    if (!n) {
        *prev = line;
        *cur = line->next;
        return 0;
    }
    // Counted from the list rather than taken from the stored field, and before any link changes,
    // as both sub-blocks are adjusted by it.
    const int chars = countChars(line);
    OCN_LINE* after = line->next;
    (*prev ? (*prev)->next : S->line_list) = after;
    line->next = nullptr;
    // The unsigned counts are held at 0; a stored count that is too low would otherwise wrap to a
    // large value.
    S->line_count = static_cast<uint16_t>(S->line_count > 0 ? S->line_count - 1 : 0);
    S->char_count = static_cast<uint16_t>(std::max(0, static_cast<int>(S->char_count) - chars));
    // Without a previous line the first line of S was taken, so its heights must come from the new
    // first line, or be 0 if none is left.
    if (!*prev)
        takeFirstLineStatistics(S);
    std::copy(std::begin(S->param), std::end(S->param), n->param);
    n->line_list = line;
    n->box = line->box;
    n->deskew_box = line->deskew_box;
    n->lang_mask = line->lang_mask;
    n->char_count = static_cast<uint16_t>(chars);
    n->line_count = 1;
    takeFirstLineStatistics(n);
    n->type = static_cast<uint8_t>(type);
    n->next = S->next;
    // The new record goes directly behind S, so a caller walking the sub-blocks meets it next.
    S->next = n;
    *cur = after;
    return 1;
}

int Creat_New_Line(OCN_CHAR** prev, OCN_CHAR** cur, OCN_LINE* L, OCN_SUBBLOCK* S)
{
    if (!prev || !cur || !*cur || !L)
        return 0;
    OCN_CHAR* c = *cur;
    OCN_LINE* n = ocn_line_alloc();
    if (!n) {
        *prev = c;
        *cur = c->next;
        return 0;
    }
    OCN_CHAR* after = c->next;
    (*prev ? (*prev)->next : L->char_list) = after;
    c->next = nullptr;
    L->char_count = static_cast<int16_t>(L->char_count > 0 ? L->char_count - 1 : 0);
    // S may be null, in which case no sub-block count is kept.
    if (S)
        ++S->line_count; // the character stays in S, so S's character count does too
    n->char_list = c;
    n->box = c->box;
    n->deskew_box = c->deskew_box;
    n->lang_mask = c->lang_mask;
    n->char_height = static_cast<int16_t>(c->box.bottom - c->box.top);
    n->char_width = static_cast<int16_t>(c->box.right - c->box.left);
    n->char_count = 1;
    n->next = L->next;
    L->next = n;
    // L shrinks to its remaining characters. If its last one was taken, L stays in the list, empty
    // and with its old box.
    if (const OCN_CHAR* first = L->char_list) {
        // each side of the original box comes from the character giving
        // that side of the box (the first one)
        OCN_RECT box = first->box, orig = first->deskew_box;
        for (const OCN_CHAR* o = first->next; o; o = o->next) {
            // The original edge follows the character that wins in box, even if another has a
            // smaller deskew_box.left; on equal edges the earlier character keeps it.
            if (o->box.left < box.left) box.left = o->box.left, orig.left = o->deskew_box.left;
            if (o->box.top < box.top) box.top = o->box.top, orig.top = o->deskew_box.top;
            if (o->box.right > box.right) box.right = o->box.right, orig.right = o->deskew_box.right;
            if (o->box.bottom > box.bottom) box.bottom = o->box.bottom, orig.bottom = o->deskew_box.bottom;
        }
        L->box = box;
        L->deskew_box = orig;
    }
    *cur = after;
    return 1;
}

} // extern "C"

namespace {

// The Latin engine's driver reaches this part's services through the table
// the engine's upper parts offer them in.
[[maybe_unused]] const bool offeredToDriver = [] {
    ocn::OfferedServices& services = ocn::offeredServices();
    services.isHorzEnvelopChar = isHorzEnvelopChar;
    return true;
}();

} // namespace
