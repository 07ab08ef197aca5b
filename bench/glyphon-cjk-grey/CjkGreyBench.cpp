// Running Korean and Traditional Chinese text as a scanner hands it to a
// program: the passages of the page bench set at 12 pt on A4 in faces no
// database, template or other bench uses, written as 8-bit grey pages
// (ink 30 on paper 230, blurred) at 300 dpi and at 200 dpi, and read through
// the engine's entry (recognise, read the result tree, finish). Prints per
// language, face and resolution the characters, the character error rate
// (blanks left out of both sides), for Korean the word spaces found of the
// true ones and the false spaces among those read, the seconds per page,
// and each language's most frequent confusions.
//
// Word spaces are counted between every two neighbouring characters of one
// truth line that the alignment puts on neighbouring characters of one read
// line: a true space is found when the reading has a blank there, and a
// blank read where the truth has none is false.
//
//   glyphon_cjk_grey_bench [prefix] [passages folder]
//     (defaults: the build folder, the page bench's passages)
//   GLYPHON_CJK_FACES=choose   reads the faces measures are chosen on
//                              instead of the held-out ones (for Traditional
//                              also the Taiwan cut of a brush face the
//                              database is built from: every unused brush
//                              face is held out)
//   GLYPHON_CJK_LANGS=KSC,Big5 the languages read (default both)
//   GLYPHON_CJK_POINTS=<size>  sets the type at that size instead of 12 pt
//                              (smaller type shows the marks' look-alikes
//                              on the choosing faces)
//   GLYPHON_CJK_KEEP=<folder>  keeps every page's image, reading and truth
//   GLYPHON_CJK_SPACES=1       prints every missed and false space in context
//   GLYPHON_CJK_CANDS=1        prints every character read as another with
//                              the reading's candidates and the truth's
//                              place among them
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/common/PageReading.h"
#include "bench/common/ScanFiles.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/testkit/TextPage.h"

