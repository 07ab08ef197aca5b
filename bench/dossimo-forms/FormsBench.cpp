// Milliseconds per page of the table layout of 300-dpi A4 form pages, beside
// decoding the same page from its Group 4 TIFF; the ratio is layout / decode.
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/capture/forms/TableLines.h"
#include "bench/common/BestTime.h"
#include "tools/formpages/FormPages.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Renders each page, writes it as a TIFF, then times decoding it and laying out its table, adding
// both times to running sums for the means. A failed folder or page write ends the run with status
// 1.
int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 6;
  const int runs = 3;
  std::string folder = (std::filesystem::temp_directory_path() / "formsbench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
  if (!::mkdtemp(folder.data())) return 1;
  double layoutSum = 0, decodeSum = 0;
  std::printf("page  rotation  layout ms  decode ms  ratio\n");
  for (int i = 0; i < pages; ++i) {
    formpages::FormSpec spec;
    spec.variant = i;
    spec.seed = unsigned(i + 1);
    // Cycles through -1.5, 0 and 1.5 degrees: page 4 gives 4 % 3 - 1 = 0, so no turn.
    spec.rotationDegrees = (i % 3 - 1) * 1.5;
    const std::string path = folder + "/page" + std::to_string(i) + ".tiff";
    if (!formpages::writeTiff(formpages::renderFormPage(spec), path)) return 1;
    formpages::FormPage page;
    // Must come before the layout, which reads the bits decoded here.
    const double decode = bench::bestMs(runs, [&] { formpages::readTiff(path, page); });
    const double layout = bench::bestMs(runs, [&] {
      // A fresh table for each run, freed inside the timed part.
      DC_TABLE t{};
      GetTableInformation(page.bits.data(), page.rowBytes, page.height, page.dpi, &t);
      FreeDcTableBuffer(&t);
    });
    layoutSum += layout;
    decodeSum += decode;
    std::printf("%4d  %+7.1f  %9.1f  %9.1f  %5.1f\n", i, spec.rotationDegrees, layout, decode, layout / decode);
  }
  // The ratio is of the sums, so slow pages weigh more than in a mean of the rows' ratios.
  std::printf("mean  layout %.1f ms per page, decode %.1f ms per page, ratio %.1f\n", layoutSum / pages,
              decodeSum / pages, layoutSum / decodeSum);
  std::filesystem::remove_all(folder);
  return 0;
}
