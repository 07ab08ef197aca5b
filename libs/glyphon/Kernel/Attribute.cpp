#include "libs/glyphon/Kernel/Attribute.h"

namespace {

enum class Field { SignedByte, UnsignedByte, HighNibble, LowNibble, TopTwoBits, Bit };

struct AttributeSpec {
    int byte;
    Field field;
    int bit; // for Field::Bit
    int min;
    int max;
};

constexpr AttributeSpec kSpecs[OCR_ATTR_COUNT] = {
    {0, Field::SignedByte, 0, 1, 119},  // 0 data type
    {1, Field::HighNibble, 0, 1, 4},    // 1
    {1, Field::LowNibble, 0, 0, 5},     // 2 layout option
    {2, Field::TopTwoBits, 0, 0, 2},    // 3 layout option
    {2, Field::LowNibble, 0, 0, 1},     // 4 page switch (owns the whole low nibble)
    {3, Field::HighNibble, 0, 0, 4},    // 5 direction
    {3, Field::LowNibble, 0, 1, 12},    // 6 type
    {7, Field::Bit, 7, 0, 1},           // 7 table block
    {4, Field::UnsignedByte, 0, 0, 255}, // 8 region number
    {7, Field::Bit, 6, 0, 1},           // 9 doubtful
    {5, Field::HighNibble, 0, 1, 3},    // 10
    {7, Field::Bit, 5, 0, 1},           // 11 split
    {7, Field::Bit, 4, 0, 1},           // 12 user-trained database
    {7, Field::Bit, 3, 0, 1},           // 13 recognised
    {6, Field::SignedByte, 0, 1, 127},  // 14 font face
    {5, Field::LowNibble, 0, 0, 3},     // 15 size class
    {7, Field::Bit, 0, 0, 1},           // 16 region quality
    {7, Field::Bit, 2, 0, 1},           // 17 reliable
    {7, Field::Bit, 1, 0, 1},           // 18 Latin-engine bridge
    {2, Field::Bit, 5, 0, 1},           // 19 edited region
    {2, Field::Bit, 5, 0, 1},           // 20 same bit as 19
};

int readRaw(const AttributeSpec& s, const uint8_t* block)
{
    uint8_t b = block[s.byte];
    switch (s.field) {
    case Field::SignedByte: return static_cast<int8_t>(b);
    case Field::UnsignedByte: return b;
    case Field::HighNibble: return b >> 4;
    case Field::LowNibble: return b & 0x0F;
    case Field::TopTwoBits: return b >> 6;
    case Field::Bit: return (b >> s.bit) & 1;
    }
    return 0;
}

void writeRaw(const AttributeSpec& s, uint8_t* block, int value)
{
    uint8_t& b = block[s.byte];
    auto v = static_cast<uint8_t>(value);
    switch (s.field) {
    case Field::SignedByte:
    case Field::UnsignedByte: b = v; break;
    case Field::HighNibble: b = static_cast<uint8_t>((b & 0x0F) | ((v & 0x0F) << 4)); break;
    case Field::LowNibble: b = static_cast<uint8_t>((b & 0xF0) | (v & 0x0F)); break;
    case Field::TopTwoBits: b = static_cast<uint8_t>((b & 0x3F) | ((v & 0x03) << 6)); break;
    case Field::Bit: b = static_cast<uint8_t>((b & ~(1u << s.bit)) | ((v & 1u) << s.bit)); break;
    }
}

} // namespace

int get_attribute(int number, const uint8_t* block, int* out)
{
    if (!block)
        return -1;
    if (number < 0 || number >= OCR_ATTR_COUNT) {
        if (out)
            *out = 0;
        return -1;
    }
    const AttributeSpec& s = kSpecs[number];
    int value = readRaw(s, block);
    if (out)
        *out = value;
    return value < s.min || value > s.max ? -1 : value;
}

int set_attribute(int number, uint8_t* block, int value)
{
    if (!block || number < 0 || number >= OCR_ATTR_COUNT)
        return -1;
    const AttributeSpec& s = kSpecs[number];
    if (value < s.min || value > s.max)
        return -1;
    writeRaw(s, block, value);
    return value;
}

int copy_attribute(int number, const uint8_t* source, uint8_t* target)
{
    int value = get_attribute(number, source, nullptr);
    if (value < 0) // every valid value is 0 or more
        return -1;
    return set_attribute(number, target, value);
}
