// The document's font and colour tables: every font and colour a page uses,
// numbered by position, with the numbers written into the records.
#include "libs/qxexport/FontTable.h"

#include "libs/qxexport/Fonts.h"
#include "libs/qxexport/Lists.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace qxexport {

namespace {

// Length-prefixed names, ten to a group; a length of 0 ends a group.
struct FontSlot {
  // Byte 0 is the length and the name follows from byte 1 without a terminator, so a reader must
  // take exactly that many bytes. "Arial" is stored as 5, 'A', 'r', 'i', 'a', 'l'.
  unsigned char text[64];
};

// Runs at compile time to fill the table below. It copies at most 63 bytes, which with the length
// byte exactly fills the 64 of a slot. The value-initialised slot leaves the bytes after the name
// at zero.
constexpr FontSlot slot(const char* s) {
  FontSlot f{};
  unsigned char n = 0;
  while (s[n] != 0 && n < 63) {
    f.text[n + 1] = static_cast<unsigned char>(s[n]);
    ++n;
  }
  f.text[0] = n;
  return f;
}

constexpr int kGroupCount = 5;
constexpr int kGroupSize = 10;

// The traditional names first; the families a Linux system installs follow.
// The Japanese names are stored in Shift-JIS.
constexpr FontSlot kDefaultFontList[kGroupCount][kGroupSize] = {
    {slot("Chicago"), slot("Arial"), slot("Times New Roman"), slot("Helvetica"),
     slot("DejaVu Sans"), slot("Liberation Sans"), slot("Noto Sans")},
    {slot("Beijing"), slot("Fang Song"), slot("Hei"), slot("Kai"), slot("Song"),
     slot("Noto Sans CJK SC"), slot("WenQuanYi Zen Hei"), slot("AR PL UMing CN")},
    {slot("Apple LiGothic Medium"), slot("Apple LiSung Light"), slot("BiauKai"), slot("Taipei"),
     slot("Noto Sans CJK TC"), slot("AR PL UMing TW"), slot("WenQuanYi Zen Hei")},
    {slot("Osaka"), slot("Osaka\x81\x7C\x93\x99\x95\x9D"), slot("\x95\xBD\x90\xAC\x96\xBE\x92\xA9"),
     slot("\x95\xBD\x90\xAC\x8A\x70\x83\x53\x83\x56\x83\x62\x83\x4E"), slot("Noto Sans CJK JP"),
     slot("IPAGothic"), slot("IPAPGothic")},
    {slot("Seoul"), slot("AppleGothic"), slot("AppleMyungjo"), slot("Noto Sans CJK KR"),
     slot("NanumGothic"), slot("UnDotum")},
};

// Gives the row of kDefaultFontList for a character set. A set such as 238 or 161 has no row and
// gives -1, which sends chooseName straight to the search by script.
int groupOf(int32_t charSet) {
  switch (charSet) {
    case 0: return 0;
    case 134: return 1;
    case 136: return 2;
    case 128: return 3;
    case 129: return 4;
    default: return -1;
  }
}

struct EncodingPair {
  uint16_t charSet;
  uint16_t encoding;
};

// Character set to the script of the system's text encodings, sorted.
constexpr EncodingPair kCharset2Encoding[] = {
    {128, 1}, {129, 3}, {134, 25}, {136, 2}, {161, 6}, {162, 35},
    {163, 30}, {177, 5}, {178, 4}, {222, 21}, {238, 29}, {0, 0},
};

// The ascending order of the table allows the early stop: for set 130 the scan passes 128 and 129
// and ends at 134. The {0, 0} pair must stay last as the end mark. Set 0 and sets not listed give
// 0, which languageOfScript turns into "en".
int32_t encodingOf(int32_t charSet) {
  for (const auto& pair : kCharset2Encoding) {
    if (pair.charSet == 0 && pair.encoding == 0) break;
    if (pair.charSet > charSet) break;
    if (pair.charSet == charSet) return pair.encoding;
  }
  return 0;
}

// `dst` needs room for 64 bytes: up to 63 of the name and the terminator. A longer name is cut by
// bytes, which can split a multi-byte character.
void copyName(char* dst, const char* src) {
  const size_t n = strnlen(src, 63);
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

// A name for a font entry that names none: the first known name of the
// set's group, else the first family of the set's script, else the system's.
std::string chooseName(int32_t charSet) {
  const std::string& system = fonts::systemFontName();
  const int group = groupOf(charSet);
  if (group >= 0) {
    // Slots that a row leaves out are zero-initialised, so a length of 0 marks the end of the
    // names in use.
    for (const FontSlot& s : kDefaultFontList[group]) {
      const size_t len = s.text[0];
      if (len == 0) break;
      const std::string stored(reinterpret_cast<const char*>(s.text + 1), len);
      // The stored bytes may be Shift-JIS, while fontconfig names are UTF-8. The converted name
      // serves only for the comparison; the stored form is what gets returned and ends up in the
      // font entry.
      const std::string utf8 = fonts::nameToUtf8(stored.c_str(), stored.size(), charSet);
      if (fonts::isInstalled(utf8) || utf8 == system) return stored;
    }
  }
  // The preference list also ranks families that lack the script, so each one is filtered by its
  // languages and the first that covers it wins. For set 238 the encoding is 29, the language
  // "cs", and the result the first family in the list that covers Czech.
  const int32_t encoding = encodingOf(charSet);
  for (const std::string& family : fonts::familiesByPreference(fonts::languageOfScript(encoding)))
    if (myFontFamilyCallback(family.c_str(), &encoding) == 0) return family;
  return system;
}

}  // namespace

// Translates the script into a language and asks the installed family for it. A script without a
// language gives nullptr, which familyCovers refuses, so the answer is then -43 as well.
int32_t myFontFamilyCallback(const char* family, const int32_t* wantedEncoding) {
  if (!family || !wantedEncoding) return -43;
  return fonts::familyCovers(family, fonts::languageOfScript(*wantedEncoding)) ? 0 : -43;
}

std::string defaultFontName(int group, int index) {
  if (group < 0 || group >= kGroupCount || index < 0 || index >= kGroupSize) return {};
  // An unused slot has length 0, so the same construction gives the empty string past a group's
  // end without a separate test.
  const FontSlot& s = kDefaultFontList[group][index];
  return std::string(reinterpret_cast<const char*>(s.text + 1), s.text[0]);
}

}  // namespace qxexport

