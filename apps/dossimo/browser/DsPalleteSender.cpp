/*
 * Sends the palette's items to a folder or a mail program, as they are or as PDFs. setItems must
 * come before send: it records paths, files and sizes, and the later steps work from that record.
 * send checks the request, resets the counters and lists, and branches by type_ and the PDF
 * options. The loops ask step before a file and call advance after it; once progress_ answers
 * false, stopped_ ends the run. Items that went wrong collect in failedItems_, those not reached
 * in unsentItems_.
 */
#include "apps/dossimo/browser/DsPalleteSender.h"

#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <unistd.h>

namespace files = suite::files;
namespace plist = suite::plist;

namespace {

constexpr std::array kImageTypes = {DsTypeCode("JPEG"), DsTypeCode("TIFF"), DsTypeCode("PICT"), DsTypeCode("BMP "),
                                    DsTypeCode("GIFf"), DsTypeCode("PNG "), DsTypeCode("TGA "), DsTypeCode("SGI "),
                                    DsTypeCode("PSD "), DsTypeCode("EXR "), DsTypeCode("JP2 ")};
constexpr std::array kTextTypes = {DsTypeCode("TEXT"), DsTypeCode("RTFD"), DsTypeCode("RTF "),
                                   DsTypeCode("HTML"), DsTypeCode("XML "), DsTypeCode("W8BN")};
constexpr int kPDFSaveType = 12;

// The size is a template parameter so that both tables, of different lengths, can use one search.
template <std::size_t N>
bool among(const std::array<OSType, N>& table, OSType t) {
  return std::find(table.begin(), table.end(), t) != table.end();
}

std::string stem(const std::string& path) {
  std::string name = files::fileName(path);
  const auto dot = name.rfind('.');
  // Only the last extension goes: "scan.v2.tiff" gives "scan.v2". A name whose only dot comes
  // first, such as ".notes", stays whole instead of becoming empty.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A private folder of this send inside the shared work folder; removed whole afterwards.
class SendFolder {
 public:
  SendFolder() {
    // path_ stays empty when there is no work folder; convertRun takes that as a failure of all
    // its files.
    if (const auto base = DsUtility().getTempFolder()) path_ = files::makeTemporaryFolder(*base, "send-");
  }
  ~SendFolder() {
    if (!path_.empty()) files::removeAll(path_);
  }
  // A copy would remove the same folder a second time, perhaps while the other object still uses
  // it.
  SendFolder(const SendFolder&) = delete;
  SendFolder& operator=(const SendFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

// Missing settings read as zero: send to a folder, without conversion. When PDFOption is missing,
// its options read 0 as well, which means no OCR and one PDF for all items.
DsPalleteSender::DsPalleteSender(const plist::Dict& settings)
    : type_(static_cast<int>(settings.integer("sendType", 0))),
      needConvertToPDF_(settings.integer("convertPDF", 0) != 0),
      destPath_(settings.string("folderPath")),
      mailName_(settings.string("mailName")) {
  if (const plist::Dict* pdf = settings.dict("PDFOption")) pdfSettings_ = *pdf;
}

int DsPalleteSender::pdfOption(std::string_view key) const { return static_cast<int>(pdfSettings_.integer(key, 0)); }

std::vector<std::string> DsPalleteSender::filesOfItem(const DsSourceItemPtr& item) {
  std::vector<std::string> paths;
  if (!item) return paths;
  if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) {
    // A stack stands for its members' files, in their order; its own path is used only to name a
    // merged PDF.
    for (const auto& member : stack->itemList()) paths.push_back(member->path());
  } else {
    paths.push_back(item->path());
  }
  return paths;
}

void DsPalleteSender::setItems(std::vector<DsSourceItemPtr> items) {
  items_ = std::move(items);
  paths_.clear();
  files_.clear();
  for (const auto& item : items_) {
    // items_, paths_ and files_ run in parallel by index, so a null item still needs its entry: an
    // empty path here and an empty file list below.
    paths_.push_back(item ? item->path() : std::string());
    files_.push_back(filesOfItem(item));
    for (const std::string& f : files_.back()) {
      std::error_code ec;
      const auto size = std::filesystem::file_size(f, ec);
      // The error code keeps a missing or unreadable file from throwing; it counts as 0 bytes.
      sizes_[f] = ec ? 0 : static_cast<std::uint64_t>(size);
    }
  }
}

const std::vector<std::string>& DsPalleteSender::filesOf(const DsSourceItemPtr& item) const {
  // The method returns a reference, so the answer for an unknown item must outlive the call.
  static const std::vector<std::string> none;
  const auto at = std::find(items_.begin(), items_.end(), item);
  return at == items_.end() ? none : files_[static_cast<std::size_t>(at - items_.begin())];
}

const std::string& DsPalleteSender::pathOf(const DsSourceItemPtr& item) const {
  static const std::string none;
  const auto at = std::find(items_.begin(), items_.end(), item);
  return at == items_.end() ? none : paths_[static_cast<std::size_t>(at - items_.begin())];
}

bool DsPalleteSender::copiesOrConverts() const {
  // False means that another program does the work: the OCR helper when converting, or the mail
  // program when files are attached unchanged.
  if (needConvertToPDF_) return pdfOption("OCRMatrix") == 0;
  return type_ == 0;
}

bool DsPalleteSender::step() {
  // A stop is final for the run: progress_ is not asked again once it has answered false. Without
  // a progress_ function the run cannot be stopped here.
  if (!stopped_ && progress_ && !progress_(DsProgress{filesDone_, filesTotal_, bytesDone_, bytesTotal_})) stopped_ = true;
  return !stopped_;
}

void DsPalleteSender::advance(const std::string& file) {
  ++filesDone_;
  bytesDone_ += sizes_[file];
}

void DsPalleteSender::keepFrom(const DsSourceItemPtr& item) {
  const auto at = std::find(items_.begin(), items_.end(), item);
  // Takes the item and those after it. A stack interrupted between two members is therefore listed
  // whole, even if its first members were already handled.
  for (auto i = at; i != items_.end(); ++i)
    if (std::find(unsentItems_.begin(), unsentItems_.end(), *i) == unsentItems_.end()) unsentItems_.push_back(*i);
}

bool DsPalleteSender::canBeConvert() const {
  const DsUtility util;
  // One unsupported file is enough to refuse the whole send, before anything is written.
  for (const auto& item : items_)
    for (const std::string& p : filesOf(item))
      if (!util.isSupportForVistrel(p)) return false;
  return true;
}

int DsPalleteSender::canBeSend() const {
  if (needConvertToPDF_ && !canBeConvert()) return kCannotConvert;
  // Mail needs no destination folder, so the two folder checks apply to type 0 only.
  if (type_ != 0) return kSent;
  if (!files::isDirectory(destPath_)) return kNoFolder;
  if (::access(destPath_.c_str(), W_OK) != 0) return kFolderNotWritable;
  return kSent;
}

int DsPalleteSender::send() {
  failedItems_.clear();
  unsentItems_.clear();
  stopped_ = false;
  filesDone_ = 0;
  filesTotal_ = 0;
  bytesDone_ = 0;
  bytesTotal_ = 0;
  // The totals are set before the checks, so they are filled in even when send returns an error
  // code.
  for (const auto& f : files_) filesTotal_ += f.size();
  for (const auto& [file, size] : sizes_) bytesTotal_ += size;
  if (const int code = canBeSend(); code != kSent) return code;
  if (type_ != 0)
    sendToMail();
  else
    sendToFolder();
  // kSent says the checks passed and the run ended, not that all items arrived; callers must also
  // look at the failed and unsent lists.
  return kSent;
}

void DsPalleteSender::fail(const DsSourceItemPtr& item) {
  // A stack can fail once for each member and again at the merge; the search keeps it in the list
  // once.
  if (std::find(failedItems_.begin(), failedItems_.end(), item) == failedItems_.end()) failedItems_.push_back(item);
}

std::string DsPalleteSender::pdfNameFor(const std::string& folder, const std::string& file) {
  // The extension changes first, then the name is made unique: an existing PDF is never named.
  return DsUtility().getUniqueName(files::joinPath(folder, stem(file) + ".pdf"));
}

bool DsPalleteSender::convertPDFWithItem(const std::string& source, const std::string& destination) {
  const DsUtility util;
  // The type from the extension picks the way: images are saved as PDF, texts converted, PDFs
  // copied. Any other type answers false, and the callers mark the item as failed.
  const OSType t = util.getFileTypeByExtension(source);
  if (among(kImageTypes, t)) return util.convertAndSaveImage(source, destination, kPDFSaveType, DsSize{}) == 1;
  if (among(kTextTypes, t)) return util.convertTextFileToPDF(source, destination);
  if (t == DsTypeCode("PDF ")) return util.copyObjAtPath(source, destination);
  return false;
}

void DsPalleteSender::sendToFolder() {
  if (needConvertToPDF_)
    convertAndSendItems();
  else
    sendItems();
}

void DsPalleteSender::sendItems() {
  const DsUtility util;
  for (const auto& item : items_)
    for (const std::string& p : filesOf(item)) {
      // Asked before the file is touched, so a stop never cuts a file in half.
      if (!step()) return keepFrom(item);
      if (!util.moveOneFile(p, destPath_, 1)) fail(item);
      advance(p);
    }
}

// Converts the files in list order and returns the PDFs that were made, in the same order, which
// becomes the page order of a merge. A file that fails is left out and its item marked, while the
// rest go on. After a stop the result is partial, so callers must look at stopped_ before using
// it.
std::vector<std::string> DsPalleteSender::convertRun(
    const std::vector<std::pair<DsSourceItemPtr, std::string>>& list, const std::string& folder) {
  std::vector<std::string> written;
  if (folder.empty()) {
    for (const auto& [item, file] : list) fail(item);
    return written;
  }
  const DsUtility util;
  std::string name = files::joinPath(folder, "temp.pdf");
  for (const auto& [item, file] : list) {
    if (!step()) {
      keepFrom(item);
      return written;
    }
    const std::string target = util.getUniqueName(name);
    if (convertPDFWithItem(file, target) && files::exists(target)) {
      written.push_back(target);
      // The next search for a free name starts from the PDF just written. After a failure the name
      // stays, so the next file may take it.
      name = target;
    } else {
      fail(item);
    }
    // Failed files advance too, otherwise the count would not reach the total.
    advance(file);
  }
  return written;
}

void DsPalleteSender::convertAndSendItems() {
  const DsUtility util;
  // OCR takes precedence over the one-or-many choice: all files go to the helper in one request,
  // with one output named after the first file. No progress step is taken on this way.
  if (pdfOption("OCRMatrix") != 0) {
    std::vector<std::string> paths;
    for (const auto& item : items_)
      for (const std::string& p : filesOf(item)) paths.push_back(p);
    if (paths.empty()) return;
    util.sendToOCRForSaveAsPDF(paths, pdfNameFor(destPath_, paths.front()), false);
    return;
  }
  if (pdfOption("Multi_PDFMatrix") != 0)
    savePDFForEachItem();
  else
    saveItemsToOnePDF();
}

void DsPalleteSender::saveItemsToOnePDF() {
  std::vector<std::pair<DsSourceItemPtr, std::string>> list;
  for (const auto& item : items_)
    for (const std::string& p : filesOf(item)) list.emplace_back(item, p);
  if (list.empty()) return;
  // Must live until the merge below has read the parts; its destructor then removes them, on the
  // early returns too.
  const SendFolder work;
  const std::vector<std::string> run = convertRun(list, work.path());
  if (stopped_) return keepFrom(items_.front());  // one PDF of all or nothing
  // An empty run needs no further marking, since convertRun has already failed the items
  // concerned.
  if (run.empty()) return;
  // The PDF takes the first item's name. If some files could not be converted, the merge still
  // goes ahead with the others; if the merge itself fails, all items count as failed.
  if (!DsUtility().mergeAllDocumentsToOnePDF(run, pdfNameFor(destPath_, pathOf(items_.front()))))
    for (const auto& item : items_) fail(item);
}

void DsPalleteSender::savePDFForEachItem() {
  for (const auto& item : items_) {
    // Each stack becomes one PDF of its members, made in a work folder that lasts for this turn of
    // the loop. Other items are converted straight into the destination.
    if (std::dynamic_pointer_cast<DsStackSoureItem>(item)) {
      std::vector<std::pair<DsSourceItemPtr, std::string>> list;
      for (const std::string& p : filesOf(item)) list.emplace_back(item, p);
      const SendFolder work;
      const std::vector<std::string> run = convertRun(list, work.path());
      if (stopped_) return keepFrom(item);
      // The test for an empty run comes first so that no merge is tried without parts; it also
      // marks a stack without members as failed.
      if (run.empty() || !DsUtility().mergeAllDocumentsToOnePDF(run, pdfNameFor(destPath_, pathOf(item)))) fail(item);
    } else {
      if (!step()) return keepFrom(item);
      if (!convertPDFWithItem(pathOf(item), pdfNameFor(destPath_, pathOf(item)))) fail(item);
      advance(pathOf(item));
    }
  }
}

void DsPalleteSender::sendToMail() {
  const DsUtility util;
  std::vector<std::pair<DsSourceItemPtr, std::string>> list;
  std::vector<std::string> paths;
  for (const auto& item : items_)
    for (const std::string& p : filesOf(item)) {
      list.emplace_back(item, p);
      paths.push_back(p);
    }
  if (paths.empty()) return;
  if (needConvertToPDF_ && pdfOption("OCRMatrix") != 0) {
    // The helper writes into a folder of this request; its answer mails the
    // files and removes that folder only.
    const auto base = util.getTempFolder();
    const std::string job = base ? files::makeTemporaryFolder(*base, "ocr-") : std::string();
    if (job.empty()) {
      for (const auto& item : items_) fail(item);
      return;
    }
    // The names of all files go over in one request, and true tells the helper call that this is
    // the mail case. The job folder is not removed here because the helper still has to write into
    // it.
    util.sendToOCRForSaveAsPDF(paths, files::joinPath(job, stem(paths.front()) + ".pdf"), true);
    return;
  }
  std::vector<std::string> attachments = paths;
  if (needConvertToPDF_) {
    // The PDFs stay until the mail program has read them: a fresh attachment folder, cleaned by age.
    const auto folder = util.mailAttachmentFolder();
    if (!folder) {
      for (const auto& item : items_) fail(item);
      return;
    }
    // Without conversion the original files are attached, and neither convertRun nor a progress
    // step is involved.
    attachments = convertRun(list, *folder);
    if (stopped_) {
      // One message of all or nothing: the PDFs made so far go with the stop.
      for (const std::string& part : attachments) files::removeAll(part);
      return keepFrom(items_.front());
    }
    // Even a single PDF goes through the merge, which gives it the first item's name in place of
    // "temp.pdf".
    if (pdfOption("Multi_PDFMatrix") == 0 && !attachments.empty()) {
      const std::string merged = pdfNameFor(*folder, pathOf(items_.front()));
      if (util.mergeAllDocumentsToOnePDF(attachments, merged)) {
        // The parts go only after the merge has succeeded, since it reads them; the merged file is
        // then the one attachment.
        for (const std::string& part : attachments) files::removeAll(part);
        attachments = {merged};
      } else {
        for (const auto& item : items_) fail(item);
        return;
      }
    }
  }
  // Nothing was converted, and convertRun has marked the items, so no empty message is opened.
  if (attachments.empty()) return;
  // Any mailName_ other than "Mail", an empty one included, takes the second way.
  const bool started = mailName_ == "Mail" ? util.sendAttachmentToMail(attachments) : util.sendAttachmentToEntourage(attachments);
  if (!started) {
    suite::events::logLine("Dossimo: the mail hand-off cannot be started");
    for (const auto& item : items_) fail(item);
  }
}
