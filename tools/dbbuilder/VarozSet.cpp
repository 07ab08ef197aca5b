/*
 * Turns renderings of the Latin classes into the three VAROZ files. Factors taken over all
 * renderings scale the feature vectors to bytes, and the later distances are measured between
 * those bytes. One medoid for each class and cell becomes a template; thresholds and overlapping
 * clusters are then derived from the templates. Factors must be final before scaling, and
 * templates before both later stages. Clusters refer to templates by number, so that numbering
 * must match the order of the template file.
 */
#include "tools/dbbuilder/VarozSet.h"

#include "libs/glyphon/Kernel/classify/VarozEngine.h"
#include "tools/dbbuilder/CommonFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace glyphon::dbbuilder {
namespace {

namespace fs = std::filesystem;
using Raw = std::array<int32_t, TU_FEATURE_DIM>;
using Vec = std::vector<uint8_t>;

constexpr int kMembership = 3;

// One accepted rendering. The vector stays unscaled because the factors are known only once all
// renderings are in.
struct Sample {
    int cls = 0;
    int cell = 0; // face and size
    Raw raw{};
};

// City-block distance: {10, 0} and {7, 5} are 3 + 5 = 8 apart. The length of a sets the loop, so b
// must be at least as long.
long distance(const Vec& a, const Vec& b)
{
    long d = 0;
    for (size_t i = 0; i < a.size(); ++i)
        d += std::labs(static_cast<long>(a[i]) - b[i]);
    return d;
}

// The feature vector of a rendering, described the way the classifier's
// glue describes a character's work image (its ink box).
bool features(const BinaryGlyph& g, Raw& out)
{
    tagCHRIMG image{};
    image.width = static_cast<int16_t>(g.right - g.left + 1);
    image.height = static_cast<int16_t>(g.bottom - g.top + 1);
    // The ink box may start inside a byte: with left 13 the pointer below moves on 13 / 8 = 1 byte
    // and this offset skips the remaining 5 bits.
    image.bit_offset = static_cast<int16_t>(g.left % 8);
    image.row_bytes = static_cast<int16_t>(g.rowBytes);
    image.bits = g.bits.data() + static_cast<size_t>(g.top) * static_cast<size_t>(g.rowBytes) + static_cast<size_t>(g.left / 8);
    return extract_Tu_feature(out.data(), &image) == 1;
}

} // namespace

// buildVarozSet picks these by position: 0 the clusters, 1 the factors, 2 the templates. Another
// order here would put the contents under the wrong names.
std::vector<std::string> varozFileNames() { return {"groupp2.dbs", "factorp2.dbs", "pc120p2.dbs"}; }

