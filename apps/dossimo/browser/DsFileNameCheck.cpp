#include "apps/dossimo/browser/DsFileNameCheck.h"

DsNewNameVerdict DsCheckNewFileName(std::string_view name) {
  if (name.empty()) return DsNewNameVerdict::Empty;
  if (name.front() == '.') return DsNewNameVerdict::LeadingDot;
  if (name.find(':') != std::string_view::npos) return DsNewNameVerdict::Colon;
  return DsNewNameVerdict::Accept;
}

bool DsLimitFileNameLength(std::string& name, std::size_t maxBytes) {
  if (name.size() <= maxBytes) return false;
  std::size_t cut = maxBytes;
  // A continuation byte at the cut means the character began before it and
  // runs past the limit: cut before that character (at most 3 steps back, so
  // bytes that are not UTF-8 are cut plainly).
  for (int step = 0; step < 3 && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80; ++step) --cut;
  if ((static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) cut = maxBytes;
  name.resize(cut);
  return true;
}
