// Byte-order flippers of the class library's resources: views ('PPob'),
// command lists ('Mcmd'), pane ID lists ('RidL'), resource ID lists ('RID#')
// and text traits ('Txtr') turned between the big-endian order they are
// stored in and the processor's own, in place. Our resources are not
// big-endian, so nothing installs these at start; they are kept with the
// table InstallPowerplantFlippers walks.
//
// Every step checks the bytes left: a resource that ends early is converted
// up to its end and no byte past it is read or written.
#pragma once

#include "platform/files/MacTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace PPFlip {

// (domain, type, ID, data, size, currently native, reference constant) -> 0.
// "Currently native": the data is in the processor's order and is being
// turned big-endian.
using FlipperProc = OSStatus (*)(OSType domain, OSType type, std::int16_t id, void* data, std::size_t size,
                                 bool currentlyNative, void* refcon);

inline constexpr OSType kResourceDomain = 0x72737263;  // 'rsrc'

// The flippers installed, by domain and type: our stand-in for the
// system's table. Installing a null procedure fails with paramErr.
OSStatus InstallFlipper(OSType domain, OSType type, FlipperProc proc, void* refcon);
FlipperProc GetFlipper(OSType domain, OSType type);
void RemoveAllFlippers();

// The primitive steps of a recipe.
enum class Step : std::uint8_t {
  I16, U16, I32, Point, Byte, PString,
  CountS16, CountU16, CountU32,   // a count for the Each step that follows
  EachI16, EachI32, EachPString,  // the step repeated count times
};
struct Recipe {
  std::vector<Step> steps;
  std::vector<OSType> classIDs;
};
// The recipes of the view stream's objects, by class ID.
const std::vector<Recipe>& Recipes();
const Recipe* RecipeFor(OSType classID);

// A resource's bytes with a cursor that never passes their end.
struct FlipCursor {
  std::span<std::uint8_t> data;
  std::size_t at = 0;
  bool native = false;
  bool ended = false;  // a step wanted more bytes than were left
  std::size_t Left() const { return data.size() - at; }
};
void SWAP_16(FlipCursor& c);
inline void SWAP_S16(FlipCursor& c) { SWAP_16(c); }
inline void SWAP_U16(FlipCursor& c) { SWAP_16(c); }
void SWAP_32(FlipCursor& c);
inline void SWAP_S32(FlipCursor& c) { SWAP_32(c); }
void SWAP_BYTE(FlipCursor& c);
void SWAP_PSTRING(FlipCursor& c);
void SWAP_POINT(FlipCursor& c);
std::uint16_t SWAP_COUNT_U16(FlipCursor& c);
std::int16_t SWAP_COUNT_S16(FlipCursor& c);
std::uint32_t SWAP_COUNT_U32(FlipCursor& c);
// Runs a recipe's steps from the cursor.
void FlipSteps(FlipCursor& c, const std::vector<Step>& steps);

// The base records' steps.
void FlipPaneData(FlipCursor& c);
void FlipViewData(FlipCursor& c);
void FlipScrollerData(FlipCursor& c);
void FlipControlData(FlipCursor& c);
void FlipCaptionData(FlipCursor& c);
void FlipWindowData(FlipCursor& c);
void FlipStandardControlData(FlipCursor& c);
void FlipAttachmentData(FlipCursor& c);
void FlipAppearanceControlData(FlipCursor& c);
void FlipBevelButtonData(FlipCursor& c);
void FlipAppearanceViewData(FlipCursor& c);
void FlipPageControllerData(FlipCursor& c);

}  // namespace PPFlip

// The five flippers and their installation, in the order of their table.
OSStatus _FlipPPob(OSType domain, OSType type, std::int16_t id, void* data, std::size_t size, bool currentlyNative,
                   void* refcon);
OSStatus _FlipMcmd(OSType domain, OSType type, std::int16_t id, void* data, std::size_t size, bool currentlyNative,
                   void* refcon);
OSStatus _FlipRidL(OSType domain, OSType type, std::int16_t id, void* data, std::size_t size, bool currentlyNative,
                   void* refcon);
OSStatus _FlipRID_(OSType domain, OSType type, std::int16_t id, void* data, std::size_t size, bool currentlyNative,
                   void* refcon);
OSStatus _FlipTxtr(OSType domain, OSType type, std::int16_t id, void* data, std::size_t size, bool currentlyNative,
                   void* refcon);
OSStatus InstallPowerplantFlippers();
