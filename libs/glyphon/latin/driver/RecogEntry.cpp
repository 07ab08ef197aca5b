// Character state and recognition entry: the state's buffers, the modes of
// FRE_RecogChar as orders of passes, one pass of the flow, the splitting of
// a wide component at white columns, and the font-learning entries with the
// feature buffer's serialiser.
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreTrace.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace {

// The wide test's factor, as a double.
constexpr double kWideRatio = 1.4;
// Images up to this height go straight to the cut pass at the end of modes 7
// and 8; taller ones try the stronger patch first.
constexpr int kShortImageRows = 20;

// The trace that passes on this thread report to, or null when none is wanted. It is borrowed from
// the innermost PassTraceScope and not owned here.
thread_local fre::PassTrace* g_trace = nullptr;

// Accepts 1-bit and 8-bit images whose rows are long enough for their width. At 1 bit the width is
// rounded up to whole bytes, so 10 columns need at least 2 bytes a row; at 8 bits they need 10.
bool imageUsable(const OCN_CHAR_IMAGE* image)
{
    if (!image || !image->pixels || (image->bits != 1 && image->bits != 8))
        return false;
    if (image->width <= 0 || image->height <= 0)
        return false;
    const int minBytes = image->bits == 1 ? (image->width + 7) / 8 : image->width;
    return image->row_bytes >= minBytes;
}

template <typename T>
T* zalloc(size_t n)
{
    return static_cast<T*>(DUVAD_malloc(static_cast<int>(sizeof(T) * n)));
}

// A state's buffers of a fixed size, all in one block: a state is made for
// every character image a pass reads (a worn page's passes read three
// images a character), and a dozen allocations of a few bytes each cost
// more than the clearing of their bytes. The two buffers of the image's
// size stay blocks of their own.
struct FixedBuffers {
    // Has to stay the first member: CharOCRTerm frees the whole block through the pointer to it.
    FRE_BLACK_PARTS blackParts;
    // Element 0 is the number of bands, followed by room for two values a band.
    int16_t blankBands[1 + 2 * FRE_MAX_BANDS];
    FRE_REGION kernRegions[FRE_MAX_KERNS];
    FRE_REGION_LIST lists[7]; // deep top, deep bottom, shallow top, shallow bottom, left, right bays; loops
    int16_t leftJumps[FRE_JUMPS];
    int16_t rightJumps[FRE_JUMPS];
    int16_t leftProfile[FRE_PROFILE];
    int16_t rightProfile[FRE_PROFILE];
};

// Says whether the image may hold more than one character: too wide for its height, split by a
// blank band, or made of several black parts. A 30 by 20 image passes on width alone (30 > 28), a
// 27 by 20 one does not. The bands and parts are read from the state, so they must be collected
// before the call.
bool wideTest(const OCN_CHAR_IMAGE* image, const FRE_CHAR_STATE* s)
{
    return static_cast<double>(image->width) > kWideRatio * static_cast<double>(image->height) ||
           s->blank_bands[0] >= 1 || s->black_parts->count > 1;
}

// A state for an image's size with its buffers, or null.
FRE_CHAR_STATE* stateFor(const OCN_CHAR_IMAGE* image)
{
    FRE_CHAR_STATE* s = FRE_new_state();
    if (!s)
        return nullptr;
    // CharOCRInit sizes its buffers from these two fields, so they are set first.
    s->height = image->height;
    s->width = image->width;
    if (!CharOCRInit(s)) {
        // CharOCRInit has already released its buffers by now and nulled their pointers, so the
        // second release inside FRE_free_state has nothing left to free twice.
        FRE_free_state(s);
        return nullptr;
    }
    return s;
}

// An image at least half as tall again as its page box was enlarged from
// the page (small lines are read at twice their size).
bool enlarged(const OCN_CHAR_IMAGE* image, const OCN_CHAR* record)
{
    // The box's bottom row is inclusive, hence the + 1. For a box of 10 rows an image of 15 rows
    // counts as enlarged (30 >= 30) and one of 14 does not (28 < 30). An empty or inverted box
    // never does.
    const int boxRows = record->box.bottom - record->box.top + 1;
    return boxRows > 0 && 2 * image->height >= 3 * boxRows;
}

// Copies the bytes as they lie in memory and moves the caller's cursor past them, so successive
// calls pack values with no gaps. The caller answers for the room.
void put(uint8_t*& p, const void* src, size_t n)
{
    std::memcpy(p, src, n);
    p += n;
}
// The argument's type sets how many bytes are written, so changing a field's type moves everything
// after it.
template <typename T>
void put(uint8_t*& p, T v)
{
    put(p, &v, sizeof v);
}

} // namespace

