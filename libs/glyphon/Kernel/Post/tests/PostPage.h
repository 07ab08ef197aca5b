// Recognised pages written as text for the rule tests. A page is a list of
// sub-blocks "h:" or "v:" followed by lines split by '|'. Each character of
// a line is one page character whose first candidate it is; "{...}" after it
// lists further candidates, '*' marks it doubtful, '#' locks it. Text is
// UTF-8 and goes to the page in the code page's own codes (Shift_JIS, Big5,
// GB2312, KS C 5601 through iconv); ASCII stays single-byte.
#pragma once

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostList.h"
#include "libs/glyphon/Kernel/Post/tests/PostFiles.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace posttest {

inline const char* iconvName(int codePage)
{
    static const char* const names[4] = {"BIG5", "GB2312", "CP932", "CP949"};
    return names[codePage & 3];
}

inline std::string convert(const std::string& text, const char* from, const char* to)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string in = text, out(4 * text.size() + 8, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1))
        return {};
    out.resize(out.size() - ol);
    return out;
}

// The code page's code of one UTF-8 character (0 when it has none).
inline uint16_t codeOf(const std::string& utf8, int codePage)
{
    const std::string b = convert(utf8, "UTF-8", iconvName(codePage));
    if (b.size() == 1)
        return static_cast<uint8_t>(b[0]);
    if (b.size() == 2)
        return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) << 8 | static_cast<uint8_t>(b[1]));
    return 0;
}

inline int32_t indexOf(const std::string& utf8, int codePage)
{
    return CodeToIndex(codeOf(utf8, codePage));
}

// UTF-8 of a kernel index ("?" when it has no character).
inline std::string textOf(int32_t index, int codePage)
{
    const uint16_t code = IndexToCode(index);
    std::string b;
    if (code > 0xFF)
        b += static_cast<char>(code >> 8);
    b += static_cast<char>(code & 0xFF);
    const std::string t = convert(b, iconvName(codePage), "UTF-8");
    return t.empty() ? "?" : t;
}

inline std::vector<std::string> utf8Characters(const std::string& s)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

class TextPage {
public:
    TextPage(const std::vector<std::string>& subblocks, int codePage) : codePage_(codePage)
    {
        block_.lpSubBlock = nullptr;
        OCR_SUBBLOCK** ns = &block_.lpSubBlock;
        for (const std::string& text : subblocks) {
            OCR_SUBBLOCK& sb = subblocks_.emplace_back();
            sb.nKind = text[0] == 'v' ? OCR_DIR_VERTICAL : OCR_DIR_HORIZONTAL;
            sb.nCharSize = 40;
            *ns = &sb;
            ns = &sb.lpNext;
            OCR_LINE** nl = &sb.lpLine;
            const std::vector<std::string> cs = utf8Characters(text.substr(2));
            size_t i = 0;
            while (i <= cs.size()) {
                OCR_LINE& line = lines_.emplace_back();
                line.nDirection = sb.nKind;
                *nl = &line;
                nl = &line.lpNext;
                OCR_CHAR** nc = &line.lpChar;
                for (; i < cs.size() && cs[i] != "|"; ++i) {
                    OCR_CHAR& ch = chars_.emplace_back();
                    ch.nType = OCR_CHAR_TYPE_IDEOGRAPH;
                    ch.cMark = 16;
                    const int x = 45 * static_cast<int>(chars_.size());
                    ch.coord = ch.ori_coord = OCR_COORDINATE{x, 0, x + 39, 39};
                    add(ch, cs[i]);
                    while (i + 1 < cs.size()) {
                        const std::string& n = cs[i + 1];
                        if (n == "*")
                            set_attribute(OCR_ATTR_DOUBTFUL, ch.attri, 1);
                        else if (n == "#")
                            ch.fixed_mark = 1;
                        else if (n == "{") {
                            for (i += 2; i < cs.size() && cs[i] != "}"; ++i)
                                add(ch, cs[i]);
                            continue;
                        } else
                            break;
                        ++i;
                    }
                    ++line.nCharCount;
                    *nc = &ch;
                    nc = &ch.lpNext;
                }
                ++i;
            }
        }
    }

