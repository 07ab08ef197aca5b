// Proof of the earlier classifier's discriminators on rendered text: every
// printable ASCII character in a carrier line, four faces, x-heights of about
// 14, 20 and 28 pixels and four sub-pixel phases. Each character the line
// gives as a record of its own is featured as the normal pass features it
// (mask 1, the line's metrics and previous character, a digit after another
// digit); when its shape key is one the earlier switch gives a
// discriminator, that discriminator is asked as the switch asks it. Per discriminator the table counts, per character,
// how many renderings reached it, were read right, read as something else
// or rejected.
#pragma once

#include "RenderedRecords.h"

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace earliertest {

struct Discriminator {
    const char* name;
    int (*recogniser)(FRE_CHAR_STATE*);
    std::vector<int> keys;
    std::string group;     // the characters it decides among
    std::string caseAlike; // letters whose other case counts as right when first candidate
    // characters outside the group whose acceptance is printed but not held
    // to the bound, each with its reason at the table
    std::string known = {};
    // false where the group's rate is printed but not held to the bound, with
    // the reason at the table
    bool holdRate = true;
};

struct Tally {
    int reached = 0, right = 0, wrong = 0, rejected = 0;
};

struct ProofTable {
    // per discriminator, per character
    std::map<std::string, std::map<char, Tally>> rows;
    // acceptances of a case-alike letter (u v w x y z o p in either case)
    // with flag 16, and those of them whose first candidate is not the
    // letter's other case
    int caseAlikeAccepted = 0, caseAlikeWithoutOtherCase = 0;

    // renderings of its group: reached, read right
    std::pair<int, int> group(const Discriminator& d) const
    {
        int reached = 0, right = 0;
        auto it = rows.find(d.name);
        if (it == rows.end())
            return {0, 0};
        for (const auto& [ch, t] : it->second)
            if (d.group.find(ch) != std::string::npos) {
                reached += t.reached;
                right += t.right;
            }
        return {reached, right};
    }
    // renderings of other characters: reached, and accepted as something
    // they are not (a hand-off that names the character reads it right)
    std::pair<int, int> others(const Discriminator& d) const
    {
        int reached = 0, accepted = 0;
        auto it = rows.find(d.name);
        if (it == rows.end())
            return {0, 0};
        for (const auto& [ch, t] : it->second)
            if (d.group.find(ch) == std::string::npos && d.known.find(ch) == std::string::npos) {
                reached += t.reached;
                accepted += t.wrong;
            }
        return {reached, accepted};
    }
    void print(const Discriminator& d) const
    {
        auto it = rows.find(d.name);
        std::printf("%s\n  char  reached  right  wrong  rejected\n", d.name);
        if (it == rows.end())
            return;
        for (const auto& [ch, t] : it->second)
            std::printf("  %c     %5d  %5d  %5d  %5d\n", ch, t.reached, t.right, t.wrong, t.rejected);
        const auto [gr, gok] = group(d);
        const auto [orr, oacc] = others(d);
        std::printf("  group %d reached, %.1f%% right; others %d reached, %.1f%% wrongly accepted\n", gr,
                    gr ? 100.0 * gok / gr : 0.0, orr, orr ? 100.0 * oacc / orr : 0.0);
    }
};

inline bool sameLetter(char a, uint16_t b)
{
    return b < 128 && std::isalpha(static_cast<unsigned char>(a)) &&
           std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<int>(b));
}

// Whether the reading names the rendered character: the code itself, or for
// a case-alike letter the other case with the right one first candidate;
// the faces that draw l and I alike count either with the other candidate.
inline bool readRight(const Discriminator& d, char ch, const FRE_CHAR_STATE& s)
{
    if (s.result_code == static_cast<uint16_t>(ch))
        return s.code_count <= 1;
    if (d.caseAlike.find(ch) != std::string::npos && sameLetter(ch, s.result_code) &&
        s.candidates[0] == static_cast<uint16_t>(ch))
        return true;
    return false;
}

// Case-alike letters read with flag 16 carry the other case first.
inline void noteCaseAlike(ProofTable& out, const FRE_CHAR_STATE& s, int answer)
{
    static const std::string alike = "uvwxyzopUVWXYZOP";
    const uint16_t c = s.result_code;
    if (answer != 1 || s.code_count > 1 || c >= 128 || alike.find(static_cast<char>(c)) == std::string::npos ||
        (s.verifier_flags & 16) == 0)
        return;
    ++out.caseAlikeAccepted;
    const int other = std::islower(c) ? std::toupper(c) : std::tolower(c);
    if (s.candidates[0] != other)
        ++out.caseAlikeWithoutOtherCase;
}

