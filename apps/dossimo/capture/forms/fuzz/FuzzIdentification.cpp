// Identification on layouts read from any bytes: the layout file reader
// gives a form, which is compared with itself and with a turned copy in
// every orientation, as the dispatcher compares pages with stored forms.
#include "apps/dossimo/capture/forms/DocumentCategory.h"
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/capture/forms/fuzz/FuzzFile.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = formsfuzz::write(data, size, "input.frm");
  auto form = std::make_unique<DC_FORM>();
  *form = DC_FORM{};
  if (RestoreLayoutInformationForDocCate(in.c_str(), form.get())) {
    SetDocumentOrientation(DC_ORIENT_UPRIGHT | DC_ORIENT_HALF_TURN | DC_ORIENT_QUARTER_A | DC_ORIENT_QUARTER_B);
    auto page = std::make_unique<DC_FORM>();
    *page = DC_FORM{};
    page->TableInfo.bExist = 1;
    RotateObjectsInsideTable(&form->TableInfo, &page->TableInfo, DC_ORIENT_HALF_TURN);
    int index = 0, confidence = 0, orientation = 0;
    GetDocumentCategory(page.get(), form.get(), 1, &index, &confidence, &orientation);
    GetDocumentCategory(form.get(), form.get(), 1, &index, &confidence, &orientation);
    if (confidence < 0 || confidence > 100) std::abort();
    ResetDcFormBuffer(page.get());
  }
  ResetDcFormBuffer(form.get());
  return 0;
}
