// Loading of the template engine's five files, its parameters, class subsets
// and code lists. Every file is read and checked in full before anything of
// the engine's state changes, so that a damaged or inconsistent set leaves
// the engine as it was (or unused) and never half-loaded.
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/IniReader.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/ClassifierStartup.h"
#include "libs/glyphon/Kernel/classify/DatabaseFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

// Template sets are read from disk into local buffers and then moved into the globals and the
// memory bank that the engine works from. eng_load_database picks the file names by recog_language
// and has readTemplateFiles fill a TemplateFiles; on the way that calls back into parseParameters,
// because the INI file is checked against the feature and class counts just read. storeTemplates
// then fills the bank, applyParameters sets the globals, and buildSubsets derives the class lists
// from recog_Ename, so it has to run last. The query functions answer from these globals and need
// a load before them.
int32_t Loaded_eng = 0;
// Kernel code of each class, indexed by class number; negative values are single bytes. Several
// classes may carry the same code.
int32_t recog_Ename[ENG_MAX_CLASSES + 1] = {};
float eng_t_var[ENG_MAX_DIM] = {};
uint8_t eng_f_no[ENG_MAX_DIM] = {};

// These six are the grid array in index order 0 to 5: crossing counts, profiles and contour
// directions, two sizes each. A change of order must be made in kGrid, the presets and
// applyParameters alike.
int32_t SDF_Hno = 0, SDF_Vno = 0, CLL_Hno = 0, CLL_Vno = 0, T_Hno = 0, T_Vno = 0;
int32_t UsePBA = 0, ExistExperts = 0;
// Two adjoining runs of features: the second starts where the first ends and goes up to the last
// feature.
int32_t ExpStart1 = 0, ExpNum1 = 0, ExpStart2 = 0, ExpNum2 = 0;
// Written only for a set with experts, so they have a meaning only while ExistExperts is 1.
int32_t ExpTh1 = 0, ExpTh2 = 0, ExpTh11 = 0, ExpTh12 = 0, ExpTh13 = 0, ExpTh21 = 0, ExpTh22 = 0, ExpTh23 = 0;

// A list text of 255 bytes at two bytes a code yields at most 127 codes. ENG_CODE_LIST must not
// fall below that, since applyParameters copies whole lists.
int32_t ValidKanji[ENG_CODE_LIST] = {}, ValidKanjiNum = 0;
int32_t CityKeyword[ENG_CODE_LIST] = {}, CityKeywordNum = 0;

// Lengths of the arrays that subsetOf pairs them with; buildSubsets sets a count only after its
// array has been filled.
int32_t KanaNum = 0, HiraganaNum = 0, KatakanaNum = 0, EngInKanaNum = 0, KanaPlusEngNum = 0, ExpandKanaNum = 0;
// Number of entries in mid_class that the last chosen subset filled.
int32_t eng_class_num = 0;

namespace {

using ocr::featuredb::detail::DbFile;
using ocr::featuredb::detail::databasePath;

// Every parameter of the INI file, parsed before any of it is taken over.
struct Parameters : glyphon::classify::templ::EngineParameters {
    // Both stay empty for a set without experts, because parseParameters returns before it reads
    // them.
    std::vector<int32_t> valid, city;
};

// Longest joined code-list text: five values of up to 255 bytes each would
// overrun the 255-byte text, so anything longer is refused, not cut.
constexpr size_t kMaxListText = 255;

} // namespace

