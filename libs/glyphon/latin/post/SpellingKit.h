// The spelling kit under the spelling service: sessions holding lexicons,
// word checks, a correction lexicon proposing replacements, suggestions.
// It stands on Hunspell. A main lexicon file (".clx") is one line naming a
// Hunspell dictionary: a name such as "en_US" opens /usr/share/hunspell/
// en_US.aff and .dic, an absolute path opens <path>.aff and .dic. A
// correction lexicon (".tlx") is UTF-8 text, one "wrong<TAB>right" a line.
// Words are 16-bit character codes ending with 0; each dictionary gets them
// in the encoding its .aff declares, and a word it cannot encode is unknown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    SSCE_OK = 0,
    SSCE_UNKNOWN = 1,     // a word check: not in the session's lexicons
    SSCE_REPLACEMENT = 2, // a word check: the correction lexicon proposes a replacement
    SSCE_ERROR = -1,
    SSCE_MAX_SUGGESTIONS = 5
};

// A session id (0 or more), or SSCE_ERROR.
int SSCE_OpenSession(void);
int SSCE_CloseSession(int session);
// A lexicon id (0 or more), or SSCE_ERROR for a missing, unreadable or
// malformed file. `mode` is not used.
int SSCE_OpenLex(int session, const char* path, int mode);
int SSCE_CloseLex(int session, int lexicon);
// SSCE_OK, SSCE_UNKNOWN, or SSCE_REPLACEMENT with the replacement written
// into `replacement` (at most size - 1 codes and a 0); SSCE_ERROR for a
// session that is not open.
int SSCE_CheckWord(int session, const uint16_t* word, uint16_t* replacement, int size);
int SSCE_SetOption(int session, uint32_t option, uint32_t value);
uint32_t SSCE_GetOption(int session, uint32_t option);
// Lexicons are read-only here: both answer SSCE_ERROR.
int SSCE_CreateLex(int session, const char* path, int language);
int SSCE_AddToLex(int session, int lexicon, const uint16_t* word, int action, const uint16_t* other);
// At most five suggestions from the session's dictionaries, each ending
// with 0, the list ended by an empty one, written into `buffer` (size in
// codes); their number, or SSCE_ERROR. `depth` and the kit's own scores
// are not used beyond zeroing them.
int SSCE_Suggest(int session, const uint16_t* word, int depth, uint16_t* buffer, int size, int16_t* scores,
                 int score_count);

#ifdef __cplusplus
}

namespace glyphon::latin::post {

// The kit held for a run of word checks: its lock is taken once for all of
// them, so that no other call of the kit may come while one lives. Each
// check answers as SSCE_CheckWord does, without the replacement.
class HeldKit {
public:
    HeldKit();
    ~HeldKit();
    HeldKit(const HeldKit&) = delete;
    HeldKit& operator=(const HeldKit&) = delete;
    int checkWord(int session, const std::u16string& word) const;
    // SSCE_SetOption.
    int setOption(int session, uint32_t option, uint32_t value) const;
};

// Reads a correction lexicon's text into a lexicon of the session: lines
// without a tab, longer than 255 codes on a side, or not UTF-8 are skipped.
// The lexicon id, or SSCE_ERROR.
int openCorrectionText(int session, const std::string& text);

} // namespace glyphon::latin::post
#endif
