// Writes one generated form page as a 1-bit TIFF:
//   formpages OUT.tiff [--dpi N] [--rows N] [--columns N] [--boxes N] [--frames N]
//             [--variant N] [--rotate DEG] [--scale S] [--shift XMM YMM] [--salt P]
//             [--broken] [--half-turn] [--no-text] [--seed N]
// and prints what was drawn.
#include "tools/formpages/FormPages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: formpages OUT.tiff [options]\n");
    return 2;
  }
  formpages::FormSpec spec;
  const std::string out = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "formpages: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--dpi") spec.dpi = std::atoi(next());
    else if (a == "--rows") spec.rows = std::atoi(next());
    else if (a == "--columns") spec.columns = std::atoi(next());
    else if (a == "--boxes") spec.checkBoxes = std::atoi(next());
    else if (a == "--frames") spec.frames = std::atoi(next());
    else if (a == "--variant") spec.variant = std::atoi(next());
    else if (a == "--rotate") spec.rotationDegrees = std::atof(next());
    else if (a == "--scale") spec.scale = std::atof(next());
    else if (a == "--shift") {
      spec.shiftXmm = std::atof(next());
      spec.shiftYmm = std::atof(next());
    } else if (a == "--salt") spec.saltNoise = std::atof(next());
    else if (a == "--seed") spec.seed = unsigned(std::strtoul(next(), nullptr, 10));
    else if (a == "--broken") spec.brokenRuling = true;
    else if (a == "--half-turn") spec.halfTurn = true;
    else if (a == "--no-text") spec.labels = spec.filledText = false;
    else {
      std::fprintf(stderr, "formpages: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (spec.dpi < 50 || spec.dpi > 1200 || spec.scale <= 0) {
    std::fprintf(stderr, "formpages: dpi must be 50..1200 and scale above 0\n");
    return 2;
  }
  const formpages::FormPage page = formpages::renderFormPage(spec);
  if (!formpages::writeTiff(page, out)) {
    std::fprintf(stderr, "formpages: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%d x %d at %d dpi: %d horizontal rules, %d vertical rules, %d check boxes, %d frames\n", page.width,
              page.height, page.dpi, page.horizontalRules, page.verticalRules, page.checkBoxes, page.frames);
  return 0;
}
