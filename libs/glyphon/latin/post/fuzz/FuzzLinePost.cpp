// The line passes on arbitrary lines: boxes of any size, overlapping or of
// zero width, codes from the Latin tables or anything, position classes and
// marks, line heights and widths of 0, enlargements of 0 to 3, more than 251
// gaps and 199 characters. The spacing analysis, space insertion, the line
// pass, the candidate re-ordering, the sub-block pass, the block's
// filtering, word post-processing and the word, line and page attribute
// passes must answer without reading or writing outside their tables, and
// every record must go back to its pool. The template re-checks read their
// pieces from a page image of any size (boxes may lie outside it) and ask a
// template recogniser whose answers come from the input; the picture-text
// passes then move lines between sub-blocks of any type.
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/fre/PictureText.h"
#include "libs/glyphon/latin/post/TemplateRechecks.h"
#include "libs/glyphon/latin/post/LineAttributes.h"
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/WordPost.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Codes the passes treat specially, and a few ordinary ones.
constexpr uint16_t kCodes[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'i', 'j', 'l', 'o', 'p', 'q', 'r', 's', 't',
                               'y', 'A', 'B', 'C', 'D', 'G', 'H', 'I', 'J', 'M', 'O', 'Q', 'R', 'S', 'T', 'V',
                               'Y', '0', '1', '2', '4', '5', '8', '9', '.', ',', '\'', ':', ';', '/', '|', '(',
                               ')', '[', ']', '<', '>', '$', '-', ' ', 25, 0xB7, 0xE9, 0xC9, 0x3B1, 127, 0};

struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t byte() { return n ? (--n, *p++) : 0; }
    int16_t word() { return static_cast<int16_t>(byte() | (byte() << 8)); }
};

uint16_t codeOf(uint8_t v)
{
    constexpr size_t count = sizeof(kCodes) / sizeof(kCodes[0]);
    return v < 0xF0 ? kCodes[v % count] : static_cast<uint16_t>(v);
}

// The template recogniser's answers: taken in turn from the input's last
// bytes (a rejection when they run out); every image row is read.
const uint8_t* answers = nullptr;
size_t answersLeft = 0;

