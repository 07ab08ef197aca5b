// Font face of every line, sub-block and block of a recognised page by
// majority over its characters' detected faces, and the lines' font sizes.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <array>

namespace {

// All seven face bits set. A winner is a single bit, 1 to 64, so 127 cannot be mistaken for a
// counted face.
constexpr int kNoFace = 127;
constexpr int kBits = 7;

// Characters per face bit.
struct Tally {
    std::array<int, kBits> count{};

    Tally& operator+=(const Tally& other)
    {
        for (int i = 0; i < kBits; ++i)
            count[i] += other.count[i];
        return *this;
    }
    int total() const
    {
        int n = 0;
        for (int c : count)
            n += c;
        return n;
    }
    // The most frequent bit's face (the lower bit on ties); `none` when no
    // bit was counted.
    int winner(int none) const
    {
        int best = -1;
        for (int i = 0; i < kBits; ++i)
            if (count[i] > 0 && (best < 0 || count[i] > count[best]))
                best = i;
        return best < 0 ? none : 1 << best;
    }
    // The winner when more than `minimum` characters were counted, else no face.
    int face(int minimum) const { return total() > minimum ? winner(kNoFace) : kNoFace; }
};

// Without a detector the tally stays empty, and callers then store their default: kNoFace on the
// page route, 1 on the routes for a single sub-block or line.
Tally tallyLine(const OCR_LINE* line, OCR_PAGE_IMAGE* view)
{
    Tally t;
    const auto detect = recog_engines()->get_font_face_ID;
    if (!detect)
        return t;
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        const int face = detect(view, c);
        if (face <= 0)
            continue;
        // Only the lowest set bit is counted: a face of 6 is a vote for bit 1 alone. So a
        // character votes at most once and total() never exceeds the number of characters.
        for (int bit = 0; bit < kBits; ++bit)
            if (face & (1 << bit)) {
                ++t.count[bit];
                break;
            }
    }
    return t;
}

void setFace(uint8_t* attri, int face) { set_attribute(OCR_ATTR_FONT_FACE, attri, face); }
int faceOf(const uint8_t* attri) { return get_attribute(OCR_ATTR_FONT_FACE, attri, nullptr); }

bool textDirection(const OCR_SUBBLOCK* s)
{
    return s->nKind == OCR_DIR_HORIZONTAL || s->nKind == OCR_DIR_VERTICAL;
}

void blockFaces(OCR_BLOCK* b, OCR_PAGE_IMAGE* view)
{
    // Counts must exceed this, so in a table block a line or sub-block needs four counted
    // characters, elsewhere one.
    const int minimum = get_attribute(OCR_ATTR_TABLE, b->attri, nullptr) == 1 ? 3 : 0;
    Tally blockTally;
    for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
        // Any other direction has no vote in the block's face, but the second pass below can still
        // give such a sub-block that face.
        if (!textDirection(s)) {
            setFace(s->attri, kNoFace);
            continue;
        }
        Tally subTally;
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
            const Tally lineTally = tallyLine(l, view);
            setFace(l->attri, lineTally.face(minimum));
            // Lines too short for a face still add their counts: two table lines with two counted
            // characters each get no face, yet their sub-block reaches four and gets one.
            subTally += lineTally;
        }
        setFace(s->attri, subTally.face(minimum));
        blockTally += subTally;
    }
    const int face = blockTally.face(0);
    setFace(b->attri, face);
    if (face == kNoFace)
        return;
    // Gaps are filled from the top down. The sub-block must be settled before its lines, because a
    // line without a face takes the sub-block's, not the block's.
    for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
        if (faceOf(s->attri) == kNoFace)
            setFace(s->attri, face);
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            if (faceOf(l->attri) == kNoFace)
                setFace(l->attri, faceOf(s->attri));
    }
}

} // namespace

extern "C" {

int calculate_fone_face_id(PAGEINFO* page, OCR_PAGE_IMAGE* view)
{
    for (OCR_BLOCK* b = page ? page->lpBlock : nullptr; b; b = b->lpNext)
        blockFaces(b, view);
    return 1;
}

int calculate_fone_face_id_per_sblk(OCR_SUBBLOCK* subBlock, OCR_PAGE_IMAGE* view)
{
    if (!subBlock)
        return 1;
    Tally subTally;
    for (OCR_LINE* l = subBlock->lpLine; l; l = l->lpNext) {
        const Tally lineTally = tallyLine(l, view);
        // Here one counted character decides, and a line without any gets face 1 instead of
        // kNoFace, so there is no later filling step.
        setFace(l->attri, lineTally.winner(1));
        subTally += lineTally;
    }
    setFace(subBlock->attri, subTally.winner(1));
    return 1;
}

int calculate_fone_face_id_per_line(OCR_LINE* line, OCR_PAGE_IMAGE* view)
{
    if (line)
        setFace(line->attri, tallyLine(line, view).winner(1));
    return 1;
}

int calculate_fone_size(PAGEINFO* page, OCR_PAGE_IMAGE* view)
{
    if (!page || !view)
        return -1;
    const auto lineSizes = OCR_KernelServices()->Get_Line_Fontsize;
    // Absent page or image is reported as -1, but an absent size service counts as done and leaves
    // the lines' sizes as they are.
    if (!lineSizes)
        return 1;
    recheck::forEachSubBlock(page->lpBlock, [&](OCR_SUBBLOCK* s) {
        lineSizes(s, view->nResolution, s->PageParam.len_1_75in);
    });
    return 1;
}

} // extern "C"
