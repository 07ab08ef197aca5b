/*
 * Maps Exif tag numbers to places inside QX_EXIF_INFO and hands out the size-prefixed heap blocks
 * that hold values of variable length. The table is constant, so entries returned by the ordered
 * view or by the lookup stay valid for the whole run. A block enters a shared, mutex-guarded set
 * when it is created, and disposal frees only what it can take out of that set. Asking for a
 * block's size does not consult the set, so that call needs null or a live block.
 */
#include "libs/zelcore/exif/ExifTags.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace zel::exif {
namespace {

// The name serves twice: FNumber gives the offsets of both FNumber and hasFNumber, so a field
// listed here needs a flag spelled that way.
#define ZEL_EXIF_TAG(number, form, name) \
  TagInfo { number, Form::form, offsetof(QX_EXIF_INFO, name), offsetof(QX_EXIF_INFO, has##name) }

// Row order decides entry order in written files, because buildExifAttri walks the table from
// front to back. The count is spelled out: one row too many fails to compile, one too few leaves a
// zeroed entry at the end.
constexpr std::array<TagInfo, 57> kTags = {{
    ZEL_EXIF_TAG(0x9000, Version, ExifVersion),
    ZEL_EXIF_TAG(0x9003, DateTime, DateTimeOriginal),
    ZEL_EXIF_TAG(0x9004, DateTime, DateTimeDigitized),
    ZEL_EXIF_TAG(0x9201, SRational, ShutterSpeedValue),
    ZEL_EXIF_TAG(0x9202, Rational, ApertureValue),
    ZEL_EXIF_TAG(0x9203, SRational, BrightnessValue),
    ZEL_EXIF_TAG(0x9204, SRational, ExposureBiasValue),
    ZEL_EXIF_TAG(0x9205, Rational, MaxApertureValue),
    ZEL_EXIF_TAG(0x9206, Rational, SubjectDistance),
    ZEL_EXIF_TAG(0x9207, Short, MeteringMode),
    ZEL_EXIF_TAG(0x920A, Rational, FocalLength),
    ZEL_EXIF_TAG(0x829D, Rational, FNumber),
    ZEL_EXIF_TAG(0x9101, Bytes4, ComponentsConfiguration),
    ZEL_EXIF_TAG(0x9102, Rational, CompressedBitsPerPixel),
    ZEL_EXIF_TAG(0x927C, Block, MakerNote),
    ZEL_EXIF_TAG(0x9286, Block, UserComment),
    ZEL_EXIF_TAG(0xA000, Flashpix, FlashpixVersion),
    ZEL_EXIF_TAG(0xA001, Short, ColorSpace),
    ZEL_EXIF_TAG(0xA002, Dimension, PixelXDimension),
    ZEL_EXIF_TAG(0xA003, Dimension, PixelYDimension),
    ZEL_EXIF_TAG(0xA004, SoundFile, RelatedSoundFile),
    ZEL_EXIF_TAG(0xA214, Location, SubjectLocation),
    ZEL_EXIF_TAG(0xA300, Byte, FileSource),
    ZEL_EXIF_TAG(0xA005, Interop, InteroperabilityIFD),
    ZEL_EXIF_TAG(0xA406, Short, SceneCaptureType),
    ZEL_EXIF_TAG(0xA404, Rational, DigitalZoomRatio),
    ZEL_EXIF_TAG(0xA401, Short, CustomRendered),
    ZEL_EXIF_TAG(0xA408, Short, Contrast),
    ZEL_EXIF_TAG(0xA409, Short, Saturation),
    ZEL_EXIF_TAG(0xA40A, Short, Sharpness),
    ZEL_EXIF_TAG(0xA407, Short, GainControl),
    ZEL_EXIF_TAG(0xA403, Short, WhiteBalance),
    ZEL_EXIF_TAG(0x9214, SubjectArea, SubjectArea),
    ZEL_EXIF_TAG(0xA402, Short, ExposureMode),
    ZEL_EXIF_TAG(0x9209, Short, Flash),
    ZEL_EXIF_TAG(0x9208, Short, LightSource),
    ZEL_EXIF_TAG(0x829A, Rational, ExposureTime),
    ZEL_EXIF_TAG(0xA40C, Short, SubjectDistanceRange),
    ZEL_EXIF_TAG(0x8822, Short, ExposureProgram),
    ZEL_EXIF_TAG(0x8824, AsciiBlock, SpectralSensitivity),
    ZEL_EXIF_TAG(0x8827, ISOSpeed, ISOSpeedRatings),
    ZEL_EXIF_TAG(0x8828, Block, OECF),
    ZEL_EXIF_TAG(0x9290, SubSec, SubSecTime),
    ZEL_EXIF_TAG(0x9291, SubSec, SubSecTimeOriginal),
    ZEL_EXIF_TAG(0x9292, SubSec, SubSecTimeDigitized),
    ZEL_EXIF_TAG(0xA20B, Rational, FlashEnergy),
    ZEL_EXIF_TAG(0xA20C, Block, SpatialFrequencyResponse),
    ZEL_EXIF_TAG(0xA20E, Rational, FocalPlaneXResolution),
    ZEL_EXIF_TAG(0xA20F, Rational, FocalPlaneYResolution),
    ZEL_EXIF_TAG(0xA210, Short, FocalPlaneResolutionUnit),
    ZEL_EXIF_TAG(0xA215, Rational, ExposureIndex),
    ZEL_EXIF_TAG(0xA217, Short, SensingMethod),
    ZEL_EXIF_TAG(0xA301, Byte, SceneType),
    ZEL_EXIF_TAG(0xA302, Block, CFAPattern),
    ZEL_EXIF_TAG(0xA405, Short, FocalLengthIn35mmFilm),
    ZEL_EXIF_TAG(0xA40B, Block, DeviceSettingDescription),
    ZEL_EXIF_TAG(0xA420, UniqueID, ImageUniqueID),
}};

#undef ZEL_EXIF_TAG

// The size sits in front of the bytes, aligned for any use of the block.
constexpr std::size_t kHeader = alignof(std::max_align_t);

}  // namespace

std::span<const TagInfo> tagsInWriteOrder() { return kTags; }

// Scans linearly because the rows are not sorted by number. The comparison uses all 32 bits, so
// 0x19000 does not match 0x9000.
const TagInfo* findTag(uint32_t tag) {
  for (const auto& t : kTags)
    if (t.tag == tag) return &t;
  return nullptr;
}

namespace {

// Holds the addresses callers see, which lie kHeader bytes past what malloc returned.
struct LiveBlocks {
  std::mutex lock;
  std::unordered_set<const void*> blocks;
};
LiveBlocks& liveBlocks() {
  static LiveBlocks live;
  return live;
}

}  // namespace

uint8_t* newBlock(std::size_t size) {
  // Without this test kHeader + size could wrap to a small number, and malloc would succeed with
  // too little room.
  if (size > SIZE_MAX - kHeader) return nullptr;
  auto* raw = static_cast<uint8_t*>(std::malloc(kHeader + size));
  if (!raw) return nullptr;
  std::memcpy(raw, &size, sizeof size);
  uint8_t* block = raw + kHeader;
  LiveBlocks& live = liveBlocks();
  try {
    std::lock_guard guard(live.lock);
    live.blocks.insert(block);
  } catch (const std::bad_alloc&) {
    // An unregistered block could never be disposed of, so it is released here and the caller sees
    // a plain lack of memory.
    std::free(raw);
    return nullptr;
  }
  return block;
}

bool isLiveBlock(const void* block) {
  if (!block) return false;
  LiveBlocks& live = liveBlocks();
  std::lock_guard guard(live.lock);
  return live.blocks.count(block) != 0;
}

std::size_t blockSize(const void* block) {
  if (!block) return 0;
  std::size_t size = 0;
  std::memcpy(&size, static_cast<const uint8_t*>(block) - kHeader, sizeof size);
  return size;
}

void disposeBlock(void* block) {
  if (!block) return;
  LiveBlocks& live = liveBlocks();
  {
    std::lock_guard guard(live.lock);
    // The address leaves the set before the memory is freed. In the other order, malloc could give
    // the same address to a new block, whose registration would then be erased.
    if (live.blocks.erase(block) == 0) return;
  }
  std::free(static_cast<uint8_t*>(block) - kHeader);
}

}  // namespace zel::exif
