// The batch rename dialog's rules and flow: the rename window (prefix and
// start number, OK only for a prefix that can name every document) and the
// replace alert (Replace, the other button, apply to all). The windows
// themselves are shown by a presenter the views install; tests script it.
#pragma once

#include "platform/plist/Plist.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whole numbers 0 to 1000, typed digit by digit.
class IntNumFormatter {
 public:
  static constexpr int kMinimum = 0;
  static constexpr int kMaximum = 1000;
  // Whether a field may show this text after an edit.
  static bool isPartialStringValid(std::string_view text);
};

class DsBetchRenameController {
 public:
  // What shows the windows. runRenameWindow runs the rename window modally
  // over this controller (the view calls controlTextDidChange, then
  // clickOKButton or clickCancleButton); runReplaceAlert shows the alert's
  // text and answers the button (1 Replace, 2 the other) and the apply-to-all box.
  struct Presenter {
    std::function<void(DsBetchRenameController&)> runRenameWindow;
    std::function<std::pair<int, bool>(const std::string& text)> runReplaceAlert;
  };
  static Presenter setPresenter(Presenter presenter);

  // `documentNames` are the names of the documents to rename (pages of
  // stacks each), so the window can tell whether a prefix fits them all.
  explicit DsBetchRenameController(std::vector<std::string> documentNames = {})
      : documentNames_(std::move(documentNames)) {}

  // Runs the rename window; "prefix" and "startNumber" after OK, empty after Cancel.
  suite::plist::Dict showBetchRenameWindow();
  // The window's fields and buttons.
  const std::string& prefixFieldText() const { return prefixField_; }
  const std::string& startNumberFieldText() const { return startNumberField_; }
  void setStartNumberFieldText(const std::string& text);
  bool isOKEnabled() const { return okEnabled_; }
  void controlTextDidChange(const std::string& prefix);
  void clickOKButton();
  void clickCancleButton() {}

  // A prefix names every document when it is not empty, does not hide them
  // (a leading "."), and the longest name it makes fits in 255 bytes.
  static bool isPrefixUsable(const std::string& prefix, const std::string& startNumber,
                             const std::vector<std::string>& documentNames);

  // The replace alert for a taken name; the answer in whichMessageForAlert.
  void showAlertForBetchRename(const std::string& fileName);
  int whichMessageForAlert() const { return whichMessageForAlert_; }
  bool applyToAllForReplaceAlert() const { return applyToAll_; }
  // The alert's text with every "***" replaced by the file name.
  static std::string alertTextFor(const std::string& text, const std::string& fileName);

 private:
  std::vector<std::string> documentNames_;
  std::string prefixField_;
  std::string startNumberField_ = "0";
  bool okEnabled_ = false;
  std::optional<std::string> prefix_, startNumber_;
  int whichMessageForAlert_ = 0;
  bool applyToAll_ = false;
};
