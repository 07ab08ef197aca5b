// Picks the item class for a file from the type code of its name's
// extension alone (the file itself is never looked at, so a path where no
// file exists still gives an item). Each typed kind has a maker of its class;
// a kind without one gets a plain DsSourceItem.
#pragma once

#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsSourceItem.h"

#include <functional>
#include <map>
#include <mutex>

class DsSourceItemFactory : public DsDBItemFactory {
 public:
  enum Kind : int {
    kPlainKind = 1,
    kImageKind = 2,
    kMovieKind = 3,  // movies and sounds
    kPDFKind = 4,
    kTIFFKind = 5,
    kSpecialKind = 6,  // other documents
  };
  // Makes the item of one kind; may answer nothing (a movie item that cannot
  // be made falls back to a plain item).
  using Maker = std::function<DsSourceItemPtr(const std::string& path)>;

  // The shared factory, made on first use.
  static DsSourceItemFactory& defaultSourceItemFactory();
  // The shared factory as the library database wants it (the same object).
  static std::shared_ptr<DsSourceItemFactory> sharedFactory();

  DsSourceItemFactory() = default;

  // Kind 1 to 6 of a path.
  int checkFileType(const std::string& path) const;
  // A new item of the path's kind; never nothing.
  DsSourceItemPtr createSourceItem(const std::string& path);

  // Installs the maker of a kind (an empty one removes it); answers the previous one.
  Maker setItemMaker(int kind, Maker maker);
  // Installs the item classes of kinds 2 to 6 (the shared factory has them
  // from the start).
  void installItemClasses();

  // For the library database.
  DsDBItemPtr createSourceItemWithPath(const std::string& path) override { return createSourceItem(path); }
  DsDBItemPtr createStackItem() override;

 private:
  mutable std::mutex mutex_;
  std::map<int, Maker> makers_;
};
