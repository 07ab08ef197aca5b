// Identification time of photo-like pages beside form pages in one run, as
// the dispatcher identifies them (the quick look for a form's structure, then
// the table layout and the comparison with the twelve template layouts), in
// milliseconds, with the answer. The photo-like pages are 300-dpi A4 fields
// of soft blobs and grain made black and white (tools/formpages).
//   dossimo_forms_photo_bench [photos] [forms]
#include "apps/dossimo/capture/forms/Thinning.h"
#include "apps/dossimo/capture/forms/tests/proof/ProofRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kDpi = 300;
constexpr std::chrono::seconds kCancelAfter{1};

double timeOne(const formsproof::Database& db, const formpages::FormPage& page, int& answer, int& confidence) {
  const auto t0 = std::chrono::steady_clock::now();
  answer = db.classify(page, &confidence);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int photos = argc > 1 ? std::atoi(argv[1]) : 10;
  const int forms = argc > 2 ? std::atoi(argv[2]) : 5;
  formsproof::Database db;
  SetDocumentOrientation(DC_ORIENT_UPRIGHT | DC_ORIENT_HALF_TURN);
  std::printf("page        ms  answer  confidence\n");
  double photoWorst = 0, formWorst = 0;
  // Photos and forms mixed: two photos, then a form, while both last.
  std::vector<bool> kinds;
  for (int p = 0, f = 0; p < photos || f < forms;) {
    const bool photo = f >= forms || (p < photos && kinds.size() % 3 != 2);
    kinds.push_back(photo);
    (photo ? p : f)++;
  }
  for (int i = 0; i < int(kinds.size()); ++i) {
    const bool photo = kinds[std::size_t(i)];
    formpages::FormPage page;
    if (photo) {
      page = formpages::renderPhotoPage(unsigned(i + 1), kDpi);
    } else {
      formpages::FormSpec spec = formpages::layoutSpec(i % formpages::kTemplateLayouts);
      spec.seed = unsigned(i + 7);
      spec.rotationDegrees = 0.8;
      page = formpages::renderFormPage(spec);
    }
    int answer = -1, confidence = 0;
    const double ms = timeOne(db, page, answer, confidence);
    double& worst = photo ? photoWorst : formWorst;
    worst = std::max(worst, ms);
    std::printf("%-6s %2d %8.0f  %6d  %10d\n", photo ? "photo" : "form", i, ms, answer, confidence);
  }
  std::printf("slowest photo %.0f ms, slowest form %.0f ms\n", photoWorst, formWorst);
  // Cancel in the worst case: the full layout of a photograph (which the
  // quick look spares a dispatch), cancelled after a second; how long it
  // runs on after Cancel.
  const formpages::FormPage photo = formpages::renderPhotoPage(1, kDpi);
  struct Cancel {
    std::chrono::steady_clock::time_point at;
    static int pressed(void* self) {
      return std::chrono::steady_clock::now() >= static_cast<Cancel*>(self)->at;
    }
  } cancel{std::chrono::steady_clock::now() + kCancelAfter};
  SetThinningInterrupt(&Cancel::pressed, &cancel);
  DC_FORM form{};
  GetTableInformationOfForm(photo.bits.data(), photo.rowBytes, photo.height, photo.dpi, &form);
  const double late = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cancel.at).count();
  SetThinningInterrupt(nullptr, nullptr);
  ResetDcFormBuffer(&form);
  std::printf("a photograph's full layout ran on %.0f ms after Cancel\n", late);
  return 0;
}
