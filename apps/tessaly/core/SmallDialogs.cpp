/*
 * Runs six small modal dialogs, one static function each, and returns the user's answer as a plain
 * number, a string pointer or, for the font families, a list. Every dialog function builds its
 * handler on the stack, finds and fills the panes it needs, then loops on DoDialog until a message
 * that ends it arrives; other messages change panes or are ignored. The title dialog can open the
 * font dialog on top of itself. Between calls only the title text is kept.
 */
#include "apps/tessaly/core/SmallDialogs.h"

#include "platform/powerplant/LApplication.h"
#include "platform/powerplant/LControls.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/ui/Localizable.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <set>

namespace {

// Apply dialog.
constexpr PaneIDT kFirstChoice = 10232;
// The two choices' pane ids also serve as their messages: DoSetDlg compares what DoDialog returns
// with these same constants.
constexpr PaneIDT kSecondChoice = 10233;
// Yes/no dialog.
constexpr PaneIDT kFirstText = 1;
constexpr PaneIDT kSecondText = 2;
// Set-all dialog.
constexpr PaneIDT kNumberField = 1200;
constexpr MessageT msg_NumberUp = 1201;
constexpr MessageT msg_NumberDown = 1202;
// Font and title dialogs.
constexpr PaneIDT kFontPopup = 10001;
constexpr PaneIDT kSizePopup = 10003;
constexpr PaneIDT kSampleText = 10007;
// Pane ids are looked up within one dialog, so 10001 can be the title field here and the font
// pop-up in the font dialog.
constexpr PaneIDT kTitleField = 10001;
constexpr MessageT msg_FontPicked = 10001;
constexpr MessageT msg_ChooseFont = 10003;
constexpr ResIDT kSizeMenu = 133;

// Text traits 128: what the sample text shows once a font is picked.
struct TextTraits {
  const char* font;
  std::int16_t size;
  std::uint8_t style;
};
constexpr TextTraits kTextTraits128{"", 12, 0};

// The cast gives null for a missing pane and also for one of another class, so both raise before a
// caller can use the pointer.
template <class T>
T* pane(LWindow* dialog, PaneIDT id) {
  return ThrowIfNil_(dynamic_cast<T*>(dialog->FindPaneByID(id)));
}

// Menu items from the program's texts "Menu<id>Item1", "Menu<id>Item2", ...
std::vector<std::string> menuItems(ResIDT menu) {
  std::vector<std::string> items;
  for (int i = 1;; ++i) {
    const std::string key = "Menu" + std::to_string(menu) + "Item" + std::to_string(i);
    const std::string text = suite::ui::localizedString(key);
    // A text that comes back equal to its key marks the end of the menu. Numbering must therefore
    // have no gaps: with items 1, 2 and 4 defined, only the first two are returned.
    if (text == key) break;
    items.push_back(text);
  }
  return items;
}

}  // namespace

int CApplyDlg::DoSetDlg() {
  StDialogHandler handler(kApplyDialog, LApplication::GetApplication());
  LWindow* dialog = handler.GetDialog();
  auto* first = pane<LControl>(dialog, kFirstChoice);
  auto* second = pane<LControl>(dialog, kSecondChoice);
  // Exactly one choice is on before the first message, and each later click sets both, so testing
  // the first alone at OK is enough.
  first->SetValue(1);
  second->SetValue(0);
  for (;;) {
    const MessageT m = handler.DoDialog();
    if (m == kFirstChoice || m == kSecondChoice) {
      (m == kFirstChoice ? first : second)->SetValue(1);
      (m == kFirstChoice ? second : first)->SetValue(0);
    } else if (m == msg_OK) {
      return first->GetValue() != 0 ? 1 : 0;
    }
  }
}