// Every record of `ch`'s carrier line, in every setting, that holds `ch`
// alone: fn(options, state), or fn(options, state, record) when it takes the
// record's view too. A digit is read as it stands in a number, after
// another digit; a letter stands after a letter.
template <class Fn>
void forEachLoneRendering(char ch, Fn&& fn)
{
    forEachSetting([&](const glyphon::testkit::LineOptions& o) {
        forEachRecord(
            glyphon::testkit::carrierLine(static_cast<char32_t>(ch)), o, 1,
            [&](const RecordView& v, FRE_CHAR_STATE& s) {
                if (std::isdigit(static_cast<unsigned char>(ch))) {
                    s.prev_char_code = '1';
                    FRE_hook_init(&s);
                }
                if constexpr (std::is_invocable_v<Fn, const glyphon::testkit::LineOptions&, FRE_CHAR_STATE&,
                                                  const RecordView&>)
                    fn(o, s, v);
                else
                    fn(o, s);
            },
            [&](const std::vector<char32_t>& truth) {
                return truth.size() == 1 && truth[0] == static_cast<char32_t>(ch);
            });
    });
}

inline void proveOn(const std::vector<Discriminator>& table, ProofTable& out,
                    const std::string& chars = std::string())
{
    std::string all = chars;
    if (all.empty())
        for (char c = 33; c < 127; ++c)
            all.push_back(c);
    for (char ch : all)
        forEachLoneRendering(ch, [&](const glyphon::testkit::LineOptions&, FRE_CHAR_STATE& s) {
            for (const Discriminator& d : table) {
                bool reached = false;
                for (int k : d.keys)
                    reached = reached || k == s.shape_key;
                if (!reached)
                    continue;
                fretest::clearResult(&s);
                const int r = fre::callRecogniser(&s, d.recogniser);
                noteCaseAlike(out, s, r);
                Tally& t = out.rows[d.name][ch];
                ++t.reached;
                if (r != 1) {
                    ++t.rejected;
                } else if (readRight(d, ch, s)) {
                    ++t.right;
                } else {
                    ++t.wrong;
                    if (std::getenv("EARLIER_PROOF_WRONG"))
                        std::printf("  %s: '%c' read %u (%u) type %d key %d\n", d.name, ch, s.result_code,
                                    s.candidates[0], static_cast<int8_t>(s.char_type), s.shape_key);
                }
            }
        });
}

// Per face, per character: tallies of readings.
using FaceTallies = std::map<int, std::map<char, Tally>>;

// Each character's lone renderings whose shape key `reaches(key)` accepts,
// read through the earlier switch as the engine asks it (the line's
// metrics), tallied per face; right as `readRight` says, with the letters
// of `caseAlike` right in either case when the rendered one is first
// candidate.
template <class Reaches>
FaceTallies throughTheSwitchPerFace(const std::string& chars, const std::string& caseAlike, Reaches&& reaches)
{
    const Discriminator alike{"", nullptr, {}, "", caseAlike};
    FaceTallies out;
    for (char ch : chars)
        forEachLoneRendering(ch, [&](const glyphon::testkit::LineOptions& o, FRE_CHAR_STATE& s, const RecordView& v) {
            if (!reaches(s.shape_key))
                return;
            Tally& t = out[static_cast<int>(o.face)][ch];
            ++t.reached;
            fretest::clearResult(&s);
            const int r = FRE_latin_classify_old(v.m0, v.m1, v.m2, &s);
            if (r != 1)
                ++t.rejected;
            else if (readRight(alike, ch, s))
                ++t.right;
            else
                ++t.wrong;
            if (std::getenv("EARLIER_PROOF_WRONG") && (r != 1 || !readRight(alike, ch, s)))
                std::printf("  missed '%c' %s %.1f pt: answer %d read %u (%u) key %d type %d\n", ch,
                            glyphon::testkit::latinFaceName(o.face), o.pointSize, r, s.result_code, s.candidates[0],
                            s.shape_key, static_cast<int8_t>(s.char_type));
        });
    return out;
}

// Prints the per-face table: right of reached, per character and face.
inline void printPerFace(const char* title, const std::string& chars, const FaceTallies& byFace)
{
    std::printf("%s\n  char", title);
    for (glyphon::testkit::LatinFace f : fretest::fourFaces())
        std::printf("  %18s", glyphon::testkit::latinFaceName(f));
    std::printf("\n");
    for (char ch : chars) {
        std::printf("  %c   ", ch);
        for (glyphon::testkit::LatinFace f : fretest::fourFaces()) {
            const auto face = byFace.find(static_cast<int>(f));
            const auto t = face == byFace.end() ? Tally{} : face->second.count(ch) ? face->second.at(ch) : Tally{};
            if (t.reached == 0)
                std::printf("  %18s", "not reached");
            else
                std::printf("  %4d/%4d %6.1f%%", t.right, t.reached, 100.0 * t.right / t.reached);
        }
        std::printf("\n");
    }
}

} // namespace earliertest
