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

enum class Faces { Latin, LatinSerif, Script };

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

bool isSerif(const FontSpec& f)
{
    return f.path.find("Serif") != std::string::npos || f.path.find("Roman") != std::string::npos;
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
    const std::vector<TemplateClass> classes = classesOf(options.page, options.tablesFolder, error);
    if (classes.empty())
        return -1;
    const int n = static_cast<int>(classes.size());
    if (n > ENG_MAX_CLASSES) {
        error = "too many template classes";
        return -1;
    }
    const std::vector<FontSpec> latin = installedFonts(options.latinFonts.empty() ? latinBuildFonts() : options.latinFonts);
    const std::vector<FontSpec> script =
        installedFonts(options.scriptFonts.empty() ? defaultFonts(options.page) : options.scriptFonts);
    if (latin.empty() || script.empty()) {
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
    auto renderFaces = [&](const std::vector<FontSpec>& fonts, Faces faces, int firstFace) -> bool {
        for (size_t f = 0; f < fonts.size(); ++f) {
            if (faces == Faces::LatinSerif && !isSerif(fonts[f]))
                continue;
            if (!renderer.open(fonts[f], error))
                return false;
            for (int c = 0; c < n; ++c) {
                if (classes[static_cast<size_t>(c)].faces != faces || !renderer.hasGlyph(classes[static_cast<size_t>(c)].unicode))
                    continue;
                for (int pass = 0; pass < 2; ++pass)
                    for (int size : pass == 0 ? options.sizes : options.searchSizes)
                        for (Stroke stroke : {Stroke::Normal, Stroke::Heavy, Stroke::Light}) {
                            if (stroke != Stroke::Normal && !options.variants)
                                break;
                            RenderStyle style;
                            style.pixels = size;
                            style.stroke = stroke;
                            if (!renderer.render(classes[static_cast<size_t>(c)].unicode, style, glyph) ||
                                !WorkPage::fits(glyph))
                                continue;
                            OCR_CHAR ch = page.place(glyph);
                            ch.nType = 4; // decoded as the Latin and kana readers decode: never enlarged
                            if (char_decode(page.image(), &ch, &char_image) != 1)
                                continue;
                            Sample s{c, firstFace + static_cast<int>(f), pass == 1, char_image.coord, char_image.row_bytes, char_image.col_bytes, {}, {}};
                            const size_t bytes = static_cast<size_t>(char_image.row_bytes) *
                                                 static_cast<size_t>(std::max(char_image.coord.bottom + 1, 0));
                            s.bits.assign(char_image.bits, char_image.bits + std::min(bytes, sizeof char_image.bits));
                            if (pass == 0) {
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
    const int faceCount = static_cast<int>(latin.size() + script.size());
    if (!renderFaces(latin, Faces::Latin, 0) || !renderFaces(latin, Faces::LatinSerif, 0) ||
        !renderFaces(script, Faces::Script, static_cast<int>(latin.size())))
        return -1;
    if (raws.empty()) {
        error = "no template rendering";
        return -1;
    }

    // Scale factors: the 99th percentile of each raw feature becomes 255.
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
    std::copy(scale.begin(), scale.end(), eng_t_var);
    for (Sample& s : samples) {
        restore(s);
        measure(s.features);
    }

    // Templates: class means of the build renderings; beside them, for the
    // threshold search, the means without each face in turn, so that every
    // search rendering meets templates its own face had no part in.
    using Sums = std::vector<std::array<long, kDim>>;
    Sums sums(static_cast<size_t>(n), std::array<long, kDim>{});
    std::vector<long> counts(static_cast<size_t>(n), 0);
    std::vector<Sums> faceSums(static_cast<size_t>(faceCount), Sums(static_cast<size_t>(n), std::array<long, kDim>{}));
    std::vector<std::vector<long>> faceCounts(static_cast<size_t>(faceCount), std::vector<long>(static_cast<size_t>(n), 0));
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
    std::vector<std::vector<uint8_t>> templates;
    for (int c = 0; c < n; ++c) {
        if (counts[static_cast<size_t>(c)] == 0) {
            error = "no face draws template class " + std::to_string(classes[static_cast<size_t>(c)].code);
            return -1;
        }
        templates.push_back(mean(-1, static_cast<size_t>(c)));
    }
    std::vector<std::vector<std::vector<uint8_t>>> without(static_cast<size_t>(faceCount));
    for (int f = 0; f < faceCount; ++f)
        for (int c = 0; c < n; ++c)
            without[static_cast<size_t>(f)].push_back(mean(f, static_cast<size_t>(c)));

    // Threshold search on the renderings at sizes not built, with the
    // interest set of the flow that reads them: kana among the kana, jamo
    // among all classes, Latin among the Latin classes.
    const int savedLanguage = recog_language;
    recog_language = languageOf(options.page);
    auto inInterest = [&](int c) {
        const int code = classes[static_cast<size_t>(c)].code;
        switch (options.page) {
        case CodePage::JIS: return code >= 112;
        case CodePage::KSC: return true;
        default: return code < 0;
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
        cases.push_back({first[0].first, second.first, be_same_answer(c1, c2) != 0, be_same_answer(c1, truth) != 0});
    }
    const Thresholds t = search(cases);
    recog_language = savedLanguage;
    std::copy(t.th, t.th + 8, report.thresholds);

    // The five files.
    const std::vector<std::string> names = templateFileNames(options.page);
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
    const std::vector<int32_t> city = cityKeywords(options.page, options.tablesFolder);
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
    if (options.page != CodePage::Latin) {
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
        line << "templates: " << n << " classes, " << report.renderings << " renderings, thresholds";
        for (int v : t.th)
            line << " " << v;
        line << " (" << report.searchRenderings << " search renderings), " << report.cityKeywords << " city keywords";
        progress(line.str());
    }
    return 1;
}

} // namespace glyphon::dbbuilder
