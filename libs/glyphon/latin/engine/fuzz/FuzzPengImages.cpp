// Arbitrary bitmaps (up to 210 x 210, odd strides) through the template
// recogniser's features and matching (every expert mode), the rule-line
// removal on the same pixels one byte each, and both character copies with
// a box that may lie partly or wholly off the page.
#include "libs/glyphon/Kernel/fuzz/FuzzFiles.h"
#include "libs/glyphon/latin/engine/CharImageCopy.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/HLineRemoval.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/engine/peng/PengFiles.h"

#include <cstdlib>
#include <vector>

namespace {

bool loadDatabase()
{
    // Builds a small database in a scratch folder and loads it through the normal file path, so
    // matching runs on real loaded tables. The memory bank has to be set up before
    // PENG_Init_System.
    const std::string folder = glyphonfuzz::scratchFolder("peng-images") + "/";
    peng::DatabaseContents db;
    db.grids = {6, 6, 4, 4, 4, 4};
    const int D = peng::featureCount(db.grids);
    db.weights.assign(static_cast<size_t>(D), 300.0f);
    for (int k = 0; k < D; ++k)
        db.order.push_back(static_cast<uint8_t>(k));
    for (int c = 0; c < 30; ++c) {
        db.codes.push_back(static_cast<int16_t>(-(48 + c)));
        std::vector<uint8_t> t(static_cast<size_t>(D));
        for (int k = 0; k < D; ++k)
            t[static_cast<size_t>(k)] = static_cast<uint8_t>((c * 53 + k * 7) & 0xFF);
        db.templates.push_back(t);
    }
    db.experts = true;
    db.exp_num1 = 28;
    db.thresholds = {3000, 9000, 1000, 2000, 3000, 4000, 6000, 8000};
    for (const auto& [name, bytes] : peng::databaseFiles(db))
        glyphonfuzz::writeFile(folder + name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    DUVAD_mem_init_bank();
    return PENG_Init_System(0, folder.c_str()) == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static makes the load happen on the first input alone; the database then stays loaded
    // for the inputs that follow.
    static const bool loaded = loadDatabase();
    if (!loaded)
        std::abort();
    // Bytes 0..8 are settings and the pixels start at byte 9. Several settings bytes serve more
    // than one purpose, so changing one moves several choices together.
    if (size < 9)
        return 0;
    const int w = 1 + data[0] % 210, h = 1 + data[1] % 210, extra = data[2] % 5, expert = data[3] % 5;
    const uint8_t* pix = data + 9;
    const size_t npix = size - 9;
    // The pixel bytes repeat when the bitmap needs more than the input holds, highest bit first:
    // with 2 bytes, bit 17 is the second highest bit of byte 0. Without pixel bytes each bit is 0,
    // which also avoids a division by zero.
    auto bit = [&](size_t i) { return npix ? (pix[(i / 8) % npix] >> (7 - i % 8)) & 1 : 0; };

    // One bit a pixel at an odd stride, the bits past the width set too.
    const int rowBytes = (w + 7) / 8 + extra;
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < rowBytes * 8; ++x)
            if (bit(static_cast<size_t>(y) * rowBytes * 8 + x))
                bits[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    int16_t code = 0;
    PENG_Recog_Char(bits.data(), w, h, rowBytes, 16, expert, &code);

    // The same pixels one byte each.
    const int stride = w + extra;
    std::vector<uint8_t> bytes(static_cast<size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bytes[static_cast<size_t>(y) * stride + x] = (bits[static_cast<size_t>(y) * rowBytes + x / 8] >> (7 - x % 8)) & 1;
    // The two flags may not both be set; a sum above 1 stops the run. Odd values of data[4] pass
    // 32 as the last argument, even ones an even number in 0..38, such as 86 % 40 = 6.
    uint8_t ud = 0, tp = 0;
    find_h_line(bytes.data(), h, w, stride, &ud, &tp, data[4] % 2 ? 32 : data[4] % 40);
    if (ud + tp > 1)
        std::abort();

    // Both copies of a box that may leave the page.
    OCN_IMAGE page{};
    page.width = static_cast<uint16_t>(w);
    page.height = static_cast<uint16_t>(h);
    page.row_bytes = static_cast<uint16_t>(rowBytes);
    page.bits = 1;
    page.pixels = bits.data();
    OCN_CHAR_IMAGE ci{};
    // The corner lies in -10..219 while the page is at most 210 a side, so the box can start
    // before the page or wholly past it. Its far edge is 0 to 63 further on, so the box has at
    // least one pixel.
    ci.box.left = static_cast<int16_t>(data[5] % 230 - 10);
    ci.box.top = static_cast<int16_t>(data[6] % 230 - 10);
    ci.box.right = static_cast<int16_t>(ci.box.left + data[7] % 64);
    ci.box.bottom = static_cast<int16_t>(ci.box.top + data[8] % 64);
    const int scale = 1 + data[4] % 3;
    ci.bits = static_cast<uint8_t>(data[3] & 1 ? 8 : 1);
    // The top two bits of data[4] add 0 to 3 columns beyond the scaled box, so the target width
    // need not be an exact multiple of the box's. A box 10 wide at scale 2 gives 20 to 23.
    ci.width = static_cast<int16_t>(scale * (ci.box.right - ci.box.left + 1) + (data[4] >> 6));
    ci.height = static_cast<int16_t>(scale * (ci.box.bottom - ci.box.top + 1));
    // Eight-bit rows are padded to a multiple of 32 bytes, so a width of 33 takes 64; one-bit rows
    // are padded to whole bytes.
    ci.row_bytes = static_cast<int16_t>(ci.bits == 8 ? (ci.width + 31) / 32 * 32 : (ci.width + 7) / 8);
    std::vector<uint8_t> out(static_cast<size_t>(ci.row_bytes) * ci.height + 32, 0);
    ci.pixels = out.data();
    CopyImageDataToBuffer(&page, &ci, data[2] & 1);
    OCN_CPNT cp{};
    // One component covering the whole box stands for the character. Its box lists left and right
    // before top and bottom, unlike the corner order of OCN_RECT.
    cp.box = {ci.box.left, ci.box.right, ci.box.top, ci.box.bottom};
    ci.cpnt_list = &cp;
    // Blanked so that the second copy does not start on the pixels of the first.
    std::fill(out.begin(), out.end(), 0);
    CopyImageDataByConnectedRunList(&page, &ci);
    return 0;
}
