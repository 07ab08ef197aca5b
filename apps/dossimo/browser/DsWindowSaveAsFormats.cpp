// The PDF properties button of the Save As panel's format pop-up: for which
// titles it shows, and the PDF options dialog behind it.
#include "apps/dossimo/browser/DsWindowController.h"

#include "apps/dossimo/browser/DsPreferenceDialogs.h"

#include <algorithm>
#include <cctype>

std::vector<bool> DsWindowController::pdfPropertiesShown(const std::vector<std::string>& formats) {
  std::vector<bool> shown(formats.size(), false);
  if (formats.size() != 12) return shown;
  for (std::size_t i = 2; i < formats.size(); ++i) {
    std::string t = formats[i];
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    shown[i] = t == "PDF";
  }
  return shown;
}

void DsWindowController::showPDFSettingDialog() {
  DsSaveAsPDFController dialog;
  dialog.disablePDFSaveCountButton();
  dialog.showPDFOptionDialog();
}
