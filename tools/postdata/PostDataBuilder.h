// Builds the post-processing files of one CJK code page into its common
// database folder from free word lists in Debian:
//   the word dictionary (p??_all.bin: words of 2-15 full-width characters,
//   deduplicated, strcmp-sorted, scrambled, SZDD-compressed), the post and
//   similar-pair connection tables (bigrams inside words; the similar pairs
//   from frequent words only), the confusion pairs and the groups of similar
//   characters (nearest classes of each frequent ideograph among the
//   recognition database's T references), the single phrases (one-character
//   words), the hidden dictionary (proper nouns where the source marks them),
//   the kana trigram file (Shift-JIS only), the character counts (the Hangul
//   syllables of KS C 5601, the ideographs of Big5) and a manifest of the
//   packages read. The Big5 words are the Traditional table's with the
//   forms Taiwan writes beside them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace glyphon::postdata {

enum class Page { Big5 = 0, GB = 1, JIS = 2, KSC = 3 };

struct Options {
    Page page = Page::GB;
    std::string outFolder;        // the common folder (created when missing)
    std::string referencesFolder; // recognition folder with word_p.dbs and recog.dbs; empty: no similar groups
    std::string sourceRoot = "/"; // where the Debian packages' files are found
    int wordLimit = 0;            // > 0: only the first wordLimit words of the source (tests)
    std::function<void(const std::string&)> progress;
};

struct Report {
    int sourceEntries = 0;
    int words = 0;        // in the dictionary
    int singles = 0;      // one-character words
    int hidden = 0;       // proper nouns
    int postPairs = 0, simPairs = 0, cnfuPairs = 0;
    int groups = 0;       // similar groups
    int trigrams = 0;     // bits set in kana.tri
    std::vector<std::string> files;
};

bool pageFromName(const std::string& name, Page& page);
const char* pageName(Page page);
// The dictionary file name of the page ("ptc_all.bin", ...).
const char* dictionaryName(Page page);

// How often each character occurs in the words the page's dictionary is made
// from (the same Debian sources, read the same way); the recognition
// database builder orders its classes by it. workFolder takes the scratch
// files of the Simplified conversion. 1, or -1 with a message.
int characterCounts(Page page, const std::string& sourceRoot, const std::string& workFolder,
                    std::map<char32_t, long>& counts, std::string& error);

// 1, or -1 with a message.
int buildPostData(const Options& options, Report& report, std::string& error);

} // namespace glyphon::postdata
