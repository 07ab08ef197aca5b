/*
 * Reads RTF in a single pass, with a stack of group states that carries style, code page and
 * destination. Raw bytes gather in bytes_ until something ends the stretch; they are then decoded
 * to UTF-8, joined in pending_ by style, and moved into the current paragraph and from there into
 * the result. Whatever changes the state must flush the bytes first, or they would take on the new
 * style. The first problem sets error_, which stops the loop, and the caller then gets the error
 * without any text.
 */
#include "apps/vistrel/core/textpage/VtRtfReader.h"
#include "platform/unicode/Utf8.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kDefaultCodePage = 1252;
constexpr int kUtf8CodePage = 65001;
constexpr int kMacRomanCodePage = 10000;
constexpr char32_t kReplacement = 0xFFFD;
// RTF gives font sizes in half points: \fs24 is 12 points.
constexpr double kHalfPoints = 2.0;
// Font sizes in half points that are taken; others leave the size alone.
constexpr long long kMaxHalfPoints = 3276;
constexpr int kMaxColourComponent = 255;

// Code points past Unicode's end and lone surrogates are written as the
// replacement character: a document's bad escape never makes bad UTF-8.
void appendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  suite::unicode::appendUtf8(out, c);
}

// Windows-1252's characters for 0x80 to 0x9F (0 where the code page has none).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// The code page of a font's \fcharset, when it names one.
std::optional<int> codePageOfCharset(long long charset) {
  switch (charset) {
    case 0: case 1: case 2: return std::nullopt;  // the document's own
    case 77: return kMacRomanCodePage;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return std::nullopt;
  }
}

