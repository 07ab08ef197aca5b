/*
 * Turns installed word lists into the post-processing files of one code page. buildPostData reads
 * the sources into UTF-8 entries, converts them to full-width double-byte codes and keeps the
 * distinct words in one sorted map, from which the dictionary, the pair tables and the trigrams
 * are derived. Characters that stand alone, proper nouns and occurrence counts are gathered in the
 * same pass over the entries. Reference vectors, when given, add the look-alike tables. A failing
 * step fills error and ends the run, and files saved before it stay on disk. characterCounts
 * shares the source readers but stops before any conversion to the code page.
 */
#include "tools/postdata/PostDataBuilder.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostTrigram.h"
#include "libs/glyphon/Kernel/Post/ZirkBin/ZirkKey.h"
#include "libs/glyphon/Kernel/classify/CharacterCounts.h"
#include "tools/postdata/Lzss.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <map>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unordered_map>

// Handed to posix_spawnp so that opencc runs with this process's environment.
extern char** environ;

namespace glyphon::postdata {
namespace fs = std::filesystem;

namespace {

// Word length in characters. At two bytes each, 15 characters make 30 bytes, which fits the
// one-byte length that dictionaryBlock writes.
constexpr int kMinChars = 2, kMaxChars = 15;
constexpr int kFrequentChars = 1500; // characters that make a word "frequent"
constexpr int kNearestOf = 1500;     // ideographs whose nearest classes are measured
constexpr int kCandidates = 3000;    // ideographs they are compared with
// Neighbours taken per ideograph; each is entered in both directions, so one ideograph adds up to
// six confusion pairs before duplicates are dropped.
constexpr int kNearest = 3;

// One source word. readJapanese alone sets proper from its data; the other readers pass false, so
// their hidden dictionary comes out empty.
struct Entry {
    std::string text; // UTF-8
    bool proper = false;
};

struct PageInfo {
    const char* name;
    const char* iconvName;
    int language; // mapping language id
    const char* suffix; // of the table file names
    const char* hidden;
    const char* words;
    // Packages listed with their installed versions in the manifest.
    std::vector<const char*> packages;
};

// The enum value picks the row, so the rows must stay in the order of Page's values; pageFromName
// casts the row number back. The mapping language is a separate number: ksc is row 3 but language
// 4.
const PageInfo& info(Page p)
{
    static const PageInfo pages[4] = {
        {"big5", "BIG5", 0, "big", "big5.hid", "ptc_all.bin", {"rime-data-luna-pinyin", "opencc", "libopencc-data"}},
        {"gb", "GB2312", 1, "gb", "gb.hid", "psc_all.bin", {"rime-data-luna-pinyin", "opencc", "libopencc-data"}},
        {"jis", "SHIFT_JIS", 2, "jis", "jis.hid", "pjp_all.bin", {"mecab-ipadic"}},
        {"ksc", "EUC-KR", 4, "ksc", "ksc.hid", "pko_all.bin", {"hunspell-ko", "libhangul-data"}},
    };
    return pages[static_cast<int>(p)];
}

// Gives an empty string when the file cannot be opened. There is no separate error, so callers
// judge by the size or the number of lines.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces an existing file. Binary mode keeps table bytes that look like line ends as they are.
bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Keeps empty parts: "a,,b" gives three, a trailing separator adds an empty last one, and empty
// text gives a single empty part.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type from = 0;
    for (;;) {
        const auto at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

// Accepts both LF and CRLF files. Text that ends in a newline yields an empty last line, which the
// readers skip.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    for (std::string& l : split(text, '\n')) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        out.push_back(std::move(l));
    }
    return out;
}

// Converts between encodings; false when a character has no counterpart.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    // The destructor closes the descriptor, so a copy would close it twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    bool convert(const std::string& in, std::string& out)
    {
        // Starts with room for four output bytes per input byte plus eight; the unused tail is cut
        // off after the conversion. On failure out keeps this padded buffer, so its content must
        // not be used.
        out.assign(in.size() * 4 + 8, '\0');
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        // Resets the shift state, so that a word that failed halfway does not affect the next one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
            return false;
        out.resize(out.size() - dstLeft);
        return true;
    }

private:
    iconv_t cd_;
};

// --- Sources ------------------------------------------------------------------