namespace glyphon::classify::templ {

// Features the grids extract: crossing counts V + H, profiles
// 4 (V / 2) + 8 + 2V + 2H, contour directions 8 H V; a family is off unless
// both its sizes are above 0.
int featureCount(const int grid[6])
{
    // The grid 6, 6, 4, 4, 3, 3 gives 12 + (8 + 8 + 8 + 8) + 72 = 116 features. The halving of V
    // rounds down, so an odd V adds no more to that term than the even number below it.
    int n = 0;
    if (grid[0] > 0 && grid[1] > 0)
        n += grid[0] + grid[1];
    if (grid[2] > 0 && grid[3] > 0)
        n += 4 * (grid[3] / 2) + 8 + 2 * grid[3] + 2 * grid[2];
    if (grid[4] > 0 && grid[5] > 0)
        n += 8 * grid[4] * grid[5];
    return n;
}

// Grids the work tables can hold: at most 7 bands a side, at most 16 contour
// cells, and the 4 column bands the profile family is laid out for.
bool gridFits(const int grid[6])
{
    // Only upper limits are tested here: a size of 0 or less is allowed and switches its family
    // off. The product needs its own test, as 6 by 3 cells stay under 7 a side and still make 18.
    for (int i = 0; i < 6; ++i)
        if (grid[i] > ENG_MAX_BANDS)
            return false;
    if (grid[4] > 0 && grid[5] > 0 && grid[4] * grid[5] > ENG_MAX_T_CELLS)
        return false;
    if (grid[2] > 0 && grid[3] > 0 && grid[2] < ENG_MIN_CLL_HNO)
        return false;
    return true;
}

// A missing key and an empty value both come back as an empty string, so callers cannot tell them
// apart.
std::string readValue(const char* path, const char* section, const char* key)
{
    std::array<char, 1024> value{};
    if (OCR_GetProfileString(section, key, "", value.data(), static_cast<int>(value.size()), path) <= 0)
        return {};
    return value.data();
}

// A decimal integer and nothing else; false for a missing or non-numeric value.
bool readNumber(const char* path, const char* section, const char* key, int& out)
{
    const std::string text = readValue(path, section, key);
    if (text.empty())
        return false;
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over
    // first.
    const char* first = text.c_str();
    if (*first == '+')
        ++first;
    const char* last = text.c_str() + text.size();
    auto [end, ec] = std::from_chars(first, last, out);
    // Requiring the end of the text refuses values such as 12a, and the error code refuses numbers
    // too large for an int.
    return ec == std::errc() && end == last && first != last;
}

bool readFlag(const char* path, const char* key, int& out)
{
    const std::string text = readValue(path, "Control Flag", key);
    if (text.empty())
        return false;
    // The first character alone decides, and only a capital T switches the flag on; a lower-case t
    // or a 1 counts as off. A missing flag is an error and not off.
    out = text[0] == 'T' ? 1 : 0;
    return true;
}

// Fills p step by step, so after a false return it may hold a mix of new and old values and must
// be thrown away. The counts are compared first, which catches an INI file belonging to another
// template set.
bool readEngineParameters(const char* path, int dim, int classes, EngineParameters& p)
{
    if (!path)
        return false;
    int fileDim = 0, fileClasses = 0;
    if (!readNumber(path, "Feature Dim", "feat_dim", fileDim) || fileDim != dim)
        return false;
    if (!readNumber(path, "Feature Dim", "ExpStart1", p.expStart1) ||
        !readNumber(path, "Feature Dim", "ExpNum1", p.expNum1))
        return false;
    if (!readNumber(path, "Class No", "Loaded_eng", fileClasses) || fileClasses != classes)
        return false;
    static const char* const kGrid[6] = {"SDF_Hno", "SDF_Vno", "CLL_Hno", "CLL_Vno", "T_Hno", "T_Vno"};
    for (int i = 0; i < 6; ++i)
        if (!readNumber(path, "Section No", kGrid[i], p.grid[i]))
            return false;
    if (!readFlag(path, "UsePBA", p.usePBA) || !readFlag(path, "ExistExperts", p.experts))
        return false;
    // The work tables are sized for these limits: a file beyond them is
    // refused rather than read past them.
    if (!gridFits(p.grid) || featureCount(p.grid) != dim || p.expStart1 < 0 || p.expNum1 < 0 ||
        p.expStart1 > dim - p.expNum1) {
        // The expert range is tested by subtraction, as adding two large values from the file
        // could overflow. With 116 features and a start of 28, 88 features fit, while 89 compare
        // 28 > 27 and are refused.
        recog_message("template parameters do not fit their features [%s]\n", path);
        return false;
    }
    return true;
}

bool readThresholds(const char* path, int th[8])
{
    // The position in this list is the index by which parseParameters compares and applyParameters
    // stores the thresholds.
    static const char* const kTh[8] = {"ExpTh1", "ExpTh2", "ExpTh11", "ExpTh12", "ExpTh13", "ExpTh21", "ExpTh22", "ExpTh23"};
    for (int i = 0; i < 8; ++i)
        if (!readNumber(path, "Threshold", kTh[i], th[i]))
            return false;
    return true;
}

} // namespace glyphon::classify::templ

