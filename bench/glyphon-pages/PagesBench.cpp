// Whole CJK pages through the engine as a program calls it: composed A4 pages
// (300 dpi, 10.5 pt, one and two columns, Japanese, Traditional Chinese and
// Korean also vertical and at 9 pt, light noise) of held-out passages in faces no database is built from, written as
// a 1-bit BMP and given to glyphonMain with the page's language (recognise,
// save as text, finish). Prints per language, face and layout the character
// error rate against the passage (full-width marks read as their ASCII
// selves), the control characters found in the results and saved texts, whether the lines came back in reading
// order, and the seconds per page with the shares of segmentation, cutting,
// classification and re-checking (the kernel services timed through the
// service table), and the milliseconds of classification beside those of
// the suspect re-check alone.
//
// Every page is read a second time without the inline English pass through
// the Latin engine: on the pure passages the pass must leave the text as it
// was and ask the Latin engine for nothing the pure-Chinese test passes; the
// mixed passages (<language>-en.txt: English words, names, version strings
// and numbers inline) print English words read exactly, their letters (and
// letters right but for case), digit groups and digits, and the CJK
// characters' error with the pass beside without it.
//
//   glyphon_pages_bench [prefix] [passages folder] [neural]
//     (defaults: the build folder, the source passages; "neural" runs every
//     page a second time through the neural-engine flow)
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/common/PageReading.h"
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/testkit/TextPage.h"

namespace {

using namespace glyphon::testkit;
using namespace bench;
using Clock = std::chrono::steady_clock;

// --- Timing of the stages through the service table -----------------------------

OCR_KERNEL_SERVICES original{};
bool neuralFlow = false;
double segmentSeconds = 0, cutSeconds = 0, classifySeconds = 0;
Clock::time_point recheckStart;
bool recheckStarted = false;
double suspectSeconds = 0;
double recheckSeconds = 0;
double inlineEnglishSeconds = 0;
bool inlineEnglishOff = false;  // the pass left out (the page read as without Inline English)
bool inInlineEnglish = false;
int latinSubBlockReads = 0, latinLineRegionReads = 0, latinCellReads = 0;  // Latin engine calls from the inline pass

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

int timedSegment(OCR_PAGE_IMAGE* p, OCR_BLOCK** h, int m) {
  const auto t = Clock::now();
  const int r = original.seg_image_to_block(p, h, m);
  segmentSeconds += since(t);
  return r;
}
void printSubBlock(const char* when, OCR_SUBBLOCK* s) {
  int lines = 0, chars = 0;
  for (OCR_LINE* l = s->lpLine; l; l = l->lpNext, ++lines)
    for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) ++chars;
  std::printf("  %s sub-block %d,%d-%d,%d dir %c type %d: %d lines, %d chars\n", when, s->ori_coord.left,
              s->ori_coord.top, s->ori_coord.right, s->ori_coord.bottom, s->nKind > 0 && s->nKind < 128 ? static_cast<char>(s->nKind) : '?',
              get_attribute(OCR_ATTR_DATA_TYPE, s->attri, nullptr), lines, chars);
}
int timedCut(OCR_PAGE_IMAGE* p, OCR_SUBBLOCK* s, int m) {
  const auto t = Clock::now();
  if (std::getenv("GLYPHON_PAGES_TREE") && s) printSubBlock("before cutting", s);
  const int r = original.cut_char_of_subblock(p, s, m);
  if (std::getenv("GLYPHON_PAGES_TREE") && s) printSubBlock("after cutting", s);
  cutSeconds += since(t);
  return r;
}
// GLYPHON_PAGES_CANDS=<file> appends, per page, every character's first
// reading, its final candidates and the neural classifier's reading of it.
std::map<std::tuple<int, int, int, int>, std::vector<int>> firstReadings;
int timedClassify(OCR_PAGE_IMAGE* p, OCR_CHAR* c, int v) {
  const auto t = Clock::now();
  const int r = original.recognize_one_character(p, c, v);
  classifySeconds += since(t);
  if (std::getenv("GLYPHON_PAGES_CANDS") && c)
    firstReadings[{c->ori_coord.left, c->ori_coord.top, c->ori_coord.right, c->ori_coord.bottom}] =
        std::vector<int>(c->Code, c->Code + std::clamp(c->nCandidate, 0, 10));
  return r;
}
// With GLYPHON_PAGES_CANDS set, the first code of every character is also
// kept after each re-check of the middle of the flow (the steps that may
// turn a reading), and printed with the candidates.
PAGEINFO* currentPage = nullptr;
unsigned pageSeed = 0;  // the page's seed, naming it in the dump as GLYPHON_PAGES_KEEP names its files
std::vector<std::string> stepNames;
std::map<std::tuple<int, int, int, int>, std::vector<int>> stepCodes;
void snapshot(const char* name) {
  if (!std::getenv("GLYPHON_PAGES_CANDS") || !currentPage) return;
  const size_t at = stepNames.size();
  stepNames.emplace_back(name);
  for (OCR_BLOCK* b = currentPage->lpBlock; b; b = b->lpNext)
    for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
      for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
          auto& v = stepCodes[{c->ori_coord.left, c->ori_coord.top, c->ori_coord.right, c->ori_coord.bottom}];
          v.resize(at + 1, 0);
          v[at] = c->Code[0];
        }
}
void dumpCandidates(PAGEINFO* page, OCR_PAGE_IMAGE* image) {
  const char* file = std::getenv("GLYPHON_PAGES_CANDS");
  if (!file || !page) return;
  FILE* f = std::fopen(file, "a");
  if (!f) return;
  std::fprintf(f, "PAGE %u\n", pageSeed);
  for (OCR_BLOCK* b = page->lpBlock; b; b = b->lpNext)
    for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
      for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
          int neural = 0, newT = 0;
          if (c->nType == 1 && image) {
            OCR_CHAR copy = *c;
            copy.recog_method = 2;
            original.recognize_one_character(image, &copy, l->nDirection == 118 ? 1 : 0);
            neural = copy.Code[0];
            copy = *c;
            copy.recog_method = 1;
            original.recognize_one_character(image, &copy, l->nDirection == 118 ? 1 : 0);
            newT = copy.Code[0];
          }
          std::fprintf(f, "C %d %d %d %d | t %d m %d d %d | N %d T1 %d | F", c->ori_coord.left, c->ori_coord.top,
                       c->ori_coord.right, c->ori_coord.bottom, c->nType, c->cMark,
                       get_attribute(OCR_ATTR_DOUBTFUL, c->attri, nullptr), neural, newT);
          auto it = firstReadings.find({c->ori_coord.left, c->ori_coord.top, c->ori_coord.right, c->ori_coord.bottom});
          if (it != firstReadings.end())
            for (int k : it->second) std::fprintf(f, " %d", k);
          std::fprintf(f, " | R");
          for (int k = 0; k < c->nCandidate && k < 10; ++k) std::fprintf(f, " %d:%d", c->Code[k], c->Distance[k]);
          std::fprintf(f, " | S");
          auto steps = stepCodes.find({c->ori_coord.left, c->ori_coord.top, c->ori_coord.right, c->ori_coord.bottom});
          for (size_t k = 0; k < stepNames.size(); ++k)
            std::fprintf(f, " %s:%d", stepNames[k].c_str(),
                         steps != stepCodes.end() && k < steps->second.size() ? steps->second[k] : 0);
          std::fprintf(f, "\n");
        }
        std::fprintf(f, "L\n");
      }
  std::fclose(f);
  firstReadings.clear();
  stepNames.clear();
  stepCodes.clear();
}
// The re-checks run from the size check to the font size (to the font face
// in the neural flow, which computes no size).
int timedFirstRecheck(PAGEINFO* page, OCR_PAGE_IMAGE* image) {
  recheckStart = Clock::now();
  recheckStarted = true;
  return original.check_similar_character_by_size ? original.check_similar_character_by_size(page, image) : 1;
}
int timedLastRecheck(PAGEINFO* page, OCR_PAGE_IMAGE* image) {
  const int r = original.calculate_fone_size ? original.calculate_fone_size(page, image) : 1;
  dumpCandidates(page, image);
  if (recheckStarted) recheckSeconds += since(recheckStart);
  recheckStarted = false;
  return r;
}
// The faces the re-check gave the page's text lines, by face bit (0: none).
std::map<int, int> lineFaces;
int timedFaceRecheck(PAGEINFO* page, OCR_PAGE_IMAGE* image) {
  const int r = original.calculate_fone_face_id ? original.calculate_fone_face_id(page, image) : 1;
  lineFaces.clear();
  for (OCR_BLOCK* b = page ? page->lpBlock : nullptr; b; b = b->lpNext)
    for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
      for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
        if (l->lpChar) ++lineFaces[get_attribute(OCR_ATTR_FONT_FACE, l->attri, nullptr)];
  if (neuralFlow && recheckStarted) {
    recheckSeconds += since(recheckStart);
    recheckStarted = false;
  }
  return r;
}

