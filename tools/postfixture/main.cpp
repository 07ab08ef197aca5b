// Recognised test pages for the post-processing rules, and what the rules do
// on them.
//
//   postfixture make <share> <big5|gb|jis|ksc> <fixture file> [characters]
//       renders and reads held-out text and writes the fixture file;
//   postfixture proof <share> [characters] [big5|gb|jis|ksc ...]
//       reads as many characters of each code page, marks every one and
//       prints the ideograph error rate before and after the similar-
//       character pass, and what the dictionary step (Change_JDic on
//       Shift_JIS, Change_CDic on Big5) repairs and breaks, with the
//       post-processing data of the share folder.
#include "tools/postfixture/RecognisedPages.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostConnect.h"
#include "libs/glyphon/Kernel/Post/PostMark.h"
#include "libs/glyphon/Kernel/Post/PostSim.h"
#include "libs/glyphon/Kernel/Post/PostList.h"
#include "libs/glyphon/Kernel/Post/PostUnmark.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>
#include <memory>
#include <string>

using namespace glyphon::postfixture;

namespace {

const char* const kPages[4] = {"big5", "gb", "jis", "ksc"};

int pageOf(const char* name)
{
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(name, kPages[i]) == 0)
            return i;
    return -1;
}

int usage()
{
    std::fprintf(stderr, "usage: postfixture make <share> <big5|gb|jis|ksc> <file> [characters]\n"
                         "       postfixture proof <share> [characters] [big5|gb|jis|ksc ...]\n");
    return 2;
}