bool readJapanese(const std::string& root, std::vector<Entry>& entries, std::string& error)
{
    const fs::path folder = fs::path(root) / "usr/share/mecab/dic/ipadic";
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code a missing folder gives an empty loop instead of an exception, and the
    // check for no files reports it.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".csv")
            files.push_back(e.path());
    if (files.empty()) {
        error = "no word lists in " + folder.string() + " (mecab-ipadic)";
        return false;
    }
    // Directory order is unspecified. Sorting makes the entry order repeatable, which decides the
    // words kept when a word limit is set.
    std::sort(files.begin(), files.end());
    Converter toUtf8("UTF-8", "EUC-JP");
    const std::string proper = "\xE5\x9B\xBA\xE6\x9C\x89\xE5\x90\x8D\xE8\xA9\x9E"; // "proper noun"
    for (const fs::path& f : files) {
        std::string text;
        if (!toUtf8.convert(readText(f.string()), text)) {
            error = "cannot read " + f.string();
            return false;
        }
        for (const std::string& line : lines(text)) {
            const std::vector<std::string> fields = split(line, ',');
            // A row holds the word, two context ids, a cost, the part of speech and its subclass,
            // so field 0 is the word and field 5 tells proper nouns. Shorter rows are skipped.
            if (fields.size() < 6 || fields[0].empty())
                continue;
            entries.push_back({fields[0], fields[5] == proper});
        }
    }
    return true;
}

// Words of the Traditional Chinese table with its preset vocabulary (the
// compiled table: word, reading, weight), in the file's order.
bool readLuna(const std::string& root, std::vector<Entry>& entries, std::string& error)
{
    const std::string path = (fs::path(root) / "usr/share/rime-data/build/luna_pinyin.table.txt").string();
    const std::string text = readText(path);
    if (text.empty()) {
        error = "cannot read " + path + " (rime-data-luna-pinyin)";
        return false;
    }
    // A word is listed once per reading. Only its first row is kept, so its characters are not
    // counted again for each reading.
    std::set<std::string> seen;
    for (const std::string& line : lines(text)) {
        if (line.empty() || line[0] == '#' || line.find('\t') == std::string::npos)
            continue;
        const std::string word = line.substr(0, line.find('\t'));
        if (!word.empty() && seen.insert(word).second)
            entries.push_back({word, false});
    }
    return true;
}

// The words through one of OpenCC's conversions (config names its file),
// in the same order.
bool throughOpenCC(const char* config, const std::string& workFolder, std::vector<Entry>& entries, std::string& error)
{
    // workFolder is used as a plain prefix, so it must end in a separator; both buildPostData and
    // characterCounts pass it that way.
    const std::string in = workFolder + ".opencc.in", out = workFolder + ".opencc.out";
    std::error_code made;
    fs::create_directories(fs::path(in).parent_path(), made); // a missing folder fails the write below
    // One word per line ties the output back to the entries: line i of the result belongs to entry
    // i.
    std::string all;
    for (const Entry& e : entries)
        all += e.text + "\n";
    if (!writeBytes(in, all)) {
        error = "cannot write " + in;
        return false;
    }
    std::vector<std::string> args = {"opencc", "-c", config, "-i", in, "-o", out};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change until the child has been
    // started.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    int status = 0;
    // The order matters: waitpid runs only after a successful start, and the exit status is read
    // only for a child that exited normally.
    const bool ran = posix_spawnp(&pid, "opencc", nullptr, nullptr, argv.data(), environ) == 0 &&
                     waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::vector<std::string> converted = ran ? lines(readText(out)) : std::vector<std::string>{};
    fs::remove(in);
    fs::remove(out);
    // The final newline makes one extra empty line, so three words come back as four lines. Only
    // fewer lines than entries means that words were lost.
    if (!ran || converted.size() < entries.size()) {
        error = std::string("opencc ") + config + " failed (opencc)";
        return false;
    }
    // Only the text is replaced; the proper flag and the order stay.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].text = converted[i];
    return true;
}

// The same words in Simplified Chinese.
bool toSimplified(const std::string& workFolder, std::vector<Entry>& entries, std::string& error)
{
    // The words are replaced, not added to. Two Traditional words can become the same Simplified
    // one; the word map of buildPostData later merges them.
    return throughOpenCC("t2s.json", workFolder, entries, error);
}

// The table writes Traditional Chinese in OpenCC's standard forms (爲, 裏,
// 着, 啓), of which Big5 lacks several: the words a Taiwan page writes (為,
// 裡, 著, 啟) follow each word that has other forms there.
bool withTaiwanForms(const std::string& workFolder, std::vector<Entry>& entries, std::string& error)
{
    std::vector<Entry> taiwan = entries;
    if (!throughOpenCC("t2tw.json", workFolder, taiwan, error))
        return false;
    std::vector<Entry> both;
    both.reserve(entries.size() + entries.size() / 4);
    // Filled with all the original words before the loop, so a Taiwan form that is itself listed
    // anywhere, even later, is not added a second time. A word without a different form finds
    // itself here and adds nothing.
    std::set<std::string> seen;
    for (const Entry& e : entries)
        seen.insert(e.text);
    for (size_t i = 0; i < entries.size(); ++i) {
        both.push_back(entries[i]);
        if (seen.insert(taiwan[i].text).second)
            both.push_back(taiwan[i]);
    }
    entries = std::move(both);
    return true;
}

