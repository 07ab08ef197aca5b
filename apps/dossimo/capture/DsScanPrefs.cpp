/*
 * Reads the stored scan settings into a plain struct with its numbers clamped, and turns the
 * chosen file format into what the scanner library is given. currentDict() obtains the dictionary,
 * fromDict() takes it field by field, and typeIdentifier() and compression() work from the
 * resulting savedType and CompValue. Clamping changes only the struct, not the dictionary.
 */
#include "apps/dossimo/capture/DsScanPrefs.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "libs/scanhost/ScanTables.h"
#include "libs/scanhost/SettingsFile.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <limits>

namespace plist = suite::plist;

namespace {

// Clamps in 64 bits before narrowing, so an oversized stored number lands on a bound instead of
// wrapping: 4294967297 with the range 0 to 5 gives 5, not 1.
int intIn(const plist::Dict& d, const char* key, int lo, int hi) {
  return static_cast<int>(std::clamp<std::int64_t>(d.integer(key, 0), lo, hi));
}

bool flag(const plist::Dict& d, const char* key) { return d.integer(key, 0) != 0; }

constexpr int kInt16Max = std::numeric_limits<std::int16_t>::max();

}  // namespace

DsScanPrefs DsScanPrefs::fromDict(const plist::Dict& d) {
  DsScanPrefs p;
  p.scanType = intIn(d, "scanType", 0, kDocumentTypeCount - 1);
  p.scanMode = intIn(d, "scanMode", 0, kColourModeCount - 1);
  p.scanSize = intIn(d, "scanSize", 0, scanhost::kCustomSizeIndex);
  p.scanResolution = intIn(d, "scanResolution", 0, scanhost::kResolutionCount - 1);
  p.isTWAINUI = flag(d, "isTWAINUI");
  p.isFeeder = flag(d, "isFeeder");
  p.isDuplexScan = flag(d, "isDuplexScan");
  p.isMatchOrientation = flag(d, "isMatchOrientation");
  p.isDescreen = flag(d, "isDescreen");
  // Has to be read before CompValue, whose upper bound depends on it: a stored 8 stays 8 for JPEG
  // but becomes 2 for TIFF.
  p.savedType = intIn(d, "savedType", 0, kSavedTypeCount - 1);
  // JPEG keeps quality steps, TIFF a compression menu position.
  p.CompValue = intIn(d, "CompValue", 0, p.savedType == kTIFF ? kTIFFCompressionCount - 1 : kJPEGQualitySteps);
  p.AutoCropIndex = intIn(d, "AutoCropIndex", 0, kAutoCropCount - 1);
  p.isSkewImage = flag(d, "isSkewImage");
  p.Brightness = intIn(d, "Brightness", kSliderMin, kSliderMax);
  p.Contrast = intIn(d, "Contrast", kSliderMin, kSliderMax);
  p.Threshold = intIn(d, "Threshold", 0, kThresholdMax);
  p.PrefixName = d.string("PrefixName");
  p.PrefixNumber = d.string("PrefixNumber");
  p.savedDestination = intIn(d, "savedDestination", 0, 1);
  p.isCustomDocumentSize = flag(d, "isCustomDocumentSize");
  // Thousandths of an inch, so 8500 is 8.5 inches; the bound also keeps both sides within 16 bits.
  p.CustomWidth = intIn(d, "CustomWidth", 0, std::min(kMaxCustomSide, kInt16Max));
  p.CustomHeight = intIn(d, "CustomHeight", 0, std::min(kMaxCustomSide, kInt16Max));
  return p;
}

plist::Dict DsScanPrefs::currentDict() {
  // A damaged file is put aside and the installed defaults take its place.
  return scanhost::readSettingsFile(DsEnvironment::defaultDsEnvironment().dsScanPrefsFile(),
                                    suite::files::joinPath(DsEnvironment::preDefFolder(), "DsScanPrefs.plist"))
      .settings.value_or(plist::Dict{});
}

DsScanPrefs DsScanPrefs::current() { return fromDict(currentDict()); }

std::string DsScanPrefs::typeIdentifier() const {
  switch (savedType) {
    case kTIFF: return "public.tiff";
    case kPNG: return "public.png";
    case kPICT: return "com.apple.pict";
    case kBMP: return "com.microsoft.bmp";
    case kPDF: return "public.tiff";  // scanned as TIFF, converted afterwards
    default: return "public.jpeg";
  }
}

// -1 stands for no compression setting. PDF gets it too, although typeIdentifier() names TIFF for
// it.
int DsScanPrefs::compression() const { return savedType == kJPEG || savedType == kTIFF ? CompValue : -1; }

