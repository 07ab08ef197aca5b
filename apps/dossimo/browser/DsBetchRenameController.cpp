/*
 * Checks what is typed into a batch rename window and collects its outcome, and prepares the text
 * and answer of a replace alert. The windows run through an installed presenter, which calls back
 * into the controller while its window is up. Edits update the field texts and the OK state, and
 * OK alone commits the values that showBetchRenameWindow returns.
 */
#include "apps/dossimo/browser/DsBetchRenameController.h"

#include "apps/dossimo/browser/DsFileNameCheck.h"
#include "platform/files/Files.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <charconv>

namespace {

DsBetchRenameController::Presenter& renamePresenter() {
  static DsBetchRenameController::Presenter p;
  return p;
}

}  // namespace

bool IntNumFormatter::isPartialStringValid(std::string_view text) {
  // A field may be emptied while typing; clickOKButton later reads that as "0".
  if (text.empty()) return true;
  if (text == "-") return false;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to parse: "12a" stops at the "a" and is refused, as is a number too large
  // for int.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (value < kMinimum || value > kMaximum) return false;
  return text.back() >= '0' && text.back() <= '9';
}

DsBetchRenameController::Presenter DsBetchRenameController::setPresenter(Presenter p) {
  Presenter old = std::move(renamePresenter());
  renamePresenter() = std::move(p);
  return old;
}

void DsBetchRenameController::setStartNumberFieldText(const std::string& text) {
  if (IntNumFormatter::isPartialStringValid(text)) startNumberField_ = text;
  // The start number's digits count towards the name length, so the prefix is judged again.
  controlTextDidChange(prefixField_);
}

bool DsBetchRenameController::isPrefixUsable(const std::string& prefix, const std::string& startNumber,
                                             const std::vector<std::string>& documentNames) {
  if (prefix.empty() || prefix[0] == '.') return false;
  long long start = 0;
  // An empty start number leaves start at 0.
  std::from_chars(startNumber.data(), startNumber.data() + startNumber.size(), start);
  const std::size_t count = documentNames.empty() ? 1 : documentNames.size();
  // The last number is the longest: ten documents from 95 end at 104, so 3 digits are reserved. An
  // empty list counts as one document.
  const std::size_t digits = std::to_string(start + static_cast<long long>(count) - 1).size();
  std::size_t longestExtension = 0;
  for (const std::string& n : documentNames) {
    const std::string ext = suite::files::splitExtension(n).second;
    // The longest extension is taken, plus one byte for its dot; documents without an extension
    // add nothing.
    longestExtension = std::max(longestExtension, ext.empty() ? 0 : ext.size() + 1);
  }
  // Names are written with "/" as ":", one byte for one.
  return prefix.size() + digits + longestExtension <= Ds_MAX_FILE_NAME_BYTES;
}

void DsBetchRenameController::controlTextDidChange(const std::string& prefix) {
  prefixField_ = prefix;
  okEnabled_ = isPrefixUsable(prefix, startNumberField_, documentNames_);
}

void DsBetchRenameController::clickOKButton() {
  if (!okEnabled_) return;
  prefix_ = prefixField_;
  startNumber_ = startNumberField_.empty() ? "0" : startNumberField_;
}

suite::plist::Dict DsBetchRenameController::showBetchRenameWindow() {
  okEnabled_ = false;
  startNumberField_ = "0";
  prefixField_.clear();
  // Results of an earlier run are dropped, so Cancel or a missing presenter gives an empty
  // dictionary.
  prefix_.reset();
  startNumber_.reset();
  if (renamePresenter().runRenameWindow) renamePresenter().runRenameWindow(*this);
  suite::plist::Dict result;
  if (prefix_ && startNumber_) {
    result.set("prefix", *prefix_);
    result.set("startNumber", *startNumber_);
  }
  return result;
}

std::string DsBetchRenameController::alertTextFor(const std::string& textIn, const std::string& fileName) {
  std::string text = textIn;
  // The search goes on behind the inserted name. A file called "a***b" would otherwise be found
  // and expanded again without end.
  for (std::size_t at = text.find("***"); at != std::string::npos; at = text.find("***", at + fileName.size()))
    text.replace(at, 3, fileName);
  return text;
}

void DsBetchRenameController::showAlertForBetchRename(const std::string& fileName) {
  // Reset first, so without a presenter the answer reads 0 and not that of an earlier alert.
  whichMessageForAlert_ = 0;
  applyToAll_ = false;
  if (!renamePresenter().runReplaceAlert) return;
  const auto [answer, all] =
      renamePresenter().runReplaceAlert(alertTextFor(suite::ui::localizedString("BetchRename.ReplaceAlert"), fileName));
  // Answers other than 1 and 2 are stored as 0.
  whichMessageForAlert_ = answer == 1 || answer == 2 ? answer : 0;
  applyToAll_ = all;
}
