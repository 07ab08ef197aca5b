/*
 * Checks how phrases, linked lists of coded characters tagged with a character set, are
 * re-encoded, turned into strings and split. The encoding tests build a phrase, run EM_Encode1 on
 * it in place and read back both the codes and the phrase's CharSet, since a code means nothing
 * without its set. Target 255 stands for UTF-8 packed into one integer, 256 for UTF-16 and 0 for
 * no change. The later tests cover text encoding hints, full-width forms, the bytes and sizes of a
 * character run, and EM_SplitBeforeIndexFont1, which cuts a phrase in two by linking new phrases
 * behind it. Lists are therefore held by an owner that frees the whole chain.
 */
#include "libs/qxexport/Codepages.h"
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qxexport;
using namespace qxexport::test;

namespace {

// Frees every phrase reachable through Next, not just the first, because a split leaves further
// phrases behind the one the test made. Next is read before the delete, as the phrase is gone
// afterwards.
struct PhraseDeleter {
  void operator()(EM_Phrase* p) const {
    while (p) {
      EM_Phrase* next = p->Next;
      EM_DeletePhrase(p);
      p = next;
    }
  }
};
using PhraseList = std::unique_ptr<EM_Phrase, PhraseDeleter>;

// True when the packed code's bytes are exactly one valid UTF-8 sequence.
bool validPackedUtf8(uint32_t code) {
  // 0 must be let through by itself: it is what the encoder writes for a code it cannot express,
  // and also what unicodeFromPackedUtf8 returns for a bad sequence.
  return code == 0 || unicodeFromPackedUtf8(code) != 0;
}

}  // namespace

TEST(Utf8Packing, PackedForms) {
  struct Case {
    uint32_t ucs, packed;
  };
  // The lead byte sits highest in the packed value: 0xE9 has the UTF-8 bytes C3 A9 and so packs to
  // 0xC3A9, while 0x41 stays a single byte.
  for (Case c : {Case{0x41, 0x41}, {0xE9, 0xC3A9}, {0x7FF, 0xDFBF}, {0x3042, 0xE38182},
                 {0xFFFD, 0xEFBFBD}, {0x1F600, 0xF09F9880}, {0x10FFFF, 0xF48FBFBF},
                 {0x200000, 0x2020},
                 // Not characters: surrogates and values past U+10FFFF have no
                 // UTF-8 form and become two blanks.
                 {0xD800, 0x2020}, {0xDFFF, 0x2020}, {0x110000, 0x2020}, {0x1FFFFF, 0x2020}}) {
    EXPECT_EQ(EM_UCS_UTF8(c.ucs), c.packed) << std::hex << c.ucs;
  }
}

TEST(Utf8Packing, EveryBmpValueGivesValidUtf8) {
  for (uint32_t u = 0; u < 0x10000; ++u) {
    const uint32_t packed = EM_UCS_UTF8(u);
    // Values without a UTF-8 form come out as two blanks, 0x2020, and cannot be decoded back.
    // U+2020 itself gets no such pass, since its real form is the three bytes E2 80 A0.
    if (packed == 0x2020 && u != 0x2020) continue;
    ASSERT_EQ(unicodeFromPackedUtf8(packed), u) << std::hex << u;
  }
}

TEST(EncodePhrase, WesternTextIsReadAsWindows1252) {
  // In Windows-1252 the byte 0x80 is U+20AC, packed as E2 82 AC, and 0x9F is U+0178, packed as C5
  // B8. Read as Latin-1, both would be control codes.
  PhraseList utf8(makePhrase({'A', 0xE9, 0x80, 0x9F}, 0));
  EM_Encode1(utf8.get(), 255);
  EXPECT_EQ(codes(utf8.get()), (std::vector<uint32_t>{'A', 0xC3A9, 0xE282AC, 0xC5B8}));
  EXPECT_EQ(utf8->CharSet, 255);

  PhraseList utf16(makePhrase({'A', 0xE9, 0x80}, 0));
  EM_Encode1(utf16.get(), 256);
  EXPECT_EQ(codes(utf16.get()), (std::vector<uint32_t>{'A', 0xE9, 0x20AC}));
  // The phrase is tagged with the Unicode-valued set of its script, here 1252, and not with the
  // requested 256.
  EXPECT_EQ(utf16->CharSet, 1252);
  EXPECT_EQ(utf16->FirstChar->CharSet, 0);  // characters keep theirs
}