int templateFromInput(const uint8_t* pixels, int width, int height, int rowBytes, int, int, int16_t* code)
{
    unsigned sum = 0;
    for (int y = 0; pixels && y < height; ++y)
        for (int x = 0; x < (width + 7) / 8 && x < rowBytes; ++x)
            sum += pixels[static_cast<size_t>(y) * static_cast<size_t>(rowBytes) + static_cast<size_t>(x)];
    if (!answersLeft)
        return 0;
    const uint8_t a = *answers++;
    --answersLeft;
    *code = static_cast<int16_t>(a < 0xF0 ? codeOf(a) : -1 - (sum & 3));
    return a & 1 ? 1 : 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DUVAD_mem_init_bank();
    ocn_init_block();
    ocn_init_subblock();
    ocn_init_line();
    ocn_init_char();
    ocn_init_cpnt();
    glyphon::latin::fre::setTemplateRecogniser(&templateFromInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    Reader in{data, size};
    answers = data + size / 2;
    answersLeft = size - size / 2;
    // a page image of any size, filled from the input
    const uint16_t pageWidth = static_cast<uint16_t>(data[size - 1] * 4);
    const uint16_t pageHeight = data[size - 2];
    const uint8_t layout = data[size - 3]; // where sub-blocks start, which lines lie in pictures
    const uint16_t rowBytes = static_cast<uint16_t>((pageWidth + 7) / 8);
    std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes) * pageHeight + 1);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = data[i % size];
    OCN_IMAGE page{pageWidth, pageHeight, rowBytes, 1, 300, 300, pixels.data()};
    OCN_BLOCK* block = ocn_block_alloc();
    OCN_SUBBLOCK* sblk = ocn_subblock_alloc();
    if (!block || !sblk)
        return 0;
    block->sblk_list = sblk;
    sblk->type = static_cast<uint8_t>(in.byte() % 5);
    const int lines = 1 + in.byte() % 4;
    OCN_LINE** tail = &sblk->line_list;
    for (int l = 0; l < lines && in.n; ++l) {
        if (l > 0 && (layout >> (l + 3)) & 1) {
            OCN_SUBBLOCK* next = ocn_subblock_alloc();
            if (!next)
                break;
            next->type = static_cast<uint8_t>((layout >> l) % 5);
            sblk->next = next;
            sblk = next;
            tail = &sblk->line_list;
        }
        OCN_LINE* line = ocn_line_alloc();
        if (!line)
            break;
        *tail = line;
        tail = &line->next;
        ++sblk->line_count;
        line->kind = static_cast<uint8_t>((layout >> l) & 1 ? 5 : 0);
        line->char_height = static_cast<int16_t>(in.byte() % 80);
        line->char_width = static_cast<int16_t>(in.byte() % 60);
        line->scale = static_cast<uint16_t>(in.byte() % 4);
        line->space_scale = static_cast<float>(in.byte() % 8) / 4.0f;
        line->lang_mask = OCN_LANG_ENGLISH;
        line->box.top = static_cast<int16_t>(in.byte());
        line->box.bottom = static_cast<int16_t>(line->box.top + in.byte() * 2);
        line->baseline = static_cast<int16_t>(in.byte() % 100);
        line->deskew_box = line->box;
        const int chars = in.byte() * 2;
        int x = 0;
        OCN_CHAR** ct = &line->char_list;
        int n = 0;
        for (int i = 0; i < chars && in.n >= 4; ++i) {
            OCN_CHAR* c = ocn_char_alloc();
            if (!c)
                break;
            *ct = c;
            ct = &c->next;
            const uint8_t move = in.byte();
            x += static_cast<int8_t>(move); // may step back: overlapping boxes
            const int width = in.byte() % 64; // 0 makes right left of left
            const uint8_t vertical = in.byte();
            const uint8_t kind = in.byte();
            c->box.left = static_cast<int16_t>(x);
            c->box.right = static_cast<int16_t>(x + width - 1);
            c->box.top = static_cast<int16_t>(line->box.top + (vertical & 15) * 2);
            c->box.bottom = static_cast<int16_t>(c->box.top + (vertical >> 4) * 4);
            c->deskew_box = c->box;
            c->codes[0] = codeOf(kind);
            c->codes[1] = codeOf(static_cast<uint8_t>(kind * 7 + 3));
            c->codes[2] = codeOf(static_cast<uint8_t>(kind * 13 + 1));
            c->char_type = static_cast<int16_t>((kind >> 5) == 7 ? 7 : (kind >> 5) == 6 ? 1 : 0);
            c->suspect = static_cast<uint16_t>((move >> 6) & 3);
            c->shape_key = static_cast<int16_t>(vertical & 1);
            c->lang_mask = OCN_LANG_ENGLISH;
            // attribute marks and black counts of any kind, for the word,
            // line and page attribute passes
            c->attr = static_cast<uint16_t>((move * 0x0102u ^ kind * 0x0011u) & 0x03FEu);
            c->ink = static_cast<int16_t>(vertical * 3 + kind);
            ++n;
        }
        line->char_count = static_cast<int16_t>(n);
    }
    for (OCN_SUBBLOCK* b = block->sblk_list; b; b = b->next) {
        int16_t s = 0, t = 0, m = 0;
        for (OCN_LINE* l = b->line_list; l; l = l->next) {
            SPC_analyse_line(l);
            FRE_Line_PostProc(l, &s, &t, &m);
            PECR_Post_Recog_Line(&page, l);
            FRE_adjust_CharSusp(l);
            FRE_line_attribute_detect(l);
        }
        FRE_Subblock_PostProc(b, &page);
    }
    AdjustSuspsChar(block);
    FilterImgNoise_From_TextLine(block);
    PeelTextLine_From_ImgUndefSblk(block);
    BLK_insert_space(block, 300);
    // word post-processing without a lexicon: every word unknown
    PerformPostProcess(0, block, OCN_LANG_ENGLISH);
    FRE_block_attribute_detect(block);
    ocn_block_free(block);
    return 0;
}