using namespace qxexport;

extern "C" {

// Returns the 1-based position of the colour, appending it when no entry has the same three
// components. With white and black in the table, black gives 2 and a new grey gives 3. Numbers
// stay valid because entries are only added at the end. 0 means a null argument or no memory.
int32_t EM_AddColor(EM_ColorItem** table, const EM_Color* rgb) {
  if (!table || !rgb) return 0;
  int32_t number = 0;
  for (EM_ColorItem* c = *table; c; c = c->Next) {
    ++number;
    if (c->R == rgb->R && c->G == rgb->G && c->B == rgb->B) return number;
  }
  auto* entry = static_cast<EM_ColorItem*>(std::calloc(1, sizeof(EM_ColorItem)));
  if (!entry) return 0;
  entry->R = rgb->R;
  entry->G = rgb->G;
  entry->B = rgb->B;
  if (EM_ColorItem* last = lastOf(*table)) last->Next = entry;
  else *table = entry;
  return number + 1;
}

// Handles this one page and does not follow its Next. Passing the same table for further pages
// continues the numbering. The return value is the number of the last colour looked up, which is
// not the table's length when that colour was already there.
int32_t EM_IndexColor(EM_Layout* page, EM_ColorItem** table) {
  if (!page) return 0;
  static constexpr EM_Color kWhite{255, 255, 255}, kBlack{0, 0, 0}, kGrey{128, 128, 128};
  // In an empty table these three calls fix white as 1, black as 2 and grey as 3, so a page with a
  // white background gets Reserve 1. Changing their order changes the numbers written into the
  // records.
  int32_t last = EM_AddColor(table, &kWhite);
  last = EM_AddColor(table, &kBlack);
  last = EM_AddColor(table, &kGrey);
  last = EM_AddColor(table, &page->BKColor);
  page->Reserve = static_cast<uint16_t>(last);
  for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
    if (b->Type == EM_BLOCK_TEXT) {
      for (EM_Phrase* p = b->Text.FirstPhrase; p; p = p->Next) {
        last = EM_AddColor(table, &p->FontColor);
        p->Reserve._2 = static_cast<uint16_t>(last);
      }
    } else if (b->Type == EM_BLOCK_TABLE) {
      last = EM_AddColor(table, &b->Table.BordColor);
      b->Table.Reserve = static_cast<uint16_t>(last);
      for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next) {
        last = EM_AddColor(table, &c->BkColor);
        c->Reserve = static_cast<uint16_t>(last);
        for (EM_Phrase* p = c->FirstPhrase; p; p = p->Next) {
          last = EM_AddColor(table, &p->FontColor);
          p->Reserve._2 = static_cast<uint16_t>(last);
        }
      }
    }
  }
  return last;
}