TEST(EncodePhrase, NativeCodesToUnicodeTargets) {
  struct Case {
    int32_t charSet;
    uint32_t code;
    uint32_t utf16;
    int32_t utf16Set;
  };
  // Each row goes through both targets. For set 128, 0x82A0 becomes 0x3042 with the phrase tagged
  // 932, and in the second pass 0xE38182 with the tag 255. Sets 238 and 253 give the same letter
  // but different tags, 256 and 1250.
  for (Case c : {Case{128, 0x82A0, 0x3042, 932}, Case{129, 0xB0A1, 0xAC00, 949},
                 Case{134, 0xB0A1, 0x554A, 936}, Case{136, 0xA4A4, 0x4E2D, 950},
                 Case{161, 0xE1, 0x3B1, 1253}, Case{162, 0xFD, 0x131, 1254},
                 Case{238, 0xB9, 0x105, 256}, Case{245, 0xE9, 0xE9, 1252},
                 Case{253, 0xB9, 0x105, 1250}}) {
    PhraseList w(makePhrase({'x', c.code}, c.charSet));
    EM_Encode1(w.get(), 256);
    EXPECT_EQ(codes(w.get()), (std::vector<uint32_t>{'x', c.utf16})) << c.charSet;
    EXPECT_EQ(w->CharSet, c.utf16Set);

    PhraseList u(makePhrase({c.code}, c.charSet));
    EM_Encode1(u.get(), 255);
    EXPECT_EQ(codes(u.get()), std::vector<uint32_t>{EM_UCS_UTF8(c.utf16)}) << c.charSet;
    EXPECT_EQ(u->CharSet, 255);
  }
}

TEST(EncodePhrase, UnicodePhrasesToUtf8) {
  // The lone surrogate 0xD800 becomes 0 in a phrase, unlike EM_UCS_UTF8, which answers two blanks
  // for it.
  PhraseList p(makePhrase({0x3042, 0x41, 0x1F600, 0xD800}, 932));
  EM_Encode1(p.get(), 255);
  EXPECT_EQ(codes(p.get()), (std::vector<uint32_t>{0xE38182, 0x41, 0xF09F9880, 0}));
  EXPECT_EQ(p->CharSet, 255);

  // Already Unicode: UTF-16 output leaves it.
  PhraseList same(makePhrase({0x3042}, 950));
  EM_Encode1(same.get(), 256);
  EXPECT_EQ(codes(same.get()), std::vector<uint32_t>{0x3042});
  EXPECT_EQ(same->CharSet, 950);

  // Packed UTF-8 to UTF-16 is decoded; a broken sequence becomes 0.
  PhraseList packed(makePhrase({0xE38182, 0xC0AF, 0x41}, 255));
  // 0xC0AF is an overlong form of "/", which UTF-8 forbids, so it must not decode to 0x2F. The
  // characters around it still convert.
  EM_Encode1(packed.get(), 256);
  EXPECT_EQ(codes(packed.get()), (std::vector<uint32_t>{0x3042, 0, 0x41}));
  EXPECT_EQ(packed->CharSet, 256);
}