namespace fre {

// Scopes nest: each puts back the trace it replaced, so they have to end in the reverse order of
// their making and on the same thread.
PassTraceScope::PassTraceScope(PassTrace& trace) : previous_(g_trace) { g_trace = &trace; }
PassTraceScope::~PassTraceScope() { g_trace = previous_; }

} // namespace fre

extern "C" {

FRE_CHAR_STATE* FRE_new_state(void) { return zalloc<FRE_CHAR_STATE>(1); }

// Releases the buffers before the state that points to them; null is accepted.
void FRE_free_state(FRE_CHAR_STATE* s)
{
    if (!s)
        return;
    CharOCRTerm(s);
    DUVAD_free(s);
}

// Gives a state its buffers, for the height and width already set in it. The pixel map is returned
// as the sign of success; null means a bad size or a failed allocation, with nothing left
// allocated.
uint8_t* CharOCRInit(FRE_CHAR_STATE* s)
{
    if (!s || s->height <= 0 || s->width <= 0)
        return nullptr;
    const size_t H = static_cast<size_t>(s->height), W = static_cast<size_t>(s->width);
    FixedBuffers* fixed = zalloc<FixedBuffers>(1);
    if (fixed) {
        s->black_parts = &fixed->blackParts;
        s->blank_bands = fixed->blankBands;
        s->kern_regions = fixed->kernRegions;
        FRE_REGION_LIST** lists[] = {&s->deep_top_bays,       &s->deep_bottom_bays, &s->shallow_top_bays,
                                     &s->shallow_bottom_bays, &s->left_bays,        &s->right_bays,
                                     &s->loops};
        // Keeps the table of list pointers and the block's array the same length, so a list added
        // to one alone stops the build.
        static_assert(std::size(lists) == std::extent_v<decltype(FixedBuffers::lists)>);
        for (size_t k = 0; k < std::size(lists); ++k)
            *lists[k] = &fixed->lists[k];
        s->left_jumps = fixed->leftJumps;
        s->right_jumps = fixed->rightJumps;
        s->left_profile = fixed->leftProfile;
        s->right_profile = fixed->rightProfile;
    }
    // These two grow with the image: one gap row for each pixel row, and one byte for each pixel.
    s->gap_table = zalloc<FRE_GAP_ROW>(H);
    s->pixel_map = zalloc<uint8_t>(H * W);
    // The three allocations are checked together, and CharOCRTerm frees whichever of them
    // succeeded.
    if (!fixed || !s->gap_table || !s->pixel_map) {
        CharOCRTerm(s);
        return nullptr;
    }
    for (auto& o : s->black_parts->order)
        o = 0xFFFF;
    // Records the size the buffers were made for, separately from height and width.
    s->alloc_height = s->height;
    s->alloc_width = s->width;
    return s->pixel_map;
}

void CharOCRTerm(FRE_CHAR_STATE* s)
{
    if (!s)
        return;
    // the fixed buffers are one block, which black_parts opens
    static_assert(offsetof(FixedBuffers, blackParts) == 0);
    // Frees the bands, kerns, lists, jumps and profiles too, since they lie in the same block.
    // Their pointers are therefore only nulled below; freeing one of them would hand the allocator
    // an address inside a block.
    DUVAD_free(s->black_parts);
    DUVAD_free(s->gap_table);
    DUVAD_free(s->pixel_map);
    s->black_parts = nullptr;
    s->blank_bands = nullptr;
    s->kern_regions = nullptr;
    for (FRE_REGION_LIST** l : {&s->deep_top_bays, &s->deep_bottom_bays, &s->shallow_top_bays,
                                &s->shallow_bottom_bays, &s->left_bays, &s->right_bays, &s->loops})
        *l = nullptr;
    s->left_jumps = s->right_jumps = nullptr;
    s->left_profile = s->right_profile = nullptr;
    s->gap_table = nullptr;
    s->pixel_map = nullptr;
    s->alloc_height = s->alloc_width = 0;
}

// Runs one pass, named by a single bit from 1 to 32, and returns 1 only when the pass accepts the
// character and its result is stored. An unknown pass, a null state or null metrics give 0.
int32_t FRE_Recognation_Flow(OCN_CHAR_IMAGE* image, OCN_CHAR* record, uint16_t prev,
                             const int16_t* metrics, uint16_t lineTop, FRE_CHAR_STATE* s,
                             uint32_t pass)
{
    if (!s || !metrics)
        return 0;
    // Noted before the pass runs, since a pass may change both values.
    if (g_trace) {
        g_trace->tops.push_back(s->top_offset);
        g_trace->types.push_back(static_cast<int8_t>(s->char_type));
    }
    int32_t r = 0;
    switch (pass) {
    case 1:
        s->pass_tag = 1;
        r = FRE_engine(metrics[0], metrics[1], metrics[2], s);
        break;
    case 2:
    case 4:
        s->pass_tag = static_cast<uint16_t>(pass);
        r = FRE_Patch_recog(image, s, metrics);
        break;
    case 8:
        s->pass_tag = 8;
        if (g_trace)
            g_trace->passes.push_back(8);
        // The cut pass is given the record itself and returns here directly, so SaveRecogChar
        // below is not run for it. Its trace entry goes in before the call, while the other passes
        // are entered after they return.
        return FRE_Cut_recog(image, record, prev, metrics, lineTop) == 1 ? 1 : 0;
    case 16:
    case 32:
        s->pass_tag = static_cast<uint16_t>(pass);
        r = FRE_Noise_recog(image, s, metrics, record);
        break;
    default:
        return 0;
    }
    if (g_trace)
        g_trace->passes.push_back(static_cast<int>(pass));
    if (r != 1)
        return 0;
    // A recognised character still counts as unread when storing it fails with a negative result.
    return SaveRecogChar(image, s, record) < 0 ? 0 : 1;
}

// Builds a state for the image, measures it and tries passes in the order the mode sets. Modes 1
// to 6 run a single pass each; 7 and 8 fall back from pass to pass until one succeeds. Returns 1
// if one did, and 0 for that many failures or for unusable arguments.
int32_t FRE_RecogChar(OCN_CHAR_IMAGE* image, OCN_CHAR* record, uint16_t prev, const int16_t* metrics,
                      uint16_t lineTop, uint32_t mode)
{
    if (!imageUsable(image) || !record || !metrics || mode == 0 || mode > 8)
        return 0;
    FRE_CHAR_STATE* s = stateFor(image);
    if (!s)
        return 0;
    s->prev_char_code = prev;
    // The character's top measured from the line's: a box top of 112 on a line starting at 100
    // gives 12.
    s->top_offset = static_cast<int16_t>(record->box.top - lineTop);
    s->code_count = 1;
    s->image_scale = enlarged(image, record) ? 2 : 1;
    s->language_mask = record->lang_mask;
    s->attribute_bits = record->attr;
    // Uses the height of the page box, not of the image, which may be enlarged.
    s->char_type = static_cast<uint8_t>(FRE_char_type(metrics[0], metrics[1], metrics[2], s->top_offset,
                                                      record->box.bottom - record->box.top + 1));
    const int r = FRE_bit_to_gap(image, s);
    FRE_HW_feature(s);
    // Every pass reads the character's whole image from its own place on the
    // line: a pass that kept one piece of it (the noise pass drops the
    // smaller pieces and crops to the rest) leaves that piece's top and type
    // behind, and the patch pass after it read the whole image as standing
    // where the piece stood (a 5 whose stem broke under its bar, its bowl's
    // top taken for the character's, was an x-height shape and read j).
    const int16_t entryTop = s->top_offset;
    const uint8_t entryType = s->char_type;
    // Only the top and the type are put back; other changes a pass makes to the state are seen by
    // the next one.
    auto run = [&](uint32_t pass) {
        s->top_offset = entryTop;
        s->char_type = entryType;
        return FRE_Recognation_Flow(image, record, prev, metrics, lineTop, s, pass) == 1;
    };
    // Stops at the first pass that succeeds, so the order of the list decides which reading is
    // kept.
    auto runAll = [&](std::initializer_list<uint32_t> passes) {
        for (uint32_t p : passes)
            if (run(p))
                return true;
        return false;
    };
    bool done = false;
    if (r != 1) {
        // Without a result of 1 from FRE_bit_to_gap the usual orders are skipped. Only a result of
        // 0 in mode 8 still gets a try, with the noise pass first.
        done = r == 0 && mode == 8 && runAll({16, 2, 8});
    } else {
        switch (mode) {
        case 1: done = run(1); break;
        case 2: done = run(2); break;
        case 3: done = run(4); break;
        case 4: done = run(32); break;
        case 5: done = run(16); break;
        case 6: done = run(8); break;
        case 7:
        case 8:
            if (mode == 7) {
                done = run(1);
            } else {
                // Mode 8 does without pass 1, so it collects the left side and the black parts
                // itself before the wide test looks at the state.
                int16_t left = 0;
                FRE_coll_left(s, &left);
                FRE_coll_black_part(s);
            }
            // A wide image is cut before anything else is tried. If the cut fails, the passes
            // below still follow, and the cut comes round again as the last resort.
            if (!done && wideTest(image, s))
                done = run(8);
            if (!done)
                done = runAll({32, 2, 16});
            if (!done)
                done = image->height <= kShortImageRows ? run(8) : runAll({4, 8});
            break;
        default: break;
        }
    }
    FRE_free_state(s);
    return done ? 1 : 0;
}

// Copies byte columns first to last, both included, into rows packed without padding. Columns 3 to
// 7 make 5 bytes a row, so row 2 lands at byte 10. The destination needs height times that width
// in bytes; on bad arguments it is left untouched.
void CopyMultiCharData(const OCN_CHAR_IMAGE* src, OCN_CHAR_IMAGE* dst, int first, int last)
{
    if (!src || !dst || !src->pixels || !dst->pixels || first < 0 || last < first ||
        last >= src->row_bytes)
        return;
    const int w = last - first + 1;
    for (int r = 0; r < src->height; ++r)
        std::memcpy(dst->pixels + static_cast<size_t>(r) * w,
                    src->pixels + static_cast<size_t>(r) * src->row_bytes + first, static_cast<size_t>(w));
    dst->height = src->height;
    dst->bits = src->bits;
    dst->row_bytes = static_cast<int16_t>(w);
    dst->width = static_cast<int16_t>(w);
}

// Splits an 8-bit image at its white columns and reads each run of inked columns as a character of
// its own. The first usable piece goes into the given record and later ones into new records
// chained after it. The result is 1 once the split has run, even if no piece was recognised; 0
// means bad arguments or no memory.
int32_t FRE_RecogMultiChar(OCN_CHAR_IMAGE* image, OCN_CHAR* record, uint16_t prev,
                           const int16_t* metrics, uint16_t lineTop, int32_t scale)
{
    if (!imageUsable(image) || image->bits != 8 || !record || !metrics || (scale != 1 && scale != 2))
        return 0;
    const int W = image->width, H = image->height;
    uint8_t* occupancy = zalloc<uint8_t>(static_cast<size_t>(image->row_bytes));
    // Large enough for the whole image, so every piece can reuse it in turn.
    uint8_t* piecePixels = zalloc<uint8_t>(static_cast<size_t>(image->row_bytes) * H + 32);
    if (!occupancy || !piecePixels) {
        DUVAD_free(occupancy);
        DUVAD_free(piecePixels);
        return 0;
    }
    const int recWidth = record->box.right - record->box.left;
    const double ratio =
        recWidth == 0 ? 1.0 : static_cast<double>((record->deskew_box.right - record->deskew_box.left) / recWidth);
    // The record is taken off its line while the chain is built, so that walks to the chain's end
    // stop within the pieces. What followed it is hung behind the last piece afterwards.
    OCN_CHAR* keptNext = record->next;
    record->next = nullptr;
    // Every piece is placed from the component's own box, not from the box
    // an earlier piece wrote into the record.
    const OCN_RECT box = record->box, orig = record->deskew_box;
    SetupColBitmapBuffer(image->pixels, occupancy, H, image->row_bytes);

    OCN_CHAR* last = nullptr; // last record of the chain so far
    bool givenUsed = false;
    int closedRuns = 0;
    int col = 0;
    while (col < W - 1 && !occupancy[col])
        ++col;
    while (col < W && occupancy[col]) {
        const int first = col;
        while (col < W && occupancy[col])
            ++col;
        // the image is cropped to its ink: a run at the right edge closes there
        const int white = col;
        // Counts narrow runs as well, ahead of the width test that may skip them.
        ++closedRuns;
        // Drops slivers no wider than one page pixel: at scale 2 a run of 2 columns is skipped and
        // one of 3 is read.
        if (white - first > scale) {
            OCN_CHAR_IMAGE piece{};
            piece.pixels = piecePixels;
            CopyMultiCharData(image, &piece, first, white - 1);
            OCN_CHAR* rec = record;
            // Stays true until a piece has been adjusted successfully, so if the first piece fails
            // the next one still gets the given record.
            const bool usesGiven = !givenUsed;
            if (!usesGiven) {
                rec = ocn_char_alloc();
                if (rec) {
                    *rec = *record;
                    // The copy must not share the given record's successor or its components,
                    // which remain that record's own.
                    rec->next = nullptr;
                    rec->cpnt_list = nullptr;
                }
            }
            if (rec) {
                // Image columns are divided by the scale to get back to page units: with box.left
                // 100, first 6 and scale 2 the piece starts at 103.
                rec->box.left = static_cast<int16_t>(box.left + first / scale);
                rec->box.right = static_cast<int16_t>(box.left + white / scale);
                rec->box.top = box.top;
                rec->box.bottom = box.bottom;
                rec->deskew_box.left = static_cast<int16_t>(orig.left + first / scale);
                rec->deskew_box.right = static_cast<int16_t>(
                    static_cast<int>(ratio * (rec->box.right - rec->box.left) + rec->deskew_box.left));
                rec->deskew_box.top = orig.top;
                rec->deskew_box.bottom = orig.bottom;
                OCN_CHAR_IMAGE norm{};
                const bool ok = AdjustCharData(&piece, &norm, rec) == 1 && norm.width > 1 && norm.height > 1;
                if (!ok) {
                    // A new record that is not yet in the chain is freed; the given one belongs to
                    // the caller and is kept.
                    if (!usesGiven)
                        ocn_char_free(rec);
                    if (last)
                        last->next = nullptr;
                } else {
                    if (!usesGiven && last)
                        last->next = rec;
                    givenUsed = true;
                    // Tries pass 1 alone. Its result is not looked at, so an unread piece keeps
                    // its place in the chain.
                    FRE_RecogChar(&norm, rec, prev, metrics, lineTop, 1);
                    last = rec;
                    // Moves to the real end of the chain, in case the reading hung further records
                    // behind this one.
                    while (last->next)
                        last = last->next;
                    // The next piece is read with this one's code as the character before it.
                    prev = last->codes[0];
                }
                // The adjusted pixels are released for every piece, whether or not it was usable.
                DUVAD_free(norm.pixels);
            }
        }
        while (col < W && !occupancy[col])
            ++col;
    }
    (last ? last : record)->next = keptNext;
    // With a single run the record stands for the whole component. Each of the two attribute bits
    // is cleared only if the matching edge, top or bottom, is still where the component's box had
    // it.
    if (closedRuns == 1) {
        if (record->box.top == box.top)
            record->attr &= static_cast<uint16_t>(~0x1000u);
        if (record->box.bottom == box.bottom)
            record->attr &= static_cast<uint16_t>(~0x0001u);
    }
    DUVAD_free(occupancy);
    DUVAD_free(piecePixels);
    return 1;
}

// Classifies a lone image that has no line around it, so the line measures are made up from its
// own height: 30 rows give 20, 30 and 30. The code is written only on success.
uint32_t RecogAddChar(OCN_CHAR_IMAGE* image, uint16_t* outCode, uint32_t languageMask)
{
    if (!imageUsable(image) || !outCode)
        return 0;
    FRE_CHAR_STATE* s = stateFor(image);
    if (!s)
        return 0;
    s->pass_tag = 1;
    s->language_mask = languageMask;
    s->code_count = 1;
    // Only -1 ends the work here, whereas FRE_RecogChar takes its usual orders only on a result of
    // 1.
    if (FRE_bit_to_gap(image, s) == -1) {
        FRE_free_state(s);
        return 0;
    }
    FRE_HW_feature(s);
    FRE_coll_feature(s);
    const int H = s->height;
    FRE_classify(2 * H / 3, H, H, s);
    *outCode = s->result_code;
    FRE_free_state(s);
    return 1;
}

// Packs the state's features into a fixed layout. The order of the writes is the format, so
// moving, adding or resizing one shifts all that follow. The caller provides the room, and the
// state's buffers must be in place.
void FRE_serialise_features(const FRE_CHAR_STATE* s, uint8_t* out)
{
    uint8_t* p = out;
    put(p, s->shape_key);
    put(p, s->black_parts, sizeof(FRE_BLACK_PARTS));
    put(p, s->blank_bands, sizeof(int16_t) * (1 + 2 * FRE_MAX_BANDS));
    put(p, s->kern_regions, sizeof(FRE_REGION) * FRE_MAX_KERNS);
    // The loops are written first here, though they come last in FixedBuffers.
    for (const FRE_REGION_LIST* l : {s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays,
                                     s->shallow_bottom_bays, s->left_bays, s->right_bays})
        put(p, l, sizeof(FRE_REGION_LIST));
    put(p, s->left_jumps, sizeof(int16_t) * FRE_JUMPS);
    put(p, s->right_jumps, sizeof(int16_t) * FRE_JUMPS);
    put(p, s->left_profile, sizeof(int16_t) * FRE_PROFILE);
    put(p, s->right_profile, sizeof(int16_t) * FRE_PROFILE);
    // Each value is written as an int16_t, so these 34 take 68 bytes.
    for (int16_t v : {s->top_left_col, s->top_right_col, s->bottom_left_col, s->bottom_right_col,
                      s->inner_foot[0], s->inner_foot[1], s->inner_foot[2], s->inner_foot[3],
                      s->top_foot_left, s->top_foot_right, s->foot_left, s->foot_right,
                      s->right_stroke, s->left_stroke, s->inner_line_code, s->inner_line_run,
                      s->upper_line_code, s->upper_line_run, s->diff_sum_top_left,
                      s->diff_sum_bottom_left, s->diff_sum_top_right, s->diff_sum_bottom_right,
                      s->prone_8, s->prone_6, s->prone_2, s->prone_4, s->wing_row, s->wing_row2,
                      s->wing_lim_a, s->wing_height_a, s->wing_height_b, s->wing_lim_b,
                      s->single_wing_row_a, s->single_wing_row_b})
        put(p, v);
    put(p, s->has_cap);
    put(p, s->has_boot);
    put(p, s->has_waist);
    put(p, s->waist_row);
    put(p, s->waist_width);
    const int16_t pad = 0;
    // The padding rounds each bar up to 12 bytes: 4 for the flag, 6 for three values and 2 of
    // zero.
    auto bar = [&](int32_t flag, int16_t a, int16_t b, int16_t c) {
        put(p, flag);
        put(p, a);
        put(p, b);
        put(p, c);
        put(p, pad);
    };
    bar(s->top_hbar, s->top_hbar_first, s->top_hbar_last, s->top_hbar_width);
    bar(s->bottom_hbar, s->bottom_hbar_first, s->bottom_hbar_last, s->bottom_hbar_width);
    bar(s->middle_hbar, s->middle_hbar_first, s->middle_hbar_last, s->middle_hbar_width);
    // Here the width comes before the first and last values, unlike in the three bars above.
    bar(s->upper_hbar, s->upper_hbar_width, s->upper_hbar_first, s->upper_hbar_last);
    put(p, s->top_vbar);
    put(p, s->top_vbar_left);
    put(p, s->top_vbar_right);
    put(p, s->upper_vbar);
    put(p, s->upper_vbar_left);
    put(p, s->upper_vbar_right);
}

// Measures an image without classifying it and writes the features to the caller's buffer, which
// must hold FRE_FEATURE_BYTES. On failure neither the buffer nor the length is written.
uint32_t GetCharFeature(OCN_CHAR_IMAGE* image, uint8_t* out, uint32_t* outLength)
{
    if (!imageUsable(image) || !out || !outLength)
        return 0;
    FRE_CHAR_STATE* s = stateFor(image);
    if (!s)
        return 0;
    s->pass_tag = 1;
    if (FRE_bit_to_gap(image, s) == -1) {
        FRE_free_state(s);
        return 0;
    }
    FRE_HW_feature(s);
    FRE_coll_feature(s);
    FRE_hook_init(s);
    // The search for an upper line runs only when there is exactly one blank band, and covers the
    // rows from 0 to that band's first value. Otherwise the two fields are serialised as they
    // stand.
    if (s->blank_bands[0] == 1)
        FRE_upper_line_detect(s, 0, s->blank_bands[1], &s->upper_line_code, &s->upper_line_run);
    FRE_serialise_features(s, out);
    *outLength = FRE_FEATURE_BYTES;
    FRE_free_state(s);
    return 1;
}

} // extern "C"