namespace {

using namespace glyphon::classify::templ;

// The joined values of prefix1..prefix5 as kernel codes of the current code
// page; false when the text is too long or a pair is not a code of the page.
bool readCodeList(const char* path, const char* section, const char* prefix, std::vector<int32_t>& codes)
{
    // The values are joined before they are cut into pairs, so a two-byte code may be split
    // between two keys. A missing key adds nothing.
    std::string joined;
    for (int i = 1; i <= 5; ++i) {
        joined += readValue(path, section, (prefix + std::to_string(i)).c_str());
        if (joined.size() > kMaxListText)
            return false;
    }
    codes.clear();
    uint8_t page = 0;
    GetCodeParameter(nullptr, &page);
    // An empty text or a page without a converter is no error: the list is simply empty.
    if (joined.empty() || page > 3)
        return true;
    // Indexed by the code page number, so the order of the four converters is fixed.
    int (*const toIndex[4])(uint16_t) = {BIG5_to_index, GB_to_index, SJIS_to_index, KSC_to_index};
    // Takes two bytes at a time, high byte first; a single byte left at the end is ignored. The
    // casts to uint8_t matter where char is signed: bytes A4 40 must give 0xA440, and A4 alone
    // would otherwise count as -92.
    for (size_t i = 0; i + 1 < joined.size(); i += 2) {
        const auto code = static_cast<uint16_t>(static_cast<uint8_t>(joined[i]) * 256 + static_cast<uint8_t>(joined[i + 1]));
        const int index = toIndex[page](code);
        if (index <= 0)
            return false;
        codes.push_back(index);
    }
    return true;
}

bool parseParameters(const char* path, int featureCount_, int classCount, Parameters& p)
{
    if (!readEngineParameters(path, featureCount_, classCount, p))
        return false;
    // Without experts the thresholds and code lists are not read at all, so such an INI file may
    // leave them out.
    if (!p.experts)
        return true;
    if (!readThresholds(path, p.th))
        return false;
    // The values ExpTh11, ExpTh12 and ExpTh13 must rise strictly, as 200, 300, 450 do; two equal
    // ones are refused.
    if (!(p.th[2] < p.th[3] && p.th[3] < p.th[4])) {
        recog_message("template thresholds out of order [%s]\n", path);
        return false;
    }
    if (!readCodeList(path, "Valid Kanji", "ValidSet", p.valid) ||
        !readCodeList(path, "City Kanji", "CitySet", p.city)) {
        recog_message("bad code list [%s]\n", path);
        return false;
    }
    return true;
}

// Cannot fail, because parseParameters has checked the values: the expert range lies within dim,
// so ExpNum2 is never negative. With dim 116, start 0 and 28 features the second run is 28 to 115,
// 88 features long.
void applyParameters(const Parameters& p, int dim)
{
    SDF_Hno = p.grid[0], SDF_Vno = p.grid[1], CLL_Hno = p.grid[2], CLL_Vno = p.grid[3];
    T_Hno = p.grid[4], T_Vno = p.grid[5];
    UsePBA = p.usePBA, ExistExperts = p.experts;
    ExpStart1 = p.expStart1, ExpNum1 = p.expNum1;
    ExpStart2 = ExpStart1 + ExpNum1, ExpNum2 = dim - ExpStart2;
    // The lists always describe the set just loaded: without experts they are
    // empty rather than another code page's leftovers.
    ValidKanjiNum = CityKeywordNum = 0;
    if (!p.experts)
        return;
    ExpTh1 = p.th[0], ExpTh2 = p.th[1], ExpTh11 = p.th[2], ExpTh12 = p.th[3], ExpTh13 = p.th[4];
    ExpTh21 = p.th[5], ExpTh22 = p.th[6], ExpTh23 = p.th[7];
    std::copy(p.valid.begin(), p.valid.end(), ValidKanji);
    ValidKanjiNum = static_cast<int32_t>(p.valid.size());
    std::copy(p.city.begin(), p.city.end(), CityKeyword);
    CityKeywordNum = static_cast<int32_t>(p.city.size());
}

// Holds addresses of the global array pointer and its count, so that buildSubsets can replace the
// array as well as fill it.
struct SubsetRef {
    int16_t** set;
    int32_t* count;
};

SubsetRef subsetOf(int number)
{
    switch (number) {
    case 11: return {&KanaSet, &KanaNum};
    case 12: return {&HiraganaSet, &HiraganaNum};
    case 13: return {&KatakanaSet, &KatakanaNum};
    case 14: return {&EngInKanaSet, &EngInKanaNum};
    case 16: return {&ExpandKanaSet, &ExpandKanaNum};
    // Subset 15 and every number without a case of its own end up here.
    default: return {&KanaPlusEngSet, &KanaPlusEngNum};
    }
}

// Fills the six subsets; false (counts 0) when an array cannot grow.
bool buildSubsets()
{
    // Code limits of the subsets, which depend on the language. For language 2, subset 12 takes
    // codes 112 to 194, subset 13 takes 195 to 280, and subset 15 takes codes up to 0 or from 100.
    // With the defaults subset 12 is empty and subset 15 holds every class.
    int k0 = 0, k1 = 0, k2 = 1, k3 = 0;
    if (recog_language == 2)
        k0 = 112, k1 = 195, k2 = 281, k3 = 100;
    else if (recog_language == 3)
        k2 = 1411;
    const int n = std::clamp(Loaded_eng, 0, int{ENG_MAX_CLASSES});
    struct Rule {
        int number;
        // The limits are passed as arguments because only lambdas without captures convert to a
        // plain function pointer.
        bool (*member)(int x, int k0, int k1, int k2, int k3);
    };
    static const Rule kRules[6] = {
        {11, [](int x, int k0, int, int, int) { return x >= k0; }},
        {12, [](int x, int k0, int k1, int, int) { return k0 <= x && x < k1; }},
        {13, [](int x, int, int k1, int k2, int) { return k1 <= x && x < k2; }},
        {14, [](int x, int, int, int, int) { return x < 0; }},
        {15, [](int x, int, int, int, int k3) { return x <= 0 || x >= k3; }},
        {16, [](int, int, int, int, int) { return true; }},
    };
    bool ok = true;
    for (const Rule& rule : kRules) {
        const SubsetRef ref = subsetOf(rule.number);
        std::vector<int16_t> members;
        // Stores class numbers and not codes, in rising order; a class may be in several subsets.
        for (int c = 0; c < n; ++c)
            if (rule.member(recog_Ename[c], k0, k1, k2, k3))
                members.push_back(static_cast<int16_t>(c));
        *ref.count = 0;
        // The 8 extra bytes keep the request above 0 for an empty subset. On a null answer the old
        // pointer stays in place with a count of 0, and the loop goes on so that the other subsets
        // are still built.
        auto* grown = static_cast<int16_t*>(OCR_realloc(*ref.set, static_cast<int>(members.size()) * 4 + 8));
        if (!grown) {
            ok = false;
            continue;
        }
        *ref.set = grown;
        std::copy(members.begin(), members.end(), grown);
        *ref.count = static_cast<int32_t>(members.size());
    }
    return ok;
}

// Kernel codes a class may carry: single bytes (negative) and the index.
bool codeInPage(int code) { return code >= -255 && code < RECOG_MAX_CHAR_SET; }

} // namespace

