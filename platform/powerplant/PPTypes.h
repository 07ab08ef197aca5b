// The class library's basic types and the numbers every program built on it
// shares: pane, message, command and class identifiers, the standard
// commands and dialog messages, and the scroll bar's part codes.
#pragma once

#include "platform/files/MacTypes.h"

#include <cstdint>

using PaneIDT = std::int32_t;
using MessageT = std::int32_t;
using CommandT = std::int32_t;
using ClassIDT = OSType;
using ResIDT = std::int16_t;
using ExceptionCode = std::int32_t;

// A four-character code as a constant: PP_Code("nilP").
constexpr std::uint32_t PP_Code(const char (&c)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(c[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c[3]));
}

inline constexpr PaneIDT PaneIDT_Undefined = 0;
inline constexpr MessageT msg_Nothing = 0;
inline constexpr MessageT msg_OK = 900;
inline constexpr MessageT msg_Cancel = 901;
// What a scroll bar broadcasts when an arrow or a page part is clicked; the
// parameter is an SScrollMessage.
inline constexpr MessageT msg_ScrollAction = 205;

inline constexpr CommandT cmd_Nothing = 0;
inline constexpr CommandT cmd_New = 2;
inline constexpr CommandT cmd_Close = 4;
inline constexpr CommandT cmd_PageSetup = 8;
inline constexpr CommandT cmd_Print = 9;
inline constexpr CommandT cmd_Quit = 10;
inline constexpr CommandT cmd_Undo = 11;
inline constexpr CommandT cmd_Cut = 12;
inline constexpr CommandT cmd_Copy = 13;
inline constexpr CommandT cmd_Paste = 14;
inline constexpr CommandT cmd_Clear = 15;
inline constexpr CommandT cmd_SelectAll = 16;

// Parts of a scroll bar.
inline constexpr std::int16_t kControlUpButtonPart = 20;
inline constexpr std::int16_t kControlDownButtonPart = 21;
inline constexpr std::int16_t kControlPageUpPart = 22;
inline constexpr std::int16_t kControlPageDownPart = 23;

// Exception codes the library itself raises.
inline constexpr ExceptionCode err_NilPointer = static_cast<ExceptionCode>(PP_Code("nilP"));
inline constexpr ExceptionCode err_AssertFailed = static_cast<ExceptionCode>(PP_Code("asrt"));

// A frame: where a pane sits in its super view, and its size.
struct SPaneFrame {
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  bool operator==(const SPaneFrame&) const = default;
};

// A rectangle in a pane's own drawing coordinates (right and bottom exclusive).
struct SPaneRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A counted string: a length byte and up to 255 bytes.
typedef unsigned char Str255[256];
