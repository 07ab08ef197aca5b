// What the template recogniser's re-checks of a finished line share: the
// codes they read and write, a character's new reading that keeps its old
// one, and a record's image cut from the page and joined with its
// neighbour's.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace glyphon::latin::fre::recheck {

constexpr uint16_t kRejected = PENG_REJECT_CODE;
constexpr uint16_t kSpaceCode = 32;
constexpr uint16_t kUnread = 0; // a record the recognisers gave no code

// What a character's suspect field says of it after a re-check.
enum : uint16_t { kDoubtful = 1, kAlsoDoubtful = 2, kByTemplate = 3 };

inline bool small(uint16_t c) { return c < 128 && std::islower(c); }
inline bool capital(uint16_t c) { return c < 128 && std::isupper(c); }

// The new code t replaces the first one; the old code is kept where t stood
// among the candidates, else in the first free slot (the last one when the
// list is full), so it is never lost.
void replaceKeepingOld(OCN_CHAR* c, uint16_t t);

OCN_RECT unite(const OCN_RECT& a, const OCN_RECT& b);

// The record's box cut from the page, 1 bit a pixel in rows of (W + 7) / 8
// bytes; false for a box the template recogniser would refuse (which spares
// a page-sized buffer on a broken box) or one that cannot be copied.
bool recordImage(const OCN_IMAGE* page, const OCN_CHAR* record, std::vector<uint8_t>& bits);

// The piece left takes the next one's box, components and place; the next
// record is freed.
void joinIntoLeft(OCN_CHAR* left);

} // namespace glyphon::latin::fre::recheck