// The dictionary stores Hangul as conjoining jamo: compose each leading
// consonant, vowel and optional trailing consonant into its syllable.
std::string composeHangul(const std::string& utf8)
{
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<uint8_t>(utf8[i]);
        // The lead byte gives the sequence length, and the mask below keeps its payload bits: for
        // three bytes 0xFF >> 4 leaves the low four.
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        // The bound on the string size ends a sequence that is cut off at the end of the text.
        for (int k = 1; k < n && i + static_cast<size_t>(k) < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
        cps.push_back(cp);
        i += static_cast<size_t>(n);
    }
    std::vector<uint32_t> out;
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t l = cps[i];
        if (l >= 0x1100 && l <= 0x1112 && i + 1 < cps.size() && cps[i + 1] >= 0x1161 && cps[i + 1] <= 0x1175) {
            // Syllables are numbered by leading consonant, 21 vowels and 28 endings, the first of
            // which is "none". For 0x1112, 0x1161, 0x11AB this gives 0xAC00 + (18 * 21 + 0) * 28 =
            // 0xD558, and the ending adds 4 to make 0xD55C.
            uint32_t syllable = 0xAC00 + ((l - 0x1100) * 21 + (cps[i + 1] - 0x1161)) * 28;
            ++i;
            // Endings count from 0x11A7, one below the first, so that the first ending adds 1 and
            // a syllable without one adds nothing.
            if (i + 1 < cps.size() && cps[i + 1] >= 0x11A8 && cps[i + 1] <= 0x11C2)
                syllable += cps[++i] - 0x11A7;
            out.push_back(syllable);
        } else {
            // Anything else, including a consonant without a vowel after it and syllables already
            // composed, passes through unchanged.
            out.push_back(l);
        }
    }
    std::string text;
    for (uint32_t cp : out) {
        if (cp < 0x80) {
            text += static_cast<char>(cp);
        } else if (cp < 0x800) {
            text += static_cast<char>(0xC0 | (cp >> 6));
            text += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            text += static_cast<char>(0xE0 | (cp >> 12));
            text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (cp >> 18));
            text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return text;
}

bool readKorean(const std::string& root, std::vector<Entry>& entries, std::string& error)
{
    const std::string dic = (fs::path(root) / "usr/share/hunspell/ko.dic").string();
    const std::string hanja = (fs::path(root) / "usr/share/libhangul/hanja/hanja.txt").string();
    const std::vector<std::string> stems = lines(readText(dic));
    const std::vector<std::string> hanjaLines = lines(readText(hanja));
    if (stems.size() < 2 || hanjaLines.empty()) {
        error = "cannot read " + dic + " (hunspell-ko) or " + hanja + " (libhangul-data)";
        return false;
    }
    for (size_t i = 1; i < stems.size(); ++i)
        if (const std::string w = stems[i].substr(0, stems[i].find('/')); !w.empty())
            entries.push_back({composeHangul(w), false});
    for (const std::string& line : hanjaLines) {
        if (line.empty() || line[0] == '#')
            continue;
        // A line reads hangul:hanja:meaning. The reading and the hanja both become entries, and
        // the meaning is left out.
        const std::vector<std::string> f = split(line, ':');
        if (f.size() < 2)
            continue;
        entries.push_back({f[0], false});
        entries.push_back({f[1], false});
    }
    return true;
}

// The words of the page's sources as the dictionary and the class order
// read them; workFolder takes the scratch files of OpenCC's conversions.
bool readSource(Page page, const std::string& root, const std::string& workFolder, std::vector<Entry>& entries,
                std::string& error)
{
    // The two Chinese pages share one source and differ in the conversion: GB replaces the words
    // with Simplified ones, Big5 keeps them and adds Taiwan forms. The conversion runs only if the
    // reading succeeded.
    switch (page) {
    case Page::JIS: return readJapanese(root, entries, error);
    case Page::KSC: return readKorean(root, entries, error);
    case Page::GB: return readLuna(root, entries, error) && toSimplified(workFolder, entries, error);
    case Page::Big5: return readLuna(root, entries, error) && withTaiwanForms(workFolder, entries, error);
    }
    return false;
}

// --- Code page --------------------------------------------------------------

