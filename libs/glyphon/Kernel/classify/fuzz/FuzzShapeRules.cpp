// The symbol rules and the shape tests on any pixels: a small page and a
// rectangle on it come from the input (edges and one-pixel rectangles
// included); every test runs on it, and the rules run on its work image.
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/ShapeTests.h"
#include "libs/glyphon/Kernel/classify/SymbolRules.h"
#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        mem_init_bank();
        started = true;
    }
    if (size < 6)
        return 0;
    const int width = 1 + data[0] % 96, height = 1 + data[1] % 96;
    const int left = data[2] % width, top = data[3] % height;
    const int right = std::min(width - 1, left + data[4] % 64), bottom = std::min(height - 1, top + data[5] % 64);
    glyphonfuzz::Page page(data + 6, data + size, width, height, 300, "FuzzShapePage");
    if (!page.bound())
        return 0;
    OCR_PAGE_IMAGE* image = &page.image;
    const OCR_COORDINATE rect{left, top, right, bottom};

    seg_component component{};
    component.x1 = component.ox1 = left;
    component.x2 = component.ox2 = right;
    component.y1 = component.oy1 = top;
    component.y2 = component.oy2 = bottom;
    component.nRun = data[4];
    component.nPixel = data[5];
    OCR_CHAR ch{};
    ch.ori_coord = ch.coord = rect;
    ch.nWidth = right - left + 1;
    ch.nHeight = bottom - top + 1;
    ch.lpCpnt = &component;

    int a = 0, b = 0, out[4] = {};
    distinguish_circle_from_quote(image, &rect, &a, &b);
    calculate_background_information(image, &rect, out);
    BeSlashCharacter(image, &ch);
    BeSlashComponent(image, &component);
    Detect_Il1(image, &rect);
    BeParenthesisCharacter(image, &ch, &a);
    BeColonCharacter(nullptr, &ch);

    OCR_CHAR_IMAGE work{};
    if (seg_rectangle_decode(image, left, top, right, bottom, &work, data[0] & 1) == 1) {
        OCR_CHAR_IMAGE copy = work;
        symbol_recognition(&copy);
        copy = work;
        solid_symbol_recognition(&copy);
        int pattern = 0;
        DetectSlashPattern(&work, &pattern);
    }
    return 0;
}