double percent(long part, long whole)
{
    return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

// Is character i read as its truth? Does it carry the doubtful mark?
bool readRight(const RecordPage& page, size_t i)
{
    return page.at(i).nCandidate > 0 && page.at(i).Code[0] == page.truth(i);
}
bool markedDoubtful(const RecordPage& page, size_t i)
{
    return get_attribute(OCR_ATTR_DOUBTFUL, page.at(i).attri, nullptr) == 1;
}

// Character errors of a page (every character, as the text reads).
long wrongCharacters(const RecordPage& page)
{
    long wrong = 0;
    for (size_t i = 0; i < page.size(); ++i)
        wrong += !readRight(page, i);
    return wrong;
}

// The marking pass step by step (Chinese and Korean sequences, no user
// dictionary): how many wrong and right characters each step unmarks, to
// tell which rule lets wrong readings through.
// How many of the page's readings are wrong and right, and how many of each
// are marked doubtful.
struct MarkCounts {
    long wrong = 0, wrongMarked = 0, right = 0, rightMarked = 0;
};
MarkCounts countMarks(const RecordPage& marked)
{
    MarkCounts c;
    for (size_t i = 0; i < marked.size(); ++i) {
        const bool isRight = readRight(marked, i);
        const bool isMarked = markedDoubtful(marked, i);
        (isRight ? c.right : c.wrong) += 1;
        (isRight ? c.rightMarked : c.wrongMarked) += isMarked;
    }
    return c;
}

void markingSteps(const Fixture& fixture)
{
    const int page = fixture.page;
    if (page == 2)
        return;
    RecordPage marked(fixture, false);
    auto record = std::make_unique<PAGEINFO>();
    record->lpBlock = marked.first();
    PostMarkAll(record.get());
    PostPatchAll(record.get());
    POSTLIST cursor{};
    InitPostList(&cursor, marked.first());
    long lastWrong = -1, lastRight = -1;
    auto report = [&](const char* step) {
        const auto [wrong, wrongMarked, right, rightMarked] = countMarks(marked);
        std::printf("%-5s   %-28s wrong still marked %4ld of %4ld (%5.1f %%, %+ld), right %4ld of %4ld (%5.1f %%, %+ld)\n",
                    kPages[page], step, wrongMarked, wrong, percent(wrongMarked, wrong),
                    lastWrong < 0 ? 0 : wrongMarked - lastWrong, rightMarked, right, percent(rightMarked, right),
                    lastRight < 0 ? 0 : rightMarked - lastRight);
        lastWrong = wrongMarked, lastRight = rightMarked;
    };
    report("all marked");
    if (page == 0) {
        Unmark_Dic(&cursor, 18, 2, 0);
        report("dictionary words");
        Unmark_common_pattern_BIG(&cursor);
        report("common patterns");
        Unmark_phrase(&cursor);
        report("phrases");
        Unmark_pair(&cursor);
        report("pairs");
    } else {
        Unmark_connect_word_BIG(&cursor, RetTRUE);
        report("connection-table pairs");
        Unmark_phrase(&cursor);
        report("phrases");
        Unmark_common_pattern_BIG(&cursor);
        report("common patterns");
    }
    std::vector<char> before(marked.size());
    for (size_t i = 0; i < marked.size(); ++i)
        before[i] = markedDoubtful(marked, i);
    Unmark_symbol_single_BIG(&cursor);
    report("single symbols");
    // The wrong readings that step let through: read as which symbol.
    std::map<int, int> through;
    for (size_t i = 0; i < marked.size(); ++i) {
        if (!readRight(marked, i) && before[i] && !markedDoubtful(marked, i))
            ++through[marked.at(i).Code[0]];
    }
    std::printf("%-5s     read as (code: count):", kPages[page]);
    for (const auto& [code, count] : through)
        std::printf(" %04X:%d", static_cast<unsigned>(Index_to_code(code)), count);
    std::printf("\n");
    Unmark_digit(&cursor);
    report("digits");
}

// The marking pass as re-checking runs it, and the full correction after it.
void markingProof(const Fixture& fixture)
{
    const int page = fixture.page;
    RecordPage marked(fixture, false);
    auto record = std::make_unique<PAGEINFO>();
    record->lpBlock = marked.first();
    PostMark(marked.first(), nullptr, nullptr, record.get(), 4, 0);
    const auto [wrong, wrongMarked, right, rightMarked] = countMarks(marked);
    std::printf("%-5s PostMark level 4: marked %ld of %ld wrong (%.1f %%) and %ld of %ld right (%.1f %%); page count %u\n",
                kPages[page], wrongMarked, wrong, percent(wrongMarked, wrong), rightMarked, right,
                percent(rightMarked, right), record->wMarkedChars);

    RecordPage similarPage(fixture, false);
    record->lpBlock = similarPage.first();
    PostMark(similarPage.first(), nullptr, nullptr, record.get(), 4, 0);
    const ErrorRate s0 = ideographErrors(similarPage);
    process_similar_character(similarPage.first(), static_cast<signed char>(page));
    const ErrorRate s1 = ideographErrors(similarPage);
    std::printf("%-5s process_similar_character after PostMark: ideograph errors %.2f %% -> %.2f %% (%+.2f points)\n",
                kPages[page], s0.percent(), s1.percent(), s1.percent() - s0.percent());

    const long before = wrongCharacters(marked);
    std::vector<char> wasRight(marked.size());
    for (size_t i = 0; i < marked.size(); ++i)
        wasRight[i] = readRight(marked, i);
    PostMarkAndChange(marked.first(), szUserDic, nullptr, record.get(), 0, 0);
    const long after = wrongCharacters(marked);
    // What the correction repaired and broke, and how many of the readings
    // still wrong have the right code among their candidates.
    long repaired = 0, broken = 0, wrongLeft = 0, within = 0;
    for (size_t i = 0; i < marked.size(); ++i) {
        const OCR_CHAR& c = marked.at(i);
        const bool isRight = readRight(marked, i);
        repaired += !wasRight[i] && isRight;
        broken += wasRight[i] && !isRight;
        if (!isRight) {
            ++wrongLeft;
            within += std::find(c.Code + 1, c.Code + std::clamp(c.nCandidate, 0, 10), marked.truth(i)) !=
                      c.Code + std::clamp(c.nCandidate, 0, 10);
        }
    }
    std::printf("%-5s PostMarkAndChange repaired %ld, broke %ld; of %ld still wrong, %ld have the right code among "
                "their candidates\n",
                kPages[page], repaired, broken, wrongLeft, within);
    const long n = static_cast<long>(marked.size());
    std::printf("%-5s PostMarkAndChange after PostMark: character errors %.2f %% -> %.2f %% (%+.2f points, %+.1f %% "
                "relative)\n",
                kPages[page], percent(before, n), percent(after, n), percent(after, n) - percent(before, n),
                before ? 100.0 * static_cast<double>(after - before) / static_cast<double>(before) : 0.0);
}

// Title lines of four or more characters, reversed and in reading order.
void titleProof(const Fixture& fixture)
{
    long reversedLines = 0, restored = 0, inOrder = 0, kept = 0;
    for (const auto& line : fixture.lines) {
        if (line.size() < 4)
            continue;
        for (const bool reverse : {true, false}) {
            Fixture one;
            one.page = fixture.page;
            one.lines.push_back(line);
            if (reverse)
                std::reverse(one.lines[0].begin(), one.lines[0].end());
            RecordPage title(one, false);
            OCR_SUBBLOCK* s = title.first()->lpSubBlock;
            set_attribute(OCR_ATTR_TYPE, s->attri, 2);
            process_direction_of_hor_title(title.first());
            bool right = true;
            size_t k = 0;
            for (const OCR_CHAR* c = s->lpLine->lpChar; c; c = c->lpNext, ++k)
                right = right && k < line.size() && c->Code[0] == line[k].codes[0];
            right = right && k == line.size();
            (reverse ? reversedLines : inOrder) += 1;
            (reverse ? restored : kept) += right;
        }
    }
    std::printf("%-5s title direction: %ld of %ld reversed lines put right (%.1f %%), %ld of %ld in order kept (%.1f %%)\n",
                kPages[fixture.page], restored, reversedLines, percent(restored, reversedLines), kept, inOrder,
                percent(kept, inOrder));
    // The evidence the rule weighs, per line in reading order: pairs of the
    // similar-character table read forwards and backwards (the first pair
    // left out, as the rule does), and the same with the word table.
    const POST_CNCT* tables[] = {&Post_SimCnct, &Post_PostCnct};
    const char* names[] = {"similar-pair table", "word-pair table"};
    for (int t = 0; t < 2; ++t) {
        long ahead = 0, tied = 0, none = 0, behind = 0;
        for (const auto& line : fixture.lines) {
            if (line.size() < 4)
                continue;
            int forward = 0, backward = 0;
            for (size_t k = 1; k + 1 < line.size(); ++k) {
                forward += word_connect(tables[t], line[k].codes[0], line[k + 1].codes[0]) != 0;
                backward += word_connect(tables[t], line[k + 1].codes[0], line[k].codes[0]) != 0;
            }
            none += forward == 0 && backward == 0;
            tied += forward == backward && forward > 0;
            ahead += forward > backward;
            behind += backward > forward;
        }
        std::printf("%-5s   %s: forward ahead in %ld lines, tied %ld, no pair %ld, backward ahead %ld\n",
                    kPages[fixture.page], names[t], ahead, tied, none, behind);
    }
}

bool proof(const std::string& share, int page, size_t characters)
{
    RecogniseOptions options;
    options.page = page;
    options.share = share;
    options.characters = characters;
    Fixture fixture;
    double seconds = 0;
    std::string error;
    if (!recognise(options, fixture, seconds, error)) {
        std::printf("%-5s %s\n", kPages[page], error.c_str());
        return false;
    }
    SetCodeParameter(page, page);
    const std::string common = share + "/dbase/" + commonFolder(page) + "/";
    PostInit(common.c_str(), page);
    if (PostLoad() != 1)
        std::printf("%-5s PostLoad failed in %s: figures without post data\n", kPages[page], common.c_str());

    // Every character marked, as the figures are asked for; then marked only
    // outside dictionary words, as the marking pass would leave a page.
    for (const bool all : {true, false}) {
        const char* marking = all ? "all marked" : "marked outside words";
        RecordPage before(fixture, true), similarPage(fixture, true);
        if (!all) {
            before.markOutsideDictionaryWords();
            similarPage.markOutsideDictionaryWords();
        }
        process_similar_character(similarPage.first(), static_cast<signed char>(page));
        const ErrorRate a = ideographErrors(before), b = ideographErrors(similarPage);
        const Repairs s = compare(before, similarPage);
        std::printf("%-5s %s, %zu characters (%ld ideographs), %d groups: process_similar_character ideograph errors "
                    "%.2f %% -> %.2f %% (%+.2f points; repaired %ld of %ld with the reading among the candidates, "
                    "broke %ld of %ld right)\n",
                    kPages[page], marking, fixture.characters(), a.ideographs, similar_no, a.percent(), b.percent(),
                    b.percent() - a.percent(), s.repaired, s.fixable, s.broken, s.right);
        RecordPage changed(fixture, true);
        if (!all)
            changed.markOutsideDictionaryWords();
        if (!runDictionaryStep(changed))
            continue;
        const Repairs r = compare(before, changed);
        std::printf("%-5s %s, %s: repaired %ld of %ld (%.1f %%), broke %ld of %ld right (%.2f %%)\n", kPages[page],
                    marking, page == 2 ? "Change_JDic rows 0-342" : "Change_CDic rows 0-335", r.repaired, r.fixable,
                    r.fixable ? 100.0 * static_cast<double>(r.repaired) / static_cast<double>(r.fixable) : 0.0,
                    r.broken, r.right,
                    r.right ? 100.0 * static_cast<double>(r.broken) / static_cast<double>(r.right) : 0.0);
    }
    markingProof(fixture);
    markingSteps(fixture);
    if (page == 0)
        titleProof(fixture);
    PostClose();
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1], share = argv[2];
    if (command == "make") {
        if (argc < 5 || pageOf(argv[3]) < 0)
            return usage();
        RecogniseOptions options;
        options.page = pageOf(argv[3]);
        options.share = share;
        if (argc > 5)
            options.characters = static_cast<size_t>(std::strtoul(argv[5], nullptr, 10));
        Fixture fixture;
        double seconds = 0;
        std::string error;
        if (!recognise(options, fixture, seconds, error) || !writeFixture(argv[4], fixture, error)) {
            std::fprintf(stderr, "postfixture: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s: %zu characters in %zu lines\n", argv[4], fixture.characters(), fixture.lines.size());
        return 0;
    }
    if (command != "proof")
        return usage();
    size_t characters = 3000;
    int first = 3;
    if (argc > 3 && pageOf(argv[3]) < 0) {
        characters = static_cast<size_t>(std::strtoul(argv[3], nullptr, 10));
        first = 4;
    }
    bool ok = true;
    for (int page = 0; page < 4; ++page) {
        bool wanted = argc <= first;
        for (int i = first; i < argc; ++i)
            wanted |= pageOf(argv[i]) == page;
        if (wanted)
            ok = proof(share, page, characters) && ok;
    }
    return ok ? 0 : 1;
}