int eng_feature_count(void)
{
    const int grid[6] = {SDF_Hno, SDF_Vno, CLL_Hno, CLL_Vno, T_Hno, T_Vno};
    return featureCount(grid);
}

// Replaces the parameters alone; templates, class codes and subsets stay as they are. On 0 nothing
// has changed, since the values are parsed into a local first.
int get_global_parameter(const char* path, int featureCount_, int classCount)
{
    Parameters p;
    if (featureCount_ < 1 || featureCount_ > ENG_MAX_DIM || !parseParameters(path, featureCount_, classCount, p))
        return 0;
    applyParameters(p, featureCount_);
    return 1;
}

// Built-in parameters chosen by the number of features, with no file involved. A number that is
// not in the table returns 0 and changes nothing. The code lists are not touched, and the expert
// ranges are set only for presets with experts: 116 features give runs of 28 and 88.
int set_global_parameter(int featureCount_)
{
    struct Preset {
        int dim, grid[6], usePBA, experts, th[8];
    };
    static const Preset kPresets[] = {
        {116, {6, 6, 4, 4, 3, 3}, 0, 1, {200, 700, 200, 300, 450, 1000, 800, 300}},
        {128, {0, 0, 0, 0, 4, 4}, 0, 0, {}},
        {156, {6, 6, 4, 4, 4, 4}, 0, 1, {200, 1000, 200, 300, 450, 2000, 1500, 0}},
        {172, {6, 6, 4, 4, 4, 4}, 1, 1, {200, 1000, 200, 300, 450, 2000, 1500, 0}},
        {192, {0, 0, 0, 0, 4, 6}, 0, 0, {}},
    };
    for (const Preset& preset : kPresets) {
        if (preset.dim != featureCount_)
            continue;
        SDF_Hno = preset.grid[0], SDF_Vno = preset.grid[1], CLL_Hno = preset.grid[2];
        CLL_Vno = preset.grid[3], T_Hno = preset.grid[4], T_Vno = preset.grid[5];
        UsePBA = preset.usePBA, ExistExperts = preset.experts;
        if (preset.experts) {
            ExpTh1 = preset.th[0], ExpTh2 = preset.th[1], ExpTh11 = preset.th[2], ExpTh12 = preset.th[3];
            ExpTh13 = preset.th[4], ExpTh21 = preset.th[5], ExpTh22 = preset.th[6], ExpTh23 = preset.th[7];
            ExpStart1 = 0, ExpNum1 = 28, ExpStart2 = 28, ExpNum2 = featureCount_ - 28;
        }
        return 1;
    }
    return 0;
}

