// Fuzz target: a scripted source whose capability answers, image information
// and strips come from the input, driven through reading its settings, the
// capability checks, the correction of the host's wishes, the settings sent
// before enabling, and a memory transfer; then a whole acquisition with the
// same source through FKGetImageList, its pages saved into a scratch folder.
//
// Input, read in order (missing bytes are 0): for each of the capabilities
// below a kind byte (0 fails, 1 one value, 2 range, 3 enumeration, 4 array,
// else an unknown kind), an item type byte, an item count byte, a claimed
// count byte (255: the true count), then 4 bytes per item; the host's
// settings; the image information; the preferred strip size (2 bytes, in
// kilobytes); a strip count byte, then 2 length bytes per strip; then for
// the acquisition a save type byte, a file-format index byte, a compression
// byte, a descreen byte and a pending-pages byte. The image's sides are cut
// to 512 so that a run stays small.
#include "libs/feedcore/FKSession.h"
#include "libs/feedcore/TWAcquire.h"
#include "libs/feedcore/TWCapability.h"
#include "libs/feedcore/TWConnection.h"
#include "platform/twain/ScriptedManager.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  void bytes(void* out, size_t n) {
    auto* o = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < n; ++i) o[i] = byte();
  }
  uint32_t word() {
    uint32_t v = 0;
    bytes(&v, sizeof v);
    return v;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

constexpr TW_UINT16 kCaps[] = {ICAP_PIXELTYPE,     ICAP_XRESOLUTION,    ICAP_YRESOLUTION,  ICAP_BRIGHTNESS,
                               ICAP_CONTRAST,      ICAP_THRESHOLD,      ICAP_PHYSICALWIDTH, ICAP_PHYSICALHEIGHT,
                               ICAP_MINIMUMWIDTH,  CAP_FEEDERENABLED,   CAP_DUPLEX,        CAP_UICONTROLLABLE,
                               CAP_EXTENDEDCAPS,   CAP_FEEDERLOADED,    0x803B};

void ignoreStrip(TW_IMAGEMEMXFER*) {}

// One scratch folder for every run, emptied after each.
const std::string& scratchFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/feedcore-fuzz-XXXXXX";
    return std::string(::mkdtemp(pattern.data()) ? pattern : std::string());
  }();
  return folder;
}

constexpr const char* kSaveTypes[] = {"public.tiff", "public.jpeg", "public.png", "com.microsoft.bmp",
                                      "com.adobe.pdf", "no.such.type"};

int32_t smallSide(int32_t side) { return side > 512 || side < -512 ? side % 513 : side; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  auto owned = std::make_unique<suite::twain::ScriptedManager>();
  auto* m = owned.get();
  m->sources.push_back(suite::twain::ScriptedManager::identity("Fuzzed"));
  static constexpr TW_UINT16 kKinds[] = {TWON_ONEVALUE, TWON_RANGE, TWON_ENUMERATION, TWON_ARRAY};
  for (TW_UINT16 cap : kCaps) {
    const uint8_t kind = in.byte();
    suite::twain::ScriptedManager::Answer a;
    a.itemType = in.byte() % 16;
    const uint8_t count = in.byte();
    const uint8_t claimed = in.byte();
    for (uint8_t i = 0; i < count; ++i) a.items.push_back(in.word());
    if (kind == 0) continue;
    a.conType = kind <= 4 ? kKinds[kind - 1] : kind;
    a.currentIndex = claimed;
    if (claimed != 255) a.claimedCount = claimed;
    m->capabilities[cap] = a;
  }
  AcquireSetting wanted{};
  in.bytes(&wanted, sizeof wanted);
  in.bytes(&m->imageInfo, sizeof m->imageInfo);
  // At most 64 MB of preferred strip, so a run stays within the fuzzer's memory.
  m->memSetup.Preferred = (static_cast<TW_UINT32>(in.byte()) | static_cast<TW_UINT32>(in.byte()) << 8) * 1024;
  const uint8_t strips = in.byte();
  for (uint8_t i = 0; i < strips; ++i) {
    const size_t n = static_cast<size_t>(in.byte()) | static_cast<size_t>(in.byte()) << 8;
    m->strips.emplace_back(n, static_cast<uint8_t>(i));
  }

  const char* saveType = kSaveTypes[in.byte() % 6];
  const int32_t typeIndex = in.byte() % 6;
  const int32_t composition = static_cast<int32_t>(in.byte() % 13) - 1;
  const uint8_t descreen = in.byte() & 1;
  const uint8_t pending = in.byte() % 4;
  m->imageInfo.ImageWidth = smallSide(m->imageInfo.ImageWidth);
  m->imageInfo.ImageLength = smallSide(m->imageInfo.ImageLength);

  auto previous = suite::twain::installManager(std::move(owned));
  initValue(nullptr);
  if (FKIntialize() == 0) {
    FKTWAINSetting s{};
    FKGetCurrentDeviceSetting(&s);
    CapSupport list[] = {{CAP_DUPLEX, 0}, {ICAP_PIXELTYPE, 0}, {CAP_FEEDERENABLED, 0}, {ICAP_XRESOLUTION, 0}};
    FKCheckIsDSSupportCaps(list, 4, nullptr);
    FKCheckIsDSSupportDuplex(nullptr);
    unsigned char name[256] = {0};
    FKGetDeviceName(name);
    TWWithOpenSource(name, [&] {
      AcquireSetting copy{};
      FKACQUIREREC holder{&copy, 0};
      TWGetDeviceTWSetting(&s, name);
      xInitAndCorrectParam(&s, &holder, &wanted);
      GlobalsAddr->acquisition = &copy;
      xSetCapAndExtendedCaps();
      const FKXferCallbacks callbacks{ignoreStrip, nullptr, nullptr, nullptr};
      return DoXferImages(callbacks);
    });
    // A whole acquisition, saved.
    const std::string& folder = scratchFolder();
    if (!folder.empty()) {
      AcquireSetting* input = GetInputBuffer();
      *input = wanted;
      input->descreen = descreen;
      input->autoCrop = 0;
      input->feederMode = 0;
      m->events = {MSG_XFERREADY, MSG_CLOSEDSREQ};
      m->pendingAnswers.assign(pending, {TWRC_SUCCESS, 1});
      FSRef files[FK_MAX_SAVED_FILES];
      int16_t count = 0;
      FKGetImageList(files, folder.c_str(), &count, "Fuzz001", saveType, typeIndex, composition);
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(e.path(), ec);
    }
  }
  FKTerminate();
  deallocValue();
  gIsADF = gIsMPF = gAutoDetect = gIsDoAutoCrop = 0;
  suite::twain::installManager(std::move(previous));
  return 0;
}
