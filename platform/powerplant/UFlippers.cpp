/*
 * Reverses the byte order of resource data in place. A FlipCursor carries the position, the
 * direction and an ended flag, and FlipSteps moves it through a record described as a list of Step
 * values. The _Flip handlers build a cursor over the raw bytes and drive those steps, with
 * RecipeFor supplying the list for a class ID; InstallPowerplantFlippers enters the handlers in
 * the table that GetFlipper searches. Running out of data raises no error: the cursor is marked
 * ended and later swaps do nothing.
 */
#include "platform/powerplant/UFlippers.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace PPFlip {

namespace {

// Packs the first character into the top byte, so code("objd") is 0x6F626A64 on any processor and
// can be compared with a tag read as a number.
constexpr OSType code(const char (&c)[5]) {
  return static_cast<OSType>(static_cast<unsigned char>(c[0])) << 24 |
         static_cast<OSType>(static_cast<unsigned char>(c[1])) << 16 |
         static_cast<OSType>(static_cast<unsigned char>(c[2])) << 8 | static_cast<unsigned char>(c[3]);
}

// Keyed by domain and type together, so one type may have a different flipper in each domain. The
// value pairs the procedure with its refcon.
std::map<std::pair<OSType, OSType>, std::pair<FlipperProc, void*>>& installed() {
  static std::map<std::pair<OSType, OSType>, std::pair<FlipperProc, void*>> table;
  return table;
}

// Whether n more bytes are there; when not, the walk ends here.
bool take(FlipCursor& c, std::size_t n) {
  // Success leaves the position alone, and the caller moves it. Failure is final: the cursor jumps
  // to the end and stays ended, so even a smaller request afterwards is refused.
  if (c.ended || c.Left() < n) {
    c.ended = true;
    c.at = c.data.size();
    return false;
  }
  return true;
}

void reverse(FlipCursor& c, std::size_t n) {
  if (!take(c, n)) return;
  // The bytes 12 34 become 34 12. A field cut off by the end of the data is left unswapped,
  // because take has already refused it.
  std::reverse(c.data.begin() + static_cast<std::ptrdiff_t>(c.at), c.data.begin() + static_cast<std::ptrdiff_t>(c.at + n));
  c.at += n;
}

// A count in the processor's order: read before the swap when the data is
// native, after it otherwise.
template <typename T>
T count(FlipCursor& c) {
  // Short data counts as 0, so a list that follows has no items to visit.
  if (!take(c, sizeof(T))) return 0;
  T value{};
  // On a little-endian processor, native 05 00 is read as 5 and then stored as 00 05. Foreign 00
  // 05 is first turned into 05 00 and read as 5 below. Reading on the wrong side of the swap would
  // give 1280.
  if (c.native) std::memcpy(&value, c.data.data() + c.at, sizeof(T));
  std::reverse(c.data.begin() + static_cast<std::ptrdiff_t>(c.at),
               c.data.begin() + static_cast<std::ptrdiff_t>(c.at + sizeof(T)));
  if (!c.native) std::memcpy(&value, c.data.data() + c.at, sizeof(T));
  c.at += sizeof(T);
  return value;
}

using S = Step;
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Step> times(int n, Step s) { return std::vector<Step>(static_cast<std::size_t>(n), s); }

// The base records.
const std::vector<Step> kPane = std::vector<Step>{S::I32, S::Point} + times(6, S::Byte) + times(4, S::I32);
// These constants are built from top to bottom at start-up, so a record has to stand below the one
// it extends. Sizes add up the same way: a pane is 4 + 4 + 6 + 16 = 30 bytes and a view 30 + 24 +
// 2 = 56. A change to kPane therefore shifts each record built on it.
const std::vector<Step> kView = kPane + times(6, S::I32) + std::vector<Step>{S::I16};
const std::vector<Step> kScroller = kView + times(4, S::I16) + std::vector<Step>{S::I32};
const std::vector<Step> kControl = kPane + times(4, S::I32);
const std::vector<Step> kCaption = kPane + std::vector<Step>{S::PString, S::I16};
// Does not extend kPane: a window record starts with its own fields and takes 2 + 2 + 4 + 12 + 4 =
// 24 bytes.
const std::vector<Step> kWindow = std::vector<Step>{S::I16, S::I16, S::I32} + times(6, S::I16) + std::vector<Step>{S::I32};
const std::vector<Step> kStandardControl = kControl + std::vector<Step>{S::I16, S::I16, S::PString, S::I32};
// The short base for attachments, 4 + 1 + 1 = 6 bytes, with no pane fields in it.
const std::vector<Step> kAttachment{S::I32, S::Byte, S::Byte};
const std::vector<Step> kAppearanceControl = kControl + std::vector<Step>{S::I16, S::I16, S::PString};
const std::vector<Step> kBevelButton = kAppearanceControl + times(5, S::I16) + std::vector<Step>{S::Point, S::Byte};
const std::vector<Step> kAppearanceView = kView + times(4, S::I32) + std::vector<Step>{S::I16, S::I16, S::PString};
const std::vector<Step> kPageController =
    kView + std::vector<Step>{S::I16, S::I32, S::I16, S::I16} + times(9, S::U16) + std::vector<Step>{S::Byte};

std::vector<OSType> ids(std::initializer_list<const char*> codes) {
  std::vector<OSType> out;
  for (const char* c : codes) out.push_back(FourCharCode(c));
  return out;
}

std::vector<Recipe> makeRecipes() {
  using V = std::vector<Step>;
  // Each row joins one step list to the class IDs whose data has that layout. Case matters in the
  // IDs: 'Edit' and 'edit' are different classes with different steps, as are 'clrP' and 'clrp'.
  // The order of steps is the order of bytes in the data, so a missing or extra step throws off
  // what is read after it.
  return {
      {kView, ids({"AOvw", "ASvw", "BTvw", "DIvw", "ECvw", "ERvw", "FTbl", "GDvw", "ZRvw", "HTvw", "Hsld", "Irgv",
                   "Ltab", "MGvw", "OGvw", "OTLT", "PBvw", "PEvw", "PLvw", "POvw", "PRvw", "PicV", "PrvW", "RzTk",
                   "SDvw", "SIvw", "SLvw", "SOvw", "SPvw", "TTvw", "ThuM", "Vsld", "dusc", "ebmg", "ebth", "gpvw",
                   "htab", "ifvw", "imvw", "offv", "otab", "ovlv", "rgpv", "solv", "tabv", "tbgv", "trsc", "view"})},
      {kWindow + V{S::I32, S::I32},
       ids({"ADDg", "ANdg", "AVlg", "Acdg", "BCdg", "BDlg", "CIDg", "CODg", "DCdg", "DEDg", "EBDg", "EDlg", "ExpD",
            "FDlg", "FTDg", "GBDg", "HDlg", "ZRDg", "LODg", "MDlg", "MLDg", "Ndlg", "OFWD", "TSDG", "DSMd", "PTDg",
            "REDg", "RIDg", "SCDg", "STdg", "TCdg", "TDlg", "Tile", "UMDg", "dadg", "dlog", "vadg"})},
      {kPane, ids({"HSpn", "Line", "Penp", "SCpn", "ThbV", "Vthm", "clrP", "cnbr", "hisp", "hrul", "pane", "plpn",
                   "tonp", "vrul"})},
      {kWindow, ids({"Iwin", "Lwin", "Pcnl", "Pwin", "Sbar", "Tbar", "Tbox", "Tcnl", "popw", "twin", "wind"})},
      {kControl + V{S::I32, S::I16, S::I16},
       ids({"LPbt", "Lbut", "SEPL", "TBbt", "Tbut", "Tpop", "ZmBt", "butn", "qtfb", "trsh"})},
      {kAppearanceControl, ids({"TimV", "carr", "chbx", "clck", "dtri", "larr", "rdbt", "sbar", "sepl", "stxt"})},
      {kAppearanceView, ids({"cbgb", "iwel", "picd", "plcd", "tgbx", "winh"})},
      {kCaption, ids({"DynC", "Mypn", "SCpt", "capt", "gbox"})},
      {kAttachment, ids({"atch", "beep", "eras", "ksca", "undo"})},
      {kStandardControl, ids({"cbox", "pbut", "rbut", "sctl"})},
      {kScroller, ids({"IMsc", "ascr", "scrl"})},
      {kControl, ids({"clrp", "cntl", "ppbt"})},
      {kPane + V{S::I16, S::I16} + times(5, S::I32) + times(5, S::I16) + V{S::I32, S::Byte}, ids({"CSLV", "sclv"})},
      {kAppearanceControl + V{S::I16, S::Byte, S::Byte}, ids({"Edit", "etxt"})},
      {kControl + V{S::I16, S::I16}, ids({"cicn", "slid"})},
      {kAttachment + V{S::Point, S::I16, S::I16} + times(6, S::U16), ids({"brda", "pnta"})},
      {kView + times(5, S::I32), ids({"cttb", "tabl"})},
      {V{S::I32}, ids({"null", "tabg"})},
      {kAppearanceControl + V{S::Byte}, ids({"pbar", "push"})},
      {kView + V{S::I16}, ids({"pict", "plac"})},
      {kAppearanceView + V{S::I16}, ids({"pgbx", "tabs"})},
      {kControl + V{S::PString, S::I16, S::I16}, ids({"pttb", "txbt"})},
      {kView + times(3, S::I16), ids({"text", "txtv"})},
      {kBevelButton, ids({"bbut"})},
      {kControl + times(3, S::I16), ids({"ClrC"})},
      {kView + V{S::I32, S::I16, S::I16, S::Byte}, ids({"HdTb"})},
      {kControl + V{S::I32} + times(4, S::I16), ids({"QXBt"})},
      {kView + V{S::I32, S::I16, S::I16, S::Byte, S::I16, S::I16, S::Byte, S::Byte}, ids({"RzHd"})},
      {kPageController, ids({"pctl"})},
      {kBevelButton + V{S::I32}, ids({"cbbt"})},
      {kAttachment + V{S::I32}, ids({"cena"})},
      {kAttachment + times(6, S::U16), ids({"cers"})},
      {kAttachment + V{S::I16, S::I16, S::I32, S::PString, S::CountS16, S::EachI32, S::I32}, ids({"cmat"})},
      {kView + V{S::I16, S::I16, S::Byte, S::Byte, S::I32, S::I32, S::I32}, ids({"colv"})},
      {kPane + V{S::PString, S::I16, S::I16, S::Byte, S::Byte}, ids({"edit"})},
      {kAppearanceControl + V{S::I16}, ids({"ictl"})},
      {kPane + V{S::I16}, ids({"icnp"})},
      {kPane + times(4, S::Byte) + V{S::I32, S::I16, S::I16, S::CountU16, S::EachPString}, ids({"lbox"})},
      {kView + V{S::CountU16, S::EachI16, S::I16, S::I32, S::Byte}, ids({"mpvw"})},
      {kAppearanceControl + V{S::I32, S::I16}, ids({"popb"})},
      {kPane + V{S::I32, S::I32} + times(6, S::I16) + V{S::PString, S::I32, S::I16}, ids({"popm"})},
      {V{S::Point, S::Byte, S::Byte, S::I32, S::I16, S::I16}, ids({"prnt"})},
      {V{S::CountU16, S::EachI32}, ids({"radg"})},
      {kControl + V{S::I32} + times(5, S::I16), ids({"tbut"})},
      {kPane + V{S::I32, S::PString}, ids({"thub"})},
      {kView + V{S::I16, S::I16, S::Byte, S::Byte, S::I32, S::I32, S::I32, S::I16, S::I16}, ids({"txcl"})},
      {kAttachment + times(4, S::I16), ids({"wtha"})},
  };
}

// The tags that are followed by data in a 'PPob' stream, held as numbers for comparison with what
// SWAP_COUNT_U32 answers.
constexpr OSType kObjectData = code("objd"), kClassAlias = code("dopl"), kUserTag = code("user"),
                 kComment = code("comm");

}  // namespace