void print_out_Ename_in_BIG5nGB_code(void) {}

void get_member_of_variance_dbs(void) { buildSubsets(); }

// Makes a subset the candidate list in mid_class. Classes beyond RECOG_MAX_MIDDLE are left out,
// and eng_class_num is 0 when there is no array to copy from or to.
void get_insterested_character_set(int set)
{
    const SubsetRef ref = subsetOf(set);
    eng_class_num = 0;
    if (!mid_class || !*ref.set)
        return;
    const int n = std::clamp(*ref.count, 0, int{RECOG_MAX_MIDDLE});
    for (int i = 0; i < n; ++i)
        mid_class[i] = (*ref.set)[i];
    eng_class_num = n;
}

// Gives the codes of a subset without repeats: two classes with the same code yield one entry, at
// the place of the first. The caller's array needs room for as many entries as the subset has
// classes, because its size is not known here.
int get_index_of_insterested_character_set(int set, int16_t* codes, int32_t* count)
{
    const SubsetRef ref = subsetOf(set);
    int n = 0;
    if (codes && *ref.set) {
        for (int i = 0; i < *ref.count; ++i) {
            const int code = recog_Ename[(*ref.set)[i]];
            if (std::find(codes, codes + n, code) == codes + n)
                codes[n++] = static_cast<int16_t>(code);
        }
    }
    if (count)
        *count = n;
    return 1;
}

