// Reading a page as the benches give it to the engine: a one-bit page as a
// BMP file, the result tree and the saved text back as code points, and the
// measures against the truth (edit distance, reading order of the lines).
#pragma once

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/tests/WhiteBitmap.h"
#include "libs/glyphon/testkit/EditDistance.h"
#include "libs/glyphon/testkit/TextPage.h"

namespace bench {

inline std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += c;
    i += n;
  }
  return out;
}

inline std::string encodeUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The saved text (UTF-16 with or without a byte-order mark).
inline std::u32string readUtf16(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bool big = false;
  size_t i = 0;
  if (b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFE && static_cast<unsigned char>(b[1]) == 0xFF)
    big = true, i = 2;
  else if (b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xFE)
    i = 2;
  std::u32string out;
  for (; i + 1 < b.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(b[i + (big ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(b[i + (big ? 0 : 1)]);
    char32_t u = static_cast<char32_t>(hi << 8 | lo);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < b.size()) {
      const auto lo2 = static_cast<unsigned char>(b[i + 2 + (big ? 1 : 0)]);
      const auto hi2 = static_cast<unsigned char>(b[i + 2 + (big ? 0 : 1)]);
      u = 0x10000 + ((u - 0xD800) << 10) + ((static_cast<char32_t>(hi2 << 8 | lo2)) - 0xDC00);
      i += 2;
    }
    out += u;
  }
  return out;
}

// The reading as the result tree holds it: sub-blocks and lines in the
// engine's order, one line of text each; double-byte codes are the code
// page's own (iconv names them).
inline std::u32string readResultTree(const char* codePage) {
  RESULTINFOREC head{};
  int16_t status = 0;
  std::u32string out;
  if (glyphonMain(OCR_CMD_RESULT_HEAD, &head, &status) != 0 || !head.kPageList || !head.kPageList->kTextInfo)
    return out;
  iconv_t cd = iconv_open("UTF-32LE", codePage);
  for (const TEXTBLOCKREC* b = head.kPageList->kTextInfo->kBlockList; b; b = b->kNextBlock) {
    for (const TEXTLINEREC* l = b->kLineList; l; l = l->kNextLine) {
      for (const TEXTCHARREC* c = l->kCharList; c; c = c->kNextChar) {
        if (c->kCodeLength == 1) {
          out += static_cast<char32_t>(c->kCode[0]);
          continue;
        }
        char in[2] = {static_cast<char>(c->kCode[0]), static_cast<char>(c->kCode[1])};
        char32_t u = 0;
        char* ip = in;
        char* op = reinterpret_cast<char*>(&u);
        size_t il = 2, ol = sizeof u;
        if (cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1))
          out += u;
        else
          out += U'?';
      }
      out += U'\n';
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return out;
}

inline bool blank(char32_t c) { return c == U' ' || c == U'\n' || c == U'\r' || c == U'\t' || c == 0x3000 || c == 0xFEFF; }

inline std::u32string withoutBlanks(const std::u32string& s) {
  std::u32string out;
  for (char32_t c : s)
    if (!blank(c)) out += c;
  return out;
}

using glyphon::testkit::editDistance;

// For every character of `a`, the index of the character of `b` that one
// path of their edit distance pairs it with, read right or wrong (-1 where
// it was dropped); `inserted`, when given, marks the characters of `a` the
// path puts extra characters of `b` after.
inline std::vector<int> pairedIndices(const std::u32string& a, const std::u32string& b,
                                      std::vector<char>* inserted = nullptr) {
  const size_t n = a.size(), m = b.size();
  std::vector<uint32_t> d((n + 1) * (m + 1));
  auto at = [&](size_t i, size_t j) -> uint32_t& { return d[i * (m + 1) + j]; };
  for (size_t i = 0; i <= n; ++i) at(i, 0) = static_cast<uint32_t>(i);
  for (size_t j = 0; j <= m; ++j) at(0, j) = static_cast<uint32_t>(j);
  for (size_t i = 1; i <= n; ++i)
    for (size_t j = 1; j <= m; ++j)
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0u : 1u)});
  std::vector<int> out(n, -1);
  if (inserted) inserted->assign(n, 0);
  size_t i = n, j = m;
  while (i > 0 && j > 0) {
    if (at(i, j) == at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0u : 1u)) {
      --i, --j;
      out[i] = static_cast<int>(j);
    } else if (at(i, j) == at(i - 1, j) + 1) {
      --i;
    } else {
      --j;
      if (inserted) (*inserted)[i - 1] = 1;
    }
  }
  return out;
}