    OCR_BLOCK* first() { return &block_; }
    POSTLIST cursor()
    {
        POSTLIST c{};
        InitPostList(&c, &block_);
        return c;
    }
    OCR_CHAR& at(size_t i) { return chars_[i]; }
    size_t size() const { return chars_.size(); }

    // The first candidates of the page, as text.
    std::string firsts() const
    {
        std::string s;
        for (const OCR_CHAR& ch : chars_)
            s += ch.nCandidate > 0 ? textOf(ch.Code[0], codePage_) : "_";
        return s;
    }
    // Every candidate of character i, as text.
    std::string candidates(size_t i) const
    {
        std::string s;
        for (int k = 0; k < chars_[i].nCandidate && k < OCR_MAX_CANDIDATES; ++k)
            s += textOf(chars_[i].Code[k], codePage_);
        return s;
    }
    // The marks of the page, '*' marked and '.' not.
    std::string marks() const
    {
        std::string s;
        for (const OCR_CHAR& ch : chars_)
            s += get_attribute(OCR_ATTR_DOUBTFUL, ch.attri, nullptr) == 1 ? '*' : '.';
        return s;
    }

private:
    void add(OCR_CHAR& ch, const std::string& text)
    {
        if (ch.nCandidate >= OCR_MAX_CANDIDATES)
            return;
        ch.Code[ch.nCandidate] = indexOf(text, codePage_);
        ch.Distance[ch.nCandidate] = 100 + 10 * ch.nCandidate;
        ++ch.nCandidate;
    }

    int codePage_;
    OCR_BLOCK block_{};
    std::deque<OCR_SUBBLOCK> subblocks_;
    std::deque<OCR_LINE> lines_;
    std::deque<OCR_CHAR> chars_;
};

// Loads a word dictionary of the words (UTF-8) as the page's dictionary.
inline void loadWords(const suite::test::Sandbox& sandbox, const std::vector<std::string>& utf8, int codePage)
{
    std::vector<std::string> coded;
    for (const std::string& w : utf8)
        coded.push_back(convert(w, "UTF-8", iconvName(codePage)));
    std::sort(coded.begin(), coded.end());
    sandbox.write("w.bin", szddLiterals(scrambled(dictionaryBlock(coded))));
    if (pParamP_All)
        FreeZirkBin(pParamP_All);
    pParamP_All = LoadZirkBin("w.bin");
    ASSERT_NE(pParamP_All, nullptr);
}

// Loads a connection table of the pairs (first reading, second reading).
inline void loadPairs(const suite::test::Sandbox& sandbox, POST_CNCT* table,
                      const std::vector<std::pair<std::string, std::string>>& list, int codePage)
{
    std::map<int, std::vector<uint16_t>> rows;
    int most = 0;
    for (const auto& [a, b] : list) {
        const int ia = indexOf(a, codePage), ib = indexOf(b, codePage);
        rows[ia - 1].push_back(static_cast<uint16_t>(ib - 1));
        most = std::max({most, ia, ib});
    }
    std::vector<std::vector<uint16_t>> all(static_cast<size_t>(std::max<int>(most, table->nRows)));
    for (auto& [r, entries] : rows) {
        std::sort(entries.begin(), entries.end());
        all[static_cast<size_t>(r)] = entries;
    }
    ASSERT_EQ(CnctTblLoad(sandbox.write("t.tbl", connectionTable(all)).c_str(), table), 1);
}

// One row of a rule table: a page, the rule, the first candidates and marks
// afterwards (marks null: not checked) and one character's candidates.
struct RuleCase {
    const char* what;
    std::function<int32_t(POSTLIST*)> rule;
    std::vector<std::string> page;
    const char* firsts;
    const char* marks;
    int at = -1;
    const char* candidates = nullptr;
};

inline void runRules(const std::vector<RuleCase>& cases, int codePage)
{
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextPage page(c.page, codePage);
        POSTLIST cursor = page.cursor();
        c.rule(&cursor);
        EXPECT_EQ(page.firsts(), c.firsts);
        if (c.marks) {
            EXPECT_EQ(page.marks(), c.marks);
        }
        if (c.at >= 0) {
            EXPECT_EQ(page.candidates(static_cast<size_t>(c.at)), c.candidates);
        }
        EXPECT_EQ(cursor.ch, page.cursor().ch); // the caller's cursor never moves
    }
}

} // namespace posttest