TEST(EncodePhrase, TargetZeroAndEmptyPhrasesAreLeftAlone) {
  PhraseList native(makePhrase({0x82A0}, 128));
  PhraseList unicode(makePhrase({0x3042}, 932));
  EM_Encode1(native.get(), 0);
  EM_Encode1(unicode.get(), 0);
  EXPECT_EQ(codes(native.get()), std::vector<uint32_t>{0x82A0});
  EXPECT_EQ(native->CharSet, 128);
  EXPECT_EQ(codes(unicode.get()), std::vector<uint32_t>{0x3042});
  EXPECT_EQ(unicode->CharSet, 932);

  // With no characters there is nothing to convert, so the set stays 128 although UTF-8 was asked
  // for. A null phrase also returns 0.
  PhraseList empty(EM_NewPhrase());
  empty->CharSet = 128;
  EXPECT_EQ(EM_Encode1(empty.get(), 255), 0);
  EXPECT_EQ(empty->CharSet, 128);
  EXPECT_EQ(EM_Encode1(nullptr, 255), 0);
}

// Whatever the codes, UTF-8 output holds only valid sequences or 0.
TEST(EncodePhrase, Utf8OutputIsAlwaysValid) {
  for (int32_t cs : {0, 128, 129, 134, 136, 161, 162, 238, 255, 932, 77}) {
    EM_Phrase* p = EM_NewPhrase();
    p->CharSet = cs;
    // The list takes ownership before the assertions below, which leave the test at the first
    // failure and would otherwise leak the phrase.
    PhraseList list(p);
    std::vector<uint32_t> input;
    // Set 255 gets every 16-bit value because the codes there are already packed bytes to be
    // validated. The other sets are sampled at every third code.
    for (uint32_t code = 0; code < 0x10000; code += (cs == 255 ? 1 : 3)) input.push_back(code);
    for (uint32_t code : {0xE38182u, 0xF09F9880u, 0xEDA080u, 0xF4908080u, 0xFFFFFFFFu}) input.push_back(code);
    EM_Char** slot = &p->FirstChar;  // linked directly: appending one by one is quadratic
    for (uint32_t code : input) {
      *slot = EM_NewChar();
      (*slot)->Data = code;
      (*slot)->CharSet = cs;
      // The slot now points at the new character's own Next, so the following round links behind
      // it without walking the list.
      slot = &(*slot)->Next;
    }
    EM_Encode1(p, 255);
    for (uint32_t code : codes(p)) ASSERT_TRUE(validPackedUtf8(code)) << cs << " " << std::hex << code;
  }
}

TEST(EncodePhrase, EncodeVisitsTextBlocksAndCells) {
  EM_Layout* page = nullptr;
  DocPtr doc = docWithPhrase(makePhrase({0xE9}, 0), &page);
  EM_BlockItem* table = EM_NewBlock(EM_BLOCK_TABLE);
  EM_Cell* cell = EM_NewCell();
  EM_AddPhraseToCell(cell, makePhrase({0x82A0}, 128));
  EM_AddCellToTable(table, cell);
  EM_AddBlockToPage(page, table);
  // One call on the page must reach both the text block's phrase and the phrase inside the table
  // cell, each converted from its own set.
  EXPECT_EQ(EM_Encode(page, 256), 0);
  EXPECT_EQ(codes(page->FirstBlock->Text.FirstPhrase), std::vector<uint32_t>{0xE9});
  EXPECT_EQ(codes(cell->FirstPhrase), std::vector<uint32_t>{0x3042});
  EXPECT_EQ(EM_Encode(nullptr, 256), 0);
}

TEST(Decode, ACodeTheConverterTakesWholeButRefusesEndsTheText) {
  // The Korean converter takes all of 0xA2 0xE8 and then calls it invalid.
  const std::u32string text = qxexport::decode(qxexport::codeBytes(0xA2E8), 129);
  // Two input bytes may give at most two characters, and the last has to be the replacement
  // character.
  EXPECT_LE(text.size(), 2u);
  EXPECT_EQ(text.back(), U'\uFFFD');
}

