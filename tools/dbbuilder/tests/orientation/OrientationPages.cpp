/*
 * Makes test pages in a chosen language and has the orientation and code page vote read them. Text
 * comes from word lists or document files on the machine, is cut to a wanted length, drawn as a
 * page and turned by quarters. The reading side builds the detector's template sets into folders
 * and runs the vote on one page from such a folder. The sets must therefore be built before a page
 * is read.
 */
#include "tools/dbbuilder/tests/orientation/OrientationPages.h"

#include "tools/dbbuilder/TemplateSet.h"
#include "tools/postfixture/HeldOutText.h"

#include "libs/glyphon/Kernel/classify/LanguageDetection.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include <cstring>
#include <fstream>
#include <iconv.h>

namespace glyphon::orientationproof {

using testkit::Font;

const std::vector<Language>& languages()
{
    // Built on the first call and kept, so references to it stay valid. The Latin rows swap their
    // two faces in turn: face 0 is DejaVu Sans for en_US but Liberation Serif for fr_FR.
    static const std::vector<Language> all = {
        {"en_US", 16, 16, {Font::DejaVuSans, Font::LiberationSerif}},
        {"fr_FR", 16, 16, {Font::LiberationSerif, Font::DejaVuSans}},
        {"de_DE", 16, 16, {Font::DejaVuSans, Font::LiberationSerif}},
        {"it_IT", 16, 16, {Font::LiberationSerif, Font::DejaVuSans}},
        {"es_ES", 16, 16, {Font::DejaVuSans, Font::LiberationSerif}},
        {"nl_NL", 16, 16, {Font::LiberationSerif, Font::DejaVuSans}},
        {"pt_PT", 16, 16, {Font::DejaVuSans, Font::LiberationSerif}},
        {"sv_SE", 16, 16, {Font::LiberationSerif, Font::DejaVuSans}},
        {"da_DK", 16, 16, {Font::DejaVuSans, Font::LiberationSerif}},
        {"zh_TW", 1, 1, {Font::DroidSansFallback, Font::HanaMinA}},
        {"zh_CN", 2, 2, {Font::DroidSansFallback, Font::HanaMinA}},
        {"ja", 4, 4, {Font::DroidSansFallback, Font::HanaMinA, Font::VLGothic}},
        {"ko", 8, 8, {Font::UnBatang, Font::UnDotum}},
    };
    return all;
}

namespace {

int postfixturePage(const std::string& name)
{
    // Any name not listed falls to 3, so this is asked only after the Latin languages have been
    // handled.
    return name == "zh_TW" ? 0 : name == "zh_CN" ? 1 : name == "ja" ? 2 : 3;
}

// Length from the lead byte alone: 0xE4 gives 3. A stray continuation byte counts as 2, so callers
// must clamp at the end of the text.
size_t utf8Length(unsigned char c) { return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

// The characters of UTF-8 text that the code page writes in two bytes,
// runs of anything else made one space.
std::string doubleByteText(const std::string& utf8, const char* iconvName)
{
    std::string out;
    iconv_t cd = iconv_open(iconvName, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    for (size_t i = 0; i < utf8.size();) {
        // The clamp keeps a sequence cut off at the end from being copied past the string.
        const size_t len = std::min(utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        char in[4], bytes[8];
        std::memcpy(in, utf8.data() + i, len);
        char* src = in;
        char* dst = bytes;
        size_t srcLeft = len, dstLeft = sizeof bytes;
        // Puts the converter back in its initial state, so one character's conversion cannot
        // affect the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A character that fails to convert or takes one byte becomes a gap: "中A1文" gives "中 文".
        // Gaps before the first kept character are dropped.
        const bool two = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && sizeof bytes - dstLeft == 2;
        if (two)
            out.append(utf8, i, len);
        else if (!out.empty() && out.back() != ' ')
            out.push_back(' ');
        i += len;
    }
    iconv_close(cd);
    return out;
}

// Manual-page text without its requests (lines starting with '.' or "'").
std::string proseOf(const std::string& roff)
{
    std::string out;
    size_t at = 0;
    while (at < roff.size()) {
        size_t end = roff.find('\n', at);
        if (end == std::string::npos)
            end = roff.size();
        // The first test also skips empty lines, which would otherwise add stray spaces.
        if (end > at && roff[at] != '.' && roff[at] != '\'')
            out.append(roff, at, end - at).push_back(' ');
        at = end + 1;
    }
    return out;
}

} // namespace

// The same seed and installed files give the same text. The length is counted in bytes for set 16
// and in characters for the others; the result is empty when no source text is found.
std::string runningText(const Language& language, size_t characters, unsigned seed)
{
    const std::string name = language.name;
    if (language.set == 16) {
        // Words of the hunspell list (the stem before any '/'), picked by a
        // fixed linear congruential walk.
        std::ifstream in("/usr/share/hunspell/" + name + ".dic");
        std::vector<std::string> words;
        std::string line;
        std::getline(in, line); // the word count
        while (std::getline(in, line)) {
            const std::string word = line.substr(0, line.find_first_of("/\t "));
            if (!word.empty())
                words.push_back(word);
        }
        // A missing list ends here too; without this the modulo below would divide by zero.
        if (words.empty())
            return {};
        std::string out;
        uint32_t x = seed * 2654435761u + 12345u;
        while (out.size() < characters) {
            x = x * 1664525u + 1013904223u;
            // The low bits of such a generator repeat quickly, so the pick uses the higher ones.
            // The last word is kept whole, so the text may run a little over.
            out += words[(x >> 8) % words.size()];
            out.push_back(' ');
        }
        return out;
    }
    const postfixture::HeldOutSource source = postfixture::heldOutSource(postfixturePage(name), 400);
    std::string text;
    const size_t files = source.files.size();
    // Gathers about four times the wanted text at three bytes a character: 500 characters read on
    // until 6000 bytes. Files are taken in sequence from one the seed picks, wrapping round.
    for (size_t k = 0; k < files && text.size() < characters * 3 * 4; ++k) {
        const std::string& file = source.files[(seed * 7919u + k) % files];
        const std::string raw = postfixture::gunzip(file);
        text += doubleByteText(language.set == 8 ? raw : proseOf(raw), source.iconvName);
    }
    // One long source (the Korean FAQ) is entered at a place the seed
    // chooses, on a character boundary.
    size_t from = 0;
    if (files == 1 && text.size() > characters * 3 * 2) {
        // The start stays at least characters * 3 bytes before the end, so enough text follows it.
        from = (static_cast<size_t>(seed) * 7919u * 3u) % (text.size() - characters * 3);
        while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80)
            ++from;
    }
    text.erase(0, from);
    // Whole characters only.
    size_t cut = 0, count = 0;
    while (cut < text.size() && count < characters) {
        cut += utf8Length(static_cast<unsigned char>(text[cut]));
        ++count;
    }
    // A broken last sequence can carry cut past the end, hence the minimum.
    return text.substr(0, std::min(cut, text.size()));
}

std::optional<testkit::TextPage> pageOf(const std::string& text, const Language& language, int face)
{
    testkit::TextOptions o;
    // The face number wraps round the language's list, so 2 means the first of two faces again.
    o.font = language.faces[static_cast<size_t>(face) % language.faces.size()];
    o.dpi = 300;
    o.pointSize = 12;
    return testkit::renderText(text, o);
}

testkit::BitPage turnClockwise(const testkit::BitPage& page, int quarters)
{
    testkit::BitPage out = page;
    // Brings any count into 0 to 3, negative ones included: -1 becomes three clockwise turns.
    for (int q = 0; q < ((quarters % 4) + 4) % 4; ++q) {
        testkit::BitPage turned(out.height, out.width);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                if (out.get(x, y))
                    turned.set(out.height - 1 - y, x);
        // Width and height swap at each turn. On a page 100 wide and 50 high, pixel (0, 0) goes to
        // (49, 0), the new top right corner.
        out = std::move(turned);
    }
    return out;
}

// Stops at the first set that fails, leaving its message in error and the earlier sets in place.
// GB is built twice, alone and as the set of both Chinese pages.
bool buildDetectorSets(const std::string& cjkFolder, const std::string& latinFolder, std::string& error)
{
    using namespace glyphon::dbbuilder;
    struct Build {
        CodePage page;
        bool multilingual;
        const std::string* folder;
    };
    const Build builds[] = {{CodePage::Big5, false, &cjkFolder}, {CodePage::GB, false, &cjkFolder},
                            {CodePage::GB, true, &cjkFolder},    {CodePage::JIS, false, &cjkFolder},
                            {CodePage::KSC, false, &cjkFolder},  {CodePage::Latin, false, &latinFolder}};
    for (const Build& b : builds) {
        TemplateOptions o;
        o.page = b.page;
        o.tablesFolder = DBBUILDER_TABLES;
        o.multilingual = b.multilingual;
        std::vector<std::string> files;
        TemplateReport report;
        if (buildTemplateSet(o, *b.folder, files, report, error) != 1)
            return false;
    }
    return true;
}

Reading readPage(testkit::BitPage& page, int set, const std::string& folder)
{
    // The page vote reaches the detector through weak references, which a
    // static link leaves empty unless the detector is named (the shared
    // library links every part whole).
    static const SEG_LD_ENGINE detector{init_LD_eng, term_LD_eng, reset_bonus_system_of_RCIFD, get_bonus_from_of_RCIFD,
                                        recognize_component_in_four_direction};
    // The table is static so its address stays good after this function returns. It is registered
    // before the system starts.
    SegSetLanguageDetector(&detector);
    Reading r;
    testkit::BoundPage bound(page, 300);
    // The start's result is kept beside the vote's, so a caller can tell a failed start from a
    // wrong reading. The vote and the shutdown run either way.
    r.started = InitOrientationAndCodePageSystem(set, folder.c_str());
    r.result = CalOrientationAndCodePageOfImage(bound.info.get(), 1, &r.orientation, &r.codePage);
    TermOrientationAndCodePageSystem();
    return r;
}

} // namespace glyphon::orientationproof
