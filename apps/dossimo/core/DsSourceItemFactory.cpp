/*
 * Sorts a path into a kind by comparing its type code with fixed tables, then runs the maker
 * registered for that kind in a map. The shared instance is handed out with that map already
 * filled. A mutex guards the map, so makers can be swapped while other threads create items.
 */
#include "apps/dossimo/core/DsSourceItemFactory.h"

#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsPDFSourceItem.h"
#include "apps/dossimo/core/DsSpecialSourceItem.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsVideoSourceItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/launch/Applications.h"
#include "platform/launch/Thumbnailers.h"

#include <algorithm>
#include <array>

namespace {

// TIFF is absent because checkFileType gives it a kind of its own; codes shorter than four letters
// are padded with a space.
constexpr std::array kImageTypes = {DsTypeCode("BMP "), DsTypeCode("EXR "), DsTypeCode("GIFf"), DsTypeCode("JP2 "),
                                    DsTypeCode("JPEG"), DsTypeCode("PCX "), DsTypeCode("PICT"), DsTypeCode("PNG "),
                                    DsTypeCode("PSD "), DsTypeCode("SGI "), DsTypeCode("TGA ")};
constexpr std::array kMovieTypes = {DsTypeCode("AIFF"), DsTypeCode("Midi"), DsTypeCode("MooV"), DsTypeCode("MPEG"),
                                    DsTypeCode("Mp3f"), DsTypeCode("VfW "), DsTypeCode("WAVE")};
constexpr std::array kSpecialTypes = {DsTypeCode("HTML"), DsTypeCode("KEY "), DsTypeCode("NUMB"), DsTypeCode("PAGE"),
                                      DsTypeCode("PPSS"), DsTypeCode("RTF "), DsTypeCode("RTFD"), DsTypeCode("SLD8"),
                                      DsTypeCode("TEXT"), DsTypeCode("W8BN"), DsTypeCode("XLS8")};

template <std::size_t N>
bool among(const std::array<OSType, N>& table, OSType type) {
  return std::find(table.begin(), table.end(), type) != table.end();
}

}  // namespace

DsSourceItemFactory& DsSourceItemFactory::defaultSourceItemFactory() { return *sharedFactory(); }

std::shared_ptr<DsSourceItemFactory> DsSourceItemFactory::sharedFactory() {
  // The static's initializer runs once even if several threads arrive together, and the makers go
  // in before the pointer is returned, so no caller sees an empty map.
  static const std::shared_ptr<DsSourceItemFactory> factory = [] {
    auto f = std::make_shared<DsSourceItemFactory>();
    f->installItemClasses();
    return f;
  }();
  return factory;
}

// Kind 1 gets no maker and relies on the fallback in createSourceItem. Calling this again
// overwrites any maker set since for kinds 2 to 6.
void DsSourceItemFactory::installItemClasses() {
  setItemMaker(kImageKind, [](const std::string& p) { return DsSourceItem::make<DsImageSourceItem>(p); });
  setItemMaker(kMovieKind, [](const std::string& p) -> DsSourceItemPtr { return DsVideoSourceItem::makeWithPath(p); });
  setItemMaker(kPDFKind, [](const std::string& p) { return DsSourceItem::make<DsPDFSourceItem>(p); });
  setItemMaker(kTIFFKind, [](const std::string& p) { return DsSourceItem::make<DsTIFFSourceItem>(p); });
  setItemMaker(kSpecialKind, [](const std::string& p) { return DsSourceItem::make<DsSpecialSourceItem>(p); });
}

// The fixed codes are tested before the thumbnailer lookup, so a "PNG " path returns 2 without
// asking for one.
int DsSourceItemFactory::checkFileType(const std::string& path) const {
  const OSType type = DsUtility().getFileTypeByExtension(path);
  if (among(kImageTypes, type)) return kImageKind;
  if (among(kMovieTypes, type)) return kMovieKind;
  if (type == DsTypeCode("PDF ")) return kPDFKind;
  if (type == DsTypeCode("TIFF")) return kTIFFKind;
  if (among(kSpecialTypes, type)) return kSpecialKind;
  // A type the suite does not draw itself, but a desktop thumbnailer does,
  // is a document whose picture the thumbnail library gets; others show
  // their icon. The name says the type here: a folder's listing opens none
  // of its files for it.
  if (suite::launch::thumbnailerForContentType(suite::launch::contentTypeOfName(path))) return kSpecialKind;
  return kPlainKind;
}

DsSourceItemPtr DsSourceItemFactory::createSourceItem(const std::string& path) {
  const int kind = checkFileType(path);
  // The maker is copied under the lock but called after its release: the mutex is not recursive,
  // so a maker that called setItemMaker would otherwise deadlock.
  Maker maker;
  {
    std::lock_guard g(mutex_);
    auto it = makers_.find(kind);
    if (it != makers_.end()) maker = it->second;
  }
  if (maker)
    if (DsSourceItemPtr item = maker(path)) return item;
  return DsSourceItem::make<DsSourceItem>(path);
}

// The result can be passed back to restore the earlier state: if the kind had no maker, it is
// empty, and setting it erases the entry again.
DsSourceItemFactory::Maker DsSourceItemFactory::setItemMaker(int kind, Maker maker) {
  std::lock_guard g(mutex_);
  Maker previous;
  auto it = makers_.find(kind);
  if (it != makers_.end()) previous = std::move(it->second);
  if (maker) makers_[kind] = std::move(maker);
  else makers_.erase(kind);
  return previous;
}

DsDBItemPtr DsSourceItemFactory::createStackItem() { return DsStackSoureItem::make(); }