int toIndex(Page p, uint16_t code)
{
    switch (p) {
    case Page::Big5: return BIG5_to_index(code);
    case Page::GB: return GB_to_index(code);
    case Page::JIS: return SJIS_to_index(code);
    default: return KSC_to_index(code);
    }
}

uint16_t toCode(Page p, int index)
{
    switch (p) {
    case Page::Big5: return Index_to_BIG5(index);
    case Page::GB: return Index_to_GB(index);
    case Page::JIS: return Index_to_SJIS(index);
    default: return Index_to_KSC(index);
    }
}

// Compares the code as lead byte << 8 | trail byte. In GB, for instance, 0xB0A1 is the first
// ideograph and passes, while the full-width letter A, 0xA3C1, does not. It keeps symbols, kana
// and hangul out of the look-alike search.
bool isIdeograph(Page p, uint16_t code)
{
    switch (p) {
    case Page::Big5: return code >= 0xA440 && code <= 0xF9FE;
    case Page::GB: return code >= 0xB0A1 && code <= 0xF7FE;
    case Page::JIS: return code >= 0x889F;
    default: return code >= 0xCAA1 && code <= 0xFDFE;
    }
}

// A word in the code page, full width: its double-byte codes, or nothing
// when a character lies outside the code page or has no full-width form.
struct PageWord {
    // Both members hold the same word: codes[i] is made of bytes 2i and 2i + 1, lead byte first.
    std::string bytes;
    std::vector<uint16_t> codes;
};

// Needs the engine's tables set by SetCodeParameter for the same page. word is overwritten even
// when the result is false, so it may be used only after true.
bool toPageWord(Page p, Converter& conv, const std::string& utf8, PageWord& word)
{
    std::string raw;
    if (!conv.convert(utf8, raw) || raw.empty())
        return false;
    std::array<char, 256> wide{};
    // Widening turns a single byte into two at most, so 120 bytes grow to 240 and fit into wide.
    if (raw.size() > 120)
        return false;
    const int n = OcrLCMapString(info(p).language, LCMAP_FULLWIDTH, raw.data(), static_cast<int>(raw.size()),
                                 wide.data(), static_cast<int>(wide.size()));
    // A failed mapping counts as an empty word, which the last line rejects.
    word.bytes.assign(wide.data(), static_cast<size_t>(std::max(n, 0)));
    word.codes.clear();
    for (size_t i = 0; i < word.bytes.size(); i += 2) {
        const auto lead = static_cast<uint8_t>(word.bytes[i]);
        // A byte that cannot lead a double-byte code means a character stayed narrow, and a lead
        // byte without a partner is no character; either one rejects the whole word.
        if (!CChHigh(lead) || i + 1 >= word.bytes.size())
            return false;
        const uint16_t code = static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(word.bytes[i + 1]));
        if (toIndex(p, code) <= 0)
            return false;
        word.codes.push_back(code);
    }
    return !word.codes.empty();
}

// The trigram class of a Shift-JIS code, or -1: the classes the engine's
// trigram rules ask for.
int trigramClass(uint16_t c)
{
    return GetTrigramIndex(c);
}

// --- Files ------------------------------------------------------------------

void put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Lays out a 26-byte header, the words and an 8-byte tail. A word takes a length byte, its bytes,
// a zero byte and two 32-bit zeros, so one word of two characters makes 26 + 14 + 8 = 48 bytes.
// The words are written in the order given, so the caller must sort them.
std::string dictionaryBlock(const std::vector<std::string>& words, int language)
{
    std::string b = "ZIRK_BIN";
    b += std::string(6, '\0');
    put32(b, static_cast<uint32_t>(language));
    put32(b, 0); // plain word list
    put32(b, static_cast<uint32_t>(words.size()));
    for (const std::string& w : words) {
        b += static_cast<char>(w.size());
        b += w;
        b += '\0';
        put32(b, 0);
        put32(b, 0);
    }
    put32(b, 0); // no tags
    put32(b, 3);
    return b;
}

using Pairs = std::vector<std::pair<uint16_t, uint16_t>>;

// Rows of 0-based indices; offsets are file positions of each row.
std::string connectionTable(int rows, Pairs pairs)
{
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    std::string offsets, entries;
    uint32_t at = static_cast<uint32_t>(4 * (rows + 1));
    size_t k = 0;
    for (int r = 0; r < rows; ++r) {
        put32(offsets, at);
        size_t inRow = 0;
        for (; k < pairs.size() && pairs[k].first == r; ++k) {
            // Entries over the limit are still stepped over, so that k reaches the next row. The
            // pairs are sorted, so a full row keeps its lowest entries.
            if (inRow++ >= POST_MAX_ROW_ENTRIES)
                continue;
            entries += static_cast<char>(pairs[k].second & 0xFF);
            entries += static_cast<char>(pairs[k].second >> 8);
            at += 2;
        }
    }
    put32(offsets, at);
    return offsets + entries;
}