TEST(CodeHints, CharacterSetsToTextEncodings) {
  struct Case {
    int32_t charSet, encoding;
  };
  for (Case c : {Case{0, 1280}, {128, 1056}, {129, 1058}, {134, 1057}, {136, 1059}, {161, 1283},
                 {162, 1044}, {238, 1281}, {242, 1280}, {251, 1280}, {252, 1281}, {254, 1281},
                 {255, 259}, {256, -1}, {932, 1056}, {950, 1059}, {1251, 1282}, {1254, 1044},
                 {1255, -2}, {77, -2}}) {
    // A start value that no row expects, so a call that leaves the output unwritten fails. Sets
    // without a known encoding, such as 77, must still write -2.
    int32_t enc = 12345;
    EM_SwitchCodeHint(c.charSet, &enc);
    EXPECT_EQ(enc, c.encoding) << c.charSet;
  }
  // A null output pointer has to be tolerated; getting past this call is the whole check.
  EM_SwitchCodeHint(0, nullptr);
  EXPECT_EQ(EM_IndexCodepage(), -15536);
  EXPECT_EQ(EM_ToUCS(), 0);
  EXPECT_EQ(EM_UCSTo(), 0);
}

TEST(HalfWidth, LettersAndDigitsWiden) {
  struct Case {
    uint32_t code;
    int32_t charSet;
    uint32_t full;
  };
  // For Unicode sets the shift is 0xFEE0: "z" is 0x7A and gives 0xFF5A. In sets 129 and 134 the
  // lead byte is 0xA3 and the second is the ASCII code plus 0x80, so "Z" gives 0xA3DA. Codes other
  // than letters and digits, and letters in set 0, come back unchanged.
  for (Case c : {Case{'A', 128, 0x8260}, {'a', 128, 0x8281}, {'0', 128, 0x824F}, {'#', 128, '#'},
                 {'a', 136, 0xA2E9}, {'A', 136, 0xA2CF}, {'5', 136, 0xA2B4}, {'Z', 129, 0xA3DA},
                 {'1', 134, 0xA3B1}, {'5', 932, 0x35 + 0xFEE0}, {'z', 256, 0xFF5A},
                 {'A', 255, 0xEFBCA1}, {'A', 0, 'A'}, {0xE9, 128, 0xE9}, {0x3042, 932, 0x3042}}) {
    EXPECT_EQ(EM_HalfWidthChar2Full(c.code, c.charSet), c.full) << c.code << " in " << c.charSet;
  }
  // The widened Shift-JIS and Big5 codes are the full-width letters.
  EXPECT_EQ(unicodeFromNative(EM_HalfWidthChar2Full('a', 128), 128), 0xFF41u);
  EXPECT_EQ(unicodeFromNative(EM_HalfWidthChar2Full('A', 136), 136), 0xFF21u);
}

TEST(CharacterRuns, ByteStringOfARun) {
  PhraseList p(EM_NewPhrase());
  addChar(p.get(), 0x41, 0, 5, 0, 10, 20);
  addChar(p.get(), 10, 0, 15, 0, 10, 22);
  addChar(p.get(), 0x82A0, 128, 25, 0, 20, 24);
  // The spare bytes are needed because the limit is tested before a character is taken: the last
  // one may run past it, and a zero byte follows.
  char buf[64 + 4];
  int32_t w = -1, h = -1;
  EXPECT_EQ(EM_CharListToString(p->FirstChar, buf, 64, &w, &h), 5);
  EXPECT_EQ(std::string(buf, 5), std::string("\x41\x20\x82\xA0\0", 5));
  // The last character starts at 25 and is 20 wide, giving 45. The height is that of the tallest
  // character, 24.
  EXPECT_EQ(w, 45);  // right edge of the last; start 0 as the first wrote a byte
  EXPECT_EQ(h, 24);

  // Leading empty positions move the start.
  PhraseList q(EM_NewPhrase());
  // The empty character at 100 sets the start, and "b" ends at 110 + 10 = 120, so the width is 20.
  addChar(q.get(), 0, 0, 100, 0, 10, 20);
  addChar(q.get(), 'b', 0, 110, 0, 10, 20);
  EXPECT_EQ(EM_CharListToString(q->FirstChar, buf, 64, &w, &h), 2);
  EXPECT_EQ(w, 20);

  // The limit stops taking characters; the one that started below it is whole.
  EXPECT_EQ(EM_CharListToString(p->FirstChar, buf, 3, &w, &h), 5);
  // With limit 2 the run is full after 0x41 and the blank, and the zero makes 3. With limit 3
  // those two bytes are still below it, so both bytes of 0x82A0 go in and the result is 5.
  EXPECT_EQ(EM_CharListToString(p->FirstChar, buf, 2, &w, &h), 3);
  EXPECT_EQ(std::string(buf, 3), std::string("\x41\x20\0", 3));

  // Nothing written: one zero byte.
  PhraseList z(makePhrase({0, 0}, 0));
  EXPECT_EQ(EM_CharListToString(z->FirstChar, buf, 64, &w, &h), 1);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(w, 0);
  // A null run writes nothing at all, not even the closing zero, hence 0 and not 1.
  EXPECT_EQ(EM_CharListToString(nullptr, buf, 64, &w, &h), 0);
}

