// Each Greek verifier answers only on the shape keys it lists: a rendered
// letter its verifier takes is refused, with nothing written, once its state
// carries any other key the Greek table dispatches (2104 reaches capital
// upsilon and is refused there; 4101 is upsilon's own though the table never
// sends it), and taken again on its own key.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"
#include "libs/glyphon/latin/greek/GreekVerifiers.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using GreekKeys = RecogTest;

using Verifier = int (*)(FRE_CHAR_STATE*);

// The featured state of `ch` rendered alone, handed to `use` until it
// answers true; false when no rendering was taken.
bool firstTaken(char32_t ch, const std::function<bool(FRE_CHAR_STATE&)>& use)
{
    // Tries each face at each size and stops at the first rendering that `use` accepts. A letter
    // therefore need not be recognised in every face, only in one of them.
    for (LatinFace face : fourFaces())
        for (double pt : {9.0, 12.0, 14.0}) {
            LineOptions o;
            o.face = face;
            o.pointSize = pt;
            auto line = renderLatinLine(utf8Of(ch), o);
            if (!line)
                continue;
            OCN_IMAGE page = lineImage(*line);
            OCN_LINE* rec = buildLineRecord(*line, OCN_LANG_GREEK);
            OCN_CHAR_IMAGE img{};
            bool taken = false;
            // Takes only a line that holds exactly one character; a letter split into several is
            // passed over. The list is tested first, so GetRecogCharData is not reached with a
            // null character.
            if (rec->char_list && !rec->char_list->next &&
                GetRecogCharData(&page, &img, rec->char_list, nullptr, 1) == 1) {
                StatePtr s = stateOf(img);
                // The pass tag and the language are set before the features are collected, and the
                // hook step runs last, so `use` receives a finished state.
                s->pass_tag = 0x101;
                s->language_mask = OCN_LANG_GREEK;
                FRE_coll_feature(s.get());
                FRE_hook_init(s.get());
                // The state and the pixels last only until this block ends, so `use` must do all
                // its checking inside the call and keep no reference to the state.
                taken = use(*s);
                DUVAD_free(img.pixels);
            }
            // Every record built is freed here, also when its character was passed over. That is
            // why the answer waits in `taken` instead of being returned from inside the block.
            ocn_line_free(rec);
            if (taken)
                return true;
        }
    return false;
}

// Holds the verifier in two forms: `verify` is called directly on a state, while `listed` is the
// wrapped form that can be compared with the entries of the Greek table.
struct UnlistedKeysCase {
    const char* name;
    char32_t letter;
    Verifier verify;
    fre::Recogniser listed; // how the Greek table names it
    std::vector<int16_t> alsoListed = {}; // keys it takes that the table never sends it
};

// Both forms come from the one template argument, so a case cannot call one verifier and look up
// another.
template <Verifier F>
UnlistedKeysCase entry(const char* name, char32_t letter, std::vector<int16_t> alsoListed = {})
{
    return {name, letter, F, fre::onState<F>, std::move(alsoListed)};
}

// Listed means that the key is sent to the verifier or named in alsoListed, not that it is
// accepted. Key 2104 counts as listed for capital upsilon, so the refusal loop skips it; 4101 is
// found only through alsoListed.
bool listedOn(const UnlistedKeysCase& c, int16_t key)
{
    const auto l = fre::greekList(key);
    return std::find(l.begin(), l.end(), c.listed) != l.end() ||
           std::find(c.alsoListed.begin(), c.alsoListed.end(), key) != c.alsoListed.end();
}

} // namespace

TEST_F(GreekKeys, AVerifierRefusesEveryDispatchedKeyItDoesNotList)
{
    const std::vector<UnlistedKeysCase> cases = {
        entry<FRE_greek_capital_M>("capital mu", U'Μ'),
        entry<FRE_greek_capital_N>("capital nu", U'Ν'),
        entry<FRE_greek_capital_T>("capital tau", U'Τ'),
        entry<FRE_greek_Y>("capital upsilon", U'Υ', {4101}),
        entry<FRE_greek_capital_gamma>("capital gamma", U'Γ'),
        entry<FRE_greek_capital_delta>("capital delta", U'Δ'),
        entry<FRE_greek_capital_lamda>("capital lamda", U'Λ'),
        entry<FRE_greek_capital_Xi>("capital xi", U'Ξ'),
        entry<FRE_greek_capital_theta>("capital theta", U'Θ'),
        entry<FRE_greek_pi>("pi", U'π'),
        entry<FRE_greek_capital_sigma>("capital sigma", U'Σ'),
        entry<FRE_greek_capital_phi>("capital phi", U'Φ'),
        entry<FRE_greek_capital_omega>("capital omega", U'Ω'),
        entry<FRE_greek_capital_U>("small upsilon", U'υ'),
        entry<FRE_greek_psi>("psi", U'ψ'),
        entry<FRE_greek_small_omega>("small omega", U'ω'),
        entry<FRE_greek_small_mu>("small mu", U'μ'),
        entry<FRE_greek_small_eta>("small eta", U'η'),
        entry<FRE_greek_small_zeta>("small zeta", U'ζ'),
        entry<FRE_greek_small_xi>("small xi", U'ξ'),
        entry<FRE_greek_small_end_sigma>("final sigma", U'ς'),
        entry<FRE_greek_small_epsilon>("small epsilon", U'ε'),
        entry<FRE_greek_small_gamma>("small gamma", U'γ'),
        entry<FRE_greek_small_lamda>("small lamda", U'λ'),
        entry<FRE_greek_small_tau>("small tau", U'τ'),
    };
    std::vector<int16_t> dispatched;
    // Collects the keys by trying the whole range, since greekList answers for one key at a time.
    // The count compared below stops the test if the table holds a key outside -2..9999, which
    // would otherwise go untried.
    for (int key = -2; key < 10000; ++key)
        if (!fre::greekList(static_cast<int16_t>(key)).empty())
            dispatched.push_back(static_cast<int16_t>(key));
    ASSERT_EQ(dispatched.size(), fre::greekKeyCount());
    for (const UnlistedKeysCase& c : cases) {
        const bool found = firstTaken(c.letter, [&](FRE_CHAR_STATE& s) {
            const int16_t own = s.shape_key;
            clearResult(&s);
            // The letter must first be accepted on its own key, or a later refusal would prove
            // nothing. Returning false makes firstTaken go on to the next rendering.
            if (!listedOn(c, own) || c.verify(&s) != 1 || s.result_code == 0)
                return false;
            for (int16_t key : dispatched) {
                if (listedOn(c, key))
                    continue;
                // Only the key changes while the measured features stay those of an accepted
                // letter, so a refusal must come from the key. Clearing before each call ensures
                // that anything found afterwards was written by that call.
                s.shape_key = key;
                clearResult(&s);
                EXPECT_EQ(c.verify(&s), 0) << c.name << " on key " << key << " (its own " << own << ")";
                EXPECT_EQ(s.result_code, 0) << c.name << " on key " << key;
                EXPECT_EQ(s.candidates[0], 0) << c.name << " on key " << key;
                EXPECT_EQ(s.verifier_flags, 0) << c.name << " on key " << key;
            }
            // Accepting the letter again shows that the refused calls did not spoil the features
            // the verifier relies on.
            s.shape_key = own;
            clearResult(&s);
            EXPECT_EQ(c.verify(&s), 1) << c.name << " is taken again on its own key " << own;
            return true;
        });
        // Without this check a verifier that took none of the renderings would pass with no key
        // tried.
        EXPECT_TRUE(found) << c.name << ": no rendering alone was taken on a key it is listed on";
    }
}
