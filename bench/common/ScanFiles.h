// Pages written as a scanner hands them to a program: a one-bit BMP that
// says its resolution, and a soft grey or colour scan of a one-bit page.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "libs/glyphon/api/EngineEntry.h"
#include "bench/common/PageReading.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "libs/zelaccel/ZelAccel.h"

namespace bench {

using glyphon::testkit::BitPage;

// A one-bit BMP saying the page's resolution (its header's pixels per metre).
inline bool writeBmp(const BitPage& page, const std::string& path, int dpi = 300)
{
    std::string bytes = bmpBytes(page);
    const auto perMetre = static_cast<uint32_t>(std::lround(dpi / 0.0254));
    for (size_t at : {size_t{38}, size_t{42}})
        for (int k = 0; k < 4; ++k)
            bytes[at + static_cast<size_t>(k)] = static_cast<char>(perMetre >> (8 * k) & 0xFF);
    std::ofstream(path, std::ios::binary) << bytes;
    return true;
}

// How a one-bit page becomes grey: the blur of the scanner's optics (a
// Gaussian of sigma px) and the levels of its ink and paper.
struct Softening {
    double sigma = 0.7;
    float ink = 30, paper = 230;
    int dpi = 300;
    double scale = 1.0;  // resampled by this factor after the blur (bilinear)
};

// The grey page w x h resampled by `scale`, bilinear: as a user resamples a
// scan to another resolution. w and h become the new size.
inline std::vector<float> resampled(const std::vector<float>& grey, int& w, int& h, double scale)
{
    const int outW = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int outH = std::max(1, static_cast<int>(std::lround(h * scale)));
    std::vector<float> out(static_cast<size_t>(outW) * outH);
    auto at = [&](int x, int y) { return grey[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)]; };
    for (int y = 0; y < outH; ++y) {
        const double sy = (y + 0.5) / scale - 0.5;
        const int y0 = static_cast<int>(std::floor(sy));
        const auto fy = static_cast<float>(sy - y0);
        for (int x = 0; x < outW; ++x) {
            const double sx = (x + 0.5) / scale - 0.5;
            const int x0 = static_cast<int>(std::floor(sx));
            const auto fx = static_cast<float>(sx - x0);
            out[static_cast<size_t>(y) * outW + x] = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
                                                     fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
        }
    }
    w = outW;
    h = outH;
    return out;
}

// The page as a soft grey or colour scan, saved in the given format (JPEG at
// the writer's quality 75).
inline bool writeSoft(const BitPage& page, const std::string& path, bool colour, int format, Softening soft = {})
{
    int w = page.width, h = page.height;
    std::vector<float> grey = glyphon::testkit::blurredGrey(page, soft.sigma);
    if (soft.scale != 1.0)
        grey = resampled(grey, w, h, soft.scale);
    // The engine stops the imaging library after each command: started here
    // for the writing, and stopped again only when started here.
    const bool started = ACC_qxZelInit(nullptr) == 0;
    QX_ZEL_TAG* image = nullptr;
    if (ACC_qxZelCreate(&image, colour ? 8 : 4, w, h, soft.dpi, soft.dpi, nullptr) != 0 || !image) {
        if (started)
            ACC_qxZelTerm();
        return false;
    }
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4 + 16);
    // In colour cream paper and bluish ink.
    const float paper[3] = {236, 230, 214}, ink[3] = {34, 36, 64};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float t = grey[static_cast<size_t>(y) * w + x];
            if (!colour) {
                row[static_cast<size_t>(x)] = static_cast<uint8_t>(std::lround(soft.ink + t * (soft.paper - soft.ink)));
                continue;
            }
            uint8_t* px = &row[static_cast<size_t>(x) * 4];
            px[0] = 0;
            for (int c = 0; c < 3; ++c)
                px[1 + c] = static_cast<uint8_t>(std::lround(ink[c] + t * (paper[c] - ink[c])));
        }
        ACC_qxZelPutHorLine(image, 0, w - 1, y, row.data());
    }
    FSSpec spec{};
    FSPathMakeSpec(path.c_str(), &spec);
    const int status = ACC_qxSaveFile(&spec, image, format, nullptr, nullptr, 0, 100, nullptr);
    ACC_qxZelRelease(image);
    if (started)
        ACC_qxZelTerm();
    return status == 0;
}

}  // namespace bench