// Bytes in a code page to UTF-8; bytes that do not decode become U+FFFD.
class CodePageDecoder {
 public:
  ~CodePageDecoder() {
    // A converter that could not be opened stays in the map as -1 and must not be closed.
    for (auto& [page, cd] : converters_)
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  void decode(std::string_view bytes, int codePage, std::string& out) {
    // Windows-1252 is decoded by hand, which also makes it the fallback for pages iconv does not
    // know. Outside 0x80 to 0x9F a byte equals its code point: 0xE9 gives U+00E9.
    if (codePage == kDefaultCodePage || codePage <= 0) {
      for (unsigned char b : bytes) {
        if (b >= 0x80 && b < 0xA0) appendUtf8(out, kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : kReplacement);
        else appendUtf8(out, b);
      }
      return;
    }
    iconv_t cd = converter(codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      // This recursion ends at once, because the default page takes the branch above.
      decode(bytes, kDefaultCodePage, out);
      return;
    }
    // Puts the cached converter back into its initial state, as an earlier call may have stopped
    // in the middle of a character.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in(bytes);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    std::array<char, 256> buffer{};
    while (inLeft > 0) {
      char* outPtr = buffer.data();
      std::size_t outLeft = buffer.size();
      const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
      // Output written before an error is kept, so only the offending byte is lost.
      out.append(buffer.data(), buffer.size() - outLeft);
      if (done != static_cast<std::size_t>(-1)) break;
      // The buffer was merely full: the next round goes on from inPtr with an empty one.
      if (errno == E2BIG) continue;
      // A byte that does not decode (or a character cut short at the end).
      appendUtf8(out, kReplacement);
      // Skipping a single byte guarantees progress and lets decoding pick up at the next
      // character.
      ++inPtr;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }

 private:
  iconv_t converter(int codePage) {
    auto found = converters_.find(codePage);
    if (found != converters_.end()) return found->second;
    const std::string name = codePage == kMacRomanCodePage ? "MACINTOSH"
                             : codePage == kUtf8CodePage  ? "UTF-8"
                                                           : "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    // Failures are stored as well, so an unknown page is tried only once.
    converters_.emplace(codePage, cd);
    return cd;
  }
  std::map<int, iconv_t> converters_;
};

enum class Destination { text, skip, fontTable, colourTable };

// What a brace saves and restores: opening a group copies the state and closing drops the copy, so
// formatting set inside never leaks out.
struct GroupState {
  VtTextStyle style;
  VtTextAlignment alignment = VtTextAlignment::left;
  Destination destination = Destination::text;
  int codePage = kDefaultCodePage;
  long long fallbackLength = 1;  // \ucN
  bool hidden = false;           // \v
};

// Groups whose content is not text of the page.
const std::unordered_set<std::string_view>& skippedDestinations() {
  static const std::unordered_set<std::string_view> names = {
      "info",        "stylesheet", "pict",        "object",       "header",      "headerl",     "headerr",
      "headerf",     "footer",     "footerl",     "footerr",      "footerf",     "footnote",    "annotation",
      "listtable",   "listoverridetable", "revtbl", "rsidtbl",    "xe",          "tc",          "txe",
      "fldinst",     "themedata",  "colorschememapping", "datastore", "latentstyles", "nonshppict", "private",
      "filetbl",     "pgdsctbl",   "NeXTGraphic", "atnid",        "atnauthor",   "bkmkstart",   "bkmkend",
      "comment",     "author",     "operator",    "title",        "subject",     "doccomm",     "keywords",
      "generator",   "expandedcolortbl", "mmathPr", "xmlnstbl",   "userprops",   "docvar",      "objdata",
      "result",      "template",   "buptim",      "creatim",      "printim",     "revtim",      "company",
  };
  return names;
}

class Reader {
 public:
  explicit Reader(std::string_view input) : in_(input) {}

  // The input must begin with the RTF group. From there on stack_ is never empty while the loop
  // runs, which state() relies on.
  VtRtfReadResult run() {
    VtRtfReadResult result;
    std::size_t start = 0;
    while (start < in_.size() && isSpace(in_[start])) ++start;
    if (in_.substr(start, 5) != "{\\rtf") {
      result.error = "not an RTF document (it does not begin with {\\rtf)";
      return result;
    }
    pos_ = start;
    while (error_.empty() && pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        openGroup();
      } else if (c == '}') {
        ++pos_;
        closeGroup();
        if (stack_.empty()) break;  // the document's group is closed; what follows is not read
      } else if (c == '\\') {
        ++pos_;
        controlSequence();
      } else {
        ++pos_;
        // Line ends in the source only wrap it; paragraphs come from control words.
        if (c == '\r' || c == '\n') continue;
        if (c == '\t') textCharacter(U'\t');
        else if (static_cast<unsigned char>(c) < 0x20) continue;
        else textByte(static_cast<unsigned char>(c));
      }
    }
    // An earlier error also leaves groups open, so it is tested first and not overwritten by this
    // message.
    if (error_.empty() && !stack_.empty()) error_ = "the RTF document ends inside an open group (the file is cut short)";
    if (!error_.empty()) {
      result.error = error_;
      return result;
    }
    flushBytes();
    // The text after the last \par is a paragraph of its own, even when empty
    // ("a\par }" is "a" and an empty line).
    endParagraph();
    result.text = std::move(paragraphs_);
    return result;
  }

 private:
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  // The stack must not be empty.
  GroupState& state() { return stack_.back(); }

  void openGroup() {
    flushBytes();
    fallbackLeft_ = 0;
    // The limit bounds the memory that hostile or damaged nesting could take.
    if (static_cast<int>(stack_.size()) >= VtRtfReader::kMaxGroupDepth) {
      error_ = "RTF groups are nested deeper than " + std::to_string(VtRtfReader::kMaxGroupDepth);
      return;
    }
    stack_.push_back(stack_.empty() ? GroupState{} : state());
  }

  void closeGroup() {
    flushBytes();
    fallbackLeft_ = 0;
    // Saves a font whose name lacks its ';', and must run before the pop, while the destination is
    // still known.
    if (!stack_.empty() && state().destination == Destination::fontTable) commitFont();
    // The text after the last \par takes the document's last paragraph settings.
    if (stack_.size() == 1) lastAlignment_ = state().alignment;
    if (!stack_.empty()) stack_.pop_back();
  }

  void controlSequence() {
    if (pos_ >= in_.size()) {
      error_ = "the RTF document ends inside a control word";
      return;
    }
    const char c = in_[pos_];
    if (!isLetter(c)) {
      ++pos_;
      controlSymbol(c);
      return;
    }
    const std::size_t nameStart = pos_;
    while (pos_ < in_.size() && isLetter(in_[pos_])) ++pos_;
    // The name is a view into the input, so no word is copied.
    const std::string_view name = in_.substr(nameStart, pos_ - nameStart);
    if (name.size() > static_cast<std::size_t>(VtRtfReader::kMaxControlWordLength)) {
      error_ = "an RTF control word is longer than " + std::to_string(VtRtfReader::kMaxControlWordLength) + " letters";
      return;
    }
    std::optional<long long> parameter;
    bool negative = false;
    // A '-' belongs to the number only when a digit follows: "\b-x" is the word b and then the
    // text "-x".
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && isDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    if (pos_ < in_.size() && isDigit(in_[pos_])) {
      const std::size_t digitsStart = pos_;
      long long value = 0;
      while (pos_ < in_.size() && isDigit(in_[pos_])) {
        // Counting digits before multiplying keeps the value from overflowing; the limit must not
        // exceed 18, the most that long long always holds.
        if (pos_ - digitsStart >= static_cast<std::size_t>(VtRtfReader::kMaxParameterDigits)) {
          error_ = "an RTF control word's number has more than " + std::to_string(VtRtfReader::kMaxParameterDigits) +
                   " digits";
          return;
        }
        value = value * 10 + (in_[pos_] - '0');
        ++pos_;
      }
      parameter = negative ? -value : value;
    }
    // Just one blank is the delimiter; a second one is text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
    controlWord(name, parameter);
  }

  void controlSymbol(char c) {
    switch (c) {
      case '\\': case '{': case '}': textByte(static_cast<unsigned char>(c)); break;
      case '\'': hexByte(); break;
      case '~': textCharacter(0x00A0); break;
      case '_': textCharacter(0x2011); break;
      case '-': break;  // an optional hyphen
      // Returns before the reset below, because the mark has to last until the next control word.
      case '*': ignorable_ = true; return;
      // A backslash before a line end means the same as \par.
      case '\r': case '\n': paragraphBreak(); break;
      case '\t': textCharacter(U'\t'); break;
      default: break;
    }
    ignorable_ = false;
  }

  void hexByte() {
    auto hexValue = [](char h) -> int {
      if (h >= '0' && h <= '9') return h - '0';
      if (h >= 'a' && h <= 'f') return h - 'a' + 10;
      if (h >= 'A' && h <= 'F') return h - 'A' + 10;
      return -1;
    };
    if (pos_ + 2 > in_.size()) {
      error_ = "the RTF document ends inside a \\' character";
      return;
    }
    const int hi = hexValue(in_[pos_]), lo = hexValue(in_[pos_ + 1]);
    if (hi < 0 || lo < 0) {
      error_ = "an RTF \\' character is not followed by two hexadecimal digits";
      return;
    }
    pos_ += 2;
    // Goes through textByte, not textCharacter, because the byte may be one half of a multi-byte
    // character and may also be part of a fallback. \'e9 gives 14 * 16 + 9 = 233.
    textByte(static_cast<unsigned char>(hi * 16 + lo));
  }

  void controlWord(std::string_view name, std::optional<long long> parameter) {
    const bool ignorable = ignorable_;
    ignorable_ = false;
    // Handled before everything else, even in skipped groups: raw data may contain braces and
    // backslashes that would upset the group count.
    if (name == "bin") {
      skipBinary(parameter.value_or(0));
      return;
    }
    // Everything a control word does to text ends a \uN's fallback.
    flushBytes();
    fallbackLeft_ = 0;
    GroupState& s = state();
    if (s.destination == Destination::skip) return;
    if (ignorable) {
      // An ignorable destination: nothing of it is read.
      s.destination = Destination::skip;
      return;
    }
    if (skippedDestinations().contains(name)) {
      s.destination = Destination::skip;
      return;
    }
    // A word without a number counts as 1: \b switches bold on and \b0 switches it off.
    const long long p = parameter.value_or(1);
    if (name == "fonttbl") { s.destination = Destination::fontTable; return; }
    if (name == "colortbl") { s.destination = Destination::colourTable; colourEntry_ = {}; return; }
    // Must come before the formatting words, since \f defines a font inside the table and selects
    // one elsewhere.
    if (s.destination == Destination::fontTable) return fontTableWord(name, parameter);
    if (s.destination == Destination::colourTable) return colourTableWord(name, p);
    if (name == "ansicpg") { if (p > 0) documentCodePage_ = static_cast<int>(p); setAllCodePages(); return; }
    if (name == "ansi") { documentCodePage_ = kDefaultCodePage; setAllCodePages(); return; }
    if (name == "mac") { documentCodePage_ = kMacRomanCodePage; setAllCodePages(); return; }
    if (name == "pc") { documentCodePage_ = 437; setAllCodePages(); return; }
    if (name == "pca") { documentCodePage_ = 850; setAllCodePages(); return; }
    if (name == "uc") { s.fallbackLength = std::max(0LL, std::min(p, 8LL)); return; }
    if (name == "u") return unicodeCharacter(parameter);
    // Character formatting.
    if (name == "plain") {
      // Back to the document's default font (an empty family stands for it).
      s.style = VtTextStyle{};
      s.codePage = documentCodePage_;
      s.hidden = false;
      return;
    }
    if (name == "f") return selectFont(s, p);
    if (name == "fs") {
      if (p > 0 && p <= kMaxHalfPoints) s.style.fontSize = static_cast<double>(p) / kHalfPoints;
      return;
    }
    if (name == "b") { s.style.bold = p != 0; return; }
    if (name == "i") { s.style.italic = p != 0; return; }
    if (name == "ul" || name == "uld" || name == "uldb" || name == "ulw" || name == "ulth" || name == "uldash" ||
        name == "ulwave") {
      s.style.underline = p != 0;
      return;
    }
    if (name == "ulnone") { s.style.underline = false; return; }
    if (name == "cf") {
      // Index 0, or one beyond the table, means the default colour. The table
      // ";\red255\green0\blue0;" fills index 0 with none and index 1 with 0xFF0000, so \cf1 is
      // red.
      s.style.color = (p > 0 && static_cast<std::size_t>(p) < colours_.size()) ? colours_[static_cast<std::size_t>(p)]
                                                                               : std::nullopt;
      return;
    }
    if (name == "v") { s.hidden = p != 0; return; }
    // Paragraphs.
    if (name == "pard") { s.alignment = VtTextAlignment::left; return; }
    if (name == "ql") { s.alignment = VtTextAlignment::left; return; }
    if (name == "qr") { s.alignment = VtTextAlignment::right; return; }
    if (name == "qc") { s.alignment = VtTextAlignment::center; return; }
    if (name == "qj" || name == "qd") { s.alignment = VtTextAlignment::justified; return; }
    if (name == "par" || name == "sect" || name == "page" || name == "row") return paragraphBreak();
    // Characters.
    if (name == "line") return textString(kVtLineSeparator);
    // Tables are flattened: "a\cell b\cell\row" becomes the paragraph "a", tab, "b", tab.
    if (name == "tab" || name == "cell") return textCharacter(U'\t');
    if (name == "emdash") return textCharacter(0x2014);
    if (name == "endash") return textCharacter(0x2013);
    if (name == "bullet") return textCharacter(0x2022);
    if (name == "lquote") return textCharacter(0x2018);
    if (name == "rquote") return textCharacter(0x2019);
    if (name == "ldblquote") return textCharacter(0x201C);
    if (name == "rdblquote") return textCharacter(0x201D);
    if (name == "emspace") return textCharacter(0x2003);
    if (name == "enspace") return textCharacter(0x2002);
    if (name == "qmspace") return textCharacter(0x2005);
    // Any other word changes nothing here.
  }

  // Every open group holds its own copy of the code page, so changing only the innermost would
  // bring the old page back when that group closes.
  void setAllCodePages() {
    for (GroupState& g : stack_) g.codePage = documentCodePage_;
  }

  // A font not in the table selects the view's default family, and one without a charset of its
  // own uses the document's code page.
  void selectFont(GroupState& s, long long number) {
    const auto found = fonts_.find(number);
    s.style.fontFamily = found != fonts_.end() ? found->second.name : std::string();
    s.codePage = found != fonts_.end() && found->second.codePage ? *found->second.codePage : documentCodePage_;
  }

  struct Font {
    std::string name;
    std::optional<int> codePage;
  };

  void fontTableWord(std::string_view name, std::optional<long long> parameter) {
    if (name == "f") {
      // Finishes a preceding font that had no ';' before the fields are used again.
      commitFont();
      fontNumber_ = parameter.value_or(0);
      fontName_.clear();
      fontCodePage_.reset();
      defining_ = true;
    } else if (name == "fcharset") {
      fontCodePage_ = codePageOfCharset(parameter.value_or(0));
    }
  }

  void commitFont() {
    if (!defining_) return;
    // The name is kept as raw bytes until now, because \fcharset, which decides how to decode it,
    // comes after \f.
    std::string nameText;
    flushFontBytes(nameText);
    // Names end at their ';'; trailing blanks are not part of them.
    while (!nameText.empty() && (nameText.back() == ' ' || nameText.back() == ';')) nameText.pop_back();
    const std::size_t lead = nameText.find_first_not_of(' ');
    // A number defined twice keeps the later font.
    fonts_[fontNumber_] = Font{lead == std::string::npos ? std::string() : nameText.substr(lead), fontCodePage_};
    defining_ = false;
  }

  void flushFontBytes(std::string& out) {
    decoder_.decode(fontName_, fontCodePage_.value_or(documentCodePage_), out);
    fontName_.clear();
  }

  void colourTableWord(std::string_view name, long long p) {
    // Clamping keeps a component within its eight bits; 300 would otherwise spill into its
    // neighbour when shifted.
    const auto component = static_cast<std::uint32_t>(std::clamp(p, 0LL, static_cast<long long>(kMaxColourComponent)));
    if (name == "red") colourEntry_.red = component, colourEntry_.any = true;
    else if (name == "green") colourEntry_.green = component, colourEntry_.any = true;
    else if (name == "blue") colourEntry_.blue = component, colourEntry_.any = true;
  }

  void unicodeCharacter(std::optional<long long> parameter) {
    char32_t c = kReplacement;
    if (parameter && *parameter >= -32768 && *parameter <= 65535) {
      // RTF writes the upper half of the 16-bit range as negative numbers: -3913 + 65536 = 61623,
      // which is U+F0B7.
      c = static_cast<char32_t>(*parameter < 0 ? *parameter + 65536 : *parameter);
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
      dropLoneSurrogate();
      if (state().destination == Destination::text) highSurrogate_ = c;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      const std::optional<char32_t> high = highSurrogate_;
      // Cleared before the output, because textString would otherwise report the half just used as
      // a lone one.
      highSurrogate_.reset();
      textCharacter(high ? 0x10000 + ((*high - 0xD800) << 10) + (c - 0xDC00) : kReplacement);
    } else {
      textCharacter(c);
    }
    fallbackLeft_ = state().fallbackLength;
  }

  void skipBinary(long long length) {
    // Compared with what is left of the input before pos_ moves, so that pos_ never passes the
    // end.
    if (length < 0 || static_cast<unsigned long long>(length) > in_.size() - pos_) {
      error_ = "RTF binary data (\\bin) runs past the end of the file";
      return;
    }
    pos_ += static_cast<std::size_t>(length);
  }

  // ---- text ----

  void textByte(unsigned char b) {
    // Tested before dropLoneSurrogate, so the fallback between the two halves of a pair does not
    // break them apart.
    if (fallbackLeft_ > 0) {
      --fallbackLeft_;
      return;
    }
    GroupState& s = state();
    if (s.destination == Destination::text) dropLoneSurrogate();
    switch (s.destination) {
      case Destination::skip: return;
      case Destination::fontTable:
        if (b == ';') commitFont();
        else if (defining_ && b >= 0x20) fontName_ += static_cast<char>(b);
        return;
      case Destination::colourTable:
        // An entry closes at its ';'. One without any component is stored as none, which keeps the
        // numbering right for \cf.
        if (b == ';') {
          colours_.push_back(colourEntry_.any ? std::optional<std::uint32_t>((colourEntry_.red << 16) |
                                                                              (colourEntry_.green << 8) | colourEntry_.blue)
                                              : std::nullopt);
          colourEntry_ = {};
        }
        return;
      case Destination::text: break;
    }
    if (s.hidden) return;
    // Consecutive bytes are decoded together so that multi-byte characters stay whole; a change of
    // code page has to end the stretch.
    if (!bytes_.empty() && bytesCodePage_ != s.codePage) flushBytes();
    bytesCodePage_ = s.codePage;
    // Overwrites the style for all bytes gathered so far, which holds only because controlWord and
    // closeGroup flush before a style can change.
    bytesStyle_ = s.style;
    bytes_ += static_cast<char>(b);
  }

  void textCharacter(char32_t c) {
    if (c < 0x20 && c != U'\t') return;
    std::string utf8;
    appendUtf8(utf8, c);
    textString(utf8);
  }

  void textString(std::string_view utf8) {
    // Earlier bytes have to go out first, or this text would overtake them.
    flushBytes();
    GroupState& s = state();
    if (s.destination != Destination::text) return;
    dropLoneSurrogate();
    if (!s.hidden) appendText(utf8, s.style);
  }

  // A first half of a character not followed by its second half.
  void dropLoneSurrogate() {
    if (!highSurrogate_) return;
    highSurrogate_.reset();
    flushBytes();
    std::string utf8;
    appendUtf8(utf8, kReplacement);
    if (!state().hidden) appendText(utf8, state().style);
  }

  void flushBytes() {
    if (bytes_.empty()) return;
    std::string utf8;
    // Uses the page noted when the bytes were gathered, as the group's page may have changed
    // since.
    decoder_.decode(bytes_, bytesCodePage_, utf8);
    bytes_.clear();
    // Control characters other than the tab are no text of the page.
    std::erase_if(utf8, [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; });
    appendText(utf8, bytesStyle_);
  }

  void appendText(std::string_view utf8, const VtTextStyle& style) {
    if (utf8.empty()) return;
    // Pieces of one style are gathered, and a different style sends the earlier ones to the
    // paragraph.
    if (!pending_.empty() && !(pendingStyle_ == style)) flushText();
    if (pending_.empty()) pendingStyle_ = style;
    pending_ += utf8;
  }

  void flushText() {
    paragraph_.append(pending_, pendingStyle_);
    pending_.clear();
  }

  void paragraphBreak() {
    flushBytes();
    // A break inside a table or a skipped group makes no paragraph.
    if (state().destination != Destination::text) return;
    endParagraph();
  }

  void endParagraph() {
    flushText();
    // The alignment in force at the end of a paragraph counts, not the one at its start. After the
    // last brace the stack is empty and closeGroup's copy serves.
    paragraph_.alignment = stack_.empty() ? lastAlignment_ : state().alignment;
    paragraphs_.paragraphs.push_back(std::move(paragraph_));
    // A moved-from paragraph has no reliable content, so it is reset before the next one starts.
    paragraph_ = {};
  }

  VtTextAlignment lastAlignment_ = VtTextAlignment::left;
  // A view of the caller's bytes, which must stay alive while run() works.
  std::string_view in_;
  std::size_t pos_ = 0;
  std::string error_;
  std::vector<GroupState> stack_;
  bool ignorable_ = false;
  long long fallbackLeft_ = 0;
  std::optional<char32_t> highSurrogate_;

  int documentCodePage_ = kDefaultCodePage;
  std::map<long long, Font> fonts_;
  // True between a font's \f and its ';', so that stray bytes in the table are not taken for a
  // name.
  bool defining_ = false;
  long long fontNumber_ = 0;
  std::string fontName_;
  std::optional<int> fontCodePage_;
  struct ColourEntry {
    std::uint32_t red = 0, green = 0, blue = 0;
    bool any = false;
  } colourEntry_;
  // The position in this list is the number \cf refers to.
  std::vector<std::optional<std::uint32_t>> colours_;

  CodePageDecoder decoder_;
  std::string bytes_;
  int bytesCodePage_ = kDefaultCodePage;
  VtTextStyle bytesStyle_;
  std::string pending_;
  VtTextStyle pendingStyle_;
  VtTextParagraph paragraph_;
  VtRichText paragraphs_;
};

}  // namespace

// Each call gets a fresh Reader, as run() leaves its tables and position used up; the result owns
// its text and does not refer to the input.
VtRtfReadResult VtRtfReader::read(std::string_view rtf) { return Reader(rtf).run(); }
