// What the letter passes ask the dictionary of a line's words.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <cstdint>
#include <vector>

namespace ocn {

// Whether `code` is a mark that stands before or after a word and is no part of it.
bool outerMark(uint16_t code);

// Whether the dictionary knows the word the codes spell, the marks around
// it left off; a word with an unread character or one longer than the
// dictionary takes is not known.
bool knownWord(const std::vector<uint16_t>& codes);

// knownWord of many words asked one after the other, the dictionary held
// once for them all: no other spelling call may come while one lives.
class KnownWords {
public:
    bool operator()(const std::vector<uint16_t>& codes);

private:
    glyphon::latin::post::WordChecks checks_;
};

// The characters of the line's word that holds c, in order (none when the
// line does not hold c): words end at a blank or at a gap of more than a
// third of the x-height. On a worn scan's enlargement (WornScanScope) a gap
// the scan measures is a word space where it is one on the scan instead:
// as wide as a share of the x-height there (the gap after a letter whose
// right arm the wear may take is measured on the enlargement).
std::vector<OCN_CHAR*> wordOf(OCN_LINE* line, const OCN_CHAR* c);

// Hands each word of the line in turn to mend(word, before), before being
// the character ahead of the word (null at the line's start). mend may join
// or cut the word's characters: the next word starts where the word's last
// character was followed, and the character before it is found again.
template <class Mend>
void forEachWordMended(OCN_LINE* line, Mend&& mend)
{
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c;) {
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        if (word.empty()) {
            before = c;
            c = c->next;
            continue;
        }
        OCN_CHAR* after = word.back()->next;
        mend(word, before);
        before = nullptr;
        for (OCN_CHAR* k = line->char_list; k && k != after; k = k->next)
            before = k;
        c = after;
    }
}

// The codes the word's characters are read as.
std::vector<uint16_t> codesOf(const std::vector<OCN_CHAR*>& word);

// The codes of the word with the character `at` read as `code` instead.
std::vector<uint16_t> codesOf(const std::vector<OCN_CHAR*>& word, const OCN_CHAR* at, uint16_t code);

// The codes of the word with the character `at` read as the two letters
// `first` and `second` instead.
std::vector<uint16_t> codesOf(const std::vector<OCN_CHAR*>& word, const OCN_CHAR* at, uint16_t first,
                              uint16_t second);

// The character read as `code` alone, its other readings dropped.
void readAs(OCN_CHAR* c, uint16_t code);

} // namespace ocn
