// Test support for worn one-bit pages of small type at 200 dpi: the page
// read as the engine reads such a scan (enlarged from its worn pixels), the
// letters it reads right and in pieces, and the edits of its reading.
#pragma once

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/preprocess/BitPageWear.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "tools/dbbuilder/PengSet.h"
#include "tools/dbbuilder/WornGlyphs.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wornpages {

// The kernel's memory banks open for the page, in a sandbox.
class WornPageTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override { mem_init_bank(); }
  void TearDown() override { mem_close_bank(); }
};

// The same, with the English dictionary beside the engine as an
// installation has it: the passes that ask whether a word is known read
// with it.
class WornWordsTest : public WornPageTest {
 protected:
  void SetUp() override {
    WornPageTest::SetUp();
    sandbox.write("dbs/wordlist/English/ssceam2.clx", "en_US\n");
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
  }
  void TearDown() override {
    TerminateSpellingChecker();
    WornPageTest::TearDown();
  }
};

inline constexpr int kScanDpi = 200;
inline constexpr double kEnlargement = 300.0 / kScanDpi;
inline constexpr double kWornNotches = 0.06;  // what a load measures on such a page

// Liberation Serif (a face held out of every set) of `points` at the scan's
// resolution, `lines` lines.
inline glyphon::testkit::TextOptions typeAt200(double points, int lines) {
  // the strip of page a line takes, and the margin around the lines
  constexpr int kLineHeight = 100, kMargin = 40;
  glyphon::testkit::TextOptions o;
  o.font = glyphon::testkit::Font::LiberationSerif;
  o.dpi = kScanDpi;
  o.pointSize = points;
  o.width = 1500;
  o.height = lines * kLineHeight + 2 * kMargin;
  o.margin = kMargin;
  return o;
}

// The engine's templates with the worn set beside them, built in `folder`.
inline void buildTemplates(const std::string& folder) {
  glyphon::dbbuilder::PengReport report;
  std::string error;
  ASSERT_EQ(glyphon::dbbuilder::buildPengSet({}, folder + "PENG/", report, error), 1) << error;
  ASSERT_EQ(glyphon::dbbuilder::buildPengSet(glyphon::dbbuilder::wornPengOptions(),
                                             folder + "PENG/" + peng::kWornSetFolder, report, error),
            1)
      << error;
}

// A character image one byte a pixel (1 ink) from rows of '#' (ink) and
// '.' (paper), a row of the art a row of the image.
inline std::vector<uint8_t> pixelsOf(const std::vector<std::string>& rows) {
  std::vector<uint8_t> pixels;
  for (const std::string& r : rows)
    for (char ch : r) pixels.push_back(ch == '#' ? 1 : 0);
  return pixels;
}

// The letters of the text in the order the page's glyphs come.
inline std::u32string lettersOf(const std::string& text) {
  std::u32string out;
  for (char c : text)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) out += static_cast<char32_t>(c);
  return out;
}

// The text's inked characters, in order, without spaces.
inline std::u32string inkedText(const std::string& text) {
  std::u32string out;
  for (char c : text)
    if (c > ' ') out += static_cast<char32_t>(c);
  return out;
}

struct Tally {
  int letters = 0, right = 0;
  int pieces = 0;       // letters read as two or more characters
  int merged = 0;       // neighbouring letters read as one character
  bool worn = false;    // the enlargement was made as of a worn scan
  std::u32string text;  // the characters read, in reading order, without spaces
  std::u32string readAt;  // for each letter, the code read at its centre (0 for none)
};

// How the letters of two kinds that the wear takes for each other read at
// their centres: of each kind, how many there are, how many read right and
// how many read as the other.
struct LetterPair {
  int firsts = 0, firstsRight = 0, firstsAsSecond = 0;
  int seconds = 0, secondsRight = 0, secondsAsFirst = 0;

  // Counts the letters of a page (as lettersOf gives them) by the codes read
  // at them (as a Tally's readAt holds them).
  void add(const std::u32string& letters, const std::u32string& readAt, char32_t first, char32_t second) {
    for (size_t k = 0; k < letters.size() && k < readAt.size(); ++k) {
      if (letters[k] == first) {
        ++firsts;
        firstsRight += readAt[k] == first;
        firstsAsSecond += readAt[k] == second;
      } else if (letters[k] == second) {
        ++seconds;
        secondsRight += readAt[k] == second;
        secondsAsFirst += readAt[k] == first;
      }
    }
  }
};

// Edits (insertions, deletions, replacements) from a to b.
inline size_t editsBetween(const std::u32string& a, const std::u32string& b) {
  std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= b.size(); ++j)
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0)});
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

// Characters of the block whose box's centre lies in the glyph's box.
inline int charsWithin(const OCN_BLOCK* block, const glyphon::testkit::GlyphBox& g) {
  int n = 0;
  for (const OCN_SUBBLOCK* sb = block->sblk_list; sb; sb = sb->next)
    for (const OCN_LINE* l = sb->line_list; l; l = l->next)
      for (const OCN_CHAR* ch = l->char_list; ch; ch = ch->next) {
        const int cx = (ch->box.left + ch->box.right) / 2, cy = (ch->box.top + ch->box.bottom) / 2;
        n += ch->codes[0] > ' ' && g.left <= cx && cx <= g.right && g.top <= cy && cy <= g.bottom;
      }
  return n;
}

