/*
 * Sorts a database's classes into positions and fetches the character counts that decide them. The
 * counts dictionaryCounts fills are what orderByNeed looks up by Unicode character, so they must
 * be gathered first; an empty map leaves only group and code to decide.
 */
#include "tools/dbbuilder/ClassOrder.h"

#include "tools/postdata/PostDataBuilder.h"

#include <algorithm>

namespace glyphon::dbbuilder {

namespace {

// 0 for the script's own letters, 1 for the ideographs.
int groupOf(CodePage page, const ClassEntry& e)
{
    if (page == CodePage::KSC)
        return e.unicode >= 0xAC00 && e.unicode <= 0xD7A3 ? 0 : 1;
    if (page == CodePage::JIS)
        return e.unicode >= 0x3041 && e.unicode <= 0x30FF ? 0 : 1;
    return 1;
}

} // namespace

void orderByNeed(CodePage page, std::vector<ClassEntry>& classes, const std::map<char32_t, long>& counts)
{
    auto countOf = [&](const ClassEntry& e) {
        const auto at = counts.find(e.unicode);
        return at == counts.end() ? 0L : at->second;
    };
    std::sort(classes.begin(), classes.end(), [&](const ClassEntry& a, const ClassEntry& b) {
        const int ga = groupOf(page, a), gb = groupOf(page, b);
        if (ga != gb)
            return ga < gb;
        // A character missing from the counts weighs 0, so counts 9, 5 and none sort in that
        // order. Distinct codes settle ties, so the unstable sort still gives one result.
        const long ca = countOf(a), cb = countOf(b);
        if (ca != cb)
            return ca > cb;
        return a.code < b.code;
    });
}

int dictionaryCounts(CodePage page, const std::string& sourceRoot, const std::string& workFolder,
                     std::map<char32_t, long>& counts, std::string& error)
{
    counts.clear();
    // Must come before languageOf, which answers 0 for Latin, the same as Big5.
    if (page == CodePage::Latin)
        return 1;
    return postdata::characterCounts(static_cast<postdata::Page>(languageOf(page)), sourceRoot, workFolder, counts,
                                     error);
}

} // namespace glyphon::dbbuilder
