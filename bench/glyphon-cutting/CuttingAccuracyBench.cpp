// Character boxes of cutting on A4 300-dpi pages of held-out passages, in
// faces no database is built from (GB and Big5 in Droid Sans Fallback,
// Japanese in VL Gothic across and down, Korean in UnBatang), at 10.5 and
// 9 pt. Each page is segmented as the page flow does and cut in its code
// page twice: with the readers answering nothing, and with the built
// databases of the code page started, so that cutting's trial readings come
// from the classifier. Printed per page: the ideographs, kana and Hangul
// whose box a cell matches within 2 px, the cells beyond one per glyph
// (counted as misses), and how many of the ideographs for bright, river and
// grove (Korean: syllables of a consonant beside a vowel apart) come out whole.
//
//   glyphon_cutting_accuracy_bench [share folder] [passages folder]
#include "tools/dbbuilder/DescribedSet.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/LatinInCjk.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/classify/ShapeTests.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"
#include "libs/glyphon/Kernel/cutting/Cutting.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/testkit/SegmentedPage.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace glyphon::testkit;
using glyphon::dbbuilder::CodePage;

namespace {

bool cjk(char32_t u)
{
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3041 && u <= 0x30FA) ||
           (u >= 0xAC00 && u <= 0xD7A3);
}

bool named(char32_t u, CodePage page)
{
    static const std::u32string ideographs = U"明川林";
    static const std::u32string syllables = U"가이하나다리마시아지기니라파";
    return (page == CodePage::KSC ? syllables : ideographs).find(u) != std::u32string::npos;
}

// The recognisers cutting reaches through the engine table's weak
// references, named here so that the link takes them in.
void printEngines()
{
    struct Engine {
        const char* name;
        const void* linked;
    };
    const Engine engines[] = {
        {"Chinese classifier", reinterpret_cast<const void*>(&recognize_chinese_character)},
        {"Latin reader", reinterpret_cast<const void*>(&recognize_english_character)},
        {"kana templates", reinterpret_cast<const void*>(&Recognize_kana)},
        {"ideograph list", reinterpret_cast<const void*>(&valid_kanji_in_prercg)},
        {"slash test", reinterpret_cast<const void*>(&BeSlashCharacter)},
        {"jamo check", reinterpret_cast<const void*>(&RemoveKscComponentInCandidate)},
    };
    std::printf("linked:");
    for (const Engine& e : engines)
        std::printf(" %s%s", e.name, e.linked ? "" : " (absent)");
    std::printf("\n");
}

struct Language {
    const char* name;
    const char* passage;
    Font font;
    bool vertical;
    CodePage page;
    const char* folder;
    const char* common;
};

struct Figures {
    int glyphs = 0, matched = 0, cells = 0, extra = 0, named = 0, namedWhole = 0;
};

Figures cutPage(const TextPage& text, const Language& lang)
{
    Figures f;
    BitPage page = text.page;
    BoundPage bound(page, 300);
    SegmentOptions options;
    options.vertical = lang.vertical;
    OCR_BLOCK* blocks = segmentAsThePageFlowDoes(&bound.image, page.width, page.height, options);
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            cut_char_of_subblock(&bound.image, s, static_cast<int>(lang.page));
    const auto cells = cellsOf(blocks);
    f.cells = static_cast<int>(cells.size());
    f.extra = std::max(f.cells - static_cast<int>(text.glyphs.size()), 0);
    for (const GlyphBox& g : text.glyphs) {
        if (!cjk(g.code))
            continue;
        const bool hit = std::any_of(cells.begin(), cells.end(),
                                     [&](const OCR_CHAR* c) { return cellMatches(c->ori_coord, g, 2); });
        ++f.glyphs;
        f.matched += hit ? 1 : 0;
        if (named(g.code, lang.page)) {
            ++f.named;
            f.namedWhole += hit ? 1 : 0;
        }
    }
    close_blocking_per_image(blocks);
    cch_bin_img = nullptr;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string share = argc > 1 ? argv[1] : DEFAULT_SHARE;
    const std::string passages = argc > 2 ? argv[2] : PASSAGES_FOLDER;
    mem_init_bank();
    init_blocking_system();
    init_lining_system();
    init_charing_system();
    printEngines();
    const Language languages[] = {
        {"GB", "gb.txt", Font::DroidSansFallback, false, CodePage::GB, "pscr", "pscrcomm"},
        {"Big5", "big5.txt", Font::DroidSansFallback, false, CodePage::Big5, "dudo", "pccrcomm"},
        {"Japanese", "jis.txt", Font::VLGothic, false, CodePage::JIS, "pjcr", "pjcrcomm"},
        {"Japanese vertical", "jis.txt", Font::VLGothic, true, CodePage::JIS, "pjcr", "pjcrcomm"},
        {"Korean", "ksc.txt", Font::UnBatang, false, CodePage::KSC, "pkcr", "pkcrcomm"},
    };
    std::printf("%-18s %5s %-10s %6s %7s %6s %7s %8s\n", "page", "pt", "readers", "glyphs", "within", "extra", "%",
                "named");
    for (const Language& lang : languages) {
        std::ifstream in(passages + "/" + lang.passage);
        const std::string passage((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (passage.empty()) {
            std::printf("%-18s no passage in %s\n", lang.name, passages.c_str());
            continue;
        }
        for (double points : {10.5, 9.0}) {
            TextOptions o;
            o.font = lang.font;
            o.fallback = Font::DejaVuSans;
            o.pointSize = points;
            o.vertical = lang.vertical;
            const auto text = renderText(passage, o);
            if (!text) {
                std::printf("%-18s the face is not installed (scripts/deps.sh installs it)\n", lang.name);
                break;
            }
            for (bool databases : {false, true}) {
                close_recognizing_system();
                // The template engine reads its code lists in the page's
                // code page, as the engine's start sets it.
                SetCodeParameter(static_cast<int>(lang.page), static_cast<int>(lang.page));
                const int started = databases ? glyphon::dbbuilder::startDescribedSet(
                                                    lang.page, share + "/dbase/" + lang.folder + "/",
                                                    share + "/dbase/" + lang.common + "/")
                                              : 1;
                if (started != 1) {
                    std::printf("%-18s %5.1f the databases in %s/dbase/%s do not start (%d)\n", lang.name, points,
                                share.c_str(), lang.folder, started);
                    continue;
                }
                const Figures f = cutPage(*text, lang);
                const int hits = f.matched - f.extra;
                std::printf("%-18s %5.1f %-10s %6d %7d %6d %6.1f%% %4d/%d\n", lang.name, points,
                            databases ? "databases" : "none", f.glyphs, f.matched, f.extra,
                            f.glyphs ? 100.0 * hits / f.glyphs : 0.0, f.namedWhole, f.named);
            }
        }
    }
    close_recognizing_system();
    close_charing_system();
    close_lining_system();
    close_blocking_system();
    mem_close_bank();
    return 0;
}