OSStatus InstallFlipper(OSType domain, OSType type, FlipperProc proc, void* refcon) {
  // Refused so that a null from GetFlipper can mean that nothing is installed.
  if (!proc) return paramErr;
  // Installing for the same domain and type again replaces the earlier procedure and refcon.
  installed()[{domain, type}] = {proc, refcon};
  return noErr;
}

FlipperProc GetFlipper(OSType domain, OSType type) {
  // Uses find because indexing the map would insert an empty entry for each unknown type asked
  // about.
  const auto it = installed().find({domain, type});
  return it == installed().end() ? nullptr : it->second.first;
}

void RemoveAllFlippers() { installed().clear(); }

const std::vector<Recipe>& Recipes() {
  // Built on the first call and not changed afterwards; RecipeFor depends on that, since it keeps
  // pointers into this vector.
  static const std::vector<Recipe> recipes = makeRecipes();
  return recipes;
}

const Recipe* RecipeFor(OSType classID) {
  // Turns the rows around into a lookup by class ID, once. If an ID stood in two rows, the later
  // row would win.
  static const std::map<OSType, const Recipe*> byClass = [] {
    std::map<OSType, const Recipe*> m;
    for (const Recipe& r : Recipes())
      for (OSType id : r.classIDs) m[id] = &r;
    return m;
  }();
  const auto it = byClass.find(classID);
  return it == byClass.end() ? nullptr : it->second;
}