// The character of the block whose box holds the glyph's centre (the last
// of them), or null.
inline const OCN_CHAR* charAt(const OCN_BLOCK* block, const glyphon::testkit::GlyphBox& g) {
  const int cx = (g.left + g.right) / 2, cy = (g.top + g.bottom) / 2;
  const OCN_CHAR* got = nullptr;
  for (const OCN_SUBBLOCK* sb = block->sblk_list; sb; sb = sb->next)
    for (const OCN_LINE* l = sb->line_list; l; l = l->next)
      for (const OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
        if (ch->codes[0] > ' ' && ch->box.left <= cx && cx <= ch->box.right && ch->box.top <= cy &&
            cy <= ch->box.bottom)
          got = ch;
  return got;
}

// Reads the page of `scanDpi` as the engine reads a worn one-bit scan, with
// the engine's templates in `folder`: with `ownScale` unset enlarged from
// its worn pixels (with `asWorn` unset the engine then reads the enlarged
// page as it reads any other), with it set read again from its pixels
// blurred and darkened at their own scale, as a page whose first reading
// came back in pieces is. `notches` is what the page's load noted of its
// edges (a clean page's none).
inline Tally readScanAsWorn(const glyphon::testkit::TextPage& tp, const std::string& folder, int scanDpi,
                            bool ownScale, bool asWorn, double notches) {
  Tally t;
  const glyphon::testkit::BitPage& bp = tp.page;
  PAGEINFO page{};
  PAGEIMG& k = page.PageImg;
  k.nImageKind = 4;
  k.wWidth = static_cast<uint16_t>(bp.width);
  k.wHeight = static_cast<uint16_t>(bp.height);
  k.wWidthByte = static_cast<uint16_t>((bp.width + 7) / 8);
  k.bFiBit = 1;
  k.wXReso = k.wYReso = 300;
  k.wScanXReso = k.wScanYReso = static_cast<uint16_t>(scanDpi);
  k.nBinHandle = mem_create_bank("wornpage", k.wWidthByte, bp.height);
  EXPECT_GT(k.nBinHandle, 0);
  if (k.nBinHandle <= 0) return t;
  for (int y = 0; y < bp.height; ++y)
    mem_store_bank(k.nBinHandle, y, const_cast<uint8_t*>(bp.bits.data()) + static_cast<size_t>(y) * bp.rowBytes, 1);
  NoteBitPageNotches(k.nBinHandle, notches);
  ocn::EnlargedGreyPage enlarged;
  const bool made = ownScale ? enlarged.makeWornAtOwnScale(&page) : enlarged.make(&page);
  NoteBitPageNotches(0, 0);
  EXPECT_TRUE(made);
  t.worn = enlarged.worn();
  const double enlargement = ownScale ? 1.0 : kEnlargement;
  if (made && QX_InitialDUVADSystem(55, folder.c_str()) == 1) {
    OCN_PAGE_IMAGE view = enlarged.view();
    OCN_BLOCK* block = ocn_block_alloc();
    block->box = {0, 0, static_cast<int16_t>(view.width - 1), static_cast<int16_t>(view.height - 1)};
    bool read = false;
    {
      ocn::WornEnlargementScope worn(asWorn && enlarged.worn(), ownScale);
      read = OCN_ProcessBlock(0x10000 | 0x100, &view, block, OCN_LANG_ENGLISH) == 1;
    }
    EXPECT_TRUE(read);
    for (const OCN_SUBBLOCK* sb = block->sblk_list; sb; sb = sb->next)
      for (const OCN_LINE* l = sb->line_list; l; l = l->next)
        for (const OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
          if (ch->codes[0] > ' ') t.text += static_cast<char32_t>(ch->codes[0]);
    const OCN_CHAR* previous = nullptr;  // the character read at the letter before
    for (glyphon::testkit::GlyphBox g : tp.glyphs) {
      if (!((g.code >= U'a' && g.code <= U'z') || (g.code >= U'A' && g.code <= U'Z'))) {
        previous = nullptr;
        continue;
      }
      g.left = static_cast<int>(std::lround(g.left * enlargement));
      g.right = static_cast<int>(std::lround(g.right * enlargement));
      g.top = static_cast<int>(std::lround(g.top * enlargement));
      g.bottom = static_cast<int>(std::lround(g.bottom * enlargement));
      ++t.letters;
      t.readAt += static_cast<char32_t>(ocntest::codeReadAt(block, g));
      t.right += t.readAt.back() == g.code;
      t.pieces += charsWithin(block, g) > 1;
      const OCN_CHAR* at = charAt(block, g);
      t.merged += at && at == previous;
      previous = at;
    }
    ocn_block_free(block);
    QX_TerminateDUVADSystem();
  }
  mem_free_bank(k.nBinHandle);
  return t;
}

// Reads the worn page as the engine reads a coarse one-bit scan: enlarged
// from its worn pixels, with the engine's templates in `folder`; with
// `asWorn` unset the engine reads the enlarged page as it reads any other.
// `notches` is what the page's load noted of its edges (a clean page's
// none).
inline Tally readWornPage(const glyphon::testkit::TextPage& tp, const std::string& folder, bool asWorn = true,
                          double notches = kWornNotches) {
  return readScanAsWorn(tp, folder, kScanDpi, false, asWorn, notches);
}

// Reads the worn one-bit page of 300 dpi as the engine reads it again when
// its first reading came back in pieces: from its pixels blurred and
// darkened at their own scale, with the engine's templates in `folder`.
inline Tally readWornPageAtOwnScale(const glyphon::testkit::TextPage& tp, const std::string& folder) {
  constexpr int kOwnScaleDpi = 300;
  return readScanAsWorn(tp, folder, kOwnScaleDpi, true, true, kWornNotches);
}

}  // namespace wornpages
