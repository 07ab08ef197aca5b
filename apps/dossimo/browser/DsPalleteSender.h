// One send of document palette items: the checks, then copies into the
// target folder or a new mail message, optionally converted to PDF first or
// recognised into a searchable PDF by the OCR helper (which answers later).
//
// Every send works in a private folder of its own (temporary PDFs) and mail
// attachments go into a fresh attachment folder that outlives the send, so
// two sends, a mail program still reading and the helper still writing never
// share a file. Files that could not be copied or converted are reported
// through failedItems(): their items stay in the palette.
//
// A send may run off the main thread (under the progress sheet): the items'
// paths and files are taken when they are set, and a progress function told
// before each file can stop the send; the items not sent then are
// unsentItems() and stay in the palette too.
#pragma once

#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/core/DsSourceItem.h"
#include "platform/plist/Plist.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class DsPalleteSender {
 public:
  // Result codes of send().
  static constexpr int kSent = 0;
  static constexpr int kCannotConvert = 1;
  static constexpr int kNoFolder = 2;
  static constexpr int kFolderNotWritable = 3;

  explicit DsPalleteSender(const suite::plist::Dict& settings);

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  bool needConvertToPDF() const { return needConvertToPDF_; }
  const std::string& destPath() const { return destPath_; }
  const std::string& mailName() const { return mailName_; }
  const suite::plist::Dict& pdfSettings() const { return pdfSettings_; }
  const std::vector<DsSourceItemPtr>& items() const { return items_; }
  void setItems(std::vector<DsSourceItemPtr> items);
  // Told before each file (files done, files in all); false stops the send there.
  void setProgress(std::function<bool(const DsProgress&)> progress) { progress_ = std::move(progress); }
  // Whether the send copies or converts files here (the recognition route
  // hands them to the helper, a mail without PDFs hands over the originals).
  bool copiesOrConverts() const;

  int send();
  int canBeSend() const;
  bool canBeConvert() const;
  // The items whose files did not all arrive (kept in the palette).
  const std::vector<DsSourceItemPtr>& failedItems() const { return failedItems_; }
  // The items a stopped send did not reach (or, for one PDF or one mail, all of them).
  const std::vector<DsSourceItemPtr>& unsentItems() const { return unsentItems_; }

  // A stack's members in order, any other item its own file.
  static std::vector<std::string> filesOfItem(const DsSourceItemPtr& item);
  // One file to one PDF at the destination; false when nothing was written.
  static bool convertPDFWithItem(const std::string& source, const std::string& destination);

 private:
  void sendToFolder();
  void sendToMail();
  void sendItems();
  void convertAndSendItems();
  void saveItemsToOnePDF();
  void savePDFForEachItem();
  // Converts the files into `folder` ("temp.pdf", then its unique names);
  // answers the PDFs written, in order; a file that gave nothing marks its item failed.
  std::vector<std::string> convertRun(const std::vector<std::pair<DsSourceItemPtr, std::string>>& files,
                                      const std::string& folder);
  void fail(const DsSourceItemPtr& item);
  // Before each file: false once the send was stopped.
  bool step();
  // After each file.
  void advance(const std::string& file);
  // The stopped send keeps `item` and every item after it.
  void keepFrom(const DsSourceItemPtr& item);
  const std::vector<std::string>& filesOf(const DsSourceItemPtr& item) const;
  const std::string& pathOf(const DsSourceItemPtr& item) const;
  // The PDF name beside `folder` for a file: its name with the extension "pdf", then made unique.
  static std::string pdfNameFor(const std::string& folder, const std::string& file);
  int pdfOption(std::string_view key) const;

  int type_ = 0;
  bool needConvertToPDF_ = false;
  std::string destPath_;
  suite::plist::Dict pdfSettings_;
  std::vector<DsSourceItemPtr> items_;
  std::string mailName_;
  std::vector<DsSourceItemPtr> failedItems_;
  std::vector<DsSourceItemPtr> unsentItems_;
  // Taken in setItems, parallel to items_: the item's path and its files.
  std::vector<std::string> paths_;
  std::vector<std::vector<std::string>> files_;
  std::function<bool(const DsProgress&)> progress_;
  std::map<std::string, std::uint64_t> sizes_;
  std::size_t filesDone_ = 0, filesTotal_ = 0;
  std::uint64_t bytesDone_ = 0, bytesTotal_ = 0;
  bool stopped_ = false;
};