namespace {

using namespace glyphon::testkit;
using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kBmpFormat = 1;
constexpr double kPoints = 12.0;
constexpr int kConfusionsShown = 25;

// A text as a run of non-blank characters, each marked with whether a blank
// stood before it and whether it opens a line.
struct Marked {
  std::u32string chars;
  std::vector<char> spaceBefore, lineStart;
};

Marked marked(const std::vector<std::u32string>& lines) {
  Marked m;
  for (const std::u32string& line : lines) {
    bool first = true, space = false;
    for (char32_t c : line) {
      if (blank(c)) {
        space = true;
        continue;
      }
      m.chars += c;
      m.spaceBefore.push_back(space && !first);
      m.lineStart.push_back(first);
      first = space = false;
    }
  }
  return m;
}

std::vector<std::u32string> linesOf(const std::u32string& text) {
  std::vector<std::u32string> lines(1);
  for (char32_t c : text) {
    if (c == U'\n' || c == U'\r')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

// Every non-blank character of the result tree with its candidates, in the
// order readResultTree gives them.
std::vector<std::u32string> resultCandidates(const char* codePage) {
  RESULTINFOREC head{};
  int16_t status = 0;
  std::vector<std::u32string> out;
  if (glyphonMain(OCR_CMD_RESULT_HEAD, &head, &status) != 0 || !head.kPageList || !head.kPageList->kTextInfo)
    return out;
  iconv_t cd = iconv_open("UTF-32LE", codePage);
  const auto decoded = [&](uint32_t code) {
    if (code < 0x100) return static_cast<char32_t>(code);
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    char32_t u = 0;
    char* ip = in;
    char* op = reinterpret_cast<char*>(&u);
    size_t il = 2, ol = sizeof u;
    return cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) ? u
                                                                                                           : U'?';
  };
  for (const TEXTBLOCKREC* b = head.kPageList->kTextInfo->kBlockList; b; b = b->kNextBlock)
    for (const TEXTLINEREC* l = b->kLineList; l; l = l->kNextLine)
      for (const TEXTCHARREC* c = l->kCharList; c; c = c->kNextChar) {
        const char32_t first = c->kCodeLength == 1 ? c->kCode[0] : decoded(static_cast<uint32_t>(c->kCode[0] << 8 | c->kCode[1]));
        if (blank(first)) continue;
        std::u32string all(1, first);
        for (uint32_t k = 0; k < c->kCandidateCount && k < 10; ++k) all += decoded(c->kCandidates[k]);
        out.push_back(all);
      }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return out;
}

struct SpaceCounts {
  long truthSpaces = 0, found = 0, read = 0, falseSpaces = 0, joins = 0;
  void merge(const SpaceCounts& o) {
    truthSpaces += o.truthSpaces, found += o.found, read += o.read, falseSpaces += o.falseSpaces, joins += o.joins;
  }
};

SpaceCounts spaces(const Marked& truth, const Marked& read) {
  SpaceCounts s;
  const std::vector<int> p = pairedIndices(truth.chars, read.chars);
  for (size_t i = 1; i < truth.chars.size(); ++i) {
    if (truth.lineStart[i] || p[i] < 0 || p[i - 1] < 0 || p[i] != p[i - 1] + 1) continue;
    const auto k = static_cast<size_t>(p[i]);
    if (read.lineStart[k]) continue;
    const bool t = truth.spaceBefore[i], r = read.spaceBefore[k];
    if (t != r && std::getenv("GLYPHON_CJK_SPACES")) {
      const size_t from = i >= 4 ? i - 4 : 0;
      std::printf("      %s space: %s|%s\n", t ? "missed" : "false", encodeUtf8(truth.chars.substr(from, i - from)).c_str(),
                  encodeUtf8(truth.chars.substr(i, 4)).c_str());
    }
    s.truthSpaces += t, s.found += t && r, s.read += r, s.falseSpaces += r && !t, s.joins += !t;
  }
  return s;
}

double percent(long part, long all) { return all ? 100.0 * static_cast<double>(part) / static_cast<double>(all) : 0.0; }

struct Page {
  BitPage page;
  std::vector<std::u32string> lines;  // the truth, line by line, one blank between words
  size_t chars = 0;                   // non-blank truth characters
};

Page compose(const std::u32string& passage, Font font, int dpi) {
  TextOptions o;
  o.font = font;
  o.dpi = dpi;
  const char* points = std::getenv("GLYPHON_CJK_POINTS");
  o.pointSize = points ? std::atof(points) : kPoints;
  Page p;
  const auto tp = renderText(encodeUtf8(passage), o);
  if (!tp) return p;
  p.page = tp->page;
  std::vector<std::u32string> lines(static_cast<size_t>(std::max(tp->lines, 1)));
  std::vector<int> lastWord(lines.size(), -1);
  for (const GlyphBox& g : tp->glyphs) {
    if (g.line < 0 || g.line >= static_cast<int>(lines.size())) continue;
    const auto l = static_cast<size_t>(g.line);
    if (lastWord[l] >= 0 && g.word != lastWord[l]) lines[l] += U' ';
    lastWord[l] = g.word;
    lines[l] += g.code;
    ++p.chars;
  }
  for (auto& l : lines)
    if (!l.empty()) p.lines.push_back(l);
  return p;
}

struct Face {
  const char* name;
  Font font;
};
struct Language {
  const char* name;
  const char* passage;
  const char* codePage;
  int16_t language;
  bool spaced;  // the language writes blanks between words
  std::vector<Face> heldOut, choose;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string prefix = argc > 1 ? argv[1] : DEFAULT_PREFIX;
  const std::string passages = argc > 2 ? argv[2] : PASSAGES_FOLDER;
  ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
  char folder[] = "/tmp/glyphon-cjk-grey-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  const std::string image = std::string(folder) + "/page.bmp";
  const char* facesEnv = std::getenv("GLYPHON_CJK_FACES");
  const bool choosing = facesEnv && std::string(facesEnv) == "choose";
  const char* only = std::getenv("GLYPHON_CJK_LANGS");
  const char* keep = std::getenv("GLYPHON_CJK_KEEP");

  const Language languages[] = {
      {"KSC",
       "ksc-marks",
       "EUC-KR",
       13,
       true,
       {{"Baekmuk Batang", Font::BaekmukBatang},
        {"Baekmuk Gulim", Font::BaekmukGulim},
        {"NanumSquare", Font::NanumSquare},
        {"UnDinaru", Font::UnDinaru}},
       {{"Nanum Barun Gothic", Font::NanumBarunGothic}, {"UnGraphic", Font::UnGraphic}}},
      {"Big5",
       "big5",
       "BIG5",
       11,
       false,
       {{"TW-Sung", Font::TWSung}, {"TW-Kai", Font::TWKai}, {"AR PL Mingti2L Big5", Font::MingtiBig5}},
       {{"Droid Sans Fallback", Font::DroidSansFallback}, {"HanaMinA", Font::HanaMinA}, {"AR PL UKai", Font::UKai}}},
  };
  std::printf("%-5s %-20s %4s %6s %6s %7s %8s %8s %8s\n", "lang", "face", "dpi", "chars", "edits", "CER %",
              "found %", "false %", "s/page");
  int pageNumber = 0;
  for (const Language& lang : languages) {
    if (only && (std::string(",") + only + ",").find(std::string(",") + lang.name + ",") == std::string::npos)
      continue;
    const std::u32string passage = decodeUtf8(readFile(passages + "/" + lang.passage + ".txt"));
    std::map<int, std::pair<size_t, size_t>> byDpi;  // characters and edits
    std::map<int, SpaceCounts> spacesByDpi;
    std::map<std::pair<char32_t, char32_t>, int> confused;
    double seconds = 0;
    int pages = 0;
    for (const Face& face : choosing ? lang.choose : lang.heldOut) {
      if (fontPath(face.font).empty()) {
        std::printf("%-5s %-20s not installed\n", lang.name, face.name);
        continue;
      }
      for (int dpi : {300, 200}) {
        const Page page = compose(passage, face.font, dpi);
        Softening soft;
        soft.dpi = dpi;
        if (!writeSoft(page.page, image, false, kBmpFormat, soft)) {
          std::printf("%-5s %-20s %4d cannot write the page\n", lang.name, face.name, dpi);
          continue;
        }
        FSSpec spec{};
        FSPathMakeSpec(image.c_str(), &spec);
        OCR_Input input{};
        input.imageSpec = &spec;
        input.language = lang.language;
        int16_t status = 0;
        const auto start = Clock::now();
        const int recognised = glyphonMain(OCR_CMD_RECOGNIZE, &input, &status);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        const std::u32string output = recognised == 0 ? readResultTree(lang.codePage) : std::u32string();
        const std::vector<std::u32string> candidates =
            recognised == 0 && std::getenv("GLYPHON_CJK_CANDS") ? resultCandidates(lang.codePage)
                                                                : std::vector<std::u32string>();
        int16_t finished = 0;
        glyphonMain(OCR_CMD_FINISH, nullptr, &finished);
        std::u32string truthText;
        for (const auto& l : page.lines) truthText += l + U"\n";
        const std::u32string truth = withoutBlanks(truthText), read = withoutBlanks(output);
        const size_t edits = editDistance(truth, read);
        byDpi[dpi].first += truth.size();
        byDpi[dpi].second += edits;
        for (const auto& [pair, n] : confusions(truth, read)) confused[pair] += n;
        if (!candidates.empty()) {
          // Every character read as another: the truth's place among the
          // candidates (0: not there).
          const std::vector<int> paired = pairedIndices(truth, read);
          for (size_t i = 0; i < truth.size(); ++i) {
            if (paired[i] < 0 || read[static_cast<size_t>(paired[i])] == truth[i]) continue;
            const auto at = static_cast<size_t>(paired[i]);
            if (at >= candidates.size()) continue;
            const size_t rank = candidates[at].find(truth[i], 1);
            std::printf("      cand %s read %s rank %zu: %s\n", encodeUtf8(std::u32string(1, truth[i])).c_str(),
                        encodeUtf8(std::u32string(1, read[at])).c_str(), rank == std::u32string::npos ? 0 : rank,
                        encodeUtf8(candidates[at].substr(1)).c_str());
          }
        }
        SpaceCounts sp;
        if (lang.spaced) {
          sp = spaces(marked(page.lines), marked(linesOf(output)));
          spacesByDpi[dpi].merge(sp);
        }
        seconds += s;
        ++pages;
        std::printf("%-5s %-20s %4d %6zu %6zu %7.2f %8s %8s %8.2f%s\n", lang.name, face.name, dpi, truth.size(), edits,
                    percent(static_cast<long>(edits), static_cast<long>(truth.size())),
                    lang.spaced ? std::to_string(percent(sp.found, sp.truthSpaces)).substr(0, 6).c_str() : "-",
                    lang.spaced ? std::to_string(percent(sp.falseSpaces, sp.read)).substr(0, 6).c_str() : "-", s,
                    recognised == 0 ? "" : ("  (recognise failed: " + std::to_string(recognised) + ")").c_str());
        std::fflush(stdout);
        if (keep) {
          const std::string stem = std::string(keep) + "/" + lang.name + "-" + std::to_string(++pageNumber);
          std::ifstream in(image, std::ios::binary);
          std::ofstream(stem + ".bmp", std::ios::binary) << in.rdbuf();
          std::ofstream(stem + ".txt") << encodeUtf8(output);
          std::ofstream(stem + "-truth.txt") << encodeUtf8(truthText);
        }
        std::remove(image.c_str());
      }
    }
    for (const auto& [dpi, ce] : byDpi) {
      std::printf("%-5s all %d-dpi pages: %zu characters, CER %.2f %%", lang.name, dpi, ce.first,
                  percent(static_cast<long>(ce.second), static_cast<long>(ce.first)));
      if (lang.spaced) {
        const SpaceCounts& sp = spacesByDpi[dpi];
        std::printf("; word spaces found %ld of %ld (%.2f %%), false %ld of %ld read (%.2f %%, %.2f %% of the joins)",
                    sp.found, sp.truthSpaces, percent(sp.found, sp.truthSpaces), sp.falseSpaces, sp.read,
                    percent(sp.falseSpaces, sp.read), percent(sp.falseSpaces, sp.joins));
      }
      std::printf("\n");
    }
    std::printf("%-5s %.2f s per page\n", lang.name, pages ? seconds / pages : 0.0);
    std::vector<std::pair<int, std::pair<char32_t, char32_t>>> ranked;
    for (const auto& [pair, n] : confused) ranked.push_back({n, pair});
    std::sort(ranked.rbegin(), ranked.rend());
    std::printf("%-5s confusions (truth > read, _ for none):", lang.name);
    for (size_t k = 0; k < ranked.size() && k < kConfusionsShown; ++k) {
      const auto show = [](char32_t c) { return c ? encodeUtf8(std::u32string(1, c)) : std::string("_"); };
      std::printf(" %s>%s %d", show(ranked[k].second.first).c_str(), show(ranked[k].second.second).c_str(),
                  ranked[k].first);
    }
    std::printf("\n");
  }
  ::rmdir(folder);
  return 0;
}
