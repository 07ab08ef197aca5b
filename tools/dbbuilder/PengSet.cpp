/*
 * Builds the template recogniser's database from rendered Latin characters and tunes its rejection
 * thresholds against the recogniser itself. Renderings pass through pengImageOf into packed ink
 * boxes, measure turns these into feature bytes, and buildPengSet averages the bytes into
 * templates by character and font. For the thresholds it writes trial databases to the target
 * folder, loads them and collects what the recogniser finds on other renderings. The final data
 * then overwrites the trial files, so the folder's contents are provisional until buildPengSet
 * returns 1.
 */
#include "tools/dbbuilder/PengSet.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/peng/PengFiles.h"
#include "tools/dbbuilder/CommonFolder.h"
#include "tools/dbbuilder/WornGlyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace glyphon::dbbuilder {
namespace {

using Raw = std::array<uint8_t, PENG_MAX_DIM>;

constexpr peng::Grids kGrids{6, 6, 4, 4, 4, 4}; // 12 + 32 + 128 = 172 features
// The first expert reads features 0 to 27, since buildPengSet sets its start to 0.
constexpr int kExpertOne = 28;
// Family means further apart than this (city-block, per feature) get classes of their own.
constexpr double kSplitPerFeature = 9.0;
// Quantile steps of the threshold search (1/20 .. 20/20 of each error).
constexpr int kQuantileSteps = 20;

// Gives 94 ASCII and 62 Latin-1 characters, 156 in all; the multiplication and division signs at
// 0xD7 and 0xF7 are left out because they are not letters. A character's position in this string
// is the index the samples and sums carry.
std::u32string defaultChars()
{
    std::u32string chars;
    for (char32_t c = 33; c <= 126; ++c)
        chars += c;
    for (char32_t c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7)
            chars += c;
    return chars;
}

// Letters and digits: what the recogniser is asked to read on text lines,
// and so what its thresholds are searched on.
bool isLetterOrDigit(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

using Cut = PengImage;

// The font index counts the installed fonts only, so it goes with the lists present and
// presentFamilies in buildPengSet and not with the options' own lists.
struct Sample {
    int chr;    // index into chars
    int font;   // index into the fonts
    Cut cut;
};

// Seeds of the worn renderings' edges: the threshold search's renderings
// get patterns of their own.
constexpr uint32_t kWornSeed = 1, kWornCheckSeed = 1u << 20;

// Renders each character a font has, in font, character, then style order, and drops renderings
// that fail, are blank or are too large. A font that does not open ends the run with an empty
// result and the renderer's message in error. The fixed order and the counted seeds keep the
// output repeatable.
std::vector<Sample> renderSamples(const std::vector<FontSpec>& fonts, const std::u32string& chars, const std::vector<int>& sizes,
                                  bool worn, uint32_t wornSeed, std::string& error)
{
    std::vector<Sample> out;
    GlyphRenderer renderer;
    BinaryGlyph glyph;
    uint32_t seed = 1;
    const std::vector<WornStyle> wornAt = worn ? wornStyles(sizes, wornSeed) : std::vector<WornStyle>{};
    for (size_t f = 0; f < fonts.size(); ++f) {
        if (!renderer.open(fonts[f], error))
            return {};
        for (size_t i = 0; i < chars.size(); ++i) {
            if (!renderer.hasGlyph(chars[i]))
                continue;
            // wornAt is empty for a clean set, so this loop runs only for a worn one, which then
            // skips the size and stroke loops below.
            for (const WornStyle& w : wornAt) {
                WornStyle st = w;
                // Each face and character wears differently.
                st.seed = w.seed + static_cast<uint32_t>((f * chars.size() + i) * wornAt.size());
                Sample s{static_cast<int>(i), static_cast<int>(f), {}};
                if (renderWorn(renderer, chars[i], st, glyph) && pengImageOf(glyph, s.cut))
                    out.push_back(std::move(s));
            }
            if (worn)
                continue;
            for (int size : sizes)
                for (Stroke stroke : {Stroke::Normal, Stroke::Heavy, Stroke::Light}) {
                    RenderStyle st;
                    st.pixels = size;
                    st.stroke = stroke;
                    // Only the normal stroke is rendered with noise, but the seed advances for
                    // every style, so a rendering that fails does not shift the seeds of those
                    // after it.
                    st.noise = stroke == Stroke::Normal;
                    st.seed = seed++;
                    Sample s{static_cast<int>(i), static_cast<int>(f), {}};
                    if (renderer.render(chars[i], st, glyph) && pengImageOf(glyph, s.cut))
                        out.push_back(std::move(s));
                }
        }
    }
    return out;
}

// Every measurement here goes through the same grids that are stored in the database, so templates
// and weights describe the same features. Callers skip a sample when this answers false.
bool measure(const Cut& c, const std::array<float, PENG_MAX_DIM>& weights, Raw& raw)
{
    return peng::measureRaw(c.bits.data(), c.width, c.height, c.rowBytes, kGrids, weights, raw);
}

int percentile(std::vector<int> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[k];
}

} // namespace

PengOptions wornPengOptions()
{
    constexpr double kSmallestPoints = 8, kLargestPoints = 11;
    constexpr int kWornDpi = 200;
    PengOptions o;
    o.worn = true;
    o.sizes.clear();
    // Built sizes lie 3 pixels apart, so the check sizes at em + 1 never fall on a built one: 22,
    // 25, 28 would be checked at 23, 26, 29.
    for (int em = emPixelsOf(kSmallestPoints, kWornDpi); em <= emPixelsOf(kLargestPoints, kWornDpi); em += 3)
        o.sizes.push_back(em);
    o.checkSizes.clear();
    for (int em : o.sizes)
        o.checkSizes.push_back(em + 1);
    return o;
}

bool pengImageOf(const BinaryGlyph& g, PengImage& out)
{
    if (g.blank())
        return false;
    // right and bottom are inclusive, hence the + 1.
    const int iw = g.right - g.left + 1, ih = g.bottom - g.top + 1;
    if (iw > PENG_MAX_SIDE || ih > PENG_MAX_SIDE)
        return false;
    // Thin marks (a hyphen, a dot) are centred in the smallest size read.
    const int w = std::max(iw, int{PENG_MIN_SIDE}), h = std::max(ih, int{PENG_MIN_SIDE});
    // With a smallest side of 9, a hyphen of 12 x 3 pixels becomes 12 x 9 with its ink starting at
    // row 3. A box already large enough gets offsets of 0.
    const int ox = (w - iw) / 2, oy = (h - ih) / 2;
    out.width = w;
    out.height = h;
    out.rowBytes = (w + 7) / 8;
    // The bits below are set with OR, so the buffer has to start at zero even when out is reused.
    // Bits run from the high end of each byte in both source and target.
    out.bits.assign(static_cast<size_t>(out.rowBytes) * h, 0);
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x) {
            const int sx = g.left + x, sy = g.top + y;
            if (g.bits[static_cast<size_t>(sy) * g.rowBytes + sx / 8] & (0x80 >> (sx % 8))) {
                const int dx = x + ox;
                out.bits[static_cast<size_t>(y + oy) * out.rowBytes + dx / 8] |= static_cast<uint8_t>(0x80 >> (dx % 8));
            }
        }
    return true;
}