TEST(CharacterRuns, Utf16StringOfARun) {
  PhraseList p(makePhrase({0x41, 10, 0x3042, 0x1F600}, 932));
  uint16_t buf[16 + 1];
  int32_t w = 0, h = 0;
  EXPECT_EQ(EM_CharListToStringW(p->FirstChar, buf, 16, &w, &h), 6);
  EXPECT_EQ(std::vector<uint16_t>(buf, buf + 6),
            (std::vector<uint16_t>{0x41, 0x20, 0x3042, 0xD83D, 0xDE00, 0}));
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 20);
  // A pair that does not fit the limit is not split.
  EXPECT_EQ(EM_CharListToStringW(p->FirstChar, buf, 4, &w, &h), 4);
  // Three units are in and the pair would make five, over the limit of 4. The zero takes index 3
  // and is counted in the result.
  EXPECT_EQ(buf[3], 0);
}

TEST(ScriptSplit, JapaneseLatinThenKanaSplitsAtTheKana) {
  PhraseList p(makePhrase({'A', 'B', 'C', 0x82A0, 0x82A2}, 128, 100, 50));
  p->Width = 50;
  p->IndentR = 7;
  EXPECT_EQ(EM_SplitBeforeIndexFont1(p.get(), 0, 0), 0);
  auto list = phrases(p.get());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(codes(list[0]), (std::vector<uint32_t>{'A', 'B', 'C'}));
  EXPECT_EQ(codes(list[1]), (std::vector<uint32_t>{0x82A0, 0x82A2}));
  EXPECT_EQ(list[0]->CharSet, 0);
  EXPECT_EQ(list[1]->CharSet, 128);
  // The box is cut at the first kana; the line ends with the new phrase.
  EXPECT_EQ(list[0]->LocalX, 100u);
  // Three characters of 10 each: the cut falls at 100 + 30 = 130, leaving 20 of the original 50
  // for the second phrase.
  EXPECT_EQ(list[0]->Width, 30u);
  EXPECT_EQ(list[1]->LocalX, 130u);
  EXPECT_EQ(list[1]->Width, 20u);
  EXPECT_EQ(list[1]->LocalY, 50u);
  // -1 marks an edge that is no longer the end of the line. The original right indent of 7 moves
  // to the last phrase.
  EXPECT_EQ(list[0]->IndentR, -1);
  EXPECT_EQ(list[1]->IndentR, 7);
  EXPECT_EQ(list[1]->IndentL, -1);
}

