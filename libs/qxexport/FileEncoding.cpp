// One encoding per code-page file: choosing the code page of a document and
// converting every phrase into it.
#include "libs/qxexport/Codepages.h"
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/qxExport.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <deque>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qxexport {

namespace {

struct NativeSet {
  int32_t charSet;
  int32_t textEncoding;
  int32_t codePage;
};

constexpr std::array<NativeSet, 8> kNativeSets = {{{0, 1280, 1252},
                                                  {238, 1281, 1250},
                                                  {161, 1283, 1253},
                                                  {162, 1044, 1254},
                                                  {128, 1056, 932},
                                                  {134, 1057, 936},
                                                  {129, 1058, 949},
                                                  {136, 1059, 950}}};

// The native set a phrase's characters belong to, or -1 for Unicode without
// a script (255, 256).
int32_t homeOf(int32_t charSet) {
  const int32_t enc = textEncodingOf(charSet);
  for (const NativeSet& s : kNativeSets)
    if (s.textEncoding == enc) return s.charSet;
  return -1;
}

template <typename Fn>
void forEachPhrase(EM_Document* doc, Fn&& fn) {
  for (EM_Layout* page = doc ? doc->FirstPage : nullptr; page; page = page->Next)
    forEachPhraseList(page, [&](EM_Phrase*& first, uint32_t) {
      for (EM_Phrase* p = first; p; p = p->Next) fn(p);
    });
}

// Unicode values to native codes of one code page, each value converted
// once.
class NativeEncoder {
 public:
  NativeEncoder(int32_t charSet, uint32_t replacement) : replacement_(replacement) {
    const char* name = iconvNameOf(charSet);
    cd_ = name ? iconv_open(name, "UTF-32LE") : reinterpret_cast<iconv_t>(-1);
  }
  ~NativeEncoder() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  NativeEncoder(const NativeEncoder&) = delete;
  NativeEncoder& operator=(const NativeEncoder&) = delete;

  uint32_t operator()(uint32_t ucs) {
    if (ucs < 0x80) return ucs;
    auto [it, added] = cache_.try_emplace(ucs, replacement_);
    if (added) it->second = convert(ucs);
    return it->second;
  }

 private:
  uint32_t convert(uint32_t ucs) {
    if (ucs == 0 || !isScalarValue(ucs) || cd_ == reinterpret_cast<iconv_t>(-1)) return replacement_;
    char in[4] = {static_cast<char>(ucs & 0xFF), static_cast<char>((ucs >> 8) & 0xFF),
                  static_cast<char>((ucs >> 16) & 0xFF), static_cast<char>((ucs >> 24) & 0xFF)};
    char out[8];
    char* src = in;
    size_t srcLeft = sizeof in;
    char* dst = out;
    size_t dstLeft = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return replacement_;
    const size_t n = sizeof out - dstLeft;
    if (n == 0 || n > 2) return replacement_;
    uint32_t code = 0;
    for (size_t i = 0; i < n; ++i) code = (code << 8) | static_cast<unsigned char>(out[i]);
    return code;
  }

  iconv_t cd_;
  uint32_t replacement_;
  std::unordered_map<uint32_t, uint32_t> cache_;
};

constexpr int32_t kWestern = 0;
constexpr int32_t kCentralEuropean = 238;

// What an encoder gives for a character its page cannot hold while choosing
// the page (no native code is this large).
constexpr uint32_t kUnheld = 0xFFFFFFFFu;

}  // namespace

int32_t windowsCodePageOf(int32_t charSet) {
  for (const NativeSet& s : kNativeSets)
    if (s.charSet == charSet) return s.codePage;
  return 1252;
}

int32_t fileCharSet(const EM_Document* doc) {
  // The page is chosen by what it can hold of the characters actually on the
  // page: a phrase's own set says little (a French line with an "œ" is
  // tagged Central European, though only Western holds the whole page).
  std::deque<NativeEncoder> encoders;  // not movable: a deque keeps them in place
  for (const NativeSet& s : kNativeSets) encoders.emplace_back(s.charSet, kUnheld);
  std::array<size_t, kNativeSets.size()> held{};
  std::array<size_t, kNativeSets.size()> tagged{};
  size_t order = 0;
  std::array<size_t, kNativeSets.size()> firstSeen{};
  firstSeen.fill(SIZE_MAX);
  forEachPhrase(const_cast<EM_Document*>(doc), [&](EM_Phrase* p) {
    size_t n = 0;
    for (const EM_Char* c = p->FirstChar; c; c = c->Next) {
      if (c->Data < 0x80) continue;
      ++n;
      const uint32_t ucs = toUnicode(c->Data, p->CharSet);
      if (ucs == 0) continue;
      for (size_t i = 0; i < kNativeSets.size(); ++i)
        if (encoders[i](ucs) != kUnheld) ++held[i];
    }
    const int32_t home = homeOf(p->CharSet);
    if (home < 0 || n == 0) return;
    for (size_t i = 0; i < kNativeSets.size(); ++i) {
      if (kNativeSets[i].charSet != home) continue;
      tagged[i] += n;
      if (firstSeen[i] == SIZE_MAX) firstSeen[i] = order++;
    }
  });
  // Han characters are in every East Asian page and a Chinese page holds
  // Western accents too: an East Asian page is only chosen when phrases are
  // tagged with it, and between two of them the tags decide a tie. Between
  // the others a tie goes to the first of the list (Western before Central
  // European), since either holds the page.
  const auto better = [&](size_t i, size_t best) {
    if (held[i] != held[best]) return held[i] > held[best];
    if (!isCjkCharSet(kNativeSets[i].charSet) || !isCjkCharSet(kNativeSets[best].charSet)) return false;
    if (tagged[i] != tagged[best]) return tagged[i] > tagged[best];
    return tagged[i] > 0 && firstSeen[i] < firstSeen[best];
  };
  size_t best = 0;
  for (size_t i = 1; i < kNativeSets.size(); ++i)
    if ((!isCjkCharSet(kNativeSets[i].charSet) || tagged[i] > 0) && better(i, best)) best = i;
  return kNativeSets[best].charSet;
}

int32_t languageCharSet(const EM_Document* doc) {
  // A reader of a code-page file knows it by the language of the document,
  // so the page is the one of the language most of the text is in. A line
  // is in the language of its own set when that set's page holds all of
  // it; else in the first page that does (Western before Central European,
  // as in the list). A page that holds only part of a line is no home of
  // it: a French line is never Central European for the few letters the
  // two pages share. ASCII lines are at home in every page and decide
  // nothing.
  std::deque<NativeEncoder> encoders;  // not movable: a deque keeps them in place
  for (const NativeSet& s : kNativeSets) encoders.emplace_back(s.charSet, kUnheld);
  std::array<size_t, kNativeSets.size()> weight{};
  std::array<bool, kNativeSets.size()> tagged{};
  std::vector<std::pair<uint32_t, int32_t>> line;  // (Unicode value, set the line's phrase tags)
  size_t letters = 0;
  const auto holds = [&](size_t i) {
    for (const auto& [ucs, set] : line)
      if (encoders[i](ucs) == kUnheld) return false;
    return true;
  };
  const auto endLine = [&]() {
    if (!line.empty()) {
      const int32_t home = homeOf(line.front().second);
      size_t chosen = kNativeSets.size();
      // The script split tags a line Central European for a single letter
      // such as the French "œ": between the two Latin pages the tag says
      // nothing, and the first that holds the line is its home.
      if (home != kWestern && home != kCentralEuropean)
        for (size_t i = 0; i < kNativeSets.size(); ++i)
          if (kNativeSets[i].charSet == home && holds(i)) chosen = i;
      // Han characters are in every East Asian page: those pages are homes
      // only of lines tagged with them.
      for (size_t i = 0; i < kNativeSets.size() && chosen == kNativeSets.size(); ++i)
        if (!isCjkCharSet(kNativeSets[i].charSet) && holds(i)) chosen = i;
      // A line no page holds whole counts for its own set, else for the
      // first East Asian page that holds it.
      for (size_t i = 0; i < kNativeSets.size() && chosen == kNativeSets.size(); ++i)
        if (kNativeSets[i].charSet == home || (isCjkCharSet(kNativeSets[i].charSet) && holds(i))) chosen = i;
      if (chosen < kNativeSets.size()) weight[chosen] += letters;
    }
    line.clear();
    letters = 0;
  };
  forEachPhrase(const_cast<EM_Document*>(doc), [&](EM_Phrase* p) {
    const int32_t home = homeOf(p->CharSet);
    for (size_t i = 0; i < kNativeSets.size(); ++i)
      if (kNativeSets[i].charSet == home) tagged[i] = true;
    for (const EM_Char* c = p->FirstChar; c; c = c->Next) {
      if (c->Data == ' ' || c->Data == '\n') continue;
      ++letters;
      if (c->Data < 0x80) continue;
      const uint32_t ucs = toUnicode(c->Data, p->CharSet);
      if (ucs != 0) line.emplace_back(ucs, p->CharSet);
    }
    // A phrase that runs on into the next (IndentR -1) is part of its line.
    if (p->IndentR != -1 || !p->Next) endLine();
  });
  size_t best = 0;
  for (size_t i = 1; i < kNativeSets.size(); ++i)
    if (weight[i] > weight[best] && (!isCjkCharSet(kNativeSets[i].charSet) || tagged[i])) best = i;
  return kNativeSets[best].charSet;
}

uint32_t nativeCodeOf(uint32_t ucs, int32_t charSet) {
  thread_local std::deque<std::pair<int32_t, NativeEncoder>> encoders;
  NativeEncoder* encode = nullptr;
  for (auto& [set, encoder] : encoders)
    if (set == charSet) encode = &encoder;
  if (!encode) {
    encoders.emplace_back(std::piecewise_construct, std::forward_as_tuple(charSet),
                          std::forward_as_tuple(charSet, kUnheld));
    encode = &encoders.back().second;
  }
  const uint32_t code = (*encode)(ucs);
  return code == kUnheld ? 0 : code;
}

void encodeDocumentTo(EM_Document* doc, int32_t charSet, uint32_t replacement) {
  NativeEncoder encode(charSet, replacement);
  forEachPhrase(doc, [&](EM_Phrase* p) {
    const int32_t from = p->CharSet;
    // Codes already in the target page, and ASCII in any set, stay as they are.
    if (homeOf(from) == charSet && from < 255) return;
    bool ascii = true;
    for (const EM_Char* c = p->FirstChar; c && ascii; c = c->Next) ascii = c->Data < 0x80;
    if (ascii) return;
    for (EM_Char* c = p->FirstChar; c; c = c->Next)
      if (c->Data >= 0x80) c->Data = encode(toUnicode(c->Data, from));
    p->CharSet = charSet;
    for (EM_Char* c = p->FirstChar; c; c = c->Next) c->CharSet = charSet;
  });
}

}  // namespace qxexport

namespace qxexport {

int32_t encodeForFile(EM_Document* doc, int32_t target) {
  if (!doc) return EM_OK;
  if (target != 255 && target != 256) {
    encodeDocumentTo(doc, languageCharSet(doc), kStandIn);
    return EM_OK;
  }
  for (EM_Layout* page = doc->FirstPage; page; page = page->Next) {
    const int32_t r = EM_Encode(page, target);
    if (r != EM_OK) return r;
  }
  return EM_OK;
}

}  // namespace qxexport