void SWAP_16(FlipCursor& c) { reverse(c, 2); }
void SWAP_32(FlipCursor& c) { reverse(c, 4); }
void SWAP_BYTE(FlipCursor& c) {
  // A single byte has no order to reverse, but the cursor still has to pass it.
  if (take(c, 1)) ++c.at;
}
void SWAP_PSTRING(FlipCursor& c) {
  if (!take(c, 1)) return;
  const std::size_t length = c.data[c.at];
  // Asks again for the length byte and the text together, as the position has not moved yet. For
  // 02 41 42 it needs 3 bytes and passes all 3 unchanged; a string that runs past the end finishes
  // the walk.
  if (!take(c, 1 + length)) return;
  c.at += 1 + length;
}
// Two 16-bit halves, each swapped in its place: 00 01 00 02 becomes 01 00 02 00. A 32-bit swap
// would also exchange the halves and give 02 00 01 00.
void SWAP_POINT(FlipCursor& c) {
  SWAP_16(c);
  SWAP_16(c);
}
std::uint16_t SWAP_COUNT_U16(FlipCursor& c) { return count<std::uint16_t>(c); }
std::int16_t SWAP_COUNT_S16(FlipCursor& c) { return count<std::int16_t>(c); }
std::uint32_t SWAP_COUNT_U32(FlipCursor& c) { return count<std::uint32_t>(c); }