// The caller's array must have room for the whole list, up to ENG_CODE_LIST entries. A null array
// gives a count of 0 and not the length of the list.
int get_index_of_city_keyword_set(int16_t* codes, int32_t* count)
{
    const int n = std::clamp(CityKeywordNum, 0, int{ENG_CODE_LIST});
    if (codes)
        for (int i = 0; i < n; ++i)
            codes[i] = static_cast<int16_t>(CityKeyword[i]);
    if (count)
        *count = codes ? n : 0;
    return 1;
}

// With an empty list, as after loading a set without experts, the answer is 0 for every code.
int valid_kanji_in_prercg(int code)
{
    const int n = std::clamp(ValidKanjiNum, 0, int{ENG_CODE_LIST});
    return std::find(ValidKanji, ValidKanji + n, code) != ValidKanji + n ? 1 : 0;
}

// Reads the files in the order in which they depend on each other: the feature count and class
// count fix the sizes of what follows. After -1 the contents of out are incomplete and must not be
// used.
int glyphon::classify::templ::readTemplateFiles(const char* folder, const char* const names[5],
                                                const std::function<bool(int dim, int classes)>& parameters,
                                                TemplateFiles& out)
{
    auto open = [&](int which, DbFile& file) {
        if (file.isOpen())
            return true;
        recog_message("Can not open [%s]\n", databasePath(folder, names[which]).c_str());
        return false;
    };
    // Answers -1 so that a caller can report the file and leave in a single return statement.
    auto damaged = [](const DbFile& file) {
        recog_message("damaged database file [%s]\n", file.path().c_str());
        return -1;
    };

    // Feature header: D, an unused float, D scale factors.
    DbFile header(databasePath(folder, names[0]));
    if (!open(0, header))
        return -1;
    if (!header.int16s(&out.dim, 1))
        return damaged(header);
    // Tested before the scale factors are read, because the count decides how many floats are
    // written to out.scale.
    if (out.dim < 1 || out.dim > ENG_MAX_DIM) {
        recog_message("template features %d above %d [%s]\n", out.dim, int{ENG_MAX_DIM}, header.path().c_str());
        return -1;
    }
    if (!header.skip(4) || !header.floats(out.scale.data(), out.dim))
        return damaged(header);

    // Class codes: the count is checked before the codes are read.
    DbFile words(databasePath(folder, names[1]));
    if (!open(1, words))
        return -1;
    int counts[2] = {};
    if (!words.int16s(counts, 2))
        return damaged(words);
    // Only the second of the two numbers in the file is used as the class count.
    const int classes = counts[1];
    if (classes > ENG_MAX_CLASSES) {
        recog_message("Not enough room for DBS\n");
        return -1;
    }
    // A negative count would turn into a huge size, so it is raised to 0 here and refused by the
    // next test.
    out.codes.assign(static_cast<size_t>(std::max(classes, 0)), 0);
    if (classes < 1 || !words.int16s(out.codes.data(), classes) ||
        !std::all_of(out.codes.begin(), out.codes.end(), codeInPage))
        return damaged(words);

    // The callback deals with names[2], the INI file; a refusal there ends the load before the
    // templates are read.
    if (!parameters(out.dim, classes))
        return -1;

    DbFile order(databasePath(folder, names[3]));
    if (!open(3, order))
        return -1;
    // Each entry must name an existing feature: with 128 features, 127 passes and 128 counts as
    // damage.
    if (!order.bytes(out.order.data(), out.dim) ||
        !std::all_of(out.order.begin(), out.order.begin() + out.dim, [&](uint8_t f) { return f < out.dim; }))
        return damaged(order);

    DbFile templates(databasePath(folder, names[4]));
    if (!open(4, templates))
        return -1;
    // A record is 2 leading bytes and one byte per feature, so 1000 classes of 128 features take
    // 130000 bytes.
    const long long recordBytes = 2LL + out.dim;
    out.records.assign(static_cast<size_t>(recordBytes * classes), 0);
    if (!templates.bytes(out.records.data(), static_cast<int>(out.records.size())))
        return damaged(templates);
    return 1;
}