TEST(ScriptSplit, VerticalTextSplitsAlongTheColumn) {
  PhraseList p(EM_NewPhrase());
  p->CharSet = 134;
  p->LocalY = 0;
  p->Height = 40;
  addChar(p.get(), 0xB0A1, 134, 0, 0);
  addChar(p.get(), '1', 134, 0, 20);
  // With the vertical flag set, the cut uses the second character's y of 20, so the height of 40
  // is shared as 20 and 20 and LocalY moves instead of LocalX.
  EXPECT_EQ(EM_SplitBeforeIndexFont1(p.get(), 1, 1), 0);
  auto list = phrases(p.get());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->Height, 20u);
  EXPECT_EQ(list[1]->LocalY, 20u);
  EXPECT_EQ(list[1]->Height, 20u);
}

TEST(ScriptSplit, FormattedOutputSplitsOnEmphasisBits) {
  PhraseList p(makePhrase({'a', 'b', 'c'}, 0));
  p->FirstChar->Next->FontStyle = 0x10;
  p->FirstChar->Next->Next->FontStyle = 0x10 | 1;  // bold alone does not split
  EXPECT_EQ(EM_SplitBeforeIndexFont1(p.get(), 0, 1), 0);
  auto list = phrases(p.get());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(codes(list[1]), (std::vector<uint32_t>{'b', 'c'}));
  EXPECT_EQ(list[1]->FontStyle, 0x10u);

  // Plain text (mode 0) keeps them together.
  PhraseList q(makePhrase({'a', 'b'}, 0));
  q->FirstChar->Next->FontStyle = 0x40;
  EM_SplitBeforeIndexFont1(q.get(), 0, 0);
  EXPECT_EQ(phrases(q.get()).size(), 1u);
}

TEST(ScriptSplit, CentralEuropeanLettersInUnicodeTextStartTheirOwnPhrase) {
  // 0x151 and 0x171 are missing from Windows-1252 but present in Windows-1250. The two neighbours
  // share one phrase tagged 1250, and "b" starts a third.
  PhraseList p(makePhrase({'a', 0x151, 0x171, 'b'}, 1252));
  EM_SplitBeforeIndexFont1(p.get(), 0, 0);
  auto list = phrases(p.get());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(codes(list[1]), (std::vector<uint32_t>{0x151, 0x171}));
  EXPECT_EQ(list[1]->CharSet, 1250);
  EXPECT_EQ(codes(list[2]), std::vector<uint32_t>{'b'});
}

TEST(ScriptSplit, GreekTurkishAndCyrillicListsAreNotSplit) {
  for (int32_t cs : {161, 162, 1250, 1251, 1253, 1254}) {
    PhraseList p(makePhrase({'a', 0x3B1, 'b'}, cs));
    // The style change would split a Western phrase in this mode, so one remaining phrase shows
    // that these sets skip the emphasis test as well as the script test.
    p->FirstChar->Next->FontStyle = 0x10;
    EXPECT_EQ(EM_SplitBeforeIndexFont1(p.get(), 0, 1), 0);
    EXPECT_EQ(phrases(p.get()).size(), 1u) << cs;
  }
}

TEST(ScriptSplit, PhraseAndCharactersShareFontAndSize) {
  // Missing values are filled in both directions: p hands its name and size down to its character,
  // while q takes them up from its character. An empty name and a size of 0 count as missing.
  PhraseList p(makePhrase({'a', 'b'}, 0));
  setName(p->FontName, "Face");
  p->FirstChar->FontSize = 0;
  p->FontSize = 30;
  PhraseList q(makePhrase({'c'}, 0));
  q->FontName[0] = 0;
  setName(q->FirstChar->FontName, "Other");
  q->FontSize = 0;
  q->FirstChar->FontSize = 18;
  EM_SplitBeforeIndexFont1(p.get(), 0, 0);
  EM_SplitBeforeIndexFont1(q.get(), 0, 0);
  EXPECT_STREQ(p->FirstChar->FontName, "Face");
  EXPECT_EQ(p->FirstChar->FontSize, 30u);
  EXPECT_STREQ(q->FontName, "Other");
  EXPECT_EQ(q->FontSize, 18u);
}