// The adjacent pairs inside words, as (row, entry) of the table.
void addBigrams(Page p, const std::vector<uint16_t>& codes, int rows, Pairs& pairs)
{
    for (size_t i = 0; i + 1 < codes.size(); ++i) {
        const int a = toIndex(p, codes[i]), b = toIndex(p, codes[i + 1]);
        if (a >= 1 && a <= rows && b >= 1 && b <= rows)
            pairs.emplace_back(static_cast<uint16_t>(a - 1), static_cast<uint16_t>(b - 1));
    }
}

// T references of the recognition folder: class index -> vector.
bool readReferences(const std::string& folder, std::map<int, std::vector<uint8_t>>& refs, std::string& error)
{
    const std::string table = readText(folder + "/word_p.dbs"), records = readText(folder + "/recog.dbs");
    int dim = 128;
    // The vector length is 128 unless the ini file sets FeatDim; the last such line counts.
    for (const std::string& line : lines(readText(folder + "/dbsinfo.ini")))
        if (line.rfind("FeatDim=", 0) == 0)
            dim = std::atoi(line.c_str() + 8);
    if (table.size() < 4 || dim <= 0) {
        error = "no class table in " + folder;
        return false;
    }
    // Reads little-endian and returns a signed value: anything from 0x8000 up turns negative and
    // is then refused as a count or skipped as a class index.
    const auto u16 = [&](size_t at) {
        return static_cast<int16_t>(static_cast<uint8_t>(table[at]) | static_cast<uint8_t>(table[at + 1]) << 8);
    };
    const int count = u16(2);
    // A record is two bytes followed by the vector. With 128 dimensions record 2 starts at 260 and
    // its vector at 262.
    const size_t record = static_cast<size_t>(dim) + 2;
    if (count <= 0 || table.size() < 4 + 2 * static_cast<size_t>(count) ||
        records.size() < record * static_cast<size_t>(count)) {
        error = "class table and references of " + folder + " do not agree";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const int index = u16(4 + 2 * static_cast<size_t>(i));
        if (index > 0) {
            const auto* at = reinterpret_cast<const uint8_t*>(records.data()) + record * static_cast<size_t>(i) + 2;
            // emplace keeps the first vector if a class index occurs again.
            refs.emplace(index, std::vector<uint8_t>(at, at + dim));
        }
    }
    return true;
}

// Sum of absolute differences. Both vectors must have the same length, which holds for those from
// one readReferences call.
int distance(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int d = 0;
    for (size_t i = 0; i < a.size(); ++i)
        d += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    return d;
}

std::string packageVersion(const std::string& root, const std::string& package)
{
    const std::string status = readText((fs::path(root) / "var/lib/dpkg/status").string());
    // The newline after the name stops a longer name from matching, so "opencc" does not find
    // "opencc-data". The check of the byte before at rejects hits in the middle of a line.
    const std::string key = "Package: " + package + "\n";
    for (auto at = status.find(key); at != std::string::npos; at = status.find(key, at + 1)) {
        if (at != 0 && status[at - 1] != '\n')
            continue;
        const auto end = status.find("\n\n", at);
        const std::string para = status.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const auto v = para.find("\nVersion: ");
        // The search text is ten characters long, newline and blank included, so v + 10 is where
        // the version starts.
        if (v != std::string::npos)
            return para.substr(v + 10, para.find('\n', v + 10) - (v + 10));
    }
    return "not installed";
}

} // namespace

// Exact, case-sensitive match; page is left alone when the name is unknown.
bool pageFromName(const std::string& name, Page& page)
{
    for (int i = 0; i < 4; ++i)
        if (name == info(static_cast<Page>(i)).name) {
            page = static_cast<Page>(i);
            return true;
        }
    return false;
}

const char* pageName(Page page) { return info(page).name; }

const char* dictionaryName(Page page) { return info(page).words; }

// Counts UTF-8 code points over all entries, repeated ones included, whether or not the code page
// has them. Returns 1, or -1 with error set.
int characterCounts(Page page, const std::string& sourceRoot, const std::string& workFolder,
                    std::map<char32_t, long>& counts, std::string& error)
{
    counts.clear();
    std::vector<Entry> entries;
    if (!readSource(page, sourceRoot, (fs::path(workFolder) / "").string(), entries, error))
        return -1;
    for (const Entry& e : entries) {
        const std::string& t = e.text;
        for (size_t i = 0; i < t.size();) {
            const auto c = static_cast<uint8_t>(t[i]);
            const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
            for (size_t k = 1; k < n && i + k < t.size(); ++k)
                cp = (cp << 6) | (static_cast<uint8_t>(t[i + k]) & 0x3F);
            ++counts[cp];
            i += n;
        }
    }
    return 1;
}

