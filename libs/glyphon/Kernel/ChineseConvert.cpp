// Traditional <-> simplified Chinese: Big5 codes to GB2312 codes and back,
// through the two maps made by tools/codetables.
#include "libs/glyphon/Kernel/CodeConvert.h"

#include <cstdint>
#include <cstring>

namespace {

#include "data/codetables/ChineseMaps.inc"

constexpr int kGbPositions = 94 * 94;
static_assert(sizeof kBig5ToGb / sizeof kBig5ToGb[0] == (0xF9 - 0xA1 + 1) * 157);
static_assert(sizeof kGbToBig5 / sizeof kGbToBig5[0] >= kGbPositions);
constexpr int kGbToBig5Size = sizeof kGbToBig5 / sizeof kGbToBig5[0];

// The Big5-to-GB map's entry of a Big5 code, or -1 outside the mapped area.
int big5Slot(uint16_t code)
{
    int lead = code >> 8, trail = code & 0xFF;
    if (lead < 0xA1 || lead > 0xF9)
        return -1;
    if (trail >= 0x40 && trail <= 0x7E)
        return (lead - 0xA1) * 157 + trail - 0x40;
    if (trail >= 0xA1 && trail <= 0xFE)
        return (lead - 0xA1) * 157 + trail - 0x62;
    return -1;
}

int gbSlot(uint16_t code)
{
    int lead = code >> 8, trail = code & 0xFF;
    if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE)
        return -1;
    return (lead - 0xA1) * 94 + (trail - 0xA1);
}

} // namespace

int BIG5_to_GB(uint16_t code, uint16_t* out)
{
    if (!out)
        return 0;
    *out = OCR_BIG5_UNMAPPED;
    if (code < 128) {
        *out = code;
        return 1;
    }
    int slot = big5Slot(code);
    if (slot < 0 || kBig5ToGb[slot] == 0)
        return 0;
    *out = kBig5ToGb[slot];
    return 1;
}

uint16_t BIG5_to_GBs(uint16_t code)
{
    uint16_t gb = OCR_BIG5_UNMAPPED;
    BIG5_to_GB(code, &gb);
    return gb;
}

int GB_to_BIG5(uint16_t code, uint16_t* out)
{
    if (!out)
        return 0;
    out[0] = OCR_GB_UNMAPPED;
    if (code < 128) {
        out[0] = code;
        return 1;
    }
    int slot = gbSlot(code);
    if (slot < 0 || kGbToBig5[slot] == 0)
        return 0;
    uint16_t entry = kGbToBig5[slot];
    if (entry >= 0xA100) {
        out[0] = entry;
        return 1;
    }
    int n = 0;
    while (n < OCR_MAX_BIG5_ALTERNATIVES && entry + n < kGbToBig5Size && kGbToBig5[entry + n] != 0) {
        out[n] = kGbToBig5[entry + n];
        ++n;
    }
    if (n < OCR_MAX_BIG5_ALTERNATIVES)
        out[n] = 0;
    if (n == 0)
        out[0] = OCR_GB_UNMAPPED;
    return n;
}

uint16_t GB_to_BIG5s(uint16_t code)
{
    uint16_t alternatives[OCR_MAX_BIG5_ALTERNATIVES] = {};
    if (GB_to_BIG5(code, alternatives) > 0)
        return alternatives[0];
    return OCR_GB_UNMAPPED;
}

int convert_string_to_display_code(const char* source, char* target)
{
    if (!target)
        return 0;
    if (!source) {
        *target = '\0';
        return 0;
    }
    uint8_t recognition = 0, display = 0;
    GetCodeParameter(&display, &recognition);
    if (recognition == display) {
        size_t n = std::strlen(source);
        std::memmove(target, source, n + 1);
        return static_cast<int>(n);
    }
    bool gbToBig5 = recognition == 1 && display == 0;
    bool big5ToGb = recognition == 0 && display == 1;
    if (!gbToBig5 && !big5ToGb) {
        *target = '\0';
        return 0;
    }
    const auto* in = reinterpret_cast<const uint8_t*>(source);
    int n = 0;
    while (*in) {
        // A lead byte right before the end is copied as it stands: there is no
        // trail byte to pair it with.
        if (CChHigh(in[0]) && in[1] != 0) {
            auto code = static_cast<uint16_t>(in[0] << 8 | in[1]);
            uint16_t converted = gbToBig5 ? GB_to_BIG5s(code) : BIG5_to_GBs(code);
            target[n++] = static_cast<char>(converted >> 8);
            target[n++] = static_cast<char>(converted & 0xFF);
            in += 2;
        } else {
            target[n++] = static_cast<char>(*in++);
        }
    }
    target[n] = '\0';
    return n;
}
