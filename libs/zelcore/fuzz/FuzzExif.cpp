// The Exif reader, the value texts, the Exif writer and the sound lookups on
// any bytes (seed with the JPEG and TIFF Exif fixtures).
#include "libs/zelcore/exif/ExifRead.h"
#include "libs/zelcore/exif/ExifTags.h"
#include "libs/zelcore/fuzz/FuzzSupport.h"

#include <vector>

namespace {
// Writes each input to one file and runs the Exif calls on it: the reader, the TIFF-side reader
// into the same record, the text builder, the writer and the sound lookups. The picture created
// once at start-up is shared by all runs, and serves as the image saved with the record.
QX_ZEL_TAG* g_image = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zelfuzz::start();
  zelfuzz::quietStderr(argc, argv);  // libjpeg's and libpng's warnings
  if (qxZelCreate(&g_image, QX_MODE_GRAY256, 8, 8, 72, 72, nullptr) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FSSpec spec = zelfuzz::write(data, size, "input.jpg");
  qxIsExif(&spec);
  QX_EXIF_INFO info{};
  const int16_t status = qxGetExifInfo(&spec, &info);
  qxGetExifTiffInfo(&spec, &info);
  std::vector<uint32_t> tags;
  for (const auto& t : zel::exif::tagsInWriteOrder()) tags.push_back(t.tag);
  char* text = nullptr;
  int32_t length = 0;
  if (qxGetExifInfoStr(&info, 1, tags.data(), static_cast<uint16_t>(tags.size()), &text, &length) == 0) std::free(text);
  if (status == 0) {
    FSSpec out{};
    FSPathMakeSpec((zelfuzz::folder() + "/out.jpg").c_str(), &out);
    QX_SAVE_OPTION_TAG options{};
    options.exifInfo = &info;
    qxSaveExifFile(&out, g_image, &options, nullptr, 0, 100, nullptr);
  }
  // The save options point at this record, so it is disposed only after the writer has returned.
  qxDisposeExifInfo(&info);
  qxHasAudioInside(&spec);
  FSSpec sound{};
  FSPathMakeSpec((zelfuzz::folder() + "/sound.wav").c_str(), &sound);
  qxCopyAudioToFile(&spec, &sound);
  // Deleted here because the related-file lookup below reuses the same spec, and so that no later
  // run finds this sound.
  std::remove(sound.path);
  Str255 name{};
  qxHasParalellAudioFile(&spec, name);
  qxGetRelatedAudioFile(&spec, &sound);
  std::remove(sound.path);
  return 0;
}