// With the neural flow asked for, every page goes with the "Neural Engine"
// bit set (the page pipeline takes that flow when the neural engine is up).
int flowProcessSinglePage(PAGEINFO* page, int command) {
  currentPage = page;
  if (page && neuralFlow) page->command[3] |= OCR_CMD_NEURAL_ENGINE;
  // GLYPHON_PAGES_BITS=<n> sets further bits of command[3] (16: the kernel's
  // own inline English pass).
  if (const char* bits = std::getenv("GLYPHON_PAGES_BITS"); page && bits)
    page->command[3] |= static_cast<uint8_t>(std::atoi(bits));
  return original.ProcessSinglePage(page, command);
}

// Every one-region Latin read is counted; with GLYPHON_PAGES_TRACE set, printed.
int tracedOneRegion(PAGEINFO* page, OCR_COORDINATE* region, int* count, OCR_CHAR** chars, int* done, int angle,
                    int language) {
  latinCellReads += inInlineEnglish;
  const int r = original.DcDuvadRecogEngOneRegion(page, region, count, chars, done, angle, language);
  if (!std::getenv("GLYPHON_PAGES_TRACE")) return r;
  std::printf("  one region %d,%d-%d,%d: answer %d, %d characters, done %d:", region->left, region->top, region->right,
              region->bottom, r, count ? *count : -1, done ? *done : -1);
  for (int i = 0; count && chars && *chars && i < *count && i < 6; ++i)
    std::printf(" %d(conf %d, h %d)", (*chars)[i].Code[0], (*chars)[i].cMark, (*chars)[i].nHeight);
  std::printf("\n");
  return r;
}

// The inline English pass through the Latin engine, beside the page.
int timedInlineEnglish(PAGEINFO* page, int reserved) {
  if (inlineEnglishOff) return 1;
  const auto t = Clock::now();
  inInlineEnglish = true;
  const int r = original.recheck_inline_English_by_Latin_engine(page, reserved);
  inInlineEnglish = false;
  inlineEnglishSeconds += since(t);
  return r;
}
int countedSubBlockRead(PAGEINFO* page, OCR_SUBBLOCK* sblk, OCR_COORDINATE* region, int mode) {
  latinSubBlockReads += inInlineEnglish;
  return original.DcDuvadRecogEngSubBlock(page, sblk, region, mode);
}
int countedLineRegionsRead(PAGEINFO* page, OCR_SUBBLOCK* holder, OCR_SUBBLOCK* target, OCR_COORDINATE* regions,
                           int count, int reserved, int angle, uint8_t unrecognised, int language) {
  latinLineRegionReads += inInlineEnglish;
  return original.DcDuvadRecogEngLineRegions(page, holder, target, regions, count, reserved, angle, unrecognised,
                                             language);
}

