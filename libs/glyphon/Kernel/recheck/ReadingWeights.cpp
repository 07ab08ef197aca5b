// How English each of a CJK sub-block's two readings looks: the quick
// pure-Chinese test, the cross-reference of the readings, the cross-checks
// between the two engines, the classes of every record and the two scores.
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/classify/LatinInCjk.h"
#include "libs/glyphon/Kernel/recheck/TwoReadings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

// Single-byte codes are stored negated, so a space (32) is -32. Codes between -31 and -1 are
// kernel symbols, and positive ones are double-byte characters.
constexpr int kBlank = -32;

// A 128-entry table: each listed kernel symbol (by its negated code) and
// character gets the value.
constexpr std::array<uint8_t, 128> table(std::initializer_list<std::pair<std::initializer_list<int>, std::string_view>> groups,
                                         std::initializer_list<int> values)
{
    // Unlisted entries stay 0, which the look-ups read as belonging to no group.
    std::array<uint8_t, 128> t{};
    auto v = values.begin();
    // Groups and values are paired by position, so a new group needs its value at the same place
    // in the second list. An entry listed twice keeps the later value.
    for (const auto& [symbols, chars] : groups) {
        for (int s : symbols)
            t[static_cast<size_t>(s)] = static_cast<uint8_t>(*v);
        for (char c : chars)
            t[static_cast<unsigned char>(c)] = static_cast<uint8_t>(*v);
        ++v;
    }
    return t;
}

// Look-alike families: equal non-zero entries are one family.
constexpr auto kFamily = table({{{1}, "0OQo"},
                                {{4, 5}, "!1:;I[]ijl|"},
                                {{}, "2Zz"},
                                {{}, "$5Ss"},
                                {{}, "8B"},
                                {{}, "9gq"},
                                {{3, 24}, ","},
                                {{}, "CGc"},
                                {{}, "Kk"},
                                {{}, "Pp"},
                                {{}, "Uu"},
                                {{}, "Vv"},
                                {{}, "Ww"},
                                {{}, "Xx"},
                                {{}, "Yy"},
                                {{8, 10}, "."}},
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17});
// The looser grouping where friends are allowed.
constexpr auto kFriend = table({{{}, "(Cc"}, {{11}, "r"}}, {1, 2});
constexpr auto kChineseSymbol =
    table({{{1, 2, 3, 4, 5, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
            "\"',.:;`"}},
          {1});
constexpr auto kEnglishSymbol = table({{{}, "!()*+,-./:;<=>?[\\]_{|}~"}}, {1});
// Besides the letters this holds # $ % & and *, so the pure-Chinese test counts those as letters
// too.
constexpr auto kAlphabet = table({{{}, "#$%&*ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"}}, {1});

// Code 0 is neither double-byte nor blank.
bool isDoubleByte(int code) { return code > 0; }
bool isBlank(const WORK_CHAR& r) { return r.code == kBlank; }
// True when at least one of the given flags is set; it doesn't ask for all of them.
bool has(const WORK_CHAR& r, uint32_t flags) { return (r.flags & flags) != 0; }
bool firm(const WORK_CHAR& r) { return has(r, WCF_UNMARKED | WCF_CJK_FIRM); }
bool validLink(int link, int n) { return link >= 0 && link < n; }

// Rectangles are stored as left, top, right, bottom.
OCR_COORDINATE asRect(const int32_t* r) { return OCR_COORDINATE{r[0], r[1], r[2], r[3]}; }
bool overlap(const int32_t* a, const int32_t* b)
{
    const OCR_COORDINATE ra = asRect(a), rb = asRect(b);
    return RectangleOverlap(&ra, &rb) != 0;
}

// Byte of a single-byte code (-127..-1), or -1.
int byteOf(int code) { return code >= -127 && code <= -1 ? -code : -1; }

// Links every non-blank record of `from` to the non-blank record of `to`
// that overlaps it most (the first on ties; no overlap never wins).
void linkByOverlap(WORK_CHAR* from, int nFrom, const WORK_CHAR* to, int nTo)
{
    for (int i = 0; i < nFrom; ++i) {
        // Cleared before the blank test, so blanks and records without a partner end with -1,
        // which validLink turns down.
        from[i].link = -1;
        if (isBlank(from[i]))
            continue;
        int best = 0;
        for (int j = 0; j < nTo; ++j) {
            if (isBlank(to[j]) || !overlap(from[i].rect, to[j].rect))
                continue;
            const int area = GetOverlapedArea(from[i].rect, to[j].rect);
            // The strict comparison from 0 gives both rules: an equal area doesn't displace the
            // earlier record, and an area of 0 makes no link.
            if (area > best) {
                best = area;
                from[i].link = static_cast<int16_t>(j);
            }
        }
    }
}

} // namespace

