// The layout file reader on any bytes; what it reads is written and read again.
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/capture/forms/fuzz/FuzzFile.h"

#include <memory>

// Input the reader refuses is no failure. Once it accepts a form, writing that form and reading it
// back must both succeed, or the run aborts; the two forms are not compared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = formsfuzz::write(data, size, "input.frm");
  auto form = std::make_unique<DC_FORM>();
  *form = DC_FORM{};
  if (RestoreLayoutInformationForDocCate(in.c_str(), form.get())) {
    const std::string out = formsfuzz::folder() + "/saved.frm";
    if (!BackupLayoutInformationForDocCate(out.c_str(), form.get())) std::abort();
    auto again = std::make_unique<DC_FORM>();
    *again = DC_FORM{};
    if (!RestoreLayoutInformationForDocCate(out.c_str(), again.get())) std::abort();
    ResetDcFormBuffer(again.get());
  }
  // Runs whether or not the read succeeded.
  ResetDcFormBuffer(form.get());
  return 0;
}
