// The template engine's files of a code page, from renderings of the build
// faces run through the engine's own feature code.
#include "tools/dbbuilder/TemplateSet.h"

#include "tools/dbbuilder/CommonFolder.h"
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace glyphon::dbbuilder {

namespace {

constexpr int kDim = 172; // 6 x 6 crossing counts, 4 x 4 profiles, 4 x 4 contour directions
constexpr int kExpert1 = 28;

// Which faces draw a class: the Latin build faces (all, or the serif ones
// for the second shapes of "g" and "a"), the set's script faces, or, for an
// ideograph, the script faces of one or both Chinese code pages (plain
// strokes only: the ideographs serve the orientation detector, which needs
// a template near each rendering, not the stroke weights' spread).
enum class Faces { Latin, LatinSerif, Script, Ideograph, SecondIdeograph, BothIdeograph };

bool isIdeograph(Faces f) { return f == Faces::Ideograph || f == Faces::SecondIdeograph || f == Faces::BothIdeograph; }

constexpr int kIdeographs = 500; // ideographs a set adds for the orientation detector
constexpr int kMultilingualIdeographs = 450; // of each Chinese page in the set of both
// The detector counts a component's vote only below this distance; the
// scale factors bring nine in ten right readings of the build faces under it.
constexpr int kVoteDistance = 1000;
constexpr double kVoteShare = 0.9;

struct TemplateClass {
    int32_t code;
    char32_t unicode;
    Faces faces;
};

// One decoded rendering, kept packed so the features can be measured again
// once the scale factors are known.
struct Sample {
    int cls;
    int face;    // index of the face (Latin faces first, then the script faces)
    bool search; // a threshold-search rendering (a size not built)
    OCR_COORDINATE coord;
    int rowBytes, colBytes;
    std::vector<uint8_t> bits;
    std::array<uint8_t, kDim> features{};
};

// The double-byte code of a kernel code in the code page, or 0 when it has
// none that reads back as the same code.
uint16_t nationalCode(CodePage page, int32_t code)
{
    uint16_t (*to)(int) = nullptr;
    int (*back)(uint16_t) = nullptr;
    switch (page) {
    case CodePage::Big5: to = Index_to_BIG5, back = BIG5_to_index; break;
    case CodePage::GB: to = Index_to_GB, back = GB_to_index; break;
    case CodePage::JIS: to = Index_to_SJIS, back = SJIS_to_index; break;
    case CodePage::KSC: to = Index_to_KSC, back = KSC_to_index; break;
    case CodePage::Latin: return 0;
    }
    const uint16_t c = to(code);
    return c > 0xFF && back(c) == code ? c : 0;
}

bool isSerif(const FontSpec& f)
{
    return f.path.find("Serif") != std::string::npos || f.path.find("Roman") != std::string::npos;
}

// About 500 ideographs of the code page's common block, spread evenly over it
// in index order (for KSC half Hangul syllables, half hanja); none for Latin.
std::vector<ClassEntry> ideographsOf(CodePage page, const std::string& tables, std::string& error,
                                     int count = kIdeographs)
{
    if (page == CodePage::Latin)
        return {};
    std::vector<ClassEntry> all;
    if (!listClasses(page, tables, all, error))
        return {};
    // Blocks of kernel codes: JIS kanji start after the kana; KSC syllables
    // end where the hanja start.
    std::vector<std::pair<int, int>> blocks;
    switch (page) {
    case CodePage::JIS: blocks = {{281, 1 << 30}}; break;
    case CodePage::KSC: blocks = {{1411, 3760}, {3761, 1 << 30}}; break;
    default: blocks = {{1, 1 << 30}}; break;
    }
    std::vector<ClassEntry> out;
    for (const auto& [first, last] : blocks) {
        std::vector<ClassEntry> block;
        for (const ClassEntry& e : all)
            if (e.code >= first && e.code <= last && nationalCode(page, e.code))
                block.push_back(e);
        const size_t want = std::min(block.size(), static_cast<size_t>(count) / blocks.size());
        for (size_t i = 0; i < want; ++i)
            out.push_back(block[i * block.size() / want]);
    }
    if (out.empty())
        error = std::string("the code page's table holds no ideographs: ") + codePageName(page);
    return out;
}

int32_t gbCodeOf(const std::vector<ClassEntry>& allGb, char32_t u)
{
    for (const ClassEntry& e : allGb)
        if (e.unicode == u)
            return e.code;
    return 0;
}

std::vector<TemplateClass> classesOf(CodePage page, const std::string& tables, std::string& error)
{
    std::vector<TemplateClass> out;
    for (int c = 33; c <= 126; ++c)
        out.push_back({-c, static_cast<char32_t>(c), Faces::Latin});
    std::vector<TemplateClass> script;
    if (page == CodePage::KSC) {
        // The 51 compatibility jamo: kernel index 283 + k is U+3131 + k.
        for (int k = 0; k <= 50; ++k)
            script.push_back({283 + k, static_cast<char32_t>(0x3131 + k), Faces::Script});
    } else if (page == CodePage::JIS) {
        std::vector<ClassEntry> all;
        if (!listClasses(page, tables, all, error))
            return {};
        for (const ClassEntry& e : all) {
            if (e.code >= 112 && e.code <= 280)
                script.push_back({e.code, e.unicode, Faces::Script});
        }
        if (script.size() < 2) {
            error = "the code page's table holds no kana";
            return {};
        }
    }
    // Positions 11 and 63 hold classes Latin reading never needs: a kana or
    // a jamo, or else a second template (the serif shapes of "g" and "a").
    const TemplateClass at11 = script.empty() ? TemplateClass{-'g', U'g', Faces::LatinSerif} : script[0];
    const TemplateClass at63 = script.empty() ? TemplateClass{-'a', U'a', Faces::LatinSerif} : script[1];
    out.insert(out.begin() + 11, at11);
    out.insert(out.begin() + 63, at63);
    for (size_t i = 2; i < script.size(); ++i)
        out.push_back(script[i]);
    for (const ClassEntry& e : ideographsOf(page, tables, error))
        out.push_back({e.code, e.unicode, Faces::Ideograph});
    return error.empty() ? out : std::vector<TemplateClass>{};
}

// The Big5 and GB classes together: the ideographs both code pages hold
// (the GB code), those only GB holds, those only Big5 holds, then the Latin
// classes with the serif "g" and "a". Each page gives fewer ideographs than
// its own set, so that the union stays within the engine's 1023 classes.
// ranges gets the first and last position of each group.
std::vector<TemplateClass> multilingualClassesOf(const std::string& tables, int ranges[4][2], std::string& error)
{
    const std::vector<ClassEntry> big5 = ideographsOf(CodePage::Big5, tables, error, kMultilingualIdeographs);
    const std::vector<ClassEntry> gb = ideographsOf(CodePage::GB, tables, error, kMultilingualIdeographs);
    std::vector<ClassEntry> allBig5, allGb;
    if (!error.empty() || !listClasses(CodePage::Big5, tables, allBig5, error) ||
        !listClasses(CodePage::GB, tables, allGb, error))
        return {};
    auto holds = [](const std::vector<ClassEntry>& all, char32_t u) {
        return std::any_of(all.begin(), all.end(), [u](const ClassEntry& e) { return e.unicode == u; });
    };
    std::vector<TemplateClass> common, gbOnly, big5Only;
    for (const ClassEntry& e : gb)
        (holds(allBig5, e.unicode) ? common : gbOnly).push_back({e.code, e.unicode, Faces::BothIdeograph});
    for (const ClassEntry& e : big5)
        if (!holds(allGb, e.unicode))
            big5Only.push_back({e.code, e.unicode, Faces::Ideograph});
        else if (std::none_of(common.begin(), common.end(), [&](const TemplateClass& c) { return c.unicode == e.unicode; }))
            common.push_back({gbCodeOf(allGb, e.unicode), e.unicode, Faces::BothIdeograph});
    for (TemplateClass& c : gbOnly)
        c.faces = Faces::SecondIdeograph;
    std::vector<TemplateClass> out;
    int group = 0;
    for (const auto* part : {&common, &gbOnly, &big5Only}) {
        ranges[group][0] = static_cast<int>(out.size());
        out.insert(out.end(), part->begin(), part->end());
        ranges[group][1] = static_cast<int>(out.size()) - 1;
        ++group;
    }
    ranges[3][0] = static_cast<int>(out.size());
    for (int c = 33; c <= 126; ++c)
        out.push_back({-c, static_cast<char32_t>(c), Faces::Latin});
    out.push_back({-'g', U'g', Faces::LatinSerif});
    out.push_back({-'a', U'a', Faces::LatinSerif});
    ranges[3][1] = static_cast<int>(out.size()) - 1;
    return out;
}

// Features of char_image in extraction order (the identity order is the
// template order).
void measure(std::array<uint8_t, kDim>& out)
{
    eng_extract_features(&char_image, 7);
    std::memcpy(out.data(), eng_T_feat_ori, kDim);
}

void restore(const Sample& s)
{
    std::memset(char_image.bits, 0, sizeof char_image.bits);
    std::memcpy(char_image.bits, s.bits.data(), s.bits.size());
    char_image.coord = s.coord;
    char_image.row_bytes = s.rowBytes;
    char_image.col_bytes = s.colBytes;
}

int distance(const std::vector<uint8_t>& t, const std::array<uint8_t, kDim>& f, int first, int count)
{
    int sum = 0;
    for (int i = first; i < first + count; ++i)
        sum += std::abs(int{t[static_cast<size_t>(i)]} - int{f[static_cast<size_t>(i)]});
    return sum;
}

void put16(std::string& out, int v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void putFloat(std::string& out, float f)
{
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// "Key1" .. "Key5" lines holding the codes (at most 127), 26 a line: the
// kernel's INI reader reads lines of at most 127 bytes.
std::string codeLines(CodePage page, const char* key, const std::vector<int32_t>& codes)
{
    std::string text;
    for (int32_t code : codes) {
        if (text.size() >= 254)
            break;
        if (const uint16_t c = nationalCode(page, code)) {
            text.push_back(static_cast<char>(c >> 8));
            text.push_back(static_cast<char>(c & 0xFF));
        }
    }
    std::string out;
    for (int line = 0; line < 5; ++line) {
        const size_t from = static_cast<size_t>(line) * 52;
        out += std::string(key) + std::to_string(line + 1) + "=" + (from < text.size() ? text.substr(from, 52) : "") + "\r\n";
    }
    return out;
}

struct Thresholds {
    int th[8] = {};
};

// One search case: the experts' best distances and codes, and the truth.
struct Case {
    int d1, d2;
    bool same, right;
};

// Chooses ExpTh11 < ExpTh12 < ExpTh13 among percentiles of the first expert's
// distance and ExpTh21 >= ExpTh22 >= ExpTh23 among those of the second's:
// the fewest rejected right answers among the choices that accept wrong
// answers in at most half a percent of the cases (else the fewest wrong
// accepts); the first best in search order wins.
Thresholds search(const std::vector<Case>& cases)
{
    std::vector<int> d1s, d2s;
    for (const Case& c : cases)
        if (c.same && c.right)
            d1s.push_back(c.d1), d2s.push_back(c.d2);
    Thresholds out;
    if (d1s.empty()) {
        const int fallback[8] = {200, 1000, 200, 300, 450, 2000, 1500, 0};
        std::copy(fallback, fallback + 8, out.th);
        return out;
    }
    std::sort(d1s.begin(), d1s.end());
    std::sort(d2s.begin(), d2s.end());
    auto pick = [](const std::vector<int>& v, double p) {
        return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
    };
    const double ps[] = {0.5, 0.7, 0.8, 0.9, 0.95, 0.98, 0.99, 0.995, 1.0};
    std::vector<int> c1, c2;
    for (double p : ps)
        c1.push_back(pick(d1s, p) + 1), c2.push_back(pick(d2s, p) + 1);
    c1.push_back(d1s.back() * 3 / 2 + 2);
    c2.push_back(d2s.back() * 3 / 2 + 2);
    // Strictly rising first-expert steps.
    std::sort(c1.begin(), c1.end());
    c1.erase(std::unique(c1.begin(), c1.end()), c1.end());
    std::sort(c2.begin(), c2.end());
    c2.erase(std::unique(c2.begin(), c2.end()), c2.end());
    const long allowed = static_cast<long>(cases.size()) / 200;
    std::pair<long, long> best{-1, -1}; // (wrong accepts over the allowance, rejected right answers)
    int th[8] = {pick(d1s, 0.99) + 1, pick(d2s, 0.99) + 1, 0, 0, 0, 0, 0, 0};
    for (size_t a = 0; a < c1.size(); ++a)
        for (size_t b = a + 1; b < c1.size(); ++b)
            for (size_t c = b + 1; c < c1.size(); ++c)
                for (size_t x = 0; x < c2.size(); ++x)
                    for (size_t y = 0; y <= x; ++y)
                        for (size_t z = 0; z <= y; ++z) {
                            const int32_t t[8] = {th[0], th[1], c1[a], c1[b], c1[c], c2[x], c2[y], c2[z]};
                            long wrong = 0, lost = 0;
                            for (const Case& k : cases) {
                                if (!k.same)
                                    continue;
                                const bool rejected = RejectByErrorCount(k.d1, k.d2, 4, 0, t) != 0;
                                if (rejected && k.right)
                                    ++lost;
                                else if (!rejected && !k.right)
                                    ++wrong;
                            }
                            const std::pair<long, long> cost{std::max(wrong - allowed, 0L), lost};
                            if (best.first < 0 || cost < best) {
                                best = cost;
                                std::copy(t, t + 8, out.th);
                            }
                        }
    return out;
}

} // namespace

std::vector<std::string> templateFileNames(CodePage page)
{
    static const char* const kSuffix[4] = {"big", "gb", "jis", "ksc"};
    const std::string s = kSuffix[languageOf(page)];
    return {"rcg_" + s + ".inf", "word_" + s + ".dbs", "info_" + s + ".ini", "farg_" + s + ".dat", "rcg_" + s + ".dbs"};
}

std::vector<int32_t> cityKeywords(CodePage page, const std::string& tablesFolder)
{
    if (page == CodePage::Latin)
        return {};
    // The address units and their simplified and Japanese forms.
    static const char32_t kUnits[] = {U'市', U'區', U'縣', U'省', U'町', U'村', U'郡', U'鄉', U'鎮', U'路', U'街', U'號',
                                      U'区', U'县', U'乡', U'镇', U'号', U'県', U'郷'};
    std::vector<ClassEntry> all;
    std::string error;
    if (!listClasses(page, tablesFolder, all, error))
        return {};
    std::vector<int32_t> out;
    for (char32_t u : kUnits)
        for (const ClassEntry& e : all)
            if (e.unicode == u && std::find(out.begin(), out.end(), e.code) == out.end() && nationalCode(page, e.code)) {
                out.push_back(e.code);
                break;
            }
    return out;
}

int buildTemplateSet(const TemplateOptions& options, const std::string& folder, std::vector<std::string>& files,
                     TemplateReport& report, std::string& error, const std::function<void(const std::string&)>& progress)
{
    report = TemplateReport{};
    const bool gc = options.multilingual;
    if (gc && options.page != CodePage::Big5 && options.page != CodePage::GB) {
        error = "only the Chinese sets hold the set of both Chinese code pages";
        return -1;
    }
    int ranges[4][2] = {};
    const std::vector<TemplateClass> classes =
        gc ? multilingualClassesOf(options.tablesFolder, ranges, error) : classesOf(options.page, options.tablesFolder, error);
    if (classes.empty())
        return -1;
    const int n = static_cast<int>(classes.size());
    if (n > ENG_MAX_CLASSES) {
        error = "too many template classes";
        return -1;
    }
    const std::vector<FontSpec> latin = installedFonts(options.latinFonts.empty() ? latinBuildFonts() : options.latinFonts);
    const std::vector<FontSpec> script = installedFonts(
        options.scriptFonts.empty() ? defaultFonts(gc ? CodePage::Big5 : options.page) : options.scriptFonts);
    const std::vector<FontSpec> second = gc ? installedFonts(defaultFonts(CodePage::GB)) : std::vector<FontSpec>{};
    if (latin.empty() || script.empty() || (gc && second.empty())) {
        error = "the template faces are not installed";
        return -1;
    }

    // The engine's own grids, so that its feature code measures what it will read.
    if (set_global_parameter(kDim) != 1 || eng_feature_count() != kDim) {
        error = "the template grids do not give 172 features";
        return -1;
    }
    std::fill(eng_t_var, eng_t_var + ENG_MAX_DIM, 1.0f);

    std::vector<Sample> samples;
    std::vector<std::array<float, kDim>> raws;
    WorkPage page("dbbuilder-templates");
    GlyphRenderer renderer;
    BinaryGlyph glyph;
    auto renderFaces = [&](const std::vector<FontSpec>& fonts, std::initializer_list<Faces> kinds, int firstFace) -> bool {
        for (size_t f = 0; f < fonts.size(); ++f) {
            if (!renderer.open(fonts[f], error))
                return false;
            for (int c = 0; c < n; ++c) {
                const TemplateClass& k = classes[static_cast<size_t>(c)];
                if (std::find(kinds.begin(), kinds.end(), k.faces) == kinds.end() ||
                    (k.faces == Faces::LatinSerif && !isSerif(fonts[f])) || !renderer.hasGlyph(k.unicode))
                    continue;
                for (int pass = 0; pass < 2; ++pass)
                    for (int size : pass == 0 ? options.sizes : options.searchSizes)
                        for (Stroke stroke : {Stroke::Normal, Stroke::Heavy, Stroke::Light}) {
                            if (stroke != Stroke::Normal && (!options.variants || isIdeograph(k.faces)))
                                break;
                            RenderStyle style;
                            style.pixels = size;
                            style.stroke = stroke;
                            if (!renderer.render(k.unicode, style, glyph) || !WorkPage::fits(glyph))
                                continue;
                            OCR_CHAR ch = page.place(glyph);
                            ch.nType = 4; // decoded as the Latin and kana readers decode: never enlarged
                            if (char_decode(page.image(), &ch, &char_image) != 1)
                                continue;
                            Sample s{c, firstFace + static_cast<int>(f), pass == 1, char_image.coord, char_image.row_bytes, char_image.col_bytes, {}, {}};
                            const size_t bytes = static_cast<size_t>(char_image.row_bytes) *
                                                 static_cast<size_t>(std::max(char_image.coord.bottom + 1, 0));
                            s.bits.assign(char_image.bits, char_image.bits + std::min(bytes, sizeof char_image.bits));
                            // The ideographs take the scale the other classes
                            // give, so that adding them changes no Latin,
                            // kana or jamo template.
                            if (pass == 0 && !isIdeograph(k.faces)) {
                                measure(s.features);
                                std::array<float, kDim> r{};
                                std::copy(glyphon::classify::templ::rawFeatures(),
                                          glyphon::classify::templ::rawFeatures() + kDim, r.begin());
                                raws.push_back(r);
                            }
                            samples.push_back(std::move(s));
                        }
            }
        }
        return true;
    };
    const int faceCount = static_cast<int>(latin.size() + script.size() + second.size());
    const int scriptFirst = static_cast<int>(latin.size());
    if (!renderFaces(latin, {Faces::Latin, Faces::LatinSerif}, 0) ||
        !renderFaces(script, {Faces::Script, Faces::Ideograph, Faces::BothIdeograph}, scriptFirst) ||
        !renderFaces(second, {Faces::SecondIdeograph, Faces::BothIdeograph}, scriptFirst + static_cast<int>(script.size())))
        return -1;
    if (raws.empty()) {
        error = "no template rendering";
        return -1;
    }

    // Scale factors: the 99th percentile of each raw feature becomes 255,
    // before the whole scale is brought to the detector's distances below.
    std::array<float, kDim> scale{};
    for (int k = 0; k < kDim; ++k) {
        std::vector<float> v;
        v.reserve(raws.size());
        for (const auto& r : raws)
            v.push_back(r[static_cast<size_t>(k)]);
        const size_t at = static_cast<size_t>(0.99 * static_cast<double>(v.size() - 1));
        std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
        const float p99 = v[at];
        scale[static_cast<size_t>(k)] = p99 > 1e-6f ? 255.0f / p99 : 1.0f;
    }

    // Templates: class means of the build renderings; beside them, for the
    // threshold search, the means without each face in turn, so that every
    // search rendering meets templates its own face had no part in.
    std::vector<std::vector<uint8_t>> templates;
    std::vector<std::vector<std::vector<uint8_t>>> without;
    auto makeTemplates = [&]() -> bool {
        std::copy(scale.begin(), scale.end(), eng_t_var);
        for (Sample& s : samples) {
            restore(s);
            measure(s.features);
        }
        using Sums = std::vector<std::array<long, kDim>>;
        Sums sums(static_cast<size_t>(n), std::array<long, kDim>{});
        std::vector<long> counts(static_cast<size_t>(n), 0);
        std::vector<Sums> faceSums(static_cast<size_t>(faceCount), Sums(static_cast<size_t>(n), std::array<long, kDim>{}));
        std::vector<std::vector<long>> faceCounts(static_cast<size_t>(faceCount), std::vector<long>(static_cast<size_t>(n), 0));
        report.renderings = 0;
        for (const Sample& s : samples) {
            if (s.search)
                continue;
            ++report.renderings;
            const auto c = static_cast<size_t>(s.cls), f = static_cast<size_t>(s.face);
            ++counts[c];
            ++faceCounts[f][c];
            for (size_t k = 0; k < kDim; ++k) {
                sums[c][k] += s.features[k];
                faceSums[f][c][k] += s.features[k];
            }
        }
        auto mean = [&](int face, size_t c) {
            std::vector<uint8_t> t(kDim, 0);
            long count = counts[c];
            if (face >= 0 && count > faceCounts[static_cast<size_t>(face)][c])
                count -= faceCounts[static_cast<size_t>(face)][c];
            else
                face = -1;
            for (size_t k = 0; k < kDim; ++k) {
                const long sum = sums[c][k] - (face >= 0 ? faceSums[static_cast<size_t>(face)][c][k] : 0);
                t[k] = static_cast<uint8_t>((sum + count / 2) / count);
            }
            return t;
        };
        templates.clear();
        for (int c = 0; c < n; ++c) {
            if (counts[static_cast<size_t>(c)] == 0) {
                error = "no face draws template class " + std::to_string(classes[static_cast<size_t>(c)].code);
                return false;
            }
            templates.push_back(mean(-1, static_cast<size_t>(c)));
        }
        without.assign(static_cast<size_t>(faceCount), {});
        for (int f = 0; f < faceCount; ++f)
            for (int c = 0; c < n; ++c)
                without[static_cast<size_t>(f)].push_back(mean(f, static_cast<size_t>(c)));
        return true;
    };

    // The two experts on a search rendering, against the templates its face
    // had no part in, over the given classes.
    auto readCase = [&](const Sample& s, const std::vector<int>& interest) {
        const auto& own = without[static_cast<size_t>(s.face)];
        std::vector<std::pair<int, int>> first; // (distance, class), stable by interest order
        for (int c : interest)
            first.push_back({distance(own[static_cast<size_t>(c)], s.features, 0, kExpert1), c});
        std::stable_sort(first.begin(), first.end(), [](auto& a, auto& b) { return a.first < b.first; });
        first.resize(std::min<size_t>(15, first.size()));
        std::pair<int, int> second{-1, -1};
        for (const auto& e : first) {
            const int d = distance(own[static_cast<size_t>(e.second)], s.features, kExpert1, kDim - kExpert1);
            if (second.second < 0 || d < second.first)
                second = {d, e.second};
        }
        const int c1 = classes[static_cast<size_t>(first[0].second)].code;
        const int c2 = classes[static_cast<size_t>(second.second)].code;
        const int truth = classes[static_cast<size_t>(s.cls)].code;
        return Case{first[0].first, second.first, be_same_answer(c1, c2) != 0, be_same_answer(c1, truth) != 0};
    };

    const int savedLanguage = recog_language;
    recog_language = languageOf(options.page);
    if (!makeTemplates()) {
        recog_language = savedLanguage;
        return -1;
    }

    // The detector reads every class and votes only for a reading nearer
    // than its vote distance: the whole scale shrinks until nine in ten of
    // the search renderings its experts read right sum below that distance.
    {
        std::vector<int> everyClass(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c)
            everyClass[static_cast<size_t>(c)] = c;
        std::vector<int> sums;
        for (const Sample& s : samples)
            if (s.search) {
                const Case k = readCase(s, everyClass);
                if (k.same && k.right)
                    sums.push_back(k.d1 + k.d2);
            }
        if (!sums.empty()) {
            const size_t at = static_cast<size_t>(kVoteShare * static_cast<double>(sums.size() - 1));
            std::nth_element(sums.begin(), sums.begin() + static_cast<long>(at), sums.end());
            const double factor = sums[at] > kVoteDistance ? static_cast<double>(kVoteDistance) / sums[at] : 1.0;
            report.scaleFactor = factor;
            if (factor < 1.0) {
                for (float& f : scale)
                    f = static_cast<float>(f * factor);
                if (!makeTemplates()) {
                    recog_language = savedLanguage;
                    return -1;
                }
            }
        }
    }

    // Threshold search on the renderings at sizes not built, with the
    // interest set of the flow that reads them: kana among the kana, jamo
    // among the jamo and Latin classes, Latin among the Latin classes. The
    // ideographs take no part: the thresholds stay those of these flows.
    auto inInterest = [&](int c) {
        const TemplateClass& k = classes[static_cast<size_t>(c)];
        if (isIdeograph(k.faces))
            return false;
        switch (options.page) {
        case CodePage::JIS: return k.code >= 112;
        case CodePage::KSC: return true;
        default: return k.code < 0;
        }
    };
    auto searched = [&](int c) {
        const TemplateClass& k = classes[static_cast<size_t>(c)];
        return options.page == CodePage::JIS || options.page == CodePage::KSC ? k.faces == Faces::Script
                                                                                : k.faces == Faces::Latin;
    };
    std::vector<int> interest;
    for (int c = 0; c < n; ++c)
        if (inInterest(c))
            interest.push_back(c);
    std::vector<Case> cases;
    for (const Sample& s : samples) {
        if (!s.search || !searched(s.cls))
            continue;
        ++report.searchRenderings;
        cases.push_back(readCase(s, interest));
    }
    const Thresholds t = search(cases);
    recog_language = savedLanguage;
    std::copy(t.th, t.th + 8, report.thresholds);

    // The five files.
    const std::vector<std::string> names = gc ? std::vector<std::string>{"rcg_gc.inf", "word_gc.dbs", "info_gc.ini",
                                                                          "farg_gc.dat", "rcg_gc.dbs"}
                                              : templateFileNames(options.page);
    std::string header;
    put16(header, kDim);
    putFloat(header, 0.0f);
    for (float f : scale)
        putFloat(header, f);
    std::string words;
    put16(words, 0);
    put16(words, n);
    for (const TemplateClass& c : classes)
        put16(words, c.code);
    std::string order;
    for (int k = 0; k < kDim; ++k)
        order.push_back(static_cast<char>(k));
    std::string records;
    for (int c = 0; c < n; ++c) {
        put16(records, c);
        records.append(reinterpret_cast<const char*>(templates[static_cast<size_t>(c)].data()), kDim);
    }
    const std::vector<int32_t> city = gc ? std::vector<int32_t>{} : cityKeywords(options.page, options.tablesFolder);
    report.cityKeywords = static_cast<int>(city.size());
    std::ostringstream ini;
    ini << "[Feature Dim]\r\nfeat_dim=" << kDim << "\r\nExpStart1=0\r\nExpNum1=" << kExpert1 << "\r\n"
        << "[Class No]\r\nLoaded_eng=" << n << "\r\n"
        << "[Section No]\r\nSDF_Hno=6\r\nSDF_Vno=6\r\nCLL_Hno=4\r\nCLL_Vno=4\r\nT_Hno=4\r\nT_Vno=4\r\n"
        << "[Control Flag]\r\nUsePBA=True\r\nExistExperts=True\r\n"
        << "[Threshold]\r\n";
    const char* const kKeys[8] = {"ExpTh1", "ExpTh2", "ExpTh11", "ExpTh12", "ExpTh13", "ExpTh21", "ExpTh22", "ExpTh23"};
    for (int i = 0; i < 8; ++i)
        ini << kKeys[i] << "=" << t.th[i] << "\r\n";
    if (gc) {
        // The detector's code page of a class comes from these ranges.
        const char* const kRanges[4] = {"GC", "SC", "TC", "ENG"};
        ini << "[Range]\r\n";
        for (int r = 0; r < 4; ++r)
            ini << kRanges[r] << " start=" << ranges[r][0] << "\r\n" << kRanges[r] << " end=" << ranges[r][1] << "\r\n";
    } else if (options.page != CodePage::Latin) {
        std::vector<int32_t> valid(options.validKanji.begin(),
                                   options.validKanji.begin() + std::min<size_t>(127, options.validKanji.size()));
        ini << "[Valid Kanji]\r\n" << codeLines(options.page, "ValidSet", valid);
        ini << "[City Kanji]\r\n" << codeLines(options.page, "CitySet", city);
    }
    std::vector<std::pair<std::string, std::string>> outputs;
    const std::string contents[5] = {header, words, ini.str(), order, records};
    for (int i = 0; i < 5; ++i)
        outputs.emplace_back(names[static_cast<size_t>(i)], contents[i]);
    if (options.page == CodePage::Latin) {
        // The orientation detector's English set is the same data under its
        // own names, every class in its Latin range.
        const std::string latinRange = "[Range]\r\nENG start=0\r\nENG end=" + std::to_string(n - 1) + "\r\n";
        const std::string eng[5] = {"rcg_eng.inf", "word_eng.dbs", "info_eng.ini", "farg_eng.dat", "rcg_eng.dbs"};
        for (int i = 0; i < 5; ++i)
            outputs.emplace_back(eng[i], i == 2 ? contents[i] + latinRange : contents[i]);
    }
    for (const auto& [name, bytes] : outputs) {
        const std::string path = folder + name;
        if (!writeFile(path, bytes)) {
            error = "cannot write " + path;
            return -1;
        }
        files.push_back(name);
    }
    report.classes = n;
    if (progress) {
        std::ostringstream line;
        line << (gc ? "templates of both Chinese code pages: " : "templates: ") << n << " classes, " << report.renderings << " renderings, thresholds";
        for (int v : t.th)
            line << " " << v;
        line << " (" << report.searchRenderings << " search renderings), " << report.cityKeywords
             << " city keywords, scale kept " << report.scaleFactor;
        if (gc)
            line << ", ideographs common " << ranges[0][1] - ranges[0][0] + 1 << ", GB-only "
                 << ranges[1][1] - ranges[1][0] + 1 << ", Big5-only " << ranges[2][1] - ranges[2][0] + 1;
        progress(line.str());
    }
    return 1;
}

} // namespace glyphon::dbbuilder