void FlipSteps(FlipCursor& c, const std::vector<Step>& steps) {
  // The last count read, used by the Each steps after it. It starts at 0, so an Each step with no
  // count before it does nothing, and it is kept until another count step replaces it.
  std::uint32_t n = 0;
  for (Step s : steps) {
    if (c.ended) return;
    switch (s) {
      case Step::I16:
      case Step::U16: SWAP_16(c); break;
      case Step::I32: SWAP_32(c); break;
      case Step::Point: SWAP_POINT(c); break;
      case Step::Byte: SWAP_BYTE(c); break;
      case Step::PString: SWAP_PSTRING(c); break;
      // A negative count means no items. Without the clamp, -1 would turn into 4294967295 in the
      // unsigned n.
      case Step::CountS16: n = static_cast<std::uint32_t>(std::max<std::int16_t>(0, SWAP_COUNT_S16(c))); break;
      case Step::CountU16: n = SWAP_COUNT_U16(c); break;
      case Step::CountU32: n = SWAP_COUNT_U32(c); break;
      // A count larger than the bytes left ends at the end.
      case Step::EachI16: for (std::uint32_t i = 0; i < n && !c.ended; ++i) SWAP_16(c); break;
      case Step::EachI32: for (std::uint32_t i = 0; i < n && !c.ended; ++i) SWAP_32(c); break;
      case Step::EachPString: for (std::uint32_t i = 0; i < n && !c.ended; ++i) SWAP_PSTRING(c); break;
    }
  }
}

// This and the functions below flip just the base part and leave the cursor behind it, so a caller
// can go on with the fields a class adds.
void FlipPaneData(FlipCursor& c) { FlipSteps(c, kPane); }
void FlipViewData(FlipCursor& c) { FlipSteps(c, kView); }
void FlipScrollerData(FlipCursor& c) { FlipSteps(c, kScroller); }
void FlipControlData(FlipCursor& c) { FlipSteps(c, kControl); }
void FlipCaptionData(FlipCursor& c) { FlipSteps(c, kCaption); }
void FlipWindowData(FlipCursor& c) { FlipSteps(c, kWindow); }
void FlipStandardControlData(FlipCursor& c) { FlipSteps(c, kStandardControl); }
void FlipAttachmentData(FlipCursor& c) { FlipSteps(c, kAttachment); }
void FlipAppearanceControlData(FlipCursor& c) { FlipSteps(c, kAppearanceControl); }
void FlipBevelButtonData(FlipCursor& c) { FlipSteps(c, kBevelButton); }
void FlipAppearanceViewData(FlipCursor& c) { FlipSteps(c, kAppearanceView); }
void FlipPageControllerData(FlipCursor& c) { FlipSteps(c, kPageController); }

}  // namespace PPFlip

