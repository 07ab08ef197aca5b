#include "tools/dbbuilder/PengSet.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/peng/PengFiles.h"
#include "tools/dbbuilder/CommonFolder.h"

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
constexpr int kExpertOne = 28;
// Family means further apart than this (city-block, per feature) get classes of their own.
constexpr double kSplitPerFeature = 9.0;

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

using Cut = PengImage;

struct Sample {
    int chr;    // index into chars
    int family; // 0 sans, 1 serif, 2 mono
    Cut cut;
};

std::vector<Sample> renderSamples(const std::vector<FontSpec>& fonts, const std::vector<int>& families,
                                  const std::u32string& chars, const std::vector<int>& sizes, std::string& error)
{
    std::vector<Sample> out;
    GlyphRenderer renderer;
    BinaryGlyph glyph;
    uint32_t seed = 1;
    for (size_t f = 0; f < fonts.size(); ++f) {
        if (!renderer.open(fonts[f], error))
            return {};
        for (size_t i = 0; i < chars.size(); ++i) {
            if (!renderer.hasGlyph(chars[i]))
                continue;
            for (int size : sizes)
                for (Stroke stroke : {Stroke::Normal, Stroke::Heavy, Stroke::Light}) {
                    RenderStyle st;
                    st.pixels = size;
                    st.stroke = stroke;
                    st.noise = stroke == Stroke::Normal;
                    st.seed = seed++;
                    Sample s{static_cast<int>(i), families[f], {}};
                    if (renderer.render(chars[i], st, glyph) && pengImageOf(glyph, s.cut))
                        out.push_back(std::move(s));
                }
        }
    }
    return out;
}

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

