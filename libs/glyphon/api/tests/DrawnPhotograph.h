// Photographs without text, drawn for the tests: a colour page of smooth
// gradients, shaded shapes, stripes and sensor noise, written as a 24-bit
// BMP at 300 dpi. Each seed gives another mix.
#pragma once

#include "libs/glyphon/api/tests/WhiteBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace resulttest {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

class DrawnPhotograph {
public:
    DrawnPhotograph(int width, int height, unsigned seed) : width_(width), height_(height), pixels_(size_t(width) * height)
    {
        std::mt19937 random(seed);
        auto unit = [&] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); };
        auto colour = [&] { return Rgb{255 * unit(), 255 * unit(), 255 * unit()}; };
        // A sky-like gradient at some angle between two colours.
        const Rgb from = colour(), to = colour();
        const double angle = 2 * M_PI * unit();
        const double ca = std::cos(angle), sa = std::sin(angle);
        const double span = std::abs(ca) * width + std::abs(sa) * height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double t = std::clamp(((x - width / 2.0) * ca + (y - height / 2.0) * sa) / span + 0.5, 0.0, 1.0);
                at(x, y) = {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
            }
        // Shaded ellipses and rectangles, lit from one side, and a patch of stripes.
        const int shapes = 2 + static_cast<int>(unit() * 12);
        for (int k = 0; k < shapes; ++k) {
            const Rgb c = colour();
            const double cx = unit() * width, cy = unit() * height;
            const double rx = 20 + unit() * width / 4, ry = 20 + unit() * height / 4;
            const int kind = static_cast<int>(unit() * 3);
            const double stripe = 4 + unit() * 30;
            for (int y = std::max(0, int(cy - ry)); y < std::min(height, int(cy + ry)); ++y)
                for (int x = std::max(0, int(cx - rx)); x < std::min(width, int(cx + rx)); ++x) {
                    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
                    if (kind == 0 && dx * dx + dy * dy > 1)
                        continue;
                    const double light = kind == 2 ? 0.5 + 0.5 * std::sin(x / stripe + y / (2 * stripe)) : 0.6 + 0.4 * (1 - dx) / 2;
                    at(x, y) = {c.r * light, c.g * light, c.b * light};
                }
        }
        // Sensor noise of a strength the seed chooses, from faint to heavy.
        const double sigma = unit() * 45;
        std::normal_distribution<double> noise(0.0, 1.0);
        for (Rgb& p : pixels_) {
            const double n = sigma * noise(random);
            p = {p.r + n, p.g + n, p.b + n};
        }
    }

    // A 24-bit BMP of the picture at 300 dpi.
    std::string bitmap() const
    {
        const uint32_t rowBytes = (static_cast<uint32_t>(width_) * 3 + 3) / 4 * 4;
        std::string v = bitmapHeader(width_, height_, 24, 0);
        auto byte = [](double value) { return static_cast<char>(std::clamp(static_cast<int>(std::lround(value)), 0, 255)); };
        for (int y = height_ - 1; y >= 0; --y) {
            std::string row(rowBytes, '\0');
            for (int x = 0; x < width_; ++x) {
                const Rgb& p = pixels_[size_t(y) * width_ + x];
                row[size_t(x) * 3] = byte(p.b);
                row[size_t(x) * 3 + 1] = byte(p.g);
                row[size_t(x) * 3 + 2] = byte(p.r);
            }
            v += row;
        }
        return v;
    }

private:
    Rgb& at(int x, int y) { return pixels_[size_t(y) * width_ + x]; }
    int width_, height_;
    std::vector<Rgb> pixels_;
};

} // namespace resulttest
