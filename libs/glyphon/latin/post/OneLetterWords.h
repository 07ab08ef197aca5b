// A word the dictionary does not know that is one worn letter away from a
// word it does know: photocopied type loses strokes until a letter reads as
// another the recogniser offers no alternative for (an e as t, an a as n),
// so the word step tries every letter in the one place a dictionary word
// allows, guarded by what the rest of the page reads.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/post/WordCheck.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace glyphon::latin::post {

// The words of a page (or of a line read alone) as the recogniser read them,
// counted, for as long as the scope lives; the one-letter repair asks them.
class PageWordsScope {
public:
    using Counts = std::map<std::u16string, int>;
    PageWordsScope(OCN_BLOCK* first, uint32_t language_mask);
    PageWordsScope(OCN_LINE* line, uint32_t language_mask);
    ~PageWordsScope();
    PageWordsScope(const PageWordsScope&) = delete;
    PageWordsScope& operator=(const PageWordsScope&) = delete;

    // Whether a scope is in force on this thread.
    static bool active();

private:
    void countLine(OCN_LINE* line);
    // Whether the page reads as text at all, by the share of its words the
    // dictionary knows.
    void judge();
    friend int oneLetterSuggest(OCN_WORD_CHECK* e);

    // The words held out of the first checking pass for a mark inside them
    // (marked 1 by MarkMidPuncWord) whose one mark is drawn like a letter
    // ("th?t", "sto!m") and that the one-letter repair makes a dictionary word:
    // their characters take that word and they are checked as words again,
    // before the mark would cut them in two. 1.
    int repairHeldOutWords(OCN_WORD_CHECK* first);
    friend int readMarksAsLetters(OCN_WORD_CHECK* first);
    friend int joinCutLetters(OCN_WORD_CHECK* first);
    friend int readGluedMarksAsLetters(OCN_WORD_CHECK* first);
    PageWordsScope* outer_;
    uint32_t mask_;
    Counts counts_;
    // The dictionary words found one letter from each word searched.
    std::map<std::u16string, std::vector<std::pair<std::u16string, int>>> searched_;
    bool readAsText_ = true;
};

// Row 3 and 1 when the entry's word, unknown to the dictionary, becomes a
// dictionary word by one letter and the page's evidence names which; else 0
// and the entry as it was. The letters read unsure are tried first, as any
// letter; only where they name no word, the letters read sure too, each as
// the letters whose worn strokes read as it, and the shape names the word.
// Only inside a scope of an English page.
int oneLetterSuggest(OCN_WORD_CHECK* e);

// The words held out of the first checking pass for a mark inside them
// (marked 1 by MarkMidPuncWord) whose one mark is drawn like a letter
// ("th?t", "sto!m") and that the one-letter repair makes a dictionary word:
// their characters take that word and they are checked as words again,
// before the mark would cut them in two. 1.
int repairHeldOutWords(OCN_WORD_CHECK* first);

// Words whose l (or an I read for one) wore to a stroke the recogniser took
// for a bracket or a bar ("]ong", "severa[", "ha]I", "wi[["): when the letters
// beside the marks make no dictionary word and reading each mark, and each
// I after the first letter, as l does, the characters take that word, before
// the marks cut it into pieces no check can mend. 1.
int readMarksAsLetters(OCN_WORD_CHECK* first);

// Words with one letter cut into a stroke read as a backslash or a bracket
// and a shard beside it ("o\^er", "gi\sen", "frc)m", "ans,\hers"): when the
// rest is no dictionary word and the stroke with at most two neighbours read
// as one letter of those the stroke can be part of makes one, those
// characters become that letter (their boxes one). 1.
int joinCutLetters(OCN_WORD_CHECK* first);

// Words of small letters with a mark no word ends in after them ("an+"):
// the mark is the word's last letter, worn, when the letters with one more
// make few dictionary words and the page reads one of them more often than
// the others; the mark takes that letter. 1.
int readGluedMarksAsLetters(OCN_WORD_CHECK* first);

} // namespace glyphon::latin::post