namespace {

PPFlip::FlipCursor cursorOf(void* data, std::size_t size, bool native) {
  PPFlip::FlipCursor c;
  // Null data gives an empty span whatever the size says, so the first swap ends the walk without
  // touching memory.
  c.data = std::span<std::uint8_t>(static_cast<std::uint8_t*>(data), data ? size : 0);
  c.native = native;
  return c;
}

// A count, then that many items of one step.
OSStatus flipList(void* data, std::size_t size, bool native, PPFlip::Step each) {
  auto c = cursorOf(data, size, native);
  // A count of 2 with EachI32 covers 2 + 2 x 4 = 10 bytes, and bytes beyond that stay as they
  // were. A list cut short is swapped up to its last whole item and still answers noErr.
  PPFlip::FlipSteps(c, {PPFlip::Step::CountS16, each});
  return noErr;
}

}  // namespace

OSStatus _FlipPPob(OSType, OSType, std::int16_t, void* data, std::size_t size, bool currentlyNative, void*) {
  using namespace PPFlip;
  auto c = cursorOf(data, size, currentlyNative);
  SWAP_16(c);  // the stream's version
  // The last four bytes are held back for the end tag, which is swapped after the loop. Each pass
  // uses up at least the four bytes of a tag, so the loop comes to an end.
  while (!c.ended && c.Left() > 4) {
    const OSType tag = SWAP_COUNT_U32(c);
    // A tag that matches none of the cases has nothing after it to swap, and the next four bytes
    // are taken as a new tag.
    if (tag == kObjectData) {
      SWAP_32(c);  // the data's length, not used to step over it
      const OSType classID = SWAP_COUNT_U32(c);
      // The recipe has to cover the object's data exactly, since the next tag is read from
      // wherever its last step leaves the cursor.
      if (const Recipe* recipe = RecipeFor(classID)) FlipSteps(c, recipe->steps);
    } else if (tag == kClassAlias || tag == kUserTag) {
      SWAP_32(c);
    } else if (tag == kComment) {
      SWAP_32(c);
      // The text moves the cursor by its own length byte, not by the 32-bit value swapped before
      // it.
      SWAP_PSTRING(c);
    }
  }
  SWAP_32(c);  // the end tag
  return noErr;
}

OSStatus _FlipMcmd(OSType, OSType, std::int16_t, void* data, std::size_t size, bool currentlyNative, void*) {
  return flipList(data, size, currentlyNative, PPFlip::Step::EachI32);
}

OSStatus _FlipRidL(OSType, OSType, std::int16_t, void* data, std::size_t size, bool currentlyNative, void*) {
  return flipList(data, size, currentlyNative, PPFlip::Step::EachI32);
}

OSStatus _FlipRID_(OSType, OSType, std::int16_t, void* data, std::size_t size, bool currentlyNative, void*) {
  // The items here are 16 bits wide, unlike the 32-bit ones of the two lists above: a count of 3
  // covers 2 + 3 x 2 = 8 bytes.
  return flipList(data, size, currentlyNative, PPFlip::Step::EachI16);
}

OSStatus _FlipTxtr(OSType, OSType, std::int16_t, void* data, std::size_t size, bool currentlyNative, void*) {
  using S = PPFlip::Step;
  auto c = cursorOf(data, size, currentlyNative);
  // Eight 16-bit fields, 16 bytes in all, and then a counted string whose bytes keep their order.
  PPFlip::FlipSteps(c, {S::I16, S::I16, S::I16, S::I16, S::U16, S::U16, S::U16, S::I16, S::PString});
  return noErr;
}

OSStatus InstallPowerplantFlippers() {
  struct Entry {
    const char* type;
    PPFlip::FlipperProc proc;
  };
  static constexpr Entry kTable[] = {
      {"PPob", _FlipPPob}, {"Mcmd", _FlipMcmd}, {"RidL", _FlipRidL}, {"RID#", _FlipRID_}, {"Txtr", _FlipTxtr}};
  // Stops at the first failure and answers its status; entries installed before it remain. Calling
  // this twice is harmless, as the same keys are written again.
  for (const Entry& e : kTable)
    if (const OSStatus status = PPFlip::InstallFlipper(PPFlip::kResourceDomain, FourCharCode(e.type), e.proc, nullptr))
      return status;
  return noErr;
}