extern "C" {

// Needs only the codes and flags of the CJK reading, no links or Latin reading, so it can answer
// before the two readings are compared.
int BePureChineseSubBlock(WORK_CHAR* C, int n)
{
    if (!C || n < 1)
        return 0;
    int counted = 0, letters = 0, digits = 0, score = 0;
    for (int i = 0; i < n; ++i) {
        const WORK_CHAR& r = C[i];
        // Symbols are left out of the counts but stay in n, so a sub-block made up mostly of
        // symbols fails the 50 percent test below.
        if (has(r, WCF_SYMBOL))
            continue;
        ++counted;
        if (r.code >= -126 && r.code <= 0) {
            const int b = -r.code;
            if (kAlphabet[static_cast<size_t>(b)])
                ++letters;
            else if (b >= '0' && b <= '9')
                ++digits;
        } else if (isDoubleByte(r.code)) {
            // Two points for a firm or unmarked character, one for a low distance alone; hence 50
            // rather than 100 in the percentage below.
            if (has(r, WCF_CJK_FIRM) || has(r, WCF_UNMARKED))
                score += 2;
            else if (has(r, WCF_LOW_DISTANCE))
                score += 1;
        }
    }
    // Too few records to judge by percentages; it also keeps the divisions below away from zero.
    if (counted < 5)
        return 0;
    // With n 20, counted 12, 3 letters, no digits and score 6, the shares are 60, 25 and 25, so
    // the answer is 1. One digit more makes the last share 4 * 100 / 12 = 33, and the answer is 0.
    // Four letters fail whatever the size.
    return letters < 4 && counted * 100 / n >= 50 && score * 50 / counted >= 10 &&
           (letters + digits) * 100 / counted < 31;
}

// For {0,0,10,10} and {6,2,20,8} the common part is 10 - 6 = 4 wide and 8 - 2 = 6 high, giving 24.
// Rectangles that merely touch give 0.
int GetOverlapedArea(const int32_t* a, const int32_t* b)
{
    if (!a || !b)
        return 0;
    const long w = static_cast<long>(std::min(a[2], b[2])) - std::max(a[0], b[0]);
    const long h = static_cast<long>(std::min(a[3], b[3])) - std::max(a[1], b[1]);
    if (w < 1 || h < 1)
        return 0;
    return static_cast<int>(std::min<long>(w * h, INT32_MAX));
}

// Each edge may differ by up to 3: left edges 10 and 13 pass, 10 and 14 don't.
int BeSameRantangle(const int32_t* a, const int32_t* b)
{
    if (!a || !b)
        return 0;
    for (int k = 0; k < 4; ++k)
        if (std::abs(static_cast<long>(a[k]) - b[k]) >= 4)
            return 0;
    return 1;
}

int FoundMatchedComponent(const int32_t* rect, OCR_CHAR* ch)
{
    if (!rect || !ch)
        return 0;
    // The component's page rectangle by its named edges.
    for (const seg_component* c = ch->lpCpnt; c; c = c->lpNext) {
        const int32_t r[4] = {c->ox1, c->oy1, c->ox2, c->oy2};
        if (BeSameRantangle(r, rect))
            return 1;
    }
    return 0;
}

// Sets the links both ways, and the later cross-checks read them, so it must run before them.
// Links are indexes into the other array and hold only while neither array is reordered.
int FindClones(WORK_CHAR* C, int nC, WORK_CHAR* E, int nE)
{
    if (!C || !E)
        return 0;
    nC = std::max(nC, 0);
    nE = std::max(nE, 0);
    linkByOverlap(C, nC, E, nE);
    linkByOverlap(E, nE, C, nC);
    for (int i = 0; i < nC; ++i) {
        // A clone needs both records to choose each other and nearly equal rectangles. A letter
        // lying on part of a wide ideograph links to it but isn't its clone.
        const int L = C[i].link;
        if (validLink(L, nE) && E[L].link == i && BeSameRantangle(C[i].rect, E[L].rect)) {
            C[i].flags |= WCF_CLONE;
            E[L].flags |= WCF_CLONE;
        }
    }
    // One-way on purpose of the link: several Latin records may each match a different component
    // of the same CJK character, as when its two halves were read as two letters.
    for (int i = 0; i < nE; ++i) {
        const int L = E[i].link;
        if (validLink(L, nC) && FoundMatchedComponent(E[i].rect, C[L].char_))
            E[i].flags |= WCF_CPNT_MATCH;
    }
    return 1;
}

// Uses the links from FindClones. It first weighs the whole CJK reading, then rejects Latin
// records lying on firm CJK characters, and takes part of that back where the CJK reading is weak.
int TaggingEnglishResultByChineseResult(WORK_CHAR* C, int nC, WORK_CHAR* E, int nE)
{
    if (!C || !E || nC < 1 || nE < 1)
        return 0;
    int n = 0, db = 0, firmCount = 0, latin = 0;
    for (int i = 0; i < nC; ++i) {
        WORK_CHAR& r = C[i];
        if (isBlank(r))
            continue;
        ++n;
        if (isDoubleByte(r.code)) {
            ++db;
            if (firm(r))
                ++firmCount;
            // A Latin-like ideograph counts both as double-byte and as Latin, so the two shares
            // can add up to more than 100.
            if (BeEnglishLike(r.code, nDudoLanguage)) {
                r.flags |= WCF_LATIN_LIKE;
                ++latin;
            }
        } else if (r.code < kBlank && r.code >= -127) {
            ++latin;
        }
    }
    // Nothing but blanks: there is no share to work out and nothing to divide by.
    if (n < 1)
        return 1;
    const int latinPct = latin * 100 / n, dbPct = db * 100 / n, firmPct = firmCount * 100 / n;
    // Not weak takes at least 25 percent firm, at most 90 Latin and at least 10 double-byte. With
    // 40 records, 10 firm ideographs and 30 letters give 25, 75 and 25, which holds. The same
    // shares in 16 records turn weak by the short-text rule below.
    bool weak = !(firmPct > 24 && latinPct <= 90 && dbPct > 9);
    if (n < 20 && latinPct > 70 && dbPct < 50)
        weak = true;
    for (int i = 0; i < nE; ++i) {
        const int L = E[i].link;
        if (!validLink(L, nC))
            continue;
        const WORK_CHAR& c = C[L];
        // In a weak reading a Latin-like ideograph can't reject the letter on it, however firm it
        // is.
        if (isDoubleByte(c.code) && firm(c) && !(weak && has(c, WCF_LATIN_LIKE)))
            E[i].flags |= WCF_REJECTED;
    }
    if (!weak)
        return 1;
    // A short Latin stretch lying on one or two CJK characters is let through.
    for (int i = 0; i < nE;) {
        if (!has(E[i], WCF_REJECTED)) {
            ++i;
            continue;
        }
        int j = i;
        // -2 can't match a link, since an unlinked record has -1.
        int links[2] = {-2, -2};
        int distinct = 0;
        for (; j < nE && has(E[j], WCF_REJECTED); ++j) {
            const int L = E[j].link;
            // Counts the CJK characters under one run of rejected records. Links 7, 7, 8, 8 give 2
            // and the run is let through; 7, 8, 9 give 3 and it stays rejected. Beyond two the
            // exact count doesn't matter.
            if (L != links[0] && L != links[1]) {
                if (distinct < 2)
                    links[distinct] = L;
                ++distinct;
            }
        }
        if (distinct <= 2)
            for (int k = i; k < j; ++k)
                E[k].flags &= ~static_cast<uint32_t>(WCF_REJECTED);
        i = j;
    }
    return 1;
}

// Both entries must be non-zero, so '0' and 'O' match, but 'a' with itself gives 0 because it is
// in no family. Equality is left to similar_pattern.
int BeSameFamily(int a, int b)
{
    if (a < 0 || a > 127 || b < 0 || b > 127)
        return 0;
    return kFamily[static_cast<size_t>(a)] && kFamily[static_cast<size_t>(a)] == kFamily[static_cast<size_t>(b)];
}

int BeFriend(int a, int b)
{
    if (a < 0 || a > 127 || b < 0 || b > 127)
        return 0;
    return kFriend[static_cast<size_t>(a)] && kFriend[static_cast<size_t>(a)] == kFriend[static_cast<size_t>(b)];
}

// Callers pass negated codes. A double-byte code turns negative, falls outside both tables and can
// match only by equality.
int similar_pattern(int a, int b, int withFriends)
{
    if (a == b)
        return 1;
    return BeSameFamily(a, b) || (withFriends && BeFriend(a, b));
}

// Takes a kernel code as stored, negative for single bytes; BeEnglishSymbol takes the plain byte
// instead.
int BeChineseSymbol(int code)
{
    const int b = byteOf(code);
    return b < 0 ? 0 : kChineseSymbol[static_cast<size_t>(b)];
}

int BeEnglishSymbol(char byte)
{
    // Read as unsigned, so a byte from 128 up can't become a negative index where char is signed.
    const int b = static_cast<unsigned char>(byte);
    return b >= 128 ? 0 : kEnglishSymbol[static_cast<size_t>(b)];
}

// Blanks count as confirmed, so a word gap beside a lone record doesn't hold it back.
int BeConfirmedEnglish(const WORK_CHAR* r) { return r && (has(*r, WCF_ENGLISH) || isBlank(*r)); }

int BeLineCharacter(const WORK_CHAR* r)
{
    if (!r || !has(*r, WCF_CPNT_MATCH) || (r->ascii != '-' && r->ascii != '_'))
        return 0;
    // The width must exceed five times the height: 30 by 5 passes (25 < 30), 30 by 6 doesn't.
    return (static_cast<long>(r->rect[3]) - r->rect[1]) * 5 < static_cast<long>(r->rect[2]) - r->rect[0];
}

// Says whether the CJK reading has a good claim to the same place. A link to the first or last CJK
// record gives 0 without a look.
int BeFoundAnotherChinese(const WORK_CHAR* r, int link, const WORK_CHAR* C, int nC)
{
    if (!r || !C || link <= 0 || link >= nC - 1)
        return 0;
    int lo = link, hi = link;
    // Widens from the linked record in both directions and stops at the first neighbour that
    // doesn't overlap.
    for (int k = link - 1; k >= 0 && overlap(C[k].rect, r->rect); --k)
        lo = k;
    for (int k = link + 1; k < nC && overlap(C[k].rect, r->rect); ++k)
        hi = k;
    // For a single CJK record WCF_CHINGLISH is enough of a claim; for a group, one of the three
    // quality flags is needed.
    if (lo == hi)
        return has(C[lo], WCF_CHINGLISH | WCF_LOW_DISTANCE | WCF_CJK_FIRM | WCF_UNMARKED);
    for (int k = lo; k <= hi; ++k)
        if (has(C[k], WCF_CJK_FIRM | WCF_LOW_DISTANCE | WCF_UNMARKED))
            return 1;
    return 0;
}

// Confirms a word only when every letter has a CJK partner that reads alike, friends not counted.
// One disagreeing or unlinked letter leaves the whole word as it was. The flags go on the
// characters; the word's own english field isn't changed.
int DoubleCheckShortWordByChineseResult(WORK_CHAR* E, int nE, WORK_WORD* EW, int nEW, WORK_CHAR* C, int nC)
{
    if (!E || !EW || !C)
        return 0;
    for (int w = 0; w < nEW; ++w) {
        const WORK_WORD& word = EW[w];
        if (word.english || word.first < 0 || word.last >= nE || word.first > word.last)
            continue;
        bool agree = true;
        for (int k = word.first; k <= word.last && agree; ++k) {
            const int L = E[k].link;
            agree = validLink(L, nC) && similar_pattern(-E[k].code, -C[L].code, 0);
        }
        if (agree)
            for (int k = word.first; k <= word.last; ++k)
                E[k].flags |= WCF_ENGLISH | WCF_AGREED;
    }
    return 1;
}

// Settles records no word has confirmed, in three passes: each by itself, then by its neighbours,
// then by the lone CJK character it lies on. The later passes build on flags set by the earlier
// ones.
int DoubleCheckLonelyCharacter(WORK_CHAR* E, int nE, WORK_WORD* EW, int /*nEW*/, WORK_CHAR* C, int nC,
                               OCR_PAGE_IMAGE* view)
{
    if (!E || !EW || !C)
        return 0;
    constexpr uint32_t kAgreed = WCF_ENGLISH | WCF_AGREED;
    for (int i = 0; i < nE; ++i) {
        WORK_CHAR& r = E[i];
        const int L = r.link;
        if (has(r, WCF_ENGLISH) || isBlank(r) || !r.char_ || !validLink(L, nC))
            continue;
        const WORK_CHAR& c = C[L];
        if (similar_pattern(-r.code, -c.code, 1)) {
            // Agreement on a mark both scripts share, such as a full stop, proves nothing about
            // the language. The record stays open and isn't put to the vote.
            if (!BeChineseSymbol(c.code))
                r.flags |= kAgreed;
            continue;
        }
        if (BeLineCharacter(&r)) {
            r.flags |= kAgreed;
            continue;
        }
        if (!view)
            continue;
        int score = 0;
        const int v = recognize_english_by_voting(view, r.char_, 0, 1, &score);
        // A vote of 64, or one unlike the record's own reading, leaves the record undecided.
        if (v == 64 || !similar_pattern(v, -r.code, 1))
            continue;
        // WCF_AGREED is set even if the record is turned down below; AnalyseEnglishResult then
        // gives it class 3 instead of 4, unless it is rejected.
        r.flags |= WCF_VOTED | WCF_AGREED;
        r.vote_score = static_cast<int8_t>(score & 0xff);
        bool accepted;
        // A clone is accepted outright. A thin letter without a matching component is refused, as
        // it could be a stroke of an ideograph. The rest pass unless the CJK reading has a claim.
        if (has(r, WCF_CLONE))
            accepted = true;
        else if (BeThinEnglish(static_cast<unsigned char>(r.ascii)) && !has(r, WCF_CPNT_MATCH))
            accepted = false;
        else
            accepted = !BeFoundAnotherChinese(&r, L, C, nC);
        r.flags |= accepted ? WCF_ENGLISH : WCF_LATIN_LIKE;
    }

    // A record between two confirmed ones joins them when nothing speaks against it.
    bool prevOk = true;
    // Both ends of the array count as confirmed. The state is taken before a record is joined, so
    // a joined one doesn't help the next: two open records side by side both stay open.
    for (int i = 0; i < nE; ++i) {
        const bool before = BeConfirmedEnglish(&E[i]);
        if (!before) {
            const bool nextOk = i + 1 >= nE || BeConfirmedEnglish(&E[i + 1]);
            if (prevOk && nextOk) {
                const int L = E[i].link;
                if (!validLink(L, nC) ||
                    (!BeChineseSymbol(C[L].code) && similar_pattern(-E[i].code, -C[L].code, 1)))
                    E[i].flags |= kAgreed;
            }
        }
        prevOk = before;
    }

    // A lone CJK character between non-CJK neighbours that the Latin reading
    // covers with matching components only.
    for (int j = 1; j < nC - 1; ++j) {
        // Looks at double-byte records with no double-byte neighbour; the first and last records
        // are never tried.
        if (C[j].code < 0 || C[j - 1].code >= 1 || C[j + 1].code >= 1)
            continue;
        int start = 0;
        while (start < nE && E[start].link != j)
            ++start;
        int end = start;
        bool ok = true;
        // One record that lacks a component match, or is neither English nor Latin-like, spoils
        // the whole run.
        for (; end < nE && E[end].link == j; ++end)
            ok = ok && has(E[end], WCF_CPNT_MATCH) && has(E[end], WCF_ENGLISH | WCF_LATIN_LIKE);
        if (!ok)
            continue;
        C[j].flags |= WCF_LATIN_LIKE;
        for (int k = start; k < end; ++k)
            E[k].flags |= kAgreed;
    }
    return 1;
}

// A long word overrules the CJK reading: its rejection is lifted, and the linked CJK record loses
// WCF_UNMARKED and is flagged English.
int DoubleCheckLongEnglishWord(WORK_CHAR* E, int nE, WORK_CHAR* C, int nC)
{
    if (!E || !C)
        return 0;
    for (int i = 0; i < nE; ++i) {
        if (!has(E[i], WCF_LONG_WORD))
            continue;
        E[i].flags = (E[i].flags | WCF_DICT_WORD | WCF_ENGLISH) & ~static_cast<uint32_t>(WCF_REJECTED);
        const int L = E[i].link;
        if (validLink(L, nC))
            C[L].flags = (C[L].flags | WCF_ENGLISH) & ~static_cast<uint32_t>(WCF_UNMARKED | WCF_REJECTED);
    }
    return 1;
}

// The order matters: letters confirmed by whole words serve as confirmed neighbours in the
// lonely-character check, and the long words go last so that their lifting of rejections stands. A
// failing step ends the chain with 0.
int DoubleCheckByInterchangeOpinions(WORK_CHAR* E, int nE, WORK_WORD* EW, int nEW, WORK_CHAR* C, int nC,
                                     OCR_PAGE_IMAGE* view)
{
    if (!DoubleCheckShortWordByChineseResult(E, nE, EW, nEW, C, nC))
        return 0;
    if (!DoubleCheckLonelyCharacter(E, nE, EW, nEW, C, nC, view))
        return 0;
    return DoubleCheckLongEnglishWord(E, nE, C, nC);
}

// Turns the flags into classes: 4 sure, 3 likely, 2 open, 0 rejected. It belongs after the
// cross-checks, whose flags it reads, and before the scores, which read the classes.
int AnalyseEnglishResult(WORK_CHAR* E, int nE)
{
    if (!E)
        return 1;
    for (int i = 0; i < nE; ++i) {
        WORK_CHAR& r = E[i];
        r.class_ = 2;
        if (has(r, WCF_DICT_WORD)) {
            r.class_ = has(r, WCF_ENGLISH) ? 4 : 3;
        }
        if (r.class_ != 4) {
            if (has(r, WCF_TRIGRAM_OK))
                r.class_ = 3;
            if (has(r, WCF_AGREED))
                r.class_ = has(r, WCF_ENGLISH) ? 4 : 3;
        }
        // Tested last, so a rejection outweighs a dictionary word or an agreement.
        if (has(r, WCF_REJECTED))
            r.class_ = 0;
    }
    // English symbols between sure letters (blanks skipped) become sure.
    std::vector<int> listed;
    // The full size is reserved here, so the push_back calls below can't throw out of a C
    // function. If memory runs out, the classes set so far stay and the symbol step is left out.
    try {
        listed.reserve(static_cast<size_t>(std::max(nE, 0)));
    } catch (...) {
        return 1;
    }
    for (int i = 0; i < nE; ++i)
        if (E[i].ascii != ' ')
            listed.push_back(i);
    // Positions beyond either end count as class 4, so a symbol at the edge needs only its inner
    // neighbour to be sure.
    auto classAt = [&](long k) { return k < 0 || k >= static_cast<long>(listed.size()) ? 4 : E[listed[k]].class_; };
    for (size_t k = 0; k < listed.size();) {
        if (!BeEnglishSymbol(E[listed[k]].ascii)) {
            ++k;
            continue;
        }
        // A run of symbols is judged as one: classes 4, 2, 2, 4 for a letter, two symbols and a
        // letter become 4, 4, 4, 4. A class 3 letter on either side leaves the symbols unchanged.
        size_t end = k;
        while (end < listed.size() && BeEnglishSymbol(E[listed[end]].ascii))
            ++end;
        if (classAt(static_cast<long>(k) - 1) == 4 && classAt(static_cast<long>(end)) == 4)
            for (size_t m = k; m < end; ++m)
                E[listed[m]].class_ = 4;
        k = end;
    }
    return 1;
}

// On the same scale low means Chinese here: 0 for a firm character, 1 for a low distance, 3 and 4
// for Latin readings. Kernel symbols and code 0 keep 2.
int AnalyseChineseResult(WORK_CHAR* C, int nC)
{
    if (!C)
        return 1;
    for (int i = 0; i < nC; ++i) {
        WORK_CHAR& r = C[i];
        r.class_ = 2;
        if (isDoubleByte(r.code)) {
            if (firm(r))
                r.class_ = 0;
            else if (has(r, WCF_LOW_DISTANCE))
                r.class_ = 1;
        } else if (r.code <= kBlank) {
            if (has(r, WCF_CJK_FIRM | WCF_DICT_WORD))
                r.class_ = 4;
            else if (has(r, WCF_TRIGRAM_OK))
                r.class_ = 3;
        }
    }
    return 1;
}

// Needs the classes from both analyses. Each score is worked out only if its pointer and its array
// are given; otherwise the caller's value is left untouched.
int GetAttributeOfRecognitionResult(WORK_CHAR* C, int nC, WORK_CHAR* E, int nE, int* chineseScore,
                                    int* englishScore)
{
    if (englishScore && E) {
        long sum = 0, total = 0;
        for (int i = 0; i < nE; ++i) {
            // Up to two points a record: classes 4, 4, 3 and 2 give 5 of 8, a score of 62. A
            // record of another class still earns two where its CJK partner has WCF_LATIN_PIECES.
            const WORK_CHAR& r = E[i];
            if (has(r, WCF_SYMBOL) || isBlank(r))
                continue;
            ++total;
            if (r.class_ == 3)
                sum += 1;
            else if (r.class_ == 4)
                sum += 2;
            else if (C && validLink(r.link, nC) && has(C[r.link], WCF_LATIN_PIECES))
                sum += 2;
        }
        *englishScore = total < 1 ? 0 : static_cast<int>(sum * 100 / (2 * total));
    }
    if (chineseScore && C) {
        // Records that aren't double-byte lower the score only by the square root of their number.
        // Eight double-byte ones with 12 points among 12 records give 1200 / (16 + 2) = 66, so a
        // few Latin letters hardly count against Chinese text.
        long sum = 0, all = 0, db = 0;
        for (int i = 0; i < nC; ++i) {
            const WORK_CHAR& r = C[i];
            if (has(r, WCF_SYMBOL))
                continue;
            ++all;
            if (!isDoubleByte(r.code))
                continue;
            ++db;
            if (r.class_ == 0)
                sum += 2;
            else if (r.class_ == 1)
                sum += 1;
        }
        *chineseScore = db < 1 ? 0
                               : static_cast<int>(sum * 100 /
                                                  (2 * db + static_cast<long>(std::sqrt(static_cast<double>(all - db)))));
    }
    return 1;
}

} // extern "C"
