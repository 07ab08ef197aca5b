#include "apps/dossimo/browser/DsToolbar.h"

#include "platform/ui/Localizable.h"

using suite::ui::localizedString;

namespace {

const DsToolbarItem kItems[] = {
    {"BackForwardView", "BackForwardViewLabel", nullptr, "BackForwardViewToopTipps", nullptr, 70, 40, 70, 40},
    {"Acquire", "AcquireLabel", "acquire.png", "AcquireToolTips", "doAcquire:"},
    {"Print", "PrintLabel", "print.png", "PrintToolTips", "doPrint:"},
    {"Stack", "StackLabel", "stack.png", "StackToopTipps", "doStack:"},
    {"UnStack", "UnstackLabel", "unStack.png", "UnstackToopTipps", "doUnstack:"},
    {"OCR", "OCRLabel", "ocr.png", "OCRToopTipps", "doOCR:"},
    {"Trigly", "TriglyLabel", "trigly.png", "TriglyToolTips", "doTrigly:"},
    {"SaveAs", "SaveLabel", "saveAs.png", "SaveToolTips", "doSaveAs:"},
    {"LinkToCorvane", "LinkLabel", "link.png", "LinkToolTips", "doLinkToCorvane:"},
    {"SwitchView", "SwitchViewLabel", nullptr, "SwitchViewToopTipps", nullptr, 70, 32, 70, 32},
    {"SearchByName", "SearchLabel", nullptr, "SearchToopTipps", nullptr, 290, 32, 290, 32},
    {"MergePDF", "MergePDFLabel", "Merge.png", "MergePDFToopTipps", "mergePDFFromToolBar:"},
};

}  // namespace

const DsToolbarItem* DsToolbar::itemForItemIdentifier(std::string_view identifier) {
  for (const DsToolbarItem& item : kItems)
    if (identifier == item.identifier) return &item;
  return nullptr;
}

const std::vector<std::string>& DsToolbar::toolbarAllowedItemIdentifiers() {
  static const std::vector<std::string> ids{"BackForwardView", "Acquire",        "Print",         "Stack",
                                            "UnStack",         "OCR",            "SaveAs",        "Trigly",
                                            "SwitchView",      kFlexibleSpace,   "SearchByName",  "LinkToCorvane",
                                            kSpace,            "MergePDF"};
  return ids;
}

const std::vector<std::string>& DsToolbar::toolbarDefaultItemIdentifiers() {
  static const std::vector<std::string> ids{"BackForwardView", "Acquire", "Print",         "Stack",
                                            "UnStack",         "OCR",     "SaveAs",        "Trigly",
                                            "LinkToCorvane",   kFlexibleSpace, "SwitchView", "SearchByName"};
  return ids;
}

std::optional<DsToolbarMenuForm> DsToolbar::menuFormRepresentation(std::string_view identifier) {
  const DsToolbarItem* item = itemForItemIdentifier(identifier);
  if (!item) return std::nullopt;
  if (identifier == "BackForwardView")
    return DsToolbarMenuForm{localizedString(item->labelKey), std::nullopt,
                             {{"Back", "backAction:"}, {"Forward", "forwardAction:"}}};
  if (identifier == "SwitchView")
    return DsToolbarMenuForm{localizedString(item->labelKey), std::nullopt,
                             {{localizedString("AsThumbnail"), "switchToThumbnaillView:"},
                              {localizedString("AsList"), "switchToTileView:"}}};
  if (identifier == "SearchByName") return DsToolbarMenuForm{"Search", std::string("showToolBar:"), {}};
  return std::nullopt;
}

bool DsToolbar::validateToolbarItem(std::string_view id, const DsMenuState& state, bool canUnstack) {
  if (id == "Print") return state.query("canPrint");
  if (id == "Stack") return state.selectedItemCount() > 1;
  if (id == "UnStack") return canUnstack;
  if (id == "OCR") return state.query("canOCR");
  if (id == "Trigly") return state.query("canTrigly");
  if (id == "SaveAs") return state.query("canSaveAs");
  if (id == "MergePDF") return state.query("canMerge");
  // Without a scanner controller there is nothing to acquire with.
  if (id == "Acquire") return state.query("canAcquire") && !state.query("isScanning");
  return true;
}
