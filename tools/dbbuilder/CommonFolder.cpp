/*
 * Renders characters through the engine's own decoder and turns the measurements into two file
 * families: the English checker's statistics and the font detector's references. Both builders
 * drive one rendering loop that leaves each decoded character in the engine's global char_image,
 * where their callbacks measure it. The checker part collects feature vectors by cluster and
 * class, cuts them to the file's limits and derives penalties and tolerances. The detector part
 * averages T features by font and class. It reads the engine's T tables, so a database's T tables
 * must already be loaded when it runs.
 */
#include "tools/dbbuilder/CommonFolder.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/classify/EnglishChecker.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

namespace glyphon::dbbuilder {

namespace fs = std::filesystem;

namespace {

// Penalty bytes are this many tenths of a natural-log unit: a sure feature
// value costs 0, one never seen in training about 40.
constexpr double kPenaltyScale = 8.0;

// Renders every (font, character, style) and calls fn(character index,
// decoded work image). Characters a font lacks are passed over.
template <typename Fn>
bool renderAll(const std::vector<FontSpec>& fonts, const std::vector<char32_t>& chars,
               const std::vector<RenderStyle>& styles, int charType, std::string& error, Fn fn)
{
    // One page and one renderer serve the whole loop, and char_image is overwritten by each
    // decoded rendering, so fn has to take what it needs before it returns. False comes only from
    // a font that does not open; a rendering that fails, does not fit the page or does not decode
    // is skipped silently.
    WorkPage page("dbbuilder_common");
    GlyphRenderer renderer;
    BinaryGlyph glyph;
    for (const FontSpec& font : fonts) {
        if (!renderer.open(font, error))
            return false;
        for (size_t i = 0; i < chars.size(); ++i) {
            if (!renderer.hasGlyph(chars[i]))
                continue;
            for (const RenderStyle& style : styles) {
                if (!renderer.render(chars[i], style, glyph) || !WorkPage::fits(glyph))
                    continue;
                OCR_CHAR ch = page.place(glyph);
                ch.nType = charType;
                if (char_decode(page.image(), &ch, &char_image) != 1)
                    continue;
                // The pointer difference is the font's position in fonts, which is why the loop
                // variable must stay a reference into that vector.
                fn(&font - fonts.data(), i);
            }
        }
    }
    return true;
}

// Every size, plain and (with variants) with heavy and light strokes.
std::vector<RenderStyle> stylesOf(const std::vector<int>& sizes, bool variants)
{
    // Sizes form the outer loop: eight sizes with variants give 24 styles, without them 8.
    std::vector<RenderStyle> styles;
    for (int size : sizes)
        for (Stroke s : variants ? std::vector<Stroke>{Stroke::Normal, Stroke::Heavy, Stroke::Light}
                                 : std::vector<Stroke>{Stroke::Normal}) {
            RenderStyle st;
            st.pixels = size;
            st.stroke = s;
            styles.push_back(st);
        }
    return styles;
}

// Needs p above 0, since the logarithm of 0 has no finite value to round. A p of 0.5 gives 8 x
// 0.693 = 5.5, stored as 6; results over 255 are held at 255.
uint8_t penalty(double p) { return static_cast<uint8_t>(std::clamp(std::lround(-kPenaltyScale * std::log(p)), 0L, 255L)); }

} // namespace

std::vector<FontSpec> latinBuildFonts()
{
    const std::string free = "/usr/share/fonts/truetype/freefont/";
    const std::string urw = "/usr/share/fonts/opentype/urw-base35/";
    // A sans, a serif and a monospaced face from each of two families. The list is not checked
    // against the disk here; callers drop what is not installed.
    return {{free + "FreeSans.ttf", ""},
            {free + "FreeSerif.ttf", ""},
            {free + "FreeMono.ttf", ""},
            {urw + "NimbusSans-Regular.otf", ""},
            {urw + "NimbusRoman-Regular.otf", ""},
            {urw + "NimbusMonoPS-Regular.otf", ""}};
}

int buildFeatureSet(const CheckerOptions& options, const std::string& path, CheckerReport& report,
                    std::string& error, const std::function<void(const std::string&)>& progress)
{
    report = CheckerReport{};
    std::vector<FontSpec> fonts;
    std::error_code ec;
    // Fonts that are not installed are dropped without a message, the caller's own list included;
    // only an empty result is an error.
    for (const FontSpec& f : options.fonts.empty() ? latinBuildFonts() : options.fonts)
        if (fs::is_regular_file(f.path, ec))
            fonts.push_back(f);
    if (fonts.empty()) {
        error = "none of the Latin build fonts is installed";
        return -1;
    }
    std::vector<char32_t> chars;
    // The space (32) is left out, as it has no ink to measure. That leaves 94 characters, so six
    // fonts and 24 styles give at most 13,536 renderings.
    for (char32_t c = 33; c <= 126; ++c)
        chars.push_back(c);
    const std::vector<RenderStyle> styles = stylesOf(options.sizes, options.variants);

    // Feature vectors of each (cluster, class).
    using Key = std::pair<int, int>;
    std::map<Key, std::vector<std::array<uint8_t, OECR_ROW_BYTES>>> samples;
    if (!renderAll(fonts, chars, styles, 4, error, [&](long, size_t i) {
            const ocr::oecr::Shape shape = ocr::oecr::measure(char_image);
            ++report.renderings;
            // A shape outside every cluster still counts as a rendering but adds no sample.
            if (shape.cluster < 0)
                return;
            std::array<uint8_t, OECR_ROW_BYTES> v{};
            for (int k = 1; k <= OECR_MAX_FEATURES; ++k)
                v[static_cast<size_t>(k)] = shape.contour[k] ? 1 : 0;
            samples[{shape.cluster, static_cast<int>(chars[i])}].push_back(v);
        }))
        return -1;
    if (progress)
        progress("checker: " + std::to_string(report.renderings) + " renderings in " + std::to_string(samples.size()) +
                 " cluster entries");

    // The entries kept: per cluster its 32 most frequent classes, and of all
    // those the 350 most frequent (ties by cluster, then class).
    std::vector<std::pair<size_t, Key>> ranked;
    std::map<int, std::vector<std::pair<size_t, int>>> byCluster;
    for (const auto& [key, list] : samples)
        byCluster[key.first].push_back({list.size(), key.second});
    for (auto& [cluster, list] : byCluster) {
        // The limit per cluster is applied before the overall one, so a cluster crowded with
        // classes cannot use up the rows of the others. The map hands classes over in ascending
        // order and the sort is stable, which settles equal counts the same way in each run.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t e = 0; e < list.size() && e < OECR_ENTRIES; ++e)
            ranked.push_back({list[e].first, {cluster, list[e].second}});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (ranked.size() > OECR_MAX_ROWS)
        ranked.resize(OECR_MAX_ROWS);
    // Back to cluster and class order after the cut by frequency: rows of a cluster are then
    // adjacent, and its slots are filled in ascending class order.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second < b.second; });

    ocr::oecr::FeatureSet set;
    set.featNum = OECR_MAX_FEATURES;
    set.classPtr = static_cast<int>(ranked.size());
    const size_t rowBytes = ranked.size() * OECR_ROW_BYTES;
    set.p.assign(rowBytes, 0);
    set.logP.assign(rowBytes, 0);
    set.logP1.assign(rowBytes, 0);
    // Counts the classes seen in the cluster before any cut, while classNumAl below counts the
    // entries kept. A cluster can therefore have a count here and no entry at all.
    for (const auto& [cluster, list] : byCluster)
        set.classNumDb[static_cast<size_t>(cluster)] = static_cast<uint16_t>(list.size());
    for (size_t row = 0; row < ranked.size(); ++row) {
        const auto [cluster, cls] = ranked[row].second;
        const auto& list = samples[ranked[row].second];
        // The running count doubles as the next free slot. The cut per cluster above keeps it
        // below OECR_ENTRIES, so an entry cannot spill into the next cluster's slots.
        const int e = set.classNumAl[static_cast<size_t>(cluster)]++;
        const size_t at = static_cast<size_t>(cluster) * OECR_ENTRIES + static_cast<size_t>(e);
        set.oecrClass[at] = static_cast<uint16_t>(cls);
        set.sampleNum[at] = static_cast<uint16_t>(std::min<size_t>(list.size(), 65535));
        set.feaSet[at] = static_cast<uint16_t>(row);
        const size_t base = row * OECR_ROW_BYTES;
        for (int k = 1; k < OECR_ROW_BYTES; ++k) {
            double ones = 0;
            for (const auto& v : list)
                ones += v[static_cast<size_t>(k)];
            // Laplace's rule keeps a value never seen in training possible.
            const double p = (ones + 1.0) / (static_cast<double>(list.size()) + 2.0);
            // With 48 samples that all show the feature, p is 49/50 = 0.98: the byte is 250, the
            // penalty for seeing it 0 and for missing it 31. Since p stays strictly between 0 and
            // 1, both logarithms are finite.
            set.p[base + static_cast<size_t>(k)] = static_cast<uint8_t>(std::lround(255.0 * p));
            set.logP[base + static_cast<size_t>(k)] = penalty(p);
            set.logP1[base + static_cast<size_t>(k)] = penalty(1.0 - p);
        }
        // Scores each training sample against the finished row, adding logP where the feature is
        // present and logP1 where it is absent. The penalties of the whole row must be filled in
        // before this.
        std::vector<int> sums;
        for (const auto& v : list) {
            int s = 0;
            for (int k = 1; k <= set.featNum; ++k)
                s += v[static_cast<size_t>(k)] ? set.logP[base + static_cast<size_t>(k)]
                                               : set.logP1[base + static_cast<size_t>(k)];
            sums.push_back(s);
        }
        std::sort(sums.begin(), sums.end());
        // The index is rounded down and held inside the list: 200 samples take index 198, the
        // second largest sum, while 100 or fewer take the largest.
        const size_t q = std::min(sums.size() - 1, (sums.size() * 99) / 100);
        set.tolerance[at] = static_cast<uint16_t>(sums[q]);
    }
    report.entries = set.classPtr;
    report.clusters = static_cast<int>(std::count_if(set.classNumAl.begin(), set.classNumAl.end(),
                                                     [](uint16_t n) { return n > 0; }));
    if (ocr::oecr::write_feature_set(path, set) != 1) {
        error = "cannot write " + path;
        return -1;
    }
    return 1;
}

std::vector<FontSpec> detectorFonts(CodePage page)
{
    const std::string noto = "/usr/share/fonts/opentype/noto/";
    const std::string arphic = "/usr/share/fonts/truetype/arphic/";
    std::vector<FontSpec> all;
    switch (page) {
    case CodePage::Big5:
        all = {{arphic + "uming.ttc", "AR PL UMing TW"},
               {noto + "NotoSansCJK-Regular.ttc", "Noto Sans CJK TC"},
               {arphic + "ukai.ttc", "AR PL UKai TW"}};
        break;
    case CodePage::GB:
        all = {{arphic + "uming.ttc", "AR PL UMing CN"},
               {noto + "NotoSansCJK-Regular.ttc", "Noto Sans CJK SC"},
               {arphic + "ukai.ttc", "AR PL UKai CN"}};
        break;
    case CodePage::JIS:
        all = {{"/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", ""},
               {noto + "NotoSansCJK-Regular.ttc", "Noto Sans CJK JP"},
               {arphic + "ukai.ttc", "AR PL UKai TW"}};
        break;
    case CodePage::KSC:
        // Nanum Myeongjo draws no hanja.
        all = {{noto + "NotoSerifCJK-Regular.ttc", "Noto Serif CJK KR"},
               {noto + "NotoSansCJK-Regular.ttc", "Noto Sans CJK KR"},
               {arphic + "ukai.ttc", "AR PL UKai TW"}};
        break;
    case CodePage::Latin:
        break;
    }
    // Missing faces are dropped and the rest move up, so a font's index does not identify its
    // style family: without the first file, index 0 is the second face.
    std::vector<FontSpec> out;
    std::error_code ec;
    for (const FontSpec& f : all)
        if (fs::is_regular_file(f.path, ec))
            out.push_back(f);
    return out;
}

int buildFontDetector(const DetectorOptions& options, const std::string& folder, std::vector<std::string>& files,
                      std::string& error, const std::function<void(const std::string&)>& progress)
{
    const char* names[4] = {};
    int32_t valid = 0;
    // Latin has to be turned away before languageOf is asked, because it would answer 0 and select
    // the Big5 file names.
    if (options.page == CodePage::Latin ||
        !featdb_font_files(languageOf(options.page), &names[0], &names[1], &names[2], &names[3], &valid)) {
        error = "the Latin set has no font detector";
        return -1;
    }
    // T_DIM sets how many table entries are copied and the size of every reference below, so it
    // must be valid before either happens.
    if (T_DIM < 1 || T_DIM > RECOG_T_DIM_MAX) {
        error = "the T feature's tables are not in place";
        return -1;
    }
    const std::vector<FontSpec> fonts = options.fonts.empty() ? detectorFonts(options.page) : options.fonts;
    if (fonts.empty() || fonts.size() > FEATDB_MAX_FONTS) {
        error = "no detector fonts";
        return -1;
    }
    std::vector<ClassEntry> all;
    if (!listClasses(options.page, options.tablesFolder, all, error))
        return -1;
    // The classes: ideographs every detector font draws, in class order.
    std::vector<std::unique_ptr<GlyphRenderer>> renderers;
    for (const FontSpec& f : fonts) {
        renderers.push_back(std::make_unique<GlyphRenderer>());
        if (!renderers.back()->open(f, error))
            return -1;
    }
    std::vector<ClassEntry> classes;
    for (const ClassEntry& e : all) {
        if (static_cast<int>(classes.size()) >= options.classes)
            break;
        const bool ideograph = e.unicode >= 0x4E00 && e.unicode <= 0x9FFF;
        if (e.code < 1 || e.code > valid || e.code >= FEATDB_FONT_CODES || !ideograph)
            continue;
        // One font lacking the character is enough to drop it, so that all fonts are compared on
        // the same classes.
        if (std::all_of(renderers.begin(), renderers.end(), [&](const auto& r) { return r->hasGlyph(e.unicode); }))
            classes.push_back(e);
    }
    renderers.clear();
    if (classes.size() < 2) {
        error = "fewer than two classes for the font detector";
        return -1;
    }
    // The detector's T feature uses the T tables of the database just built.
    std::copy_n(tu_f_no, T_DIM, font_tu_f_no);
    std::copy_n(tu_it_var, T_DIM, font_tu_it_var);

    const size_t n = classes.size(), dim = static_cast<size_t>(T_DIM);
    // Laid out font by font, then class by class: with 600 classes, font 1 and class 5 share slot
    // 605, and at 128 values its sums start at 77,440. The references below use the same layout.
    std::vector<double> sum(fonts.size() * n * dim, 0);
    std::vector<int> count(fonts.size() * n, 0);
    std::vector<char32_t> chars;
    for (const ClassEntry& e : classes)
        chars.push_back(e.unicode);
    const std::vector<RenderStyle> styles = stylesOf(options.sizes, options.variants);
    if (!renderAll(fonts, chars, styles, 1, error, [&](long f, size_t c) {
            cut_decode(&char_image, recog_image);
            recog_gradient_calculated = 0;
            font_T_cal_feat(&char_image, recog_image);
            const size_t slot = static_cast<size_t>(f) * n + c;
            ++count[slot];
            for (size_t k = 0; k < dim; ++k)
                sum[slot * dim + k] += font_T_feat_fin[k];
        }))
        return -1;

    std::vector<int16_t> codes;
    std::vector<uint8_t> refs(fonts.size() * n * dim, 0);
    for (size_t f = 0; f < fonts.size(); ++f)
        for (size_t c = 0; c < n; ++c) {
            // The class codes are repeated for every font, giving one code for each reference
            // record in the same order.
            codes.push_back(static_cast<int16_t>(classes[c].code));
            const size_t slot = f * n + c;
            // A slot without renderings ends the loop at once, which avoids a division by zero and
            // leaves its reference all zeros.
            for (size_t k = 0; k < dim && count[slot]; ++k)
                refs[slot * dim + k] =
                    static_cast<uint8_t>(std::clamp(std::lround(sum[slot * dim + k] / count[slot]), 0L, 255L));
        }
    std::vector<float> weights(dim);
    // The added half guards the integer against float rounding: 1234 is stored as 12.345, and 100
    // times that, cut to an integer, is 1234 again.
    for (size_t k = 0; k < dim; ++k)
        weights[k] = static_cast<float>((font_tu_it_var[k] + 0.5) / 100.0);
    const std::string list = folder + names[0], perm = folder + names[1], inf = folder + names[2],
                      dbs = folder + names[3];
    using namespace ocr::featuredb;
    // Writing stops at the first failure, and files already written stay in the folder. The names
    // join the caller's list only once all four have succeeded.
    if (write_font_class_list(list.c_str(), codes) != 1 ||
        write_permutation(perm.c_str(), std::span<const uint8_t>(font_tu_f_no, dim)) != 1 ||
        write_weights(inf.c_str(), weights) != 1 || write_class_records(dbs.c_str(), refs, T_DIM, true) != 1) {
        error = "cannot write the font detector files into " + folder;
        return -1;
    }
    for (const char* name : names)
        files.push_back(name);
    if (progress)
        progress("font detector: " + std::to_string(fonts.size()) + " fonts, " + std::to_string(n) + " classes");
    return 1;
}

} // namespace glyphon::dbbuilder