int glyphon::classify::templ::storeTemplates(const char* bankName, const TemplateFiles& files, int32_t& handle)
{
    // The old bank goes before the new one is made, so a failure to make it leaves handle at 0 and
    // not at the earlier set.
    if (handle > 0)
        mem_free_bank(handle);
    const int dim = files.dim, classes = static_cast<int>(files.codes.size());
    handle = ocr::featuredb::detail::makeBank(bankName, dim, classes);
    if (handle <= 0) {
        handle = 0;
        recog_message(" can not create memory  for recog.dbs \n");
        return -1;
    }
    const MEM_BANK_INFO* info = mem_bank_info(handle);
    // The bank's records may be wider than dim. The buffer has the larger of the two sizes, and
    // the bytes after the features stay 0.
    std::vector<uint8_t> staging(static_cast<size_t>(std::max(info ? info->nRecordSize : dim, dim)), 0);
    for (int c = 0; c < classes; ++c) {
        // Steps over the 2 leading bytes of the record: for class 3 with 128 features the data
        // start at 3 * 130 + 2 = 392.
        std::memcpy(staging.data(), files.records.data() + static_cast<size_t>(c) * (2 + dim) + 2,
                    static_cast<size_t>(dim));
        if (!mem_store_bank(handle, c, staging.data(), 1))
            recog_message("can not store recog.dbs at %d element\n", c);
    }
    return 1;
}

int eng_load_database(void)
{
    static const char* const kNames[4][5] = {
        {"rcg_big.inf", "word_big.dbs", "info_big.ini", "farg_big.dat", "rcg_big.dbs"},
        {"rcg_gb.inf", "word_gb.dbs", "info_gb.ini", "farg_gb.dat", "rcg_gb.dbs"},
        {"rcg_jis.inf", "word_jis.dbs", "info_jis.ini", "farg_jis.dat", "rcg_jis.dbs"},
        {"rcg_ksc.inf", "word_ksc.dbs", "info_ksc.ini", "farg_ksc.dat", "rcg_ksc.dbs"},
    };
    if (recog_language < 0 || recog_language > 3) {
        recog_message("Invalid language ");
        return -1;
    }
    // The rows of kNames follow recog_language, and the column numbers are the ones
    // readTemplateFiles uses, with the INI file at 2.
    const char* const* names = kNames[recog_language];
    Parameters params;
    TemplateFiles files;
    // Keeps the parsed values in params; they reach the globals only after the bank has been
    // filled.
    const auto parameters = [&](int dim, int classes) {
        print_out_Ename_in_BIG5nGB_code();
        const std::string ini = databasePath(recog_comm_path, names[2]);
        return !ini.empty() && parseParameters(ini.c_str(), dim, classes, params);
    };
    if (readTemplateFiles(recog_comm_path, names, parameters, files) != 1)
        return -1;

    // Everything read and consistent: take it over.
    if (storeTemplates("erecog", files, hd_eng) != 1)
        return -1;
    const int dim = files.dim, classes = static_cast<int>(files.codes.size());
    ENG_T_DIM = dim;
    std::copy(files.scale.begin(), files.scale.begin() + dim, eng_t_var);
    // The class count and codes must be in place before buildSubsets below, which sorts the
    // classes by them. The copy fits because readTemplateFiles refuses more than ENG_MAX_CLASSES
    // classes.
    Loaded_eng = classes;
    std::copy(files.codes.begin(), files.codes.end(), recog_Ename);
    applyParameters(params, dim);
    std::copy(files.order.begin(), files.order.begin() + dim, eng_f_no);
    // Stays 0 when every feature is at its own place; an order of 0, 2, 1 sets it to 1.
    ReorderFeat = 0;
    for (int i = 0; i < dim; ++i)
        if (eng_f_no[i] != i)
            ReorderFeat = 1;
    if (!buildSubsets()) {
        recog_message("Out of memory.");
        return -1;
    }
    return 1;
}
