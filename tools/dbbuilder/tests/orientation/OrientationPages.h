// Pages for the orientation and code-page detector: A4 at 300 dpi in faces
// held out of every set, CJK running text from Debian's translated manual
// pages (the Korean Debian FAQ), Latin words from each language's hunspell
// list, turned by quarter turns; and the detector's sets built from the
// template builder into a folder. Shared by the accuracy test and bench.
#pragma once

#include "libs/glyphon/testkit/TextPage.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphon::orientationproof {

struct Language {
    const char* name;     // hunspell dictionary or manual-page locale
    int set;              // the detector's language set for the language
    int codePage;         // the code page its pages must give
    std::vector<testkit::Font> faces; // held-out faces, taken in turn
};

// The 13 recognition languages: nine Latin, then Big5, GB, Shift_JIS, KSC.
const std::vector<Language>& languages();

// Running text of the language (UTF-8), `characters` long at most, starting
// at a place chosen by seed; empty when its source is not installed.
std::string runningText(const Language& language, size_t characters, unsigned seed);

// A4 page of the text at 300 dpi in face `face` at 12 pt.
std::optional<testkit::TextPage> pageOf(const std::string& text, const Language& language, int face);

// The page turned clockwise by quarters (0..3) quarter turns.
testkit::BitPage turnClockwise(const testkit::BitPage& page, int quarters);

// Builds the detector's sets: the four CJK sets and the set of both Chinese
// pages into cjkFolder, the English set into latinFolder (both end in '/').
bool buildDetectorSets(const std::string& cjkFolder, const std::string& latinFolder, std::string& error);

// The deskew service's orientation path on one page: start the detector
// with the set, vote, stop. orientation is the vote's (the number of
// counterclockwise quarter turns that bring the page upright; -1
// undecided), codePage its code page.
struct Reading {
    int started = 0, result = 0, orientation = -1, codePage = 0;
};
Reading readPage(testkit::BitPage& page, int set, const std::string& folder);

} // namespace glyphon::orientationproof