// The suspect re-check alone, beside classification.
int timedSuspects(PAGEINFO* page) {
  snapshot("before");
  const auto t = Clock::now();
  const int r = original.RecheckSuspensiveCharacter(page);
  suspectSeconds += since(t);
  snapshot("suspects");
  return r;
}
int markedSpelling(PAGEINFO* page, int mode) {
  const int r = original.SpellingMarkPage(page, mode);
  snapshot("mark");
  return r;
}
int similarChecked(OCR_BLOCK* blocks, signed char codePage) {
  const int r = original.process_similar_character(blocks, codePage);
  snapshot("similar");
  return r;
}
int spellingChecked(PAGEINFO* page, int mode) {
  const int r = original.SpellingCheckPage(page, mode);
  snapshot("spelling");
  return r;
}
int kscSimilarChecked(PAGEINFO* page, OCR_PAGE_IMAGE* image, int flag) {
  const int r = original.recog_ksc_similar_char(page, image, flag);
  snapshot("jamo");
  return r;
}

void installTimers() {
  original = *OCR_KernelServices();
  OCR_KERNEL_SERVICES timed = original;
  if (original.seg_image_to_block) timed.seg_image_to_block = timedSegment;
  if (original.cut_char_of_subblock) timed.cut_char_of_subblock = timedCut;
  if (original.recognize_one_character) timed.recognize_one_character = timedClassify;
  timed.check_similar_character_by_size = timedFirstRecheck;
  timed.calculate_fone_size = timedLastRecheck;
  timed.calculate_fone_face_id = timedFaceRecheck;
  if (original.ProcessSinglePage) timed.ProcessSinglePage = flowProcessSinglePage;
  if (original.RecheckSuspensiveCharacter) timed.RecheckSuspensiveCharacter = timedSuspects;
  if (original.SpellingMarkPage) timed.SpellingMarkPage = markedSpelling;
  if (original.process_similar_character) timed.process_similar_character = similarChecked;
  if (original.SpellingCheckPage) timed.SpellingCheckPage = spellingChecked;
  if (original.recog_ksc_similar_char) timed.recog_ksc_similar_char = kscSimilarChecked;
  if (original.recheck_inline_English_by_Latin_engine)
    timed.recheck_inline_English_by_Latin_engine = timedInlineEnglish;
  if (original.DcDuvadRecogEngSubBlock) timed.DcDuvadRecogEngSubBlock = countedSubBlockRead;
  if (original.DcDuvadRecogEngLineRegions) timed.DcDuvadRecogEngLineRegions = countedLineRegionsRead;
  if (original.DcDuvadRecogEngOneRegion) timed.DcDuvadRecogEngOneRegion = tracedOneRegion;
  // GLYPHON_PAGES_SKIP=<service>,<service>... leaves those steps out (to see
  // what a step does to the pages).
  if (const char* skip = std::getenv("GLYPHON_PAGES_SKIP")) {
    const std::string list = std::string(",") + skip + ",";
#define GLYPHON_PAGES_SKIP_ENTRY(type, name, args) \
  if (list.find("," #name ",") != std::string::npos) timed.name = nullptr;
    OCR_KERNEL_SERVICE_LIST(GLYPHON_PAGES_SKIP_ENTRY)
#undef GLYPHON_PAGES_SKIP_ENTRY
  }
  OCR_SetKernelServices(&timed);
}

// --- Text ---------------------------------------------------------------------------------

// For every truth character, the output character aligned with it by the
// edit distance's path (0 where it was dropped); `inserted`, when given,
// marks the truth characters the output puts extra characters after.
std::u32string aligned(const std::u32string& a, const std::u32string& b, std::vector<char>* inserted = nullptr) {
  const std::vector<int> paired = pairedIndices(a, b, inserted);
  std::u32string out(a.size(), 0);
  for (size_t i = 0; i < a.size(); ++i)
    if (paired[i] >= 0) out[i] = b[static_cast<size_t>(paired[i])];
  return out;
}

// Japanese kana by kind: small and normal members of the size pairs, kana
// with voiced or semi-voiced marks, and ロ 口, カ 力, エ 工 between katakana;
// how many of each the reading got right.
struct KanaCounts {
  int paired = 0, pairedRight = 0, voiced = 0, voicedRight = 0, alike = 0, alikeRight = 0;
  void merge(const KanaCounts& o) {
    paired += o.paired, pairedRight += o.pairedRight, voiced += o.voiced, voicedRight += o.voicedRight;
    alike += o.alike, alikeRight += o.alikeRight;
  }
  void add(const std::u32string& truth, const std::u32string& read) {
    static const std::u32string pairs =
        U"ぁあぃいぅうぇえぉおっつゃやゅゆょよゎわァアィイゥウェエォオッツャヤュユョヨヮワヵカ";
    static const std::u32string alikes = U"ロ口カ力エ工";
    auto katakana = [](char32_t c) { return c >= 0x30A1 && c <= 0x30FA; };
    auto voicedKana = [](char32_t c) {
      // が..ぽ and ガ..ポ carry marks at the odd/even places of their rows; ゔ ヴ.
      static const std::u32string marked =
          U"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポゔヴ";
      return marked.find(c) != std::u32string::npos;
    };
    for (size_t i = 0; i < truth.size(); ++i) {
      const char32_t t = truth[i];
      const bool right = read[i] == t;
      if (pairs.find(t) != std::u32string::npos) paired += 1, pairedRight += right;
      if (voicedKana(t)) voiced += 1, voicedRight += right;
      if (alikes.find(t) != std::u32string::npos && i > 0 && i + 1 < truth.size() && katakana(truth[i - 1]) &&
          katakana(truth[i + 1]))
        alike += 1, alikeRight += right;
    }
  }
};

double percent(int part, int all) { return all ? 100.0 * part / all : 0.0; }

// --- Pages -----------------------------------------------------------------------------------

struct Composed {
  BitPage page;
  std::vector<std::u32string> numbers;  // upright two-digit cells, in reading order
  std::u32string truth;                 // reading order, no blanks
  std::vector<std::u32string> lines;    // truth lines in reading order
};

// A cell holding the upright two-digit number `number`, drawn over the
// placeholder cell `box`: the digits set side by side, centred in the cell.
void drawUprightDigits(BitPage& page, const GlyphBox& box, int x0, int y0, const std::u32string& number, Font font) {
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x) page.set(x0 + x, y0 + y, false);
  TextOptions o;
  o.font = font;
  o.pointSize = 10.5;
  o.width = 200;
  o.height = 120;
  o.margin = 10;
  const auto tp = renderText(encodeUtf8(number), o);
  if (!tp || tp->glyphs.empty()) return;
  int left = tp->page.width, top = tp->page.height, right = -1, bottom = -1;
  for (const GlyphBox& g : tp->glyphs) {
    left = std::min(left, g.left), top = std::min(top, g.top);
    right = std::max(right, g.right), bottom = std::max(bottom, g.bottom);
  }
  const int cx = (box.left + box.right) / 2 - (left + right) / 2;
  const int cy = (box.top + box.bottom) / 2 - (top + bottom) / 2;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (tp->page.get(x, y)) page.set(x0 + x + cx, y0 + y + cy);
}

// The page; with `digits`, every 25th character of vertical text becomes a
// cell of two upright digits; `fallback` draws the letters the face lacks;
// a negative `tracking` sets the glyphs that many pixels closer (touching).
Composed compose(const std::u32string& passage, Font font, int columns, bool vertical, unsigned seed,
                 bool digits = false, double points = 10.5, std::optional<Font> fallback = {}, int tracking = 0) {
  Composed out;
  constexpr char32_t kPlaceholder = 0x3013;
  std::vector<std::u32string> numbers;
  std::u32string text = passage;
  if (digits) {
    text.clear();
    int k = 0;
    for (size_t i = 0; i < passage.size(); ++i) {
      text += passage[i];
      if (i % 25 == 24) {
        text += kPlaceholder;
        const int n = 10 + (k++ * 37) % 90;
        numbers.push_back({static_cast<char32_t>(U'0' + n / 10), static_cast<char32_t>(U'0' + n % 10)});
      }
    }
  }
  size_t nextNumber = 0;
  const int dpi = 300, width = 2480, height = 3508, margin = 150, gutter = 90;
  out.page = BitPage(width, height);
  const int colWidth = (width - 2 * margin - (columns - 1) * gutter) / columns;
  size_t offset = 0;
  for (int c = 0; c < columns && offset < text.size(); ++c) {
    // Vertical columns read right to left.
    const int k = vertical ? columns - 1 - c : c;
    const int x0 = margin + k * (colWidth + gutter);
    TextOptions o;
    o.font = font;
    o.dpi = dpi;
    o.pointSize = points;
    o.vertical = vertical;
    o.fallback = fallback;
    o.tracking = tracking;
    // GLYPHON_PAGES_TILT=<degrees> turns every page's text (clockwise
    // positive), to try the page's deskew on the same passages.
    if (const char* tilt = std::getenv("GLYPHON_PAGES_TILT"))
        o.rotationDegrees = std::atof(tilt);
    o.width = colWidth;
    o.height = height - 2 * margin;
    o.margin = 0;
    const std::u32string rest = text.substr(offset);
    const auto tp = renderText(encodeUtf8(rest), o);
    if (!tp) break;
    for (int y = 0; y < tp->page.height; ++y)
      for (int x = 0; x < tp->page.width; ++x)
        if (tp->page.get(x, y)) out.page.set(x0 + x, margin + y);
    // Truth lines from the glyphs (inked only), in line order.
    std::vector<std::u32string> lines(static_cast<size_t>(std::max(tp->lines, 1)));
    for (const GlyphBox& g : tp->glyphs) {
      if (g.line < 0 || g.line >= static_cast<int>(lines.size())) continue;
      if (g.code == kPlaceholder && nextNumber < numbers.size()) {
        drawUprightDigits(out.page, g, x0, margin, numbers[nextNumber], font);
        lines[static_cast<size_t>(g.line)] += numbers[nextNumber];
        out.numbers.push_back(numbers[nextNumber++]);
        continue;
      }
      lines[static_cast<size_t>(g.line)] += g.code;
    }
    for (auto& l : lines)
      if (!l.empty()) {
        out.truth += l;
        out.lines.push_back(l);
      }
    offset += tp->charsPlaced;
  }
  addNoise(out.page, 0.0002, seed);
  return out;
}


// --- Reading a page through the engine ----------------------------------------------------

struct Reading {
  int recognised = -1;
  std::u32string output;     // the result tree in the engine's order
  std::u32string savedText;  // the saved text as the page lays it out
  double seconds = 0;
  int latinReads = 0;  // Latin engine calls for sub-blocks and line sets from the inline English pass
  int cellReads = 0;   // and for single cells (digit groups in vertical lines)
};

// Recognise, save as text, finish: `image` and `text` are the page's files in
// the bench's folder.
Reading readPage(const Composed& page, int16_t language, const char* codePage, const std::string& image,
                 const std::string& text) {
  Reading r;
  std::ofstream(image, std::ios::binary) << bmpBytes(page.page);
  FSSpec spec{};
  FSPathMakeSpec(image.c_str(), &spec);
  OCR_Input input{};
  input.imageSpec = &spec;
  input.language = language;
  segmentSeconds = cutSeconds = classifySeconds = recheckSeconds = suspectSeconds = inlineEnglishSeconds = 0;
  latinSubBlockReads = latinLineRegionReads = latinCellReads = 0;
  const auto start = Clock::now();
  int16_t status = 0;
  r.recognised = glyphonMain(OCR_CMD_RECOGNIZE, &input, &status);
  r.seconds = since(start);
  r.latinReads = latinSubBlockReads + latinLineRegionReads;
  r.cellReads = latinCellReads;
  OCR_SaveInput save{};
  std::snprintf(save.path, sizeof save.path, "%s", text.c_str());
  save.fileType = 2;
  std::remove(text.c_str());
  const int saved = r.recognised == 0 ? glyphonMain(OCR_CMD_SAVE, &save, &status) : -1;
  if (r.recognised == 0) r.output = readResultTree(codePage);
  int16_t finished = 0;
  glyphonMain(OCR_CMD_FINISH, nullptr, &finished);
  if (saved == 0) r.savedText = readUtf16(text);
  return r;
}

// Characters below the blank other than line ends and tabs: none may reach a
// result or a file.
int controlCharacters(const std::u32string& s) {
  int n = 0;
  for (char32_t c : s) n += c < 0x20 && c != U'\n' && c != U'\r' && c != U'\t';
  return n;
}

// --- Mixed pages: English inline ------------------------------------------------------------

// Full-width Latin letters, digits and marks as their ASCII selves (the
// reading may give either, and the passage may hold either): the truth and
// the reading are both narrowed before they are compared.
char32_t narrowedChar(char32_t c) { return c >= 0xFF01 && c <= 0xFF5E ? c - 0xFF01 + 0x21 : c; }
std::u32string narrowed(const std::u32string& s) {
  std::u32string out;
  for (char32_t c : s) out += narrowedChar(c);
  return out;
}

bool latinLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool asciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
char32_t lowered(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// The truth's characters by script: for every truth character the English
// word or digit group it belongs to (words and groups are the passage's
// runs of letters and of digits; a blank ends either), -1 for the others.
struct Scripts {
  std::vector<int> word, group;
  int words = 0, groups = 0;
};

Scripts scriptsOf(const std::u32string& passage, const std::u32string& truth) {
  Scripts s;
  s.word.assign(truth.size(), -1);
  s.group.assign(truth.size(), -1);
  size_t j = 0;
  char32_t previous = U' ';
  for (char32_t c : passage) {
    if (j >= truth.size()) break;
    if (c == U' ' || c == U'\n' || c == 0x3000) {
      previous = U' ';
      continue;
    }
    if (truth[j] != c) {
      previous = U' ';
      continue;  // not placed (a glyph the face lacks): the run ends
    }
    if (latinLetter(c)) {
      if (!latinLetter(previous)) ++s.words;
      s.word[j] = s.words - 1;
    } else if (asciiDigit(c)) {
      if (!asciiDigit(previous)) ++s.groups;
      s.group[j] = s.groups - 1;
    }
    previous = c;
    ++j;
  }
  return s;
}

struct MixedCounts {
  int words = 0, wordsRight = 0, letters = 0, lettersRight = 0, lettersButCase = 0;
  int groups = 0, groupsRight = 0, digits = 0, digitsRight = 0;
  int cjk = 0, cjkWrong = 0;
  void merge(const MixedCounts& o) {
    words += o.words, wordsRight += o.wordsRight, letters += o.letters, lettersRight += o.lettersRight;
    lettersButCase += o.lettersButCase, groups += o.groups, groupsRight += o.groupsRight, digits += o.digits;
    digitsRight += o.digitsRight, cjk += o.cjk, cjkWrong += o.cjkWrong;
  }
};

// A character counts as right when it is read as itself and the reading
// puts nothing after it (a letter read twice spoils its word).
MixedCounts mixedCounts(const std::u32string& truth, const Scripts& scripts, const std::u32string& output) {
  MixedCounts m;
  std::vector<char> inserted;
  const std::u32string read = aligned(narrowed(truth), narrowed(withoutBlanks(output)), &inserted);
  std::vector<char> wordWrong(static_cast<size_t>(scripts.words), 0), groupWrong(static_cast<size_t>(scripts.groups), 0);
  for (size_t i = 0; i < truth.size(); ++i) {
    const char32_t t = narrowedChar(truth[i]);
    const bool right = read[i] == t && !inserted[i];
    if (scripts.word[i] >= 0) {
      m.letters += 1, m.lettersRight += right;
      m.lettersButCase += !right && read[i] != t && lowered(read[i]) == lowered(t) && !inserted[i];
      if (!right) wordWrong[static_cast<size_t>(scripts.word[i])] = 1;
    } else if (scripts.group[i] >= 0) {
      m.digits += 1, m.digitsRight += right;
      if (!right) groupWrong[static_cast<size_t>(scripts.group[i])] = 1;
    } else if (truth[i] >= 0x80) {
      m.cjk += 1, m.cjkWrong += !right;
    }
  }
  m.words = scripts.words, m.groups = scripts.groups;
  m.wordsRight = static_cast<int>(std::count(wordWrong.begin(), wordWrong.end(), 0));
  m.groupsRight = static_cast<int>(std::count(groupWrong.begin(), groupWrong.end(), 0));
  return m;
}

void printMixed(const char* label, const MixedCounts& on, const MixedCounts& off) {
  std::printf(
      "%s English words exact %d/%d (%.1f %%), letters %.2f %% of %d (%.2f %% but for case), digit groups %d/%d "
      "(%.1f %%), digits %.2f %% of %d; CJK error %.2f %% of %d with the pass, %.2f %% without (%+.2f points); "
      "without the pass: words %.1f %%, letters %.2f %%, groups %.1f %%\n",
      label, on.wordsRight, on.words, percent(on.wordsRight, on.words), percent(on.lettersRight, on.letters),
      on.letters, percent(on.lettersButCase, on.letters), on.groupsRight, on.groups, percent(on.groupsRight, on.groups),
      percent(on.digitsRight, on.digits), on.digits, percent(on.cjkWrong, on.cjk), on.cjk,
      percent(off.cjkWrong, off.cjk), percent(on.cjkWrong, on.cjk) - percent(off.cjkWrong, off.cjk),
      percent(off.wordsRight, off.words), percent(off.lettersRight, off.letters), percent(off.groupsRight, off.groups));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string prefix = argc > 1 ? argv[1] : DEFAULT_PREFIX;
  const std::string passages = argc > 2 ? argv[2] : PASSAGES_FOLDER;
  const bool compareNeural = argc > 3 && std::string(argv[3]) == "neural";
  ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
  char folder[] = "/tmp/glyphon-pages-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  const std::string image = std::string(folder) + "/page.bmp";
  const std::string text = std::string(folder) + "/page.txt";
  installTimers();

  struct Language {
    const char* name;
    const char* passage;
    const char* codePage;
    int16_t language;
    std::vector<std::pair<const char*, Font>> faces;
    std::vector<int> families;  // each face's family bit (1 Ming, 2 Hei)
    bool vertical;
    bool onRequest = false;  // read only when GLYPHON_PAGES_LANGS names it
  } const languages[] = {
      {"JIS", "jis", "SHIFT_JIS", 10, {{"VL Gothic", Font::VLGothic}, {"HanaMinA", Font::HanaMinA}}, {2, 1}, true},
      {"GB",
       "gb",
       "GB2312",
       12,
       {{"Droid Sans Fallback", Font::DroidSansFallback}, {"HanaMinA", Font::HanaMinA}},
       {2, 1},
       false},
      {"Big5",
       "big5",
       "BIG5",
       11,
       {{"Droid Sans Fallback", Font::DroidSansFallback}, {"HanaMinA", Font::HanaMinA}},
       {2, 1},
       true},
      {"KSC", "ksc", "EUC-KR", 13, {{"UnBatang", Font::UnBatang}, {"UnDotum", Font::UnDotum}}, {1, 2}, true},
      // Korean as it is written, with its full stops, commas, question
      // marks, parentheses and quotation marks.
      {"KSC.", "ksc-marks", "EUC-KR", 13, {{"UnBatang", Font::UnBatang}, {"UnDotum", Font::UnDotum}}, {1, 2}, true},
      // Korean pages in faces for choosing the Korean passes' measures (two
      // build faces, two faces no database or proof uses): no figure of the
      // proof comes from them.
      {"KSCv",
       "ksc",
       "EUC-KR",
       13,
       {{"Nanum Gothic", Font::NanumGothic},
        {"Nanum Myeongjo", Font::NanumMyeongjo},
        {"Nanum Barun Gothic", Font::NanumBarunGothic},
        {"UnGraphic", Font::UnGraphic}},
       {2, 1, 2, 2},
       true,
       true},
      // The same faces with the passage of marks.
      {"KSCv.",
       "ksc-marks",
       "EUC-KR",
       13,
       {{"Nanum Gothic", Font::NanumGothic},
        {"Nanum Myeongjo", Font::NanumMyeongjo},
        {"Nanum Barun Gothic", Font::NanumBarunGothic},
        {"UnGraphic", Font::UnGraphic}},
       {2, 1, 2, 2},
       true,
       true},
  };
  std::printf("%-5s %-20s %-11s %-8s %6s %6s %7s %7s %6s %8s %6s %6s %6s %6s %7s %7s\n", "lang", "face", "layout",
              "flow", "chars", "edits", "CER %", "txt %", "order", "s/page", "seg %", "cut %", "cls %", "rck %",
              "cls ms", "susp ms");
  unsigned seed = 1;
  constexpr unsigned kOnRequestSeed = 1000;
  // GLYPHON_PAGES_LANGS=<name>,<name>... reads only those languages' pages
  // (KSC, KSC., ...); the others' pages are still counted off, so that every
  // page gets the noise it gets in a whole run.
  const char* only = std::getenv("GLYPHON_PAGES_LANGS");
  for (const Language& lang : languages) {
    const bool named = only && (std::string(",") + only + ",").find(std::string(",") + lang.name + ",") != std::string::npos;
    if (lang.onRequest && !named) continue;
    const bool skipped = only && !named;
    const std::u32string spaced = decodeUtf8(readFile(passages + "/" + lang.passage + ".txt"));
    struct Layout {
      const char* name;
      int columns;
      bool vertical;
      bool digits = false;   // upright two-digit cells (not counted in the language's figure)
      double points = 10.5;  // other sizes are not counted in the language's figure either
      int tracking = 0;      // tight pages (touching ideographs) are not counted either
      bool onRequest = false;  // read only when GLYPHON_PAGES_ONLY names it; never takes a seed of the count
    };
    std::vector<Layout> layouts = {{"1 column", 1, false}, {"2 columns", 2, false}};
    if (lang.vertical) {
      layouts.push_back({"vertical 1", 1, true});
      layouts.push_back({"vertical 2", 2, true});
      if (lang.language == 10) layouts.push_back({"vert digits", 1, true, true});
      layouts.push_back({"9 pt", 1, false, false, 9.0});
      layouts.push_back({"vert 9 pt", 1, true, false, 9.0});
      // Upright two-digit cells in vertical Korean, on request only, so that
      // every other page keeps the noise seed it had.
      if (lang.language == 13) layouts.push_back({"vert digits", 1, true, true, 10.5, 0, true});
    }
    // Chinese set tight, 4 px closer: neighbours touch, for the re-cut and
    // merge of the suspect re-check.
    if (lang.language == 11 || lang.language == 12) layouts.push_back({"tight", 1, false, false, 10.5, -4});
    if (withoutBlanks(spaced).empty()) {
      std::printf("%-5s no passage in %s\n", lang.name, passages.c_str());
      layouts.clear();  // the mixed passage may be there
    }
    size_t langChars[2] = {0, 0}, langEdits[2] = {0, 0};
    int langControls = 0;  // control characters in the results and saved texts
    int pages = 0, unchanged = 0, latinReads = 0, cellReads = 0;
    int facedLines = 0, familyLines = 0;  // text lines given a face, and of them the face's family
    std::map<std::string, KanaCounts> kana[2];
    for (size_t f = 0; f < lang.faces.size(); ++f) {
      const auto& [faceName, font] = lang.faces[f];
      if (fontPath(font).empty()) {
        std::printf("%-5s %-20s not installed\n", lang.name, faceName);
        continue;
      }
      for (const Layout& layout : layouts) {
        // GLYPHON_PAGES_ONLY=<face>/<layout>|<layout>,... reads only those
        // pages of the chosen languages (the seeds stay those of a whole run).
        const char* onlyPage = std::getenv("GLYPHON_PAGES_ONLY");
        const auto listed = [&](const std::string& item) {
          return (std::string(",") + onlyPage + ",").find("," + item + ",") != std::string::npos;
        };
        const bool named = onlyPage && (listed(std::string(faceName) + "/" + layout.name) || listed(layout.name));
        if (layout.onRequest && (skipped || !named)) continue;
        if (skipped || (onlyPage && !named)) {
          ++seed;
          continue;
        }
        // A page read on request only takes a seed of its own, off the count.
        const unsigned pageNoise = layout.onRequest ? seed + kOnRequestSeed : ++seed;
        const Composed page = compose(spaced, font, layout.columns, layout.vertical, pageNoise, layout.digits,
                                      layout.points, std::nullopt, layout.tracking);
        pageSeed = pageNoise;
        for (int flow = 0; flow < (compareNeural ? 2 : 1); ++flow) {
          neuralFlow = flow == 1;
          const Reading r = readPage(page, lang.language, lang.codePage, image, text);
          const double seconds = r.seconds;
          const std::u32string& output = r.output;
          // Full-width marks read for the passage's ASCII ones are the same marks.
          const size_t edits = editDistance(narrowed(page.truth), narrowed(withoutBlanks(output)));
          const size_t savedEdits = editDistance(narrowed(page.truth), narrowed(withoutBlanks(r.savedText)));
          const int controls = controlCharacters(output) + controlCharacters(r.savedText);
          langControls += controls;
          const bool counted = !layout.digits && layout.points == 10.5 && layout.tracking == 0;
          if (counted) {
            langChars[flow] += page.truth.size();
            langEdits[flow] += edits;
          }
          const double share = seconds > 0 ? 100.0 / seconds : 0;
          std::printf("%-5s %-20s %-11s %-8s %6zu %6zu %7.2f %7.2f %6s %8.2f %6.1f %6.1f %6.1f %6.1f %7.0f %7.1f%s\n",
                      lang.name, faceName, layout.name, flow ? "neural" : "original", page.truth.size(), edits,
                      page.truth.empty() ? 0.0 : 100.0 * static_cast<double>(edits) / page.truth.size(),
                      page.truth.empty() ? 0.0 : 100.0 * static_cast<double>(savedEdits) / page.truth.size(),
                      inReadingOrder(page.lines, output) ? "yes" : "no", seconds, segmentSeconds * share,
                      cutSeconds * share, classifySeconds * share, recheckSeconds * share, classifySeconds * 1000,
                      suspectSeconds * 1000,
                      r.recognised == 0 ? "" : ("  (recognise failed: " + std::to_string(r.recognised) + ")").c_str());
          if (inlineEnglishSeconds > 0)
            std::printf("      inline English through the Latin engine: %.0f ms of the page's %.0f ms without it "
                        "(ratio %.3f)\n",
                        inlineEnglishSeconds * 1000, (seconds - inlineEnglishSeconds) * 1000,
                        seconds > inlineEnglishSeconds ? inlineEnglishSeconds / (seconds - inlineEnglishSeconds) : 0.0);
          // The faces the lines were given, against the face's family.
          if (!flow) {
            int lines = 0;
            std::printf("      line faces:");
            for (const auto& [face, n] : lineFaces) {
              std::printf(" %d: %d", face, n);
              lines += n;
            }
            const int family = lineFaces.count(lang.families[f]) ? lineFaces.at(lang.families[f]) : 0;
            std::printf(" (family %d on %d of %d lines)\n", lang.families[f], family, lines);
            facedLines += lines, familyLines += family;
          }
          // The same page without the pass: a pure page reads the same, and
          // the Latin engine was asked for nothing.
          inlineEnglishOff = true;
          const Reading without = readPage(page, lang.language, lang.codePage, image, text);
          inlineEnglishOff = false;
          const size_t apart = editDistance(output, without.output);
          pages += 1, unchanged += apart == 0, latinReads += r.latinReads, cellReads += r.cellReads;
          std::printf("      Latin engine asked by the inline pass for %d sub-blocks or line sets and %d cells; without "
                      "the pass the reading %s\n",
                      r.latinReads, r.cellReads,
                      apart == 0 ? "is the same" : ("differs by " + std::to_string(apart) + " edits").c_str());
          if (lang.codePage == std::string("SHIFT_JIS") && !layout.digits) {
            KanaCounts k;
            k.add(page.truth, aligned(page.truth, withoutBlanks(output)));
            kana[flow][std::string(faceName) + (layout.points == 10.5 ? "" : ", 9 pt")].merge(k);
            std::printf(
                "      kana: paired %d/%d (%.1f %%), voiced %d/%d (%.1f %%), look-alikes among katakana %d/%d "
                "(%.1f %%)\n",
                k.pairedRight, k.paired, percent(k.pairedRight, k.paired), k.voicedRight, k.voiced,
                percent(k.voicedRight, k.voiced), k.alikeRight, k.alike, percent(k.alikeRight, k.alike));
          }
          if (layout.digits) {
            // Digits appear nowhere else on the page: a number counts as read
            // as often as it appears in the reading (full-width digits too).
            std::u32string read;
            for (char32_t c : withoutBlanks(output)) read += c >= 0xFF10 && c <= 0xFF19 ? U'0' + (c - 0xFF10) : c;
            std::map<std::u32string, int> wanted;
            for (const std::u32string& n : page.numbers) ++wanted[n];
            int found = 0;
            for (const auto& [n, count] : wanted) {
              int seen = 0;
              for (size_t at = read.find(n); at != std::u32string::npos; at = read.find(n, at + 2)) ++seen;
              found += std::min(seen, count);
            }
            std::printf("      upright two-digit cells read as their two digits: %d of %zu (%.1f %%)\n", found,
                        page.numbers.size(),
                        page.numbers.empty() ? 0.0 : 100.0 * found / static_cast<double>(page.numbers.size()));
          }
          std::fflush(stdout);
          // GLYPHON_PAGES_KEEP=<folder> keeps every page's image, reading and truth there.
          if (const char* keep = std::getenv("GLYPHON_PAGES_KEEP")) {
            const std::string stem =
                std::string(keep) + "/" + lang.name + "-" + std::to_string(seed) + "-" + std::to_string(flow);
            std::ofstream(stem + ".bmp", std::ios::binary) << bmpBytes(page.page);
            std::ofstream(stem + ".txt") << encodeUtf8(output);
            std::u32string truthText;
            for (const std::u32string& l : page.lines) truthText += l + U"\n";
            std::ofstream(stem + "-truth.txt") << encodeUtf8(truthText);
          }
          std::remove(image.c_str());
          std::remove(text.c_str());
        }
      }
    }
    for (int flow = 0; flow < 2; ++flow)
      for (const auto& [face, k] : kana[flow])
        std::printf(
            "%-5s %s, %s flow: kana paired %.1f %% of %d, voiced %.1f %% of %d, look-alikes among katakana "
            "%.1f %% of %d\n",
            lang.name, face.c_str(), flow ? "neural" : "original", percent(k.pairedRight, k.paired), k.paired,
            percent(k.voicedRight, k.voiced), k.voiced, percent(k.alikeRight, k.alike), k.alike);
    for (int flow = 0; flow < 2; ++flow)
      if (langChars[flow])
        std::printf("%-5s all pages, %s flow: %zu characters, CER %.2f %%\n", lang.name, flow ? "neural" : "original",
                    langChars[flow],
                    100.0 * static_cast<double>(langEdits[flow]) / static_cast<double>(langChars[flow]));
    if (!skipped)
      std::printf("%-5s control characters in the results and saved texts of its pages: %d\n", lang.name,
                  langControls);
    if (facedLines)
      std::printf("%-5s pure pages: the face's family on %d of %d lines (%.1f %%)\n", lang.name, familyLines,
                  facedLines, percent(familyLines, facedLines));
    if (pages)
      std::printf("%-5s pure pages: %d of %d read the same without the inline pass; Latin engine asked for %d "
                  "sub-blocks or line sets, %d cells\n",
                  lang.name, unchanged, pages, latinReads, cellReads);

    // The mixed passage, read with and without the inline English pass.
    const std::u32string mixed = decodeUtf8(readFile(passages + "/" + lang.passage + "-en.txt"));
    if (withoutBlanks(mixed).empty()) continue;
    std::vector<Layout> mixedLayouts = {{"mixed", 1, false}};
    if (lang.vertical) mixedLayouts.push_back({"mixed vert", 1, true});
    MixedCounts all[2];
    double inlineMs = 0, pageMs = 0;
    for (const auto& [faceName, font] : lang.faces) {
      if (fontPath(font).empty()) continue;
      for (const Layout& layout : mixedLayouts) {
        if (skipped) {
          ++seed;
          continue;
        }
        // Droid Sans Fallback has no Latin letters: they come from a held-out
        // sans face, as a program would set them.
        const std::optional<Font> latin =
            font == Font::DroidSansFallback ? std::optional<Font>(Font::DejaVuSans) : std::nullopt;
        const Composed page = compose(mixed, font, layout.columns, layout.vertical, ++seed, false, 10.5, latin);
        const Scripts scripts = scriptsOf(mixed, page.truth);
        neuralFlow = false;
        MixedCounts counts[2];
        for (int off = 0; off < 2; ++off) {
          inlineEnglishOff = off == 1;
          const Reading r = readPage(page, lang.language, lang.codePage, image, text);
          counts[off] = mixedCounts(page.truth, scripts, r.output);
          all[off].merge(counts[off]);
          if (!off) inlineMs += inlineEnglishSeconds * 1000, pageMs += (r.seconds - inlineEnglishSeconds) * 1000;
          if (const char* keep = std::getenv("GLYPHON_PAGES_KEEP")) {
            const std::string stem = std::string(keep) + "/" + lang.name + "-" + std::to_string(seed) + "-mixed" +
                                     (off ? "-off" : "");
            std::ofstream(stem + ".txt") << encodeUtf8(r.output);
            if (!off) {
              std::ofstream(stem + ".bmp", std::ios::binary) << bmpBytes(page.page);
              std::u32string truthText;
              for (const std::u32string& l : page.lines) truthText += l + U"\n";
              std::ofstream(stem + "-truth.txt") << encodeUtf8(truthText);
            }
          }
          std::remove(image.c_str());
          std::remove(text.c_str());
        }
        inlineEnglishOff = false;
        const std::string label = std::string(lang.name) + " " + faceName + " " + layout.name + ":";
        printMixed(label.c_str(), counts[0], counts[1]);
        std::fflush(stdout);
      }
    }
    if (skipped) continue;
    printMixed((std::string(lang.name) + " mixed pages:").c_str(), all[0], all[1]);
    std::printf("%-5s mixed pages: inline pass %.0f ms beside the pages' %.0f ms without it (ratio %.3f)\n", lang.name,
                inlineMs, pageMs, pageMs > 0 ? inlineMs / pageMs : 0.0);
  }
  ::rmdir(folder);
  return 0;
}
