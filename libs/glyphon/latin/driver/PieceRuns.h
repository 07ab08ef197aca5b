// Runs of neighbouring characters of a line that a pass reads as one: the
// pieces a scan broke one letter into.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <array>
#include <cstddef>
#include <span>
#include <utility>

namespace ocn {

// Two pieces of a letter, or three (the halves of an o and a speck of its
// thin top between them).
inline constexpr size_t kMostRunPieces = 3;

// Chains the components of the run's characters one after the other for as
// long as it lives, so that the joined character's image keeps its own ink
// where neighbours overlap it; the lists are parted again at its end.
class ChainedComponents {
public:
    explicit ChainedComponents(std::span<OCN_CHAR* const> run);
    ~ChainedComponents();
    ChainedComponents(const ChainedComponents&) = delete;
    ChainedComponents& operator=(const ChainedComponents&) = delete;
    OCN_CPNT* head() const { return head_; }

private:
    OCN_CPNT* head_ = nullptr;
    std::array<OCN_CPNT*, kMostRunPieces> tails_{};
    std::array<std::pair<OCN_CPNT*, OCN_CPNT*>, kMostRunPieces> saved_{};
    int count_ = 0;
};

// The run read as one character while `chain` (of the same run) lives: the
// first character's record with the chained components, the boxes of the
// whole run, overlapping where any of it does, followed by what follows the
// run.
OCN_CHAR wholeOfRun(std::span<OCN_CHAR* const> run, const ChainedComponents& chain);

// Puts the run's later characters' components into its first and frees
// them; the first takes the joined reading (its box, codes and measures).
void joinRun(OCN_LINE* line, std::span<OCN_CHAR* const> run, const OCN_CHAR& joined);

} // namespace ocn