int CQueryYesNoDlg::DoQueryYesNoDlg(const unsigned char* firstText, const unsigned char* secondText) {
  StDialogHandler handler(kQueryYesNoDialog, LApplication::GetApplication());
  LWindow* dialog = handler.GetDialog();
  pane<LPane>(dialog, kFirstText)->SetDescriptor(PP_FromStr255(firstText));
  pane<LPane>(dialog, kSecondText)->SetDescriptor(PP_FromStr255(secondText));
  for (;;) {
    const MessageT m = handler.DoDialog();
    if (m == msg_OK) return 1;
    if (m == msg_Cancel) return 0;
  }
}

int CSetAllDlg::DoSetAllDlg() {
  StDialogHandler handler(kSetAllDialog, LApplication::GetApplication());
  auto* field = pane<LEditText>(handler.GetDialog(), kNumberField);
  for (;;) {
    const MessageT m = handler.DoDialog();
    if (m == msg_NumberUp) {
      // The arrows stop at the limits: Up at 99 stays at 99, Down at 1 stays at 1.
      field->SetValue(std::min(field->GetValue() + 1, kMaxCopies));
    } else if (m == msg_NumberDown) {
      field->SetValue(std::max(field->GetValue() - 1, kMinCopies));
    } else if (m == msg_OK || m == msg_Cancel) {
      // A typed number has not passed through the arrows' limits, so the range is tested here,
      // before OK and Cancel part ways.
      const std::int32_t value = field->GetValue();
      if (value < kMinCopies || value > kMaxCopies) Throw_(err_AssertFailed, "copies " + std::to_string(value));
      return m == msg_OK ? value : -1;
    }
  }
}

std::vector<std::string> CSetFontDlg::InstalledFonts() {
  // The set both sorts the names and merges a family that is listed more than once.
  std::set<std::string> families;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (FcFontSet* set = pattern && os ? FcFontList(nullptr, pattern, os) : nullptr) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
        families.insert(reinterpret_cast<const char*>(family));
    }
    // The family strings belong to the font set; they were copied into std::string above, so the
    // set can be released now.
    FcFontSetDestroy(set);
  }
  if (os) FcObjectSetDestroy(os);
  if (pattern) FcPatternDestroy(pattern);
  return {families.begin(), families.end()};
}

int CSetFontDlg::DoSetFontDlg() {
  StDialogHandler handler(kSetFontDialog, LApplication::GetApplication());
  LWindow* dialog = handler.GetDialog();
  auto* fonts = pane<LPopupButton>(dialog, kFontPopup);
  auto* sizes = pane<LPopupButton>(dialog, kSizePopup);
  auto* sample = pane<LStaticText>(dialog, kSampleText);
  for (const std::string& family : InstalledFonts()) fonts->AppendMenuItem(family);
  for (const std::string& item : menuItems(kSizeMenu)) sizes->AppendMenuItem(item);
  for (;;) {
    const MessageT m = handler.DoDialog();
    if (m == msg_OK || m == msg_Cancel) break;
    if (m == msg_FontPicked) sample->SetTextTraits(kTextTraits128.font, kTextTraits128.size, kTextTraits128.style);
  }
  // The handler is a local that ends with this call, so it is taken off the pop-ups while it still
  // exists.
  fonts->RemoveListener(&handler);
  sizes->RemoveListener(&handler);
  return 0;
}

unsigned char* CSetTitleDlg::DoSetTitleDlg() {
  // The title lives as long as the program; the next dialog starts from it.
  static Str255 sTitleFont = {0};
  StDialogHandler handler(kSetTitleDialog, LApplication::GetApplication());
  auto* field = pane<LEditText>(handler.GetDialog(), kTitleField);
  field->SetDescriptor(PP_FromStr255(sTitleFont));
  for (;;) {
    const MessageT m = handler.DoDialog();
    // The font dialog runs to its end inside this loop; its result is not used, and the title
    // dialog then goes on waiting.
    if (m == msg_ChooseFont) CSetFontDlg::DoSetFontDlg();
    if (m == msg_OK) {
      PP_ToStr255(field->GetDescriptor(), sTitleFont);
      // Callers get the static buffer itself: they must not free it, and the next OK overwrites
      // it. Cancel leaves its text unchanged.
      return sTitleFont;
    }
    if (m == msg_Cancel) return nullptr;
  }
}
