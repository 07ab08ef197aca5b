// Character cutting on any page: the input gives a bitmap of up to 256 x 256
// pixels, its resolution, a data type (0..255) and a code-page index
// (-1..7), and whether the recognisers are stand-ins whose codes and
// distances come from the input (rejects, single bytes, kana, ideographs and
// codes out of every table), so that radical merging and recovery take the
// joins a real reader would offer. The page is segmented into blocks and
// sub-blocks, optionally settled as the page flow does (its small components
// given back to the sub-blocks), cut into lines, every sub-block is cut into characters, the page's
// data released, and every record pool must then hold no live record.
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/cutting/Cutting.h"
#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"
#include "libs/glyphon/Kernel/segmentation/Lines.h"
#include "libs/glyphon/Kernel/layout/BlockAnalysis.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include <cstdlib>

using glyphonfuzz::word;

namespace {

uint8_t byte(const uint8_t*& p, const uint8_t* end) { return p < end ? *p++ : 0; }

bool started = false;

// The stand-in readers' answers, taken in turn from the whole input.
const uint8_t* answers = nullptr;
size_t answerCount = 0, answerAt = 0;

uint8_t nextAnswer() { return answerCount ? answers[answerAt++ % answerCount] : 0; }

int answerCode()
{
    static constexpr int kCodes[] = {-200, -64, -65, -55, -47, -43, -7,  0,   1,    2,    3,    31,    130,  134,
                                     158,  170, 172, 203, 204, 223, 225, 234, 237,  240,  271,  277,   279,  280,
                                     281,  313, 315, 539, 578, 1000, 1411, 1570, 2440, 3718, 5000, 32767, -32768};
    const uint8_t b = nextAnswer();
    return b < std::size(kCodes) ? kCodes[b] : b - 40;
}

int answer(OCR_CHAR* ch)
{
    ch->nCandidate = 1 + nextAnswer() % OCR_MAX_CANDIDATES;
    for (int i = 0; i < ch->nCandidate; ++i) {
        ch->Code[i] = answerCode();
        ch->Distance[i] = static_cast<int8_t>(nextAnswer()) * 260;
    }
    return 1;
}

RECOG_ENGINES standIns()
{
    RECOG_ENGINES e = *recog_default_engines();
    e.recognize_chinese_character = [](OCR_PAGE_IMAGE*, OCR_CHAR* ch) { return answer(ch); };
    e.recognize_english_character = [](OCR_PAGE_IMAGE*, OCR_CHAR* ch, int, int) { return answer(ch); };
    e.Recognize_kana = [](OCR_CHAR_IMAGE*, OCR_CHAR* ch, int, int) { return answer(ch); };
    e.Recognize_kana_by_greedy_method = e.Recognize_kana;
    e.Recognize_kana_by_multi_experts = e.Recognize_kana;
    e.BeSlashCharacter = [](OCR_PAGE_IMAGE*, OCR_CHAR*) { return nextAnswer() & 1; };
    e.process_fuzzy_chinese = nullptr;
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!started) {
        mem_init_bank();
        init_blocking_system();
        init_lining_system();
        init_charing_system();
        started = true;
    }
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    const int width = std::max(1, word(p, end) % 257);
    const int height = std::max(1, word(p, end) % 257);
    const int dpi = word(p, end) % 1300;
    const int dataType = byte(p, end);
    const int codePage = static_cast<int>(byte(p, end) % 9) - 1;
    const int options = byte(p, end);
    const int direction = options % 3; // region direction: 1 horizontal, 2 vertical, 0 undecided
    const bool settle = options / 6 % 2;
    static const RECOG_ENGINES fakes = standIns();
    answers = data;
    answerCount = size;
    answerAt = 0;
    recog_set_engines(options / 3 % 2 ? &fakes : nullptr);

    glyphonfuzz::Page page(p, end, width, height, dpi, "FuzzCutPage");
    if (!page.bound())
        return 0;
    OCR_PAGE_IMAGE& image = page.image;
    OCR_PAGE_PARAM param{};
    if (InitBlockParam(dpi, width, height, &param) == 1) {
        OCR_RECTANGLE region{};
        region.coord = {0, 0, width - 1, height - 1};
        set_attribute(OCR_ATTR_TYPE, region.attri, 1);
        if (direction)
            set_attribute(OCR_ATTR_DIRECTION, region.attri, direction);
        if (settle)
            set_attribute(OCR_ATTR_DATA_TYPE, region.attri, 71);
        OCR_BLOCK* head = nullptr;
        if (CreateBlockHead(1, &region, &head, nullptr, &param) == 1) {
            seg_image_to_block(&image, &head, 1);
            if (settle) {
                OCR_SEG_RECT* regions = nullptr;
                int count = 0;
                if (init_edit_block(head, &regions, &count) == 1)
                    end_edit_block(&image, &head, regions, count);
                OCR_free(regions);
            }
            for (OCR_BLOCK* b = head; b && !OCR_ALLOC_FAILED(b); b = b->lpNext)
                for (OCR_SUBBLOCK* s = b->lpSubBlock; s && !OCR_ALLOC_FAILED(s); s = s->lpNext) {
                    OCR_LINE* first = nullptr;
                    if (seg_cut_line(&image, s, &first) == -1)
                        break;
                    Line_Post(&image, s, 1);
                    s->attri[0] = static_cast<uint8_t>(dataType);
                    cut_char_of_subblock(&image, s, codePage);
                }
            close_blocking_per_image(head);
        }
    }
    if (!glyphonfuzz::poolsEmpty())
        std::abort();
    return 0;
}
