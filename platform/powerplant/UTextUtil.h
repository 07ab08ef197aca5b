// Texts between UTF-8 and counted strings (Str255), always cut at a
// character boundary so that a cut never leaves half a character.
#pragma once

#include "platform/powerplant/PPTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

// The longest prefix of at most `maxBytes` bytes that ends between characters.
std::string PP_CutUTF8(std::string_view text, std::size_t maxBytes);
// True when the bytes are well-formed UTF-8.
bool PP_IsUTF8(std::string_view text);
// Copies the text (cut to 255 bytes) into a counted string.
void PP_ToStr255(std::string_view text, Str255 out);
std::string PP_FromStr255(const unsigned char* counted);
