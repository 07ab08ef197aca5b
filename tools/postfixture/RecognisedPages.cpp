/*
 * Makes test pages of recognised text and measures correction passes on them. recognise renders
 * held-out text, classifies each glyph and keeps the candidates beside the true character in a
 * Fixture, which writeFixture and readFixture carry to and from disk. A RecordPage rebuilds the
 * kernel's linked records from a Fixture, so a pass can change one page while a second, built from
 * the same Fixture, stays as it was for compare. Truths and candidate codes share one numbering,
 * so they are compared directly. The classifier and the word dictionary are process-wide kernel
 * state: recognise starts and closes the first itself, while the dictionary has to be loaded by
 * the caller.
 */
#include "tools/postfixture/RecognisedPages.h"

#include "tools/dbbuilder/DescribedSet.h"
#include "tools/dbbuilder/GlyphRenderer.h"
#include "tools/dbbuilder/WorkPage.h"
#include "tools/postfixture/HeldOutText.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostChg.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <sstream>

namespace glyphon::postfixture {

namespace {

using dbbuilder::BinaryGlyph;
using dbbuilder::FontSpec;
using dbbuilder::GlyphRenderer;
using dbbuilder::RenderStyle;
using dbbuilder::WorkPage;

// Held-out faces, sans and serif: lines take them in turn.
std::vector<FontSpec> heldOutFaces(int page)
{
    // recognise opens two renderers and indexes this list by their number, so each page needs at
    // least two faces.
    if (page == 3)
        return {{"/usr/share/fonts/truetype/unfonts-core/UnDotum.ttf", ""},
                {"/usr/share/fonts/truetype/unfonts-core/UnBatang.ttf", ""}};
    return {{"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", ""},
            {"/usr/share/fonts/truetype/hanazono/HanaMinA.ttf", ""}};
}

// Gives 0 when the code has no single Unicode character, and recognise skips such characters.
char32_t unicodeOf(uint16_t code, const char* iconvName)
{
    iconv_t cd = iconv_open("UTF-32LE", iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    char out[8] = {};
    char* src = in;
    char* dst = out;
    size_t srcLeft = 2, dstLeft = sizeof out;
    // Four of the eight output bytes must remain: exactly one UTF-32 unit was written. Naming the
    // byte order in the charset keeps a byte order mark out of the output.
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && dstLeft == 4;
    iconv_close(cd);
    if (!ok)
        return 0;
    return static_cast<char32_t>(static_cast<uint8_t>(out[0]) | static_cast<uint8_t>(out[1]) << 8 |
                                 static_cast<uint8_t>(out[2]) << 16 | static_cast<uint8_t>(out[3]) << 24);
}

bool startClassifier(int page, const std::string& share, std::string& error)
{
    const std::string recog = share + "/dbase/" + recognitionFolder(page) + "/";
    if (dbbuilder::startDescribedSet(static_cast<dbbuilder::CodePage>(page), recog,
                                     share + "/dbase/" + commonFolder(page) + "/") != 1) {
        error = "the recognition set in " + recog + " does not start";
        return false;
    }
    return true;
}

} // namespace

size_t Fixture::characters() const
{
    size_t n = 0;
    for (const auto& l : lines)
        n += l.size();
    return n;
}

const char* recognitionFolder(int page)
{
    static const char* const names[4] = {"dudo", "pscr", "pjcr", "pkcr"};
    // The mask keeps the index inside the table for any page number.
    return names[page & 3];
}

const char* commonFolder(int page)
{
    static const char* const names[4] = {"pccrcomm", "pscrcomm", "pjcrcomm", "pkcrcomm"};
    return names[page & 3];
}

// After the header each character takes one text line: truth, four box edges, candidate count,
// then a code and a distance per candidate. Two candidates thus make 6 + 4 = 10 numbers. A lone
// "-" closes each text line of the page. readFixture relies on this order.
bool writeFixture(const std::string& path, const Fixture& fixture, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "postfixture 1 page " << fixture.page << "\n";
    for (const auto& line : fixture.lines) {
        for (const FixtureChar& c : line) {
            out << c.truth << ' ' << c.box.left << ' ' << c.box.top << ' ' << c.box.right << ' ' << c.box.bottom << ' '
                << c.count;
            for (int i = 0; i < c.count; ++i)
                out << ' ' << c.codes[i] << ' ' << c.distances[i];
            out << '\n';
        }
        out << "-\n";
    }
    // Buffered output may fail only when it is flushed, so the stream is tested after that.
    out.flush();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool readFixture(const std::string& path, Fixture& fixture, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::string header;
    int version = 0, page = -1;
    std::string word1, word2;
    if (!std::getline(in, header) || !(std::istringstream(header) >> word1 >> version >> word2 >> page) ||
        word1 != "postfixture" || version != 1 || word2 != "page" || page < 0 || page > 3) {
        error = path + ": not a fixture file";
        return false;
    }
    // Filled apart from the caller's fixture and moved there at the end, so a damaged file leaves
    // the caller's data untouched.
    Fixture read;
    read.page = page;
    std::vector<FixtureChar> line;
    int number = 1;
    for (std::string text; std::getline(in, text);) {
        ++number;
        if (text == "-") {
            read.lines.push_back(std::move(line));
            line.clear();
            continue;
        }
        std::istringstream s(text);
        FixtureChar c;
        // The count is checked before the candidates are read because it bounds the writes into
        // the fixed arrays of FixtureChar.
        if (!(s >> c.truth >> c.box.left >> c.box.top >> c.box.right >> c.box.bottom >> c.count) || c.count < 0 ||
            c.count > OCR_MAX_CANDIDATES) {
            error = path + ":" + std::to_string(number) + ": damaged character";
            return false;
        }
        for (int i = 0; i < c.count; ++i)
            if (!(s >> c.codes[i] >> c.distances[i])) {
                error = path + ":" + std::to_string(number) + ": missing candidates";
                return false;
            }
        line.push_back(c);
    }
    // A last line without its closing "-" is still kept.
    if (!line.empty())
        read.lines.push_back(std::move(line));
    fixture = std::move(read);
    return true;
}

// Works file by file, run by run, in lines of up to 30 characters, until enough characters are
// read. The fixture is replaced only on success. Once the classifier has started, every way out
// must pass close_recognizing_system.
bool recognise(const RecogniseOptions& options, Fixture& fixture, double& classifySeconds, std::string& error)
{
    classifySeconds = 0;
    const int page = options.page;
    SetCodeParameter(page, page);
    if (!startClassifier(page, options.share, error))
        return false;
    const HeldOutSource source = heldOutSource(page, 400);
    std::vector<GlyphRenderer> renderers(2);
    const std::vector<FontSpec> faces = heldOutFaces(page);
    for (size_t i = 0; i < renderers.size(); ++i)
        if (!renderers[i].open(faces[i], error)) {
            close_recognizing_system();
            return false;
        }
    WorkPage work("postfixture");
    // One long source (the Korean FAQ) is read from its start on.
    const size_t perFile = source.files.size() == 1 ? options.characters : options.perFile;
    Fixture out;
    out.page = page;
    // total counts characters that were rendered and classified, not those found in the text.
    size_t total = 0;
    constexpr size_t kLineLength = 30;
    for (const std::string& file : source.files) {
        if (total >= options.characters)
            break;
        size_t fromFile = 0;
        std::string text = gunzip(file);
        // Korean sets words apart with blanks: the run of a sentence goes on
        // across them.
        if (page == 3)
            text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        for (const auto& run : doubleByteRuns(text, source.iconvName)) {
            // Running text: runs of at least four characters of the script.
            std::vector<uint16_t> line;
            for (uint16_t code : run)
                if (isCjk(page, code))
                    line.push_back(code);
                else
                    break;
            // The loop above stops at the first code outside the script, so unequal sizes mean a
            // mixed run, which is dropped whole: nine ideographs and a full-width stop give 9
            // against 10. The length test also drops the empty run doubleByteRuns may leave at its
            // end.
            if (line.size() < 4 || line.size() != run.size())
                continue;
            // The share of a file is tested between lines, and a line once begun is finished: with
            // a share of 60 and 59 taken, one more full line brings it to 89.
            for (size_t at = 0; at < line.size() && fromFile < perFile; at += kLineLength) {
                // Chosen by the number of lines kept, so a line that comes out empty does not use
                // up a face's turn.
                GlyphRenderer& renderer = renderers[out.lines.size() % renderers.size()];
                std::vector<FixtureChar> read;
                const int y = static_cast<int>(out.lines.size()) * 50;
                for (size_t k = at; k < line.size() && k < at + kLineLength; ++k) {
                    const char32_t u = unicodeOf(line[k], source.iconvName);
                    BinaryGlyph g;
                    RenderStyle style;
                    style.pixels = 40;
                    // A character the face lacks, or whose glyph does not fit the work page, is
                    // left out of both text and truth; its neighbours close up.
                    if (!u || !renderer.hasGlyph(u) || !renderer.render(u, style, g) || !WorkPage::fits(g))
                        continue;
                    OCR_CHAR ch = work.place(g);
                    // The clock covers the classifier call alone; rendering and placing stay
                    // outside.
                    const auto t0 = std::chrono::steady_clock::now();
                    recognize_one_character(work.image(), &ch, 0);
                    classifySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                    FixtureChar c;
                    c.truth = CodeToIndex(line[k]);
                    // Clamped because the count bounds the copies into the fixed arrays below.
                    c.count = std::clamp(ch.nCandidate, 0, static_cast<int32_t>(OCR_MAX_CANDIDATES));
                    // Post-processing reads candidates in the code page's
                    // numbering, as the page flows patch them before it.
                    for (int i = 0; i < c.count; ++i)
                        c.codes[i] = IndexPatch(page, ch.Code[i]);
                    std::copy(ch.Distance, ch.Distance + c.count, c.distances);
                    const int x = static_cast<int>(read.size()) * 45;
                    c.box = OCR_COORDINATE{x + g.left, y + g.top, x + g.right, y + g.bottom};
                    read.push_back(c);
                }
                if (read.empty())
                    continue;
                fromFile += read.size();
                total += read.size();
                out.lines.push_back(std::move(read));
            }
            if (fromFile >= perFile || total >= options.characters)
                break;
        }
    }
    close_recognizing_system();
    // Missing source files end up here as an error, since they only yield empty text on the way.
    if (total == 0) {
        error = "no held-out text for the code page";
        return false;
    }
    fixture = std::move(out);
    return true;
}

// The records point at one another, so their addresses must not change while the page is filled. A
// deque keeps its elements in place on emplace_back, where a vector would move them and leave the
// links dangling. Copying is disabled for the same reason.
RecordPage::RecordPage(const Fixture& fixture, bool markAll) : page_(fixture.page)
{
    block_.lpSubBlock = &subblock_;
    subblock_.nKind = OCR_DIR_HORIZONTAL;
    subblock_.nCharSize = 40;
    // Points at the link to fill next: first the head in the sub-block, then lpNext of the last
    // line. The first line thus needs no special case, and an empty fixture leaves the head null.
    // The characters are chained the same way.
    OCR_LINE** nextLine = &subblock_.lpLine;
    for (const auto& fl : fixture.lines) {
        OCR_LINE& line = lines_.emplace_back();
        line.nDirection = OCR_DIR_HORIZONTAL;
        *nextLine = &line;
        nextLine = &line.lpNext;
        OCR_CHAR** next = &line.lpChar;
        for (const FixtureChar& c : fl) {
            OCR_CHAR& ch = chars_.emplace_back();
            ch.nType = OCR_CHAR_TYPE_IDEOGRAPH;
            ch.nCandidate = c.count;
            std::copy(c.codes, c.codes + c.count, ch.Code);
            std::copy(c.distances, c.distances + c.count, ch.Distance);
            ch.coord = ch.ori_coord = c.box;
            ch.cMark = 16;
            set_attribute(OCR_ATTR_DOUBTFUL, ch.attri, markAll ? 1 : 0);
            ++line.nCharCount;
            // Pushed in step with chars_, so one index, running on across lines, finds both a
            // character and its truth.
            truths_.push_back(c.truth);
            *next = &ch;
            next = &ch.lpNext;
        }
    }
}

// Every call sets up a new cursor on this page's block, so a pass does not start from where an
// earlier one stopped. The page must outlive the cursor.
POSTLIST RecordPage::cursor()
{
    POSTLIST c{};
    InitPostList(&c, &block_);
    return c;
}

// Splits each line greedily: at each position the longest dictionary word wins and the search goes
// on behind it, so words neither overlap nor cross lines. If the first three of five characters
// form the longest word found, the search resumes at the fourth.
void RecordPage::markOutsideDictionaryWords()
{
    for (OCR_LINE& line : lines_) {
        std::vector<OCR_CHAR*> chars;
        for (OCR_CHAR* c = line.lpChar; c; c = c->lpNext)
            chars.push_back(c);
        std::vector<char> inWord(chars.size(), 0);
        for (size_t i = 0; i < chars.size();) {
            size_t best = 0;
            // Lengths run from 15, the longest word the dictionary holds, down to 2. With one
            // character left the loop does not run, and that character stays outside any word.
            for (size_t n = std::min<size_t>(15, chars.size() - i); n >= 2 && !best; --n) {
                std::string word;
                for (size_t k = 0; k < n; ++k) {
                    const uint16_t code = chars[i + k]->nCandidate > 0 ? IndexToCode(chars[i + k]->Code[0]) : 0x20;
                    word += static_cast<char>(code >> 8);
                    word += static_cast<char>(code & 0xFF);
                }
                // With no dictionary loaded nothing is found, and every character ends up marked.
                if (pParamP_All && FindZirkBin(pParamP_All, word.c_str()))
                    best = n;
            }
            for (size_t k = 0; k < best; ++k)
                inWord[i + k] = 1;
            // Always moves on by at least one character, or the loop would not end.
            i += best ? best : 1;
        }
        // Writes the mark both ways, so marks set by the constructor or an earlier call are
        // cleared inside words.
        for (size_t i = 0; i < chars.size(); ++i)
            set_attribute(OCR_ATTR_DOUBTFUL, chars[i]->attri, inWord[i] ? 0 : 1);
    }
}

// The truth is kept in the code page's numbering and is turned back with IndexReversePatch before
// the threshold, which applies to the kernel's own numbering.
bool isIdeographTruth(int page, int32_t truth)
{
    return IndexReversePatch(page, truth) >= (page == 2 ? 281 : 1);
}

ErrorRate ideographErrors(const RecordPage& page)
{
    ErrorRate r;
    for (size_t i = 0; i < page.size(); ++i)
        if (isIdeographTruth(page.page(), page.truth(i))) {
            ++r.ideographs;
            // A character without candidates counts as wrong; testing the count first keeps an
            // unset Code[0] from being taken for a reading.
            r.wrong += page.at(i).nCandidate < 1 || page.at(i).Code[0] != page.truth(i);
        }
    return r;
}

// Pairs the pages by position, so both must come from the same fixture. Only the first candidate
// counts as the reading. A character read wrong without the truth among its candidates enters no
// count, as no reordering could mend it. So repaired never exceeds fixable, nor broken right: of
// 90 right before, 88 still right after gives right 90, broken 2.
Repairs compare(const RecordPage& before, const RecordPage& after)
{
    Repairs r;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const OCR_CHAR& b = before.at(i);
        const int32_t truth = before.truth(i);
        const bool rightBefore = b.nCandidate > 0 && b.Code[0] == truth;
        const bool rightAfter = after.at(i).nCandidate > 0 && after.at(i).Code[0] == truth;
        if (rightBefore) {
            ++r.right;
            r.broken += !rightAfter;
        } else if (dbbuilder::amongCandidates(b, truth, OCR_MAX_CANDIDATES)) {
            ++r.fixable;
            r.repaired += rightAfter;
        }
    }
    return r;
}

// Changes the page's records in place, so a page meant for comparison has to be built separately
// beforehand. On Shift_JIS the second range of rows works on the text as the first has left it,
// which makes the order of the two calls matter.
bool runDictionaryStep(RecordPage& page)
{
    POSTLIST cursor = page.cursor();
    if (page.page() == 2) {
        Change_JDic(&cursor, 0, 335);
        Change_JDic(&cursor, 336, 342);
        return true;
    }
    if (page.page() == 0) {
        Change_CDic(&cursor, 0, 335);
        return true;
    }
    return false;
}

} // namespace glyphon::postfixture