bool pengImageOf(const BinaryGlyph& g, PengImage& out)
{
    if (g.blank())
        return false;
    const int iw = g.right - g.left + 1, ih = g.bottom - g.top + 1;
    if (iw > PENG_MAX_SIDE || ih > PENG_MAX_SIDE)
        return false;
    // Thin marks (a hyphen, a dot) are centred in the smallest size read.
    const int w = std::max(iw, int{PENG_MIN_SIDE}), h = std::max(ih, int{PENG_MIN_SIDE});
    const int ox = (w - iw) / 2, oy = (h - ih) / 2;
    out.width = w;
    out.height = h;
    out.rowBytes = (w + 7) / 8;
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

std::vector<std::string> pengFileNames()
{
    return {"rcg_big.inf", "word_big.dbs", "info_big.ini", "farg_big.dat", "rcg_big.dbs"};
}

int buildPengSet(const PengOptions& options, const std::string& folderIn, PengReport& report, std::string& error,
                 const std::function<void(const std::string&)>& progress)
{
    report = PengReport{};
    std::vector<FontSpec> fonts = options.fonts.empty() ? latinBuildFonts() : options.fonts;
    std::vector<int> families = options.families;
    for (size_t f = families.size(); f < fonts.size(); ++f)
        families.push_back(static_cast<int>(f % 3)); // the build faces come as sans, serif, mono
    std::vector<FontSpec> present;
    std::vector<int> presentFamilies;
    std::error_code ec;
    for (size_t f = 0; f < fonts.size(); ++f)
        if (fs::is_regular_file(fonts[f].path, ec)) {
            present.push_back(fonts[f]);
            presentFamilies.push_back(families[f]);
        }
    if (present.empty()) {
        error = "none of the Latin build fonts is installed";
        return -1;
    }
    const std::u32string chars = options.chars.empty() ? defaultChars() : options.chars;
    const int D = peng::featureCount(kGrids);

    std::vector<Sample> samples = renderSamples(present, presentFamilies, chars, options.sizes, error);
    if (samples.empty()) {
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
        const int p99 = std::max(1, percentile(perFeature[static_cast<size_t>(k)], 0.99));
        weights[static_cast<size_t>(k)] = probe[static_cast<size_t>(k)] * 255.0f / static_cast<float>(p99);
    }

    // Sums per (character, family) of the weighted vectors.
    struct Acc {
        std::array<double, PENG_MAX_DIM> sum{};
        int n = 0;
    };
    std::map<std::pair<int, int>, Acc> byFamily;
    for (const Sample& s : samples) {
        if (!measure(s.cut, weights, raw))
            continue;
        Acc& a = byFamily[{s.chr, s.family}];
        for (int k = 0; k < D; ++k)
            a.sum[static_cast<size_t>(k)] += raw[static_cast<size_t>(k)];
        ++a.n;
    }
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
    for (int k = 0; k < D; ++k)
        db.order.push_back(static_cast<uint8_t>(k));
    std::vector<int> classChar; // character index of each class
    for (size_t i = 0; i < chars.size(); ++i) {
        std::vector<const Acc*> parts;
        for (int f = 0; f < 3; ++f)
            if (auto it = byFamily.find({static_cast<int>(i), f}); it != byFamily.end())
                parts.push_back(&it->second);
        if (parts.empty())
            continue;
        const std::vector<uint8_t> whole = meanOf(parts);
        bool split = false;
        std::vector<std::vector<uint8_t>> own;
        for (const Acc* a : parts) {
            own.push_back(meanOf({a}));
            int dist = 0;
            for (int k = 0; k < D; ++k)
                dist += std::abs(own.back()[static_cast<size_t>(k)] - whole[static_cast<size_t>(k)]);
            split = split || dist > kSplitPerFeature * D;
        }
        const auto code = static_cast<int16_t>(-static_cast<int>(chars[i]));
        if (split && parts.size() > 1) {
            ++report.splitCharacters;
            for (auto& t : own) {
                db.codes.push_back(code);
                db.templates.push_back(std::move(t));
                classChar.push_back(static_cast<int>(i));
            }
        } else {
            db.codes.push_back(code);
            db.templates.push_back(whole);
            classChar.push_back(static_cast<int>(i));
        }
    }
    if (db.codes.size() > static_cast<size_t>(PENG_MAX_CLASSES)) {
        error = "more than 499 template classes";
        return -1;
    }
    report.classes = static_cast<int>(db.codes.size());

    // Thresholds from sizes not built: the two experts' distances of each
    // rendering to the nearest template of its own character give candidate
    // lines (percentile triples); the search keeps the one that answers most
    // of those renderings in expert mode 1 while at most 1 % of them are
    // answered wrongly (else the strictest).
    std::vector<int> e1s, e2s;
    std::string ignored;
    const std::vector<Sample> checks = renderSamples(present, presentFamilies, chars, options.checkSizes, ignored);
    for (const Sample& s : checks) {
        if (!measure(s.cut, weights, raw))
            continue;
        int best = -1, b1 = 0, b2 = 0;
        for (size_t c = 0; c < db.templates.size(); ++c) {
            if (classChar[c] != s.chr)
                continue;
            int d1 = 0, d2 = 0;
            for (int k = 0; k < D; ++k) {
                const int d = std::abs(raw[static_cast<size_t>(k)] - db.templates[c][static_cast<size_t>(k)]);
                (k < kExpertOne ? d1 : d2) += d;
            }
            if (best < 0 || d1 + d2 < b1 + b2) {
                best = static_cast<int>(c);
                b1 = d1;
                b2 = d2;
            }
        }
        if (best >= 0) {
            e1s.push_back(b1);
            e2s.push_back(b2);
        }
    }
    db.experts = true;
    db.exp_start1 = 0;
    db.exp_num1 = kExpertOne;
    auto thresholdsAt = [&](double lo, double mid, double hi) {
        int t11 = percentile(e1s, lo), t12 = percentile(e1s, mid), t13 = percentile(e1s, hi);
        t12 = std::max(t12, t11 + 1);
        t13 = std::max(t13, t12 + 1);
        int t21 = percentile(e2s, lo), t22 = percentile(e2s, mid), t23 = percentile(e2s, hi);
        t22 = std::max(t22, t21);
        t23 = std::max(t23, t22);
        return std::array<int, 8>{t13, t23, t11, t12, t13, t21, t22, t23};
    };

    std::string folder = folderIn;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    fs::create_directories(folder, ec);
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
    const double candidates[][3] = {{0.30, 0.60, 0.80}, {0.40, 0.70, 0.88}, {0.50, 0.80, 0.93}, {0.60, 0.85, 0.96},
                                    {0.70, 0.90, 0.98}, {0.80, 0.95, 0.995}};
    std::array<int, 8> chosen = thresholdsAt(candidates[0][0], candidates[0][1], candidates[0][2]);
    int bestAnswered = -1;
    DUVAD_mem_init_bank();
    for (const auto& c : candidates) {
        db.thresholds = thresholdsAt(c[0], c[1], c[2]);
        if (!write() || PENG_Init_System(0, folder.c_str()) != 1) {
            DUVAD_mem_close_bank();
            if (error.empty())
                error = "the built template database does not load";
            return -1;
        }
        int tried = 0, answered = 0, wrong = 0;
        for (const Sample& s : checks) {
            int16_t code = 0;
            PENG_Recog_Char(s.cut.bits.data(), s.cut.width, s.cut.height, s.cut.rowBytes, 16, 1, &code);
            ++tried;
            if (code == PENG_REJECT_CODE)
                continue;
            ++answered;
            const int expect = static_cast<int>(chars[static_cast<size_t>(s.chr)]);
            const bool right = code == expect || (expect >= 33 && expect <= 126 && code >= 33 && code <= 126 &&
                                                  ocn_EngGrp(expect) == ocn_EngGrp(code));
            wrong += !right;
        }
        PENG_Term_System();
        if (wrong * 100 <= tried && answered > bestAnswered) {
            bestAnswered = answered;
            chosen = db.thresholds;
        }
    }
    DUVAD_mem_close_bank();
    db.thresholds = chosen;
    if (!write())
        return -1;
    if (progress)
        progress("PENG: " + std::to_string(report.classes) + " classes from " + std::to_string(report.renderings) +
                 " renderings");
    return 1;
}

} // namespace glyphon::dbbuilder
