/*
 * Steps file names through numbers by working on the text of the path; the disk is asked only
 * whether a candidate exists. uniqueNumberedName feeds each taken candidate back into
 * nextNumberedName, so the numbers rise from the one in the given name.
 */
#include "libs/scanhost/UniqueName.h"

#include <cctype>
#include <filesystem>

namespace scanhost {

namespace {

// Tries before giving up on a free name.
constexpr int kMaxTries = 100000;

bool taken(const std::string& path) {
  std::error_code ec;
  // symlink_status does not follow a link, so a link whose target is gone still counts as taken.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The number the characters start with, as a text's integer value reads it.
long long leadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long n = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) n = n * 10 + (text[i] - '0');
  return negative ? -n : n;
}

}  // namespace

std::string paddedNumber(long long number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  if (digits.size() < kNumberDigits) digits.insert(0, kNumberDigits - digits.size(), '0');
  return number < 0 ? "-" + digits : digits;
}

std::string nextNumberedName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();
  const std::string folder = path.substr(0, nameStart);
  const std::string base = path.substr(nameStart, dot - nameStart);
  const std::string extension = path.substr(dot);
  // Too short to hold a number: "ab.jpg" gives "ab001.jpg".
  if (base.size() < kNumberDigits) return folder + base + paddedNumber(1) + extension;
  const std::string tail = base.substr(base.size() - kNumberDigits);
  // Only the last three characters are read, also past 999: Scan1000 splits into "Scan1" and
  // "000", which gives Scan1001.
  return folder + base.substr(0, base.size() - kNumberDigits) + paddedNumber(leadingNumber(tail) + 1) + extension;
}

std::string uniqueNumberedName(const std::string& path) {
  std::string candidate = path;
  for (int i = 0; i < kMaxTries; ++i) {
    if (!taken(candidate)) return candidate;
    candidate = nextNumberedName(candidate);
  }
  // The tries are used up; callers must check for the empty name.
  return {};
}

}  // namespace scanhost
