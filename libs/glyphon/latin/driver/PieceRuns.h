// Runs of neighbouring characters of a line that a pass reads as one: the
// pieces a scan broke one letter into.
#pragma once

#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

// Everything a reading of a word's runs depends on, as bytes: the line's
// heights, top and boxes, and of the character before the word, each of its
// characters and the one after it (whose ink the runs' images leave off)
// the record but for its links, and each of its components but for theirs
// (the component itself, whose runs its image is drawn from, by its place).
std::string wordReadingKey(const OCN_LINE* line, const std::vector<OCN_CHAR*>& word, const OCN_CHAR* before);

// While one lives, of() remembers on a page read from a worn enlargement
// what it found of each word (by wordReadingKey) and gives a word asked
// again as it found it first: the word re-reading asks again of the words
// the passes before it left unknown, for the joins and mends of their runs
// they read. One lives for each line's passes; the words are forgotten with
// it.
template <class Reading>
class RememberedWordReadings {
public:
    RememberedWordReadings() : outer_(innermost()) { innermost() = this; }
    ~RememberedWordReadings() { innermost() = outer_; }
    RememberedWordReadings(const RememberedWordReadings&) = delete;
    RememberedWordReadings& operator=(const RememberedWordReadings&) = delete;

    // The readings of the word (`before` the character ahead of it), as the
    // innermost memory living on this thread remembers them, or as find()
    // finds them.
    template <class Find>
    static std::vector<Reading> of(const OCN_LINE* line, const std::vector<OCN_CHAR*>& word, const OCN_CHAR* before,
                                   Find&& find)
    {
        RememberedWordReadings* memory = innermost() && readingWornEnlargement() ? innermost() : nullptr;
        if (!memory)
            return find();
        std::string key = wordReadingKey(line, word, before);
        if (const auto known = memory->words_.find(key); known != memory->words_.end())
            return known->second;
        std::vector<Reading> found = find();
        if (memory->words_.size() < kMostWords)
            memory->words_.emplace(std::move(key), found);
        return found;
    }

private:
    // A line's memory holds at most this many words (a worn line holds a few
    // dozen).
    static constexpr size_t kMostWords = 1024;
    static RememberedWordReadings*& innermost()
    {
        thread_local RememberedWordReadings* memory = nullptr;
        return memory;
    }
    std::unordered_map<std::string, std::vector<Reading>> words_;
    RememberedWordReadings* outer_;
};

} // namespace ocn
