/*
 * Turns an exception code into text and throws it as an LException, with an optional detail after
 * a colon.
 */
#include "platform/powerplant/LException.h"

#include <cctype>

std::string PP_CodeText(ExceptionCode code) {
  const auto u = static_cast<std::uint32_t>(code);
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((u >> shift) & 0xFF);
  // One unprintable byte makes the whole code a number: -43 is FF FF FF D5.
  for (char c : text)
    if (!std::isprint(static_cast<unsigned char>(c))) return std::to_string(code);
  return text;
}

LException::LException(ExceptionCode code, std::string what) : code_(code) {
  text_ = PP_CodeText(code);
  if (!what.empty()) text_ += ": " + what;
}

void Throw_(ExceptionCode code, const std::string& what) { throw LException(code, what); }
