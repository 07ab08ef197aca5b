// Runs the forms accuracy set: the template layouts become the database, every
// page is classified with the upright comparison and the half turn, and a page
// is filed when its best form scores above the dispatcher's 60.
#pragma once

#include "apps/dossimo/capture/forms/DocumentCategory.h"
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/capture/forms/TableLines.h"
#include "tools/formpages/ProofSet.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace formsproof {

constexpr int kAcceptAbove = 60;
constexpr int kMinLongLines = 2;  // a form has more long lines than this in one direction

struct Outcome {
  int right = 0, wrong = 0, rejected = 0;  // known pages
  int formlessMoved = 0, formless = 0;
  int unknownMoved = 0, unknown = 0;
  int known = 0;
  double milliseconds = 0;  // layout and identification, all pages
  std::map<std::pair<int, int>, int> confusion;  // (truth, answer or -1) -> pages
};

class Database {
 public:
  Database() : forms_(formpages::kTemplateLayouts) {
    for (int i = 0; i < formpages::kTemplateLayouts; ++i) {
      DC_FORM& f = forms_[i];
      f = DC_FORM{};
      const formpages::FormPage page = formpages::renderFormPage(formpages::layoutSpec(i));
      GetTableInformationOfForm(page.bits.data(), page.rowBytes, page.height, page.dpi, &f);
      std::snprintf(f.NameOfForm, sizeof f.NameOfForm, "Layout%d", i);
    }
  }
  ~Database() {
    for (DC_FORM& f : forms_) ResetDcFormBuffer(&f);
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The best form above the threshold, or -1. As the dispatcher does, a
  // page whose quick look shows no form structure is not laid out at all.
  int classify(const formpages::FormPage& page, int* confidence = nullptr) const {
    auto form = std::make_unique<DC_FORM>();
    *form = DC_FORM{};
    int index = -1, score = 0, orientation = 1;
    if (HasFormStructure(page.bits.data(), page.rowBytes, page.height, page.dpi, kMinLongLines) &&
        GetTableInformationOfForm(page.bits.data(), page.rowBytes, page.height, page.dpi, form.get()))
      GetDocumentCategory(form.get(), forms_.data(), int(forms_.size()), &index, &score, &orientation);
    ResetDcFormBuffer(form.get());
    if (confidence) *confidence = score;
    return score > kAcceptAbove ? index : -1;
  }

 private:
  std::vector<DC_FORM> forms_;
};

inline Outcome run(const Database& db, const std::vector<formpages::ProofPage>& pages) {
  SetDocumentOrientation(DC_ORIENT_UPRIGHT | DC_ORIENT_HALF_TURN);
  Outcome o;
  for (const formpages::ProofPage& p : pages) {
    const formpages::FormPage page = formpages::renderFormPage(p.spec);
    const auto t0 = std::chrono::steady_clock::now();
    const int answer = db.classify(page);
    o.milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const std::string kind = p.kind;
    o.confusion[{kind == "known" ? p.layout : kind == "formless" ? -2 : -3, answer}]++;
    if (kind == "known") {
      ++o.known;
      if (answer == p.layout) ++o.right;
      else if (answer < 0) ++o.rejected;
      else ++o.wrong;
    } else if (kind == "formless") {
      ++o.formless;
      if (answer >= 0) ++o.formlessMoved;
    } else {
      ++o.unknown;
      if (answer >= 0) ++o.unknownMoved;
    }
  }
  SetDocumentOrientation(DC_ORIENT_UPRIGHT);
  return o;
}

}  // namespace formsproof
