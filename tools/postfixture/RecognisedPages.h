// Recognised test pages for the post-processing rules: lines of held-out
// running text, each character rendered at 40 pixels (10 points at 300 dpi)
// in a face held out of every database and read by the kernel's classifier,
// kept as candidate lists (codes in the numbering post-processing reads,
// distances, boxes) with the text's own reading. Fixture files hold them as
// text, one character a line.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/Post/PostList.h"

#include <deque>
#include <string>
#include <vector>

namespace glyphon::postfixture {

struct FixtureChar {
    int32_t truth = 0; // the kernel index of the text's character
    int32_t count = 0;
    int32_t codes[OCR_MAX_CANDIDATES] = {};
    int32_t distances[OCR_MAX_CANDIDATES] = {};
    OCR_COORDINATE box{};
};

struct Fixture {
    int page = 0; // 0 Big5, 1 GB2312, 2 Shift_JIS, 3 KS C 5601
    std::vector<std::vector<FixtureChar>> lines;
    size_t characters() const;
};

// The recognition set and common folder names of the code page.
const char* recognitionFolder(int page);
const char* commonFolder(int page);

bool writeFixture(const std::string& path, const Fixture& fixture, std::string& error);
// Refuses a damaged file with a message (nothing half read is kept).
bool readFixture(const std::string& path, Fixture& fixture, std::string& error);

struct RecogniseOptions {
    int page = 0;
    std::string share;       // the folder holding dbase/
    size_t characters = 600; // at least this many (whole lines)
    size_t perFile = 60;     // characters taken from one source file at most
};
// Renders and classifies held-out text; classifySeconds gets the time spent
// in the classifier alone.
bool recognise(const RecogniseOptions& options, Fixture& fixture, double& classifySeconds, std::string& error);

// The kernel records of a fixture: one block, one horizontal sub-block, a
// line per fixture line; characters are ideograph-type, marked on request.
class RecordPage {
public:
    RecordPage(const Fixture& fixture, bool markAll);
    RecordPage(const RecordPage&) = delete;
    RecordPage& operator=(const RecordPage&) = delete;
    OCR_BLOCK* first() { return &block_; }
    POSTLIST cursor();
    size_t size() const { return chars_.size(); }
    const OCR_CHAR& at(size_t i) const { return chars_[i]; }
    int32_t truth(size_t i) const { return truths_[i]; }
    int page() const { return page_; }
    // Marks only the characters whose first readings stand in no word of
    // two or more characters of the loaded word dictionary (longest words
    // first, line by line): a stand-in for the marking pass.
    void markOutsideDictionaryWords();

private:
    int page_;
    OCR_BLOCK block_{};
    OCR_SUBBLOCK subblock_{};
    std::deque<OCR_LINE> lines_;
    std::deque<OCR_CHAR> chars_;
    std::vector<int32_t> truths_;
};

// Does the pass treat the text's character as an ideograph (as the
// similar-character pass decides it)?
bool isIdeographTruth(int page, int32_t truth);

struct ErrorRate {
    long ideographs = 0, wrong = 0;
    double percent() const { return ideographs ? 100.0 * static_cast<double>(wrong) / static_cast<double>(ideographs) : 0; }
};
ErrorRate ideographErrors(const RecordPage& page);

// What a change step did: characters read wrong whose right reading stood
// among their candidates, and those it made right; characters read right,
// and those it made wrong.
struct Repairs {
    long fixable = 0, repaired = 0, right = 0, broken = 0;
};
// `before` and `after` are pages of the same fixture.
Repairs compare(const RecordPage& before, const RecordPage& after);

// The word-dictionary step of the page's code page as the full correction
// runs it: Change_JDic rows 0-335 and 336-342 on Shift_JIS, Change_CDic rows
// 0-335 on Big5; false (nothing done) on the other code pages.
bool runDictionaryStep(RecordPage& page);

} // namespace glyphon::postfixture