// Returns 1, or -1 with error set. The file list, groups and trigrams of report are added to and
// not reset, so it must come in fresh.
int buildPostData(const Options& options, Report& report, std::string& error)
{
    const auto start = std::chrono::steady_clock::now();
    const PageInfo& page = info(options.page);
    const Page p = options.page;
    auto say = [&](const std::string& line) {
        if (options.progress) {
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            char prefix[48];
            std::snprintf(prefix, sizeof prefix, "post %s %6.2f s: ", page.name, s);
            options.progress(prefix + line);
        }
    };
    if (options.outFolder.empty()) {
        error = "no output folder";
        return -1;
    }
    std::error_code ec;
    fs::create_directories(options.outFolder, ec);
    // The empty last part gives the path a trailing separator, so that file names can simply be
    // appended and throughOpenCC gets a usable prefix.
    const std::string out = (fs::path(options.outFolder) / "").string();

    std::vector<Entry> entries;
    if (!readSource(p, options.sourceRoot, out, entries, error))
        return -1;
    report.sourceEntries = static_cast<int>(entries.size());
    say(std::to_string(entries.size()) + " source entries");

    // The engine's lead bytes and full-width tables of this code page.
    SetCodeParameter(static_cast<int>(p), static_cast<int>(p));
    Converter conv(page.iconvName, "UTF-8");
    if (!conv.ok()) {
        error = std::string("iconv has no ") + page.iconvName;
        return -1;
    }
    std::map<std::string, std::vector<uint16_t>> words; // sorted by strcmp
    std::set<std::string> proper;
    std::set<int> singles;
    // How often each character the engine weighs look-alikes by occurs in
    // the words (none for a code page without such counts).
    int firstCounted = 0, lastCounted = 0;
    const char* countsFile = character_counts_file(static_cast<int>(p), &firstCounted, &lastCounted);
    // One slot for each index from firstCounted to lastCounted, both included; slot 0 belongs to
    // firstCounted.
    std::vector<uint32_t> counted(countsFile ? static_cast<size_t>(lastCounted - firstCounted + 1) : 0, 0);
    PageWord w;
    for (const Entry& e : entries) {
        // The limit applies to distinct words, so rejected and repeated entries do not use it up.
        // Reaching it also ends the counting and the collecting of single characters.
        if (options.wordLimit > 0 && words.size() >= static_cast<size_t>(options.wordLimit))
            break;
        if (!toPageWord(p, conv, e.text, w))
            continue;
        // Counted before the length test and before duplicates merge, so single characters,
        // overlong words and repeated entries all add to the counts.
        if (countsFile)
            for (uint16_t c : w.codes)
                if (const int i = toIndex(p, c); i >= firstCounted && i <= lastCounted)
                    ++counted[static_cast<size_t>(i - firstCounted)];
        const int n = static_cast<int>(w.codes.size());
        if (n == 1)
            singles.insert(toIndex(p, w.codes[0]));
        if (n < kMinChars || n > kMaxChars)
            continue;
        words.emplace(w.bytes, w.codes);
        // Set even if the same word came earlier without the mark: one proper-noun entry is
        // enough.
        if (e.proper)
            proper.insert(w.bytes);
    }
    report.words = static_cast<int>(words.size());
    report.singles = static_cast<int>(singles.size());
    say(std::to_string(words.size()) + " words, " + std::to_string(singles.size()) + " single characters");

    // Word dictionary.
    std::vector<std::string> sorted;
    sorted.reserve(words.size());
    for (const auto& [bytes, codes] : words)
        sorted.push_back(bytes);
    std::string block = dictionaryBlock(sorted, page.language);
    // Scrambled in place before packing, so a reader has to expand the file first and unscramble
    // afterwards.
    ocr::post::zirkScramble(reinterpret_cast<uint8_t*>(block.data()), block.size());
    const std::vector<uint8_t> packed = szddEncode(std::vector<uint8_t>(block.begin(), block.end()));
    // Lists a file in the report only once it has been written.
    auto save = [&](const std::string& name, const std::string& bytes) {
        if (!writeBytes(out + name, bytes)) {
            error = "cannot write " + out + name;
            return false;
        }
        report.files.push_back(out + name);
        return true;
    };
    if (!save(page.words, std::string(packed.begin(), packed.end())))
        return -1;
    say(std::string(page.words) + ": " + std::to_string(block.size()) + " bytes, " + std::to_string(packed.size()) +
        " compressed");

    // Character frequency over words: frequent words use only common characters.
    const int rows = piSimTbl[static_cast<int>(p)];
    std::unordered_map<uint16_t, int> charCount;
    for (const auto& [bytes, codes] : words)
        for (uint16_t c : codes)
            ++charCount[c];
    std::vector<std::pair<int, uint16_t>> byCount;
    // The negated count sorts the most frequent first, 7 uses before 3, and equal counts go by
    // code. The hash map's order therefore has no influence on the result.
    for (auto [c, n] : charCount)
        byCount.emplace_back(-n, c);
    std::sort(byCount.begin(), byCount.end());
    std::set<uint16_t> common;
    for (size_t i = 0; i < byCount.size() && i < static_cast<size_t>(kFrequentChars); ++i)
        common.insert(byCount[i].second);

    Pairs post, sim;
    for (const auto& [bytes, codes] : words) {
        addBigrams(p, codes, rows, post);
        // One uncommon character excludes the whole word, so the similar table draws on a subset
        // of the words behind the post table.
        if (std::all_of(codes.begin(), codes.end(), [&](uint16_t c) { return common.count(c) != 0; }))
            addBigrams(p, codes, rows, sim);
    }
    const std::string postTable = connectionTable(rows, post), simTable = connectionTable(rows, sim);
    // Taken from the table size, so it counts pairs after duplicates and row limits: 22 bytes with
    // 3 rows are (22 - 16) / 2 = 3 pairs.
    report.postPairs = static_cast<int>((postTable.size() - 4 * (rows + 1)) / 2);
    report.simPairs = static_cast<int>((simTable.size() - 4 * (rows + 1)) / 2);
    if (!save(std::string("post_") + page.suffix + ".tbl", postTable) ||
        !save(std::string("sim_") + page.suffix + ".tbl", simTable))
        return -1;
    say(std::to_string(report.postPairs) + " post pairs, " + std::to_string(report.simPairs) + " similar pairs");

    // Confusion pairs and similar groups from the nearest T references.
    Pairs cnfu;
    std::string groups;
    // Without a references folder the confusion table has only empty rows and the group file is
    // empty, but both are still written.
    if (!options.referencesFolder.empty()) {
        std::map<int, std::vector<uint8_t>> refs;
        if (!readReferences(options.referencesFolder, refs, error))
            return -1;
        std::vector<int> ideographs; // by frequency
        for (const auto& [negCount, c] : byCount) {
            const int index = toIndex(p, c);
            // Keeps only characters with a reference vector, so the refs[] lookups below find
            // existing entries. Walking byCount puts the most frequent first, and these get their
            // neighbours measured.
            if (isIdeograph(p, c) && refs.count(index) && static_cast<int>(ideographs.size()) < kCandidates)
                ideographs.push_back(index);
        }
        std::set<int> grouped;
        for (size_t i = 0; i < ideographs.size() && i < static_cast<size_t>(kNearestOf); ++i) {
            const int a = ideographs[i];
            std::vector<std::pair<int, int>> near; // (distance, index)
            for (int b : ideographs)
                if (b != a)
                    near.emplace_back(distance(refs[a], refs[b]), b);
            // With few ideographs there may be fewer than three neighbours. Equal distances are
            // ordered by index, which keeps the choice repeatable.
            const size_t k = std::min<size_t>(kNearest, near.size());
            std::partial_sort(near.begin(), near.begin() + static_cast<long>(k), near.end());
            std::vector<int> members = {a};
            for (size_t j = 0; j < k; ++j) {
                const int b = near[j].second;
                if (a <= rows && b <= rows) {
                    // Entered both ways, because a need not be among the three nearest of b.
                    // connectionTable removes pairs that arise twice.
                    cnfu.emplace_back(static_cast<uint16_t>(a - 1), static_cast<uint16_t>(b - 1));
                    cnfu.emplace_back(static_cast<uint16_t>(b - 1), static_cast<uint16_t>(a - 1));
                }
                // Close look-alikes: within a fifth more than the nearest.
                if (!grouped.count(a) && !grouped.count(b) && near[j].first * 5 <= near[0].first * 6)
                    members.push_back(b);
            }
            // Members are marked as grouped only when the group is written. Once the limit is
            // reached no more groups are added, but confusion pairs are still collected.
            if (members.size() >= 2 && report.groups < POST_MAX_SIMILAR) {
                for (int m : members) {
                    const uint16_t code = toCode(p, m);
                    // High byte first, as in text of the code page, unlike the little-endian
                    // tables. Each group is one line.
                    groups += static_cast<char>(code >> 8);
                    groups += static_cast<char>(code & 0xFF);
                    grouped.insert(m);
                }
                groups += '\n';
                ++report.groups;
            }
        }
    }
    const std::string cnfuTable = connectionTable(rows, cnfu);
    report.cnfuPairs = static_cast<int>((cnfuTable.size() - 4 * (rows + 1)) / 2);
    if (!save(std::string("cnfu_") + page.suffix + ".tbl", cnfuTable) ||
        !save(std::string("sim_") + page.suffix + ".dat", groups))
        return -1;
    say(std::to_string(report.cnfuPairs) + " confusion pairs, " + std::to_string(report.groups) + " similar groups");

    // Single phrases: bit i (most significant first) for character index i.
    std::string bits;
    if (!singles.empty()) {
        // The cap limits the bit table to 32767 bytes, so its size fits the two-byte field in
        // front of it.
        const int top = std::min(*singles.rbegin(), 8 * 32767 - 1);
        bits.assign(static_cast<size_t>(top / 8 + 1), '\0');
        for (int i : singles)
            if (i >= 0 && i <= top)
                bits[static_cast<size_t>(i / 8)] = static_cast<char>(bits[static_cast<size_t>(i / 8)] | (128 >> (i % 8)));
    }
    std::string lut;
    // The size goes low byte first. Without single characters the file is just two zero bytes.
    lut += static_cast<char>(bits.size() & 0xFF);
    lut += static_cast<char>(bits.size() >> 8);
    if (!save(std::string("sing_") + page.suffix + ".lut", lut + bits))
        return -1;

    // Hidden dictionary: proper nouns in the kernel's case-blind order.
    std::vector<std::string> hidden(proper.begin(), proper.end());
    // The names arrive in byte order, and the stable sort keeps that order among names that differ
    // only in case.
    std::stable_sort(hidden.begin(), hidden.end(),
                     [](const std::string& a, const std::string& b) { return OCR_stricmp(a.c_str(), b.c_str()) < 0; });
    // Cut after sorting, so it is the end of the order that is dropped.
    if (hidden.size() > POST_MAX_HIDDEN)
        hidden.resize(POST_MAX_HIDDEN);
    std::string hid;
    for (const std::string& h : hidden)
        hid += h + "\r\n";
    report.hidden = static_cast<int>(hidden.size());
    if (!save(page.hidden, hid))
        return -1;

    // The character counts, one little-endian 32-bit count per code.
    if (countsFile) {
        std::string table;
        for (uint32_t n : counted)
            for (int shift = 0; shift < 32; shift += 8)
                table += static_cast<char>((n >> shift) & 0xFF);
        if (!save(countsFile, table))
            return -1;
    }

    // Kana trigrams of the Japanese words.
    if (p == Page::JIS) {
        constexpr size_t kBits = static_cast<size_t>(POST_KANA_CLASSES) * POST_KANA_CLASSES * POST_KANA_CLASSES;
        std::string tri((kBits + 7) / 8, '\0');
        for (const auto& [bytes, codes] : words)
            for (size_t i = 0; i + 2 < codes.size(); ++i) {
                const int t1 = trigramClass(codes[i]), t2 = trigramClass(codes[i + 1]), t3 = trigramClass(codes[i + 2]);
                if (t1 < 0 || t2 < 0 || t3 < 0)
                    continue;
                // The multipliers are 181 and its square, so the first class varies fastest.
                // Classes 2, 1, 0 give bit 183, which is bit 7 of byte 22, counted from the least
                // significant bit.
                const size_t n = static_cast<size_t>(t1) + 181u * static_cast<size_t>(t2) + 32761u * static_cast<size_t>(t3);
                // Counts a trigram only when its bit is first set, so report.trigrams is the
                // number of distinct ones.
                if (!(tri[n / 8] & (1 << (n % 8))))
                    ++report.trigrams;
                tri[n / 8] = static_cast<char>(tri[n / 8] | (1 << (n % 8)));
            }
        if (!save("kana.tri", tri))
            return -1;
    }

    std::string manifest;
    // A package missing from the status file gets the line "not installed" and does not fail the
    // build.
    for (const char* package : page.packages)
        manifest += std::string(package) + " " + packageVersion(options.sourceRoot, package) + "\n";
    if (!save(std::string("post_") + page.suffix + ".manifest", manifest))
        return -1;
    say(std::to_string(report.hidden) + " hidden words, " + std::to_string(report.trigrams) + " trigrams; done");
    return 1;
}

} // namespace glyphon::postdata
