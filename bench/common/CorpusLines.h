// A corpus file's lines rendered one by one as the Latin benches read them:
// Liberation Serif at 300 dpi with mild edge noise, each line its own seed.
#pragma once

#include "libs/glyphon/testkit/LatinLine.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct CorpusLines {
    std::vector<std::string> text;
    std::vector<glyphon::testkit::RenderedLine> lines;
    long characters = 0;
};

// The non-empty lines of `path`; empty when the file has none, nullopt when
// the face is not installed.
inline std::optional<CorpusLines> renderCorpusLines(const std::string& path, double pointSize)
{
    CorpusLines out;
    std::ifstream in(path);
    unsigned seed = 0;
    for (std::string l; std::getline(in, l);) {
        if (l.empty())
            continue;
        glyphon::testkit::LineOptions o;
        o.face = glyphon::testkit::LatinFace::LiberationSerif;
        o.pointSize = pointSize;
        o.edgeNoise = 0.03;
        o.seed = ++seed;
        auto r = glyphon::testkit::renderLatinLine(l, o);
        if (!r)
            return std::nullopt;
        out.characters += static_cast<long>(r->glyphs.size());
        out.text.push_back(l);
        out.lines.push_back(std::move(*r));
    }
    return out;
}

} // namespace bench