// Codes here are positive characters, so callers negate the recogniser's codes first. Look-alike
// groups count only when both codes are printable ASCII; a Latin-1 letter has to match exactly.
bool pengSameUpToGroup(int expect, int got)
{
    if (expect == got)
        return true;
    return expect >= 33 && expect <= 126 && got >= 33 && got <= 126 && ocn_EngGrp(expect) == ocn_EngGrp(got);
}

// buildPengSet takes the names it writes from peng::databaseFiles and not from this list, so a
// renamed file has to be changed in both places.
std::vector<std::string> pengFileNames()
{
    return {"rcg_big.inf", "word_big.dbs", "info_big.ini", "farg_big.dat", "rcg_big.dbs"};
}

// The steps depend on each other: the weights come from all renderings, the templates from the
// weighted features, and the thresholds from reading check renderings with those templates. Pass
// error empty, since several failures only fill it when it holds nothing yet.
int buildPengSet(const PengOptions& options, const std::string& folderIn, PengReport& report, std::string& error,
                 const std::function<void(const std::string&)>& progress)
{
    report = PengReport{};
    std::vector<FontSpec> fonts = options.fonts.empty() ? latinBuildFonts() : options.fonts;
    std::vector<int> families = options.families;
    // Families are filled in before missing fonts are dropped, so a font keeps the family of its
    // place in the full list even when an earlier one is not installed.
    for (size_t f = families.size(); f < fonts.size(); ++f)
        families.push_back(static_cast<int>(f % 3)); // the build faces come as sans, serif, mono
    std::vector<FontSpec> present;
    std::vector<int> presentFamilies;
    std::error_code ec;
    for (size_t f = 0; f < fonts.size(); ++f)
        if (fs::is_regular_file(fonts[f].path, ec)) {
            present.push_back(fonts[f]);
            // The family later indexes a list of three, so any other value is brought into 0 to 2.
            presentFamilies.push_back(std::clamp(families[f], 0, 2));
        }
    if (present.empty()) {
        error = "none of the Latin build fonts is installed";
        return -1;
    }
    const std::u32string chars = options.chars.empty() ? defaultChars() : options.chars;
    const int D = peng::featureCount(kGrids);

    std::vector<Sample> samples = renderSamples(present, chars, options.sizes, options.worn, kWornSeed, error);
    if (samples.empty()) {
        // A font that failed to open has already left its own message, which is kept.
        if (error.empty())
            error = "no character could be rendered";
        return -1;
    }
    report.renderings = static_cast<int>(samples.size());

    // Weights: each raw feature brought to 255 at its 99th percentile. The
    // probe weights keep the small fractional values from truncating to 0.
    std::array<float, PENG_MAX_DIM> probe{};
    const int sdfCll = 12 + 32;
    for (int k = 0; k < PENG_MAX_DIM; ++k)
        probe[static_cast<size_t>(k)] = k < sdfCll ? 64.0f : 4096.0f;
    std::vector<std::vector<int>> perFeature(static_cast<size_t>(D));
    Raw raw{};
    for (const Sample& s : samples)
        if (measure(s.cut, probe, raw))
            for (int k = 0; k < D; ++k)
                perFeature[static_cast<size_t>(k)].push_back(raw[static_cast<size_t>(k)]);
    std::array<float, PENG_MAX_DIM> weights{};
    for (int k = 0; k < D; ++k) {
        // The floor of 1 avoids a division by zero for a feature that is 0 in nearly all
        // renderings. A probe weight of 64 with a 99th percentile of 51 gives 64 x 255 / 51 = 320.
        const int p99 = std::max(1, percentile(perFeature[static_cast<size_t>(k)], 0.99));
        weights[static_cast<size_t>(k)] = probe[static_cast<size_t>(k)] * 255.0f / static_cast<float>(p99);
    }

    // Sums per (character, font) of the weighted vectors.
    struct Acc {
        std::array<double, PENG_MAX_DIM> sum{};
        int n = 0;
    };
    // Sums stay apart by font so that templates without one font can be made later without
    // measuring again. A pair with no measured sample has no entry, so each entry has n of at
    // least 1.
    std::map<std::pair<int, int>, Acc> byFont;
    for (const Sample& s : samples) {
        if (!measure(s.cut, weights, raw))
            continue;
        Acc& a = byFont[{s.chr, s.font}];
        for (int k = 0; k < D; ++k)
            a.sum[static_cast<size_t>(k)] += raw[static_cast<size_t>(k)];
        ++a.n;
    }
    // Pools the renderings of the given fonts, so a font with 20 renderings weighs twice as much
    // as one with 10. The mean is rounded and kept within a byte.
    auto meanOf = [&](const std::vector<const Acc*>& parts) {
        std::vector<uint8_t> t(static_cast<size_t>(D));
        int n = 0;
        std::array<double, PENG_MAX_DIM> sum{};
        for (const Acc* a : parts) {
            n += a->n;
            for (int k = 0; k < D; ++k)
                sum[static_cast<size_t>(k)] += a->sum[static_cast<size_t>(k)];
        }
        for (int k = 0; k < D; ++k)
            t[static_cast<size_t>(k)] = static_cast<uint8_t>(
                std::clamp(std::lround(sum[static_cast<size_t>(k)] / std::max(n, 1)), 0L, 255L));
        return t;
    };
    peng::DatabaseContents db;
    db.grids = kGrids;
    db.weights.assign(weights.begin(), weights.begin() + D);
    // Features are stored in extraction order; the 172 indices fit in a byte.
    for (int k = 0; k < D; ++k)
        db.order.push_back(static_cast<uint8_t>(k));
    // The classes and templates from every font but leftOut (-1: all): a
    // character's families get classes of their own where their means lie
    // far from the character's mean. Answers the number of split characters.
    auto makeClasses = [&](int leftOut, std::vector<int16_t>& codes, std::vector<std::vector<uint8_t>>& templates) {
        codes.clear();
        templates.clear();
        int splits = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            // A character found only in the left-out font, or in none, ends up with no class at
            // all for this call.
            std::vector<std::vector<const Acc*>> perFamily(3);
            for (int f = 0; f < static_cast<int>(present.size()); ++f)
                if (auto it = byFont.find({static_cast<int>(i), f}); f != leftOut && it != byFont.end())
                    perFamily[static_cast<size_t>(presentFamilies[static_cast<size_t>(f)])].push_back(&it->second);
            std::vector<const Acc*> all;
            std::vector<std::vector<uint8_t>> own;
            for (const auto& family : perFamily)
                if (!family.empty()) {
                    all.insert(all.end(), family.begin(), family.end());
                    own.push_back(meanOf(family));
                }
            if (all.empty())
                continue;
            const std::vector<uint8_t> whole = meanOf(all);
            bool split = false;
            for (const auto& t : own) {
                int dist = 0;
                for (int k = 0; k < D; ++k)
                    dist += std::abs(t[static_cast<size_t>(k)] - whole[static_cast<size_t>(k)]);
                // With 172 features a family splits the character off when its summed distance
                // passes 9 x 172 = 1548. One distant family is enough to give every family its own
                // class.
                split = split || dist > kSplitPerFeature * D;
            }
            // Codes are negated characters, 'A' being -65. Split classes share one code, so
            // whichever family's template matches, the answer is the same character.
            const auto code = static_cast<int16_t>(-static_cast<int>(chars[i]));
            if (split && own.size() > 1) {
                ++splits;
                for (auto& t : own) {
                    codes.push_back(code);
                    templates.push_back(std::move(t));
                }
            } else {
                codes.push_back(code);
                templates.push_back(whole);
            }
        }
        return splits;
    };
    report.splitCharacters = makeClasses(-1, db.codes, db.templates);
    if (db.codes.size() > static_cast<size_t>(PENG_MAX_CLASSES)) {
        error = "more than 499 template classes";
        return -1;
    }
    report.classes = static_cast<int>(db.codes.size());

    // Thresholds from sizes not built: with the experts on, the evidence of
    // every such rendering (the two errors the rejection rule reads and the
    // road the experts met on) is taken once; a grid search over quantiles of
    // those errors then keeps the thresholds that answer most renderings in
    // expert mode 1 while at most 1 % of them are answered wrongly (else the
    // fewest wrong), the first such in search order.
    db.experts = true;
    db.exp_start1 = 0;
    db.exp_num1 = kExpertOne;
    std::string folder = folderIn;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    // A failure here does not throw; it shows when write cannot open its files.
    fs::create_directories(folder, ec);
    // The recogniser loads its database from disk, so each trial has to be written before
    // PENG_Init_System can read it.
    auto write = [&]() {
        for (const auto& [name, bytes] : peng::databaseFiles(db)) {
            std::ofstream out(folder + name, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                error = "cannot write " + folder + name;
                return false;
            }
        }
        return true;
    };
    db.thresholds = {2, 1, 1, 2, 3, 1, 1, 1}; // provisional: only the evidence is read under them
    struct Checked {
        peng::Evidence ev;
        int expect;
    };
    std::vector<Checked> checked;
    std::string ignored;
    const std::vector<Sample> checks = renderSamples(present, chars, options.checkSizes, options.worn, kWornCheckSeed, ignored);
    // Each font's renderings are read against the templates of the other
    // fonts, as faces the build never saw would be (with one font, its own).
    const peng::DatabaseContents whole = db;
    // The memory bank is opened once around all trials and closed on each way out of the loop,
    // while the recogniser is started and ended once per font.
    DUVAD_mem_init_bank();
    for (int f = 0; f < static_cast<int>(present.size()); ++f) {
        if (present.size() > 1)
            makeClasses(f, db.codes, db.templates);
        // The class count is checked again because leaving a font out shifts the means, which can
        // split more characters than the full set does.
        if (db.codes.size() > static_cast<size_t>(PENG_MAX_CLASSES) || !write() ||
            PENG_Init_System(0, folder.c_str()) != 1) {
            DUVAD_mem_close_bank();
            if (error.empty())
                error = "the built template database does not load";
            return -1;
        }
        for (const Sample& s : checks) {
            Checked c{{}, static_cast<int>(chars[static_cast<size_t>(s.chr)])};
            if (s.font == f && isLetterOrDigit(c.expect) &&
                peng::evidenceOf(s.cut.bits.data(), s.cut.width, s.cut.height, s.cut.rowBytes, 1, c.ev))
                checked.push_back(c);
        }
        PENG_Term_System();
    }
    DUVAD_mem_close_bank();
    db.codes = whole.codes;
    db.templates = whole.templates;

    std::vector<int> e1s, e2s;
    for (const Checked& c : checked) {
        report.checkImages += 1;
        report.checkPlain += pengSameUpToGroup(c.expect, -c.ev.plainCode);
        // The quantiles come only from renderings with offsets of 0, but outcome judges those with
        // larger offsets too. A negative value counts as not answered.
        if (c.ev.offsets == 0) {
            e1s.push_back(c.ev.e1);
            e2s.push_back(c.ev.e2);
        }
    }
    struct Outcome {
        int answered = -1, wrong = 0;
    };
    auto outcome = [&](const peng::Thresholds& t) {
        Outcome o{0, 0};
        for (const Checked& c : checked)
            if (c.ev.offsets >= 0 && !peng::rejectByErrorCount(t, c.ev.e1, c.ev.e2, 1, c.ev.offsets)) {
                ++o.answered;
                o.wrong += !pengSameUpToGroup(c.expect, -c.ev.expertCode);
            }
        return o;
    };
    const int tried = static_cast<int>(checked.size());
    auto better = [&](const Outcome& a, const Outcome& b) {
        // With 5000 images tried, up to 50 wrong answers are within the limit.
        const bool aOk = a.wrong * 100 <= tried, bOk = b.wrong * 100 <= tried;
        if (aOk != bOk)
            return aOk;
        if (!aOk)
            return a.wrong < b.wrong;
        // Ties are not better, so the earlier candidate stays and the result does not depend on
        // anything but search order.
        return a.answered > b.answered || (a.answered == b.answered && a.wrong < b.wrong);
    };
    Outcome best;
    peng::Thresholds chosen{};
    bool any = false;
    const int top2 = percentile(e2s, 0.99);
    for (int i = 1; i <= kQuantileSteps; ++i) {
        const int t11 = percentile(e1s, static_cast<double>(i) / kQuantileSteps);
        for (int j = i; j <= kQuantileSteps; ++j) {
            // Keeping t13 at least 2 above t11 leaves room for t12 strictly between them: 10 and
            // 11 become 10, 11, 12. With j starting at i, the two outer loops give 210 pairs, and
            // 20 steps of k make 4200 candidates.
            const int t13 = std::max(percentile(e1s, static_cast<double>(j) / kQuantileSteps), t11 + 2);
            const int t12 = (t11 + t13) / 2;
            for (int k = 1; k <= kQuantileSteps; ++k) {
                const int t21 = percentile(e2s, static_cast<double>(k) / kQuantileSteps);
                // The upper limit on the second error never falls below the lower one, even when
                // t21 is taken above the 99th percentile.
                const int t23 = std::max(top2, t21);
                const peng::Thresholds t{t13, t23, t11, t12, t13, t21, t21, t23};
                const Outcome o = outcome(t);
                if (!any || better(o, best)) {
                    any = true;
                    best = o;
                    chosen = t;
                }
            }
        }
    }
    if (!any) {
        error = "no unbuilt size could be read back";
        return -1;
    }
    report.checkAnswered = best.answered;
    report.checkWrong = best.wrong;
    db.thresholds = chosen;
    // This write is needed even though files already exist: those on disk are the last trial's,
    // with one font left out when there are several, and with the provisional thresholds.
    if (!write())
        return -1;
    if (progress)
        progress("PENG: " + std::to_string(report.classes) + " classes from " + std::to_string(report.renderings) +
                 " renderings; unbuilt sizes: " + std::to_string(report.checkPlain) + " of " +
                 std::to_string(report.checkImages) + " read, experts answer " +
                 std::to_string(report.checkAnswered) + ", " + std::to_string(report.checkWrong) + " wrongly");
    return 1;
}

} // namespace glyphon::dbbuilder
