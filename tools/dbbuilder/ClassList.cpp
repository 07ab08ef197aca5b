#include "tools/dbbuilder/ClassList.h"

#include "libs/glyphon/Kernel/CodeConvert.h"

namespace glyphon::dbbuilder {

namespace {

struct Range {
    int first, last;
};

// The ideograph classes of each database (and, for Japanese, the kana and
// symbols below the first kanji; for Korean, the syllables before the hanja).
std::vector<Range> rangesOf(CodePage page)
{
    switch (page) {
    case CodePage::Big5: return {{1, 5401}};          // the frequently used ideographs
    case CodePage::GB: return {{1, 3755}};            // level-one hanzi
    case CodePage::JIS: return {{112, 280}, {281, 3245}}; // kana, then level-one kanji
    case CodePage::KSC: return {{1411, 3760}, {3761, 8742}}; // Hangul syllables, then hanja
    case CodePage::Latin: return {};
    }
    return {};
}

// Classes a database holds besides its own ranges, outside the set its
// measures are found among: the builder places them into the structure
// those classes give, so that these read as they did without them.
std::vector<Range> addedRangesOf(CodePage page)
{
    switch (page) {
    case CodePage::Big5: return {{13056, 13056}}; // 裏 (0xF9D8), which Hong Kong and older Taiwan pages write for 裡
    default: return {};
    }
}

int windowsCodePage(CodePage page)
{
    switch (page) {
    case CodePage::Big5: return 950;
    case CodePage::GB: return 936;
    case CodePage::JIS: return 932;
    case CodePage::KSC: return 949;
    case CodePage::Latin: return 0;
    }
    return 0;
}

} // namespace

const char* codePageName(CodePage page)
{
    switch (page) {
    case CodePage::Big5: return "big5";
    case CodePage::GB: return "gb";
    case CodePage::JIS: return "jis";
    case CodePage::KSC: return "ksc";
    case CodePage::Latin: return "latin";
    }
    return "";
}

bool codePageFromName(const std::string& name, CodePage& page)
{
    for (CodePage p : {CodePage::Big5, CodePage::GB, CodePage::JIS, CodePage::KSC, CodePage::Latin})
        if (name == codePageName(p)) {
            page = p;
            return true;
        }
    return false;
}

namespace {

bool listRanges(CodePage page, const std::vector<Range>& ranges, const std::string& tablesFolder,
                std::vector<ClassEntry>& out, std::string& error)
{
    out.clear();
    if (ranges.empty())
        return true;
    std::string folder = tablesFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const int language = languageOf(page);
    SetCodeParameter(language, language);
    init_code_converter();
    set_code_converte_path(folder.c_str());
    if (!InitCodeConvert(windowsCodePage(page))) {
        close_code_converter();
        error = "cannot read the code tables in " + folder;
        return false;
    }
    for (const Range& r : ranges)
        for (int index = r.first; index <= r.last; ++index) {
            const uint16_t code = IndexToCode(index);
            if (code < 0x100)
                continue; // an index without a double-byte code
            // Kana and symbol classes are patched into the code page's own
            // numbering; the code must lead back to the same class.
            const int back = CodeToIndex(code);
            if (back != index && IndexReversePatch(language, back) != index)
                continue;
            const uint16_t unicode = CodeToUnicode(code, language);
            if (unicode == 0)
                continue;
            out.push_back(ClassEntry{index, static_cast<char32_t>(unicode)});
        }
    close_code_converter();
    return true;
}

} // namespace

bool listClasses(CodePage page, const std::string& tablesFolder, std::vector<ClassEntry>& out, std::string& error)
{
    out.clear();
    if (page == CodePage::Latin) {
        // Single-byte classes, in character order.
        for (int c = 33; c <= 126; ++c)
            out.push_back(ClassEntry{-c, static_cast<char32_t>(c)});
        return true;
    }
    return listRanges(page, rangesOf(page), tablesFolder, out, error);
}

bool listAddedClasses(CodePage page, const std::string& tablesFolder, std::vector<ClassEntry>& out,
                      std::string& error)
{
    return listRanges(page, addedRangesOf(page), tablesFolder, out, error);
}

} // namespace glyphon::dbbuilder