// The edits of one alignment of the truth with the output: each pair
// (truth character, output character) the alignment substitutes, with 0
// standing for the missing side of a deletion or insertion. The full
// table is kept (a page of 3,000 characters takes some 18 MB).
inline std::map<std::pair<char32_t, char32_t>, int> confusions(const std::u32string& a, const std::u32string& b) {
  const size_t w = b.size() + 1;
  std::vector<uint16_t> d((a.size() + 1) * w);
  auto at = [&](size_t i, size_t j) -> uint16_t& { return d[i * w + j]; };
  for (size_t j = 0; j <= b.size(); ++j) at(0, j) = static_cast<uint16_t>(std::min<size_t>(j, 65535));
  for (size_t i = 1; i <= a.size(); ++i) {
    at(i, 0) = static_cast<uint16_t>(std::min<size_t>(i, 65535));
    for (size_t j = 1; j <= b.size(); ++j)
      at(i, j) = static_cast<uint16_t>(std::min({at(i - 1, j) + 1, at(i, j - 1) + 1,
                                                 at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1), 65535}));
  }
  std::map<std::pair<char32_t, char32_t>, int> out;
  size_t i = a.size(), j = b.size();
  while (i > 0 || j > 0) {
    if (i > 0 && j > 0 && at(i, j) == at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1)) {
      if (a[i - 1] != b[j - 1]) ++out[{a[i - 1], b[j - 1]}];
      --i, --j;
    } else if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
      ++out[{a[i - 1], 0}];
      --i;
    } else {
      ++out[{0, b[j - 1]}];
      --j;
    }
  }
  return out;
}

// Reading order: every output line of four or more characters is matched to
// the truth line sharing most of its characters; the matches never go back.
inline bool inReadingOrder(const std::vector<std::u32string>& truthLines, const std::u32string& output) {
  std::vector<std::u32string> lines(1);
  for (char32_t c : output) {
    if (c == U'\n' || c == U'\r') {
      if (!lines.back().empty()) lines.emplace_back();
    } else if (!blank(c)) {
      lines.back() += c;
    }
  }
  // Repeated phrases make several truth lines look alike: among the lines
  // sharing nearly the most pairs, the one nearest after the last match
  // is taken.
  int last = -1;
  for (const std::u32string& line : lines) {
    if (line.size() < 4) continue;
    std::vector<size_t> shared(truthLines.size(), 0);
    size_t most = 0;
    for (size_t t = 0; t < truthLines.size(); ++t) {
      for (size_t k = 0; k + 1 < line.size(); ++k)
        shared[t] += truthLines[t].find(line.substr(k, 2)) != std::u32string::npos;
      most = std::max(most, shared[t]);
    }
    if (most == 0) continue;
    int best = -1;
    long bestDistance = 0;
    for (size_t t = 0; t < truthLines.size(); ++t) {
      if (shared[t] * 10 < most * 8) continue;
      const long d = static_cast<long>(t) - (last + 1);
      const long distance = d >= 0 ? d : -d + 1000000;  // going back only when nothing lies ahead
      if (best < 0 || distance < bestDistance) {
        best = static_cast<int>(t);
        bestDistance = distance;
      }
    }
    if (best < last) return false;
    last = best;
  }
  return true;
}

inline std::string bmpBytes(const glyphon::testkit::BitPage& page) {
  std::string v = resulttest::oneBitBitmapHeader(page.width, page.height);
  const size_t rowBytes = ((static_cast<size_t>(page.width) + 31) / 32) * 4;
  std::string row(rowBytes, '\xFF');
  for (int y = page.height - 1; y >= 0; --y) {
    std::fill(row.begin(), row.end(), '\xFF');
    for (int x = 0; x < page.width; ++x)
      if (page.get(x, y))
        row[static_cast<size_t>(x / 8)] = static_cast<char>(row[static_cast<size_t>(x / 8)] & ~(0x80 >> (x % 8)));
    v += row;
  }
  return v;
}

// Every run of white space one blank, none at either end.
inline std::u32string oneBlank(const std::u32string& s) {
  std::u32string out;
  bool pending = false;
  for (char32_t c : s) {
    if (blank(c)) {
      pending = !out.empty();
      continue;
    }
    if (pending) out += U' ';
    pending = false;
    out += c;
  }
  return out;
}

// A corpus file's text, its lines joined and every run of white space one
// blank (empty when the file cannot be read).
inline std::u32string readCorpus(const std::string& path) {
  std::u32string corpus;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) corpus += decodeUtf8(line) + U" ";
  return oneBlank(corpus);
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace bench