// Searches by set, size, style and name, where a null size or style or an empty name matches any
// entry, and returns the 1-based position of the first match. `name` is also an output: it
// receives the name of the entry found or made, so its buffer must hold 64 bytes.
int32_t EM_AddFont(EM_FontItem** table, char* name, const int32_t* charSet, const uint32_t* size,
                   const uint32_t* style) {
  if (!table || !charSet) return 0;
  // Names are at most 63 bytes and a terminator.
  std::string wanted = name ? std::string(name, strnlen(name, 63)) : std::string();

  int32_t number = 0;
  for (EM_FontItem* f = *table; f; f = f->Next) {
    ++number;
    if (f->CharSet != *charSet) continue;
    // Entries keep only the low byte of a size, so the request is reduced the same way before
    // comparing: 268 matches an entry of size 12.
    if (size && f->Size != static_cast<uint8_t>(*size & 0xFF)) continue;
    if (style && f->Style != *style) continue;
    if (!wanted.empty() && wanted != f->Name) continue;
    if (name) copyName(name, f->Name);
    return number;
  }

  auto* entry = static_cast<EM_FontItem*>(std::calloc(1, sizeof(EM_FontItem)));
  if (!entry) return number;
  entry->CharSet = *charSet;
  entry->Size = size ? static_cast<uint8_t>(*size & 0xFF) : 12;
  entry->Style = style ? *style : 0;
  // The string from chooseName is a temporary that lives until the end of this statement, long
  // enough for the copy. Keeping its c_str() in a variable would leave a dangling pointer.
  copyName(entry->Name, wanted.empty() ? chooseName(*charSet).c_str() : wanted.c_str());
  if (EM_FontItem* last = lastOf(*table)) last->Next = entry;
  else *table = entry;
  if (name) copyName(name, entry->Name);
  return number + 1;
}

// Numbers the phrases of this page and all that follow it. Bits 1, 2 and 4 of `keyBits` make
// character set, size and style part of the key. Without bit 1 EM_AddFont gets no set and returns
// 0, so Reserve._1 becomes 0 and no entry is added.
void EM_IndexFont(EM_Layout* page, EM_FontItem** table, int32_t keyBits) {
  const auto indexPhrase = [&](EM_Phrase* p) {
    const int32_t n = EM_AddFont(table, p->FontName, (keyBits & 1) ? &p->CharSet : nullptr,
                                 (keyBits & 2) ? &p->FontSize : nullptr,
                                 (keyBits & 4) ? &p->FontStyle : nullptr);
    p->Reserve._1 = static_cast<uint16_t>(n);
  };
  for (EM_Layout* pg = page; pg; pg = pg->Next) {
    for (EM_BlockItem* b = pg->FirstBlock; b; b = b->Next) {
      if (b->Type == EM_BLOCK_TEXT) {
        for (EM_Phrase* p = b->Text.FirstPhrase; p; p = p->Next) indexPhrase(p);
      } else if (b->Type == EM_BLOCK_TABLE) {
        for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next) {
          for (EM_Phrase* p = c->FirstPhrase; p; p = p->Next) {
            indexPhrase(p);
            // Has to come after indexPhrase, which may have replaced the phrase's font name with
            // the one from the table.
            for (EM_Char* ch = p->FirstChar; ch; ch = ch->Next) copyName(ch->FontName, p->FontName);
          }
        }
      }
    }
  }
}

// Matches on the character set alone, so phrases of one set share the first entry that has it,
// whatever their size, style or name. The phrase and its characters then take over that entry's
// name.
void EM_Win32AddFont2Linux(EM_FontItem** table, EM_Phrase* first) {
  if (!table) return;
  for (EM_Phrase* p = first; p; p = p->Next) {
    int32_t number = 0;
    EM_FontItem* found = nullptr;
    for (EM_FontItem* f = *table; f; f = f->Next) {
      ++number;
      if (f->CharSet == p->CharSet) {
        found = f;
        break;
      }
    }
    if (!found) {
      found = static_cast<EM_FontItem*>(std::calloc(1, sizeof(EM_FontItem)));
      // Without memory the phrase keeps its old font name and number, and the loop goes on with
      // the next.
      if (!found) continue;
      found->CharSet = p->CharSet;
      found->Size = 12;
      // The style comes from the first phrase that needs this set; later phrases of the set reuse
      // the entry unchanged.
      found->Style = p->FontStyle;
      const char* fixed = p->CharSet == 129   ? "DotumChe"
                          : p->CharSet == 128 ? "MS PMincho"
                          : p->CharSet == 134 ? "AR PL Sungtil GB"
                          : p->CharSet == 136 ? "AR PL Mingti2L Big5"
                                              : "UtoPia";
      copyName(found->Name, fixed);
      if (EM_FontItem* last = lastOf(*table)) last->Next = found;
      else *table = found;
      // After a search without a match `number` equals the old length of the table, so one more is
      // the position of the appended entry: 2 entries before, number 3 now.
      ++number;
    }
    p->Reserve._1 = static_cast<uint16_t>(number);
    copyName(p->FontName, found->Name);
    for (EM_Char* ch = p->FirstChar; ch; ch = ch->Next) copyName(ch->FontName, found->Name);
  }
}

void EM_FreeFont(void) {
  // The tables are released with the first page.
}

}  // extern "C"
