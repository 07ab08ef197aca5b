// Accuracy of form identification on generated scans: twelve template layouts,
// each scanned 20 times with turns, scales, shifts, noise, broken ruling and
// half turns at 200 and 300 dpi, 40 pages without a form and 40 of four
// layouts no template has. Prints the confusion table and the time per page.
//   dossimo_forms_accuracy_bench [seed] [per layout] [formless] [per unknown layout]
#include "apps/dossimo/capture/forms/tests/proof/ProofRun.h"

#include <cstdlib>

int main(int argc, char** argv) {
  const unsigned seed = argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 20261217u;
  const int perLayout = argc > 2 ? std::atoi(argv[2]) : 20;
  const int formless = argc > 3 ? std::atoi(argv[3]) : 40;
  const int perUnknown = argc > 4 ? std::atoi(argv[4]) : 10;
  formsproof::Database db;
  const formsproof::Outcome o = formsproof::run(db, formpages::proofPages(seed, perLayout, formless, perUnknown));
  std::printf("truth -> answer (-1 none): pages\n");
  for (const auto& [key, pages] : o.confusion) {
    const char* truth = key.first == -2 ? "formless" : key.first == -3 ? "unknown" : nullptr;
    if (truth)
      std::printf("  %-8s -> %3d: %d\n", truth, key.second, pages);
    else
      std::printf("  layout %2d -> %3d: %d\n", key.first, key.second, pages);
  }
  const int pages = o.known + o.formless + o.unknown;
  std::printf("known pages: %d right (%.1f %%), %d wrong (%.1f %%), %d not filed\n", o.right,
              100.0 * o.right / std::max(1, o.known), o.wrong, 100.0 * o.wrong / std::max(1, o.known), o.rejected);
  std::printf("pages without a form moved: %d of %d\n", o.formlessMoved, o.formless);
  std::printf("pages of unknown layouts rejected: %d of %d\n", o.unknown - o.unknownMoved, o.unknown);
  std::printf("time: %.0f ms per page (layout and identification against %d forms)\n", o.milliseconds / pages,
              formpages::kTemplateLayouts);
  return 0;
}