// The report is reset first, and files grows only after all three writes succeeded. A failed write
// can leave the files written before it in the folder.
int buildVarozSet(const VarozOptions& options, const std::string& folder, std::vector<std::string>& files,
                  VarozReport& report, std::string& error, const std::function<void(const std::string&)>& progress)
{
    report = VarozReport{};
    std::string classes = options.classes;
    if (classes.empty()) {
        for (char c = 'A'; c <= 'Z'; ++c)
            classes += c;
        for (char c = 'a'; c <= 'z'; ++c)
            classes += c;
        for (char c = '0'; c <= '9'; ++c)
            classes += c;
    }
    std::vector<FontSpec> fonts;
    std::error_code ec;
    // A face that is not installed is left out and the build goes on with the others; the error
    // code overload reports through ec instead of throwing.
    for (const FontSpec& f : options.fonts.empty() ? latinBuildFonts() : options.fonts)
        if (fs::is_regular_file(f.path, ec))
            fonts.push_back(f);
    if (fonts.empty()) {
        error = "none of the Latin build fonts is installed";
        return -1;
    }
    std::vector<RenderStyle> styles;
    for (int size : options.sizes) {
        styles.push_back({size, Stroke::Normal, false, 0});
        if (options.variants) {
            styles.push_back({size, Stroke::Heavy, false, 0});
            styles.push_back({size, Stroke::Light, false, 0});
        }
    }

    // Renderings.
    std::vector<Sample> samples;
    const int sizeCount = static_cast<int>(options.sizes.size());
    const int bands = options.bands > 0 ? std::min(options.bands, std::max(sizeCount, 1)) : sizeCount;
    std::vector<int> bandOf(options.sizes.size());
    // Splits the sizes into runs as even as whole numbers allow: 8 sizes in 3 bands give 0 0 0 1 1
    // 1 2 2.
    for (int i = 0; i < sizeCount; ++i)
        bandOf[static_cast<size_t>(i)] = i * bands / sizeCount;
    for (size_t f = 0; f < fonts.size(); ++f) {
        GlyphRenderer renderer;
        if (!renderer.open(fonts[f], error))
            return -1;
        for (size_t c = 0; c < classes.size(); ++c)
            for (const RenderStyle& style : styles) {
                BinaryGlyph g;
                Sample s;
                s.cls = static_cast<int>(c);
                // Numbers face and band as one: face 2 with 8 bands and the size at index 3 gives
                // 2 * 8 + 3 = 19. All strokes of a size share its cell and so compete for one
                // template.
                s.cell = static_cast<int>(f) * bands + bandOf[static_cast<size_t>(
                    std::find(options.sizes.begin(), options.sizes.end(), style.pixels) - options.sizes.begin())];
                // The blank test must come before features, which needs an ink box to frame. A
                // rendering that fails any test is skipped without an error, so a class can end up
                // without samples.
                if (renderer.render(static_cast<char32_t>(classes[c]), style, g) && !g.blank() && features(g, s.raw))
                    samples.push_back(s);
            }
    }
    report.renderings = static_cast<int>(samples.size());
    if (samples.empty()) {
        error = "no Latin rendering";
        return -1;
    }

    // Factors: the largest value of each component over 255, at least 1.
    std::vector<int32_t> factors(TU_FEATURE_DIM, 1);
    // Rounding up keeps the quotients within a byte: a largest value of 1020 gives factor 4 and
    // 255, while 1021 gives 5 and 204. The start at 1 keeps scale from dividing by zero where a
    // component is zero throughout.
    for (const Sample& s : samples)
        for (int i = 0; i < TU_FEATURE_DIM; ++i)
            factors[static_cast<size_t>(i)] = std::max(factors[static_cast<size_t>(i)], (s.raw[static_cast<size_t>(i)] + 254) / 255);
    auto scale = [&](const Raw& raw) {
        Vec v(TU_FEATURE_DIM);
        for (int i = 0; i < TU_FEATURE_DIM; ++i)
            v[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(raw[static_cast<size_t>(i)] / factors[static_cast<size_t>(i)], 0, 255));
        return v;
    };
    std::vector<Vec> scaled;
    scaled.reserve(samples.size());
    for (const Sample& s : samples)
        scaled.push_back(scale(s.raw));

    // Templates: the medoid of each class's renderings per face and size band.
    std::map<std::pair<int, int>, std::vector<size_t>> cells;
    // The map sorts by class, then cell, which fixes the order of each class's templates and so
    // the entry numbers below.
    for (size_t i = 0; i < samples.size(); ++i)
        cells[{samples[i].cls, samples[i].cell}].push_back(i);
    std::vector<std::vector<Vec>> templates(classes.size());
    for (const auto& [key, members] : cells) {
        size_t best = members[0];
        long bestSum = -1;
        // The member with the smallest summed distance to its cell wins, so a template is a real
        // rendering and not an average. On equal sums the earlier one stays.
        for (size_t a : members) {
            long sum = 0;
            for (size_t b : members)
                sum += distance(scaled[a], scaled[b]);
            if (bestSum < 0 || sum < bestSum) {
                bestSum = sum;
                best = a;
            }
        }
        templates[static_cast<size_t>(key.first)].push_back(scaled[best]);
    }

    // Thresholds: a percentile of a class's renderings' distance to its
    // nearest own template; checked when the margin times that stays below
    // the nearest other class's template (the choice in VarozSet.h).
    std::vector<uint16_t> threshold(classes.size(), 0), check(classes.size(), 0);
    for (size_t c = 0; c < classes.size(); ++c) {
        std::vector<long> own;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (static_cast<size_t>(samples[i].cls) != c)
                continue;
            long d = -1;
            for (const Vec& t : templates[c])
                if (const long e = distance(scaled[i], t); d < 0 || e < d)
                    d = e;
            own.push_back(d);
        }
        if (own.empty())
            continue;
        std::sort(own.begin(), own.end());
        // With 144 distances and the 60th percentile this is index 86. At 100 it would be 144, one
        // past the end, which the min below brings back to the last distance.
        const size_t at = own.size() * static_cast<size_t>(std::clamp(options.thresholdPercentile, 0, 100)) / 100;
        threshold[c] = static_cast<uint16_t>(std::clamp(own[std::min(own.size() - 1, at)], 1L, 65535L));
        long other = -1;
        for (const Vec& t : templates[c])
            for (size_t o = 0; o < classes.size(); ++o)
                if (o != c)
                    for (const Vec& u : templates[o])
                        if (const long e = distance(t, u); other < 0 || e < other)
                            other = e;
        // A threshold of 500 and a margin of 4 need the nearest foreign template to be more than
        // 2000 away. When no other class has a template, other stays -1 and the class is not
        // checked.
        if (other > static_cast<long>(std::max(options.checkMargin, 0)) * threshold[c]) {
            check[c] = 1;
            ++report.checked;
        }
    }

    // Groups in the order capitals, small letters, digits; entries numbered in that order.
    std::vector<ocr::varoz::Group> groups = {{"PUAC", {}}, {"PLAC", {}}, {"PDC", {}}};
    std::vector<Vec> entries;
    // One pass for each group, so that entries numbers the templates just as the groups hold them,
    // whatever the order of the class string: "b1A" is numbered A, b, 1.
    for (int g = 0; g < 3; ++g)
        for (size_t c = 0; c < classes.size(); ++c) {
            const char ch = classes[c];
            const int group = (ch >= 'A' && ch <= 'Z') ? 0 : (ch >= 'a' && ch <= 'z') ? 1 : 2;
            if (group != g)
                continue;
            for (const Vec& t : templates[c]) {
                groups[static_cast<size_t>(g)].entries.push_back({static_cast<uint16_t>(static_cast<uint8_t>(ch)), check[c], threshold[c], t});
                entries.push_back(t);
            }
        }
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const auto& g) { return g.entries.empty(); }),
                 groups.end());
    report.templates = static_cast<int>(entries.size());

    // Clusters: k-means from evenly spaced templates, ten rounds.
    const int k = std::max(1, std::min<int>(options.clusters, static_cast<int>(entries.size())));
    std::vector<std::vector<double>> centres(static_cast<size_t>(k), std::vector<double>(TU_FEATURE_DIM));
    for (int c = 0; c < k; ++c) {
        // k is at most the number of entries, so the starts are different entries: 100 entries and
        // 24 clusters start at 0, 4, 8, 12 and so on up to 95.
        const Vec& t = entries[static_cast<size_t>(c) * entries.size() / static_cast<size_t>(k)];
        std::copy(t.begin(), t.end(), centres[static_cast<size_t>(c)].begin());
    }
    auto centreDistance = [](const std::vector<double>& c, const Vec& v) {
        double d = 0;
        for (size_t i = 0; i < v.size(); ++i)
            d += std::fabs(c[i] - v[i]);
        return d;
    };
    std::vector<int> nearest(entries.size(), 0);
    for (int round = 0; round < 10; ++round) {
        for (size_t e = 0; e < entries.size(); ++e) {
            double best = -1;
            // On equal distances the lower cluster number wins, which keeps the result repeatable.
            for (int c = 0; c < k; ++c)
                if (const double d = centreDistance(centres[static_cast<size_t>(c)], entries[e]); best < 0 || d < best) {
                    best = d;
                    nearest[e] = c;
                }
        }
        for (int c = 0; c < k; ++c) {
            std::vector<double> sum(TU_FEATURE_DIM, 0);
            int n = 0;
            for (size_t e = 0; e < entries.size(); ++e)
                if (nearest[e] == c) {
                    for (int i = 0; i < TU_FEATURE_DIM; ++i)
                        sum[static_cast<size_t>(i)] += entries[e][static_cast<size_t>(i)];
                    ++n;
                }
            // A cluster that has lost all its templates keeps its former centre, as there is
            // nothing to average.
            if (n)
                for (int i = 0; i < TU_FEATURE_DIM; ++i)
                    centres[static_cast<size_t>(c)][static_cast<size_t>(i)] = sum[static_cast<size_t>(i)] / n;
        }
    }
    // The centres end to end, TU_FEATURE_DIM bytes each. Membership is measured from these rounded
    // bytes and not from the doubles, so it agrees with the centres as written.
    std::vector<uint8_t> centreBytes;
    for (const auto& c : centres)
        for (double v : c)
            centreBytes.push_back(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
    std::vector<std::vector<uint16_t>> members(static_cast<size_t>(k));
    for (size_t e = 0; e < entries.size(); ++e) {
        std::vector<std::pair<long, int>> order;
        for (int c = 0; c < k; ++c)
            order.emplace_back(distance(Vec(centreBytes.begin() + c * TU_FEATURE_DIM, centreBytes.begin() + (c + 1) * TU_FEATURE_DIM),
                                        entries[e]),
                               c);
        std::sort(order.begin(), order.end());
        for (int m = 0; m < std::min(kMembership, k); ++m) {
            auto& cluster = members[static_cast<size_t>(order[static_cast<size_t>(m)].second)];
            // A full cluster turns away later entries. Such an entry is not offered to a fourth
            // cluster in exchange; it stays only in those of its nearest that had room.
            if (cluster.size() < TU_INDEX_BUFFER)
                cluster.push_back(static_cast<uint16_t>(e));
            else
                ++report.dropped;
        }
    }
    report.clusters = k;
    for (const auto& m : members)
        report.largestCluster = std::max(report.largestCluster, static_cast<int>(m.size()));

    const std::vector<std::string> names = varozFileNames();
    if (ocr::varoz::write_clusters((folder + names[0]).c_str(), TU_FEATURE_DIM, centreBytes, members) != 1 ||
        ocr::varoz::write_factors((folder + names[1]).c_str(), factors) != 1 ||
        ocr::varoz::write_templates((folder + names[2]).c_str(), 1, groups) != 1) {
        error = "cannot write the VAROZ files into " + folder;
        return -1;
    }
    files.insert(files.end(), names.begin(), names.end());
    if (progress)
        progress("VAROZ: " + std::to_string(report.renderings) + " renderings, " + std::to_string(report.templates) +
                 " templates, " + std::to_string(report.clusters) + " clusters (largest " +
                 std::to_string(report.largestCluster) + ", " + std::to_string(report.dropped) +
                 " memberships dropped), " + std::to_string(report.checked) + " checked classes");
    return 1;
}

} // namespace glyphon::dbbuilder
