// The recogniser's image handling on any small bitmap: the input gives the
// depth (1 or 8), the width and height (up to 96), the row stride (possibly
// too small) and the pixels. The gap table, the ladders, the cleaning, the
// row trimming, the gap bridging and the ink cropping must answer without
// reading or writing outside a buffer; a stride too small is refused. The
// primary features are collected in the normal and in the patch stage, and
// the image goes through FRE_RecogChar in every mode; a wide copy of it
// goes through the cut pass. The accented-letter dispatcher runs under every
// language mask.
#include "libs/glyphon/latin/accented/Accented.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/StrokeKeyClasses.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/greek/GreekVerifiers.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int bits = (data[0] & 1) ? 8 : 1;
    const int width = 1 + data[1] % 96;
    const int height = 1 + data[2] % 96;
    const int minStride = bits == 1 ? (width + 7) / 8 : width;
    const int stride = std::max(1, minStride + static_cast<int>(data[3] % 5) - 2); // may be too small
    data += 4;
    size -= 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height + 32, 0);
    std::memcpy(pixels.data(), data, std::min(size, pixels.size() - 32));

    OCN_CHAR_IMAGE image{};
    image.pixels = pixels.data();
    image.bits = static_cast<uint8_t>(bits);
    image.width = static_cast<int16_t>(width);
    image.height = static_cast<int16_t>(height);
    image.row_bytes = static_cast<int16_t>(stride);

    FRE_CHAR_STATE* s = FRE_new_state();
    if (!s)
        return 0;
    s->height = image.height;
    s->width = image.width;
    if (CharOCRInit(s)) {
        FRE_bit_to_gap(&image, s);
        FRE_HW_feature(s);
        for (int r = 0; r < s->height; ++r)
            for (int j = 0; j < s->gap_table[r].count; ++j) {
                FRE_white_entry_up_search(s, r, j);
                FRE_white_entry_down_search(s, r, j);
            }
        FRE_coll_feature(s);
        s->pass_tag = 0x202;
        s->patch_level = static_cast<int16_t>(1 + (size > 1 ? data[1] % 3 : 0));
        s->patch_slack_small = 1;
        s->patch_slack_mid = 2;
        s->patch_slack_large = 3;
        FRE_coll_feature(s);
        s->pass_tag = 1;
        FRE_coll_black_part(s);
        FRE_coll_feature(s);
        // the toolkit over ranges partly or wholly outside the character
        const int a = (size > 2 ? data[2] : 0) % (s->height + 6) - 3;
        const int b = (size > 3 ? data[3] : 0) % (s->height + 6) - 3;
        int16_t o[8];
        FRE_standard_pos(s);
        FRE_small_inner_foot(s);
        FRE_small_foot(s);
        FRE_waist(s, a, b);
        FRE_line_detect(s, a, b, &o[0], &o[1]);
        FRE_upper_line_detect(s, a, b, &o[0], &o[1]);
        FRE_left_right_w(s, &o[0], &o[1], a, b, a & 3);
        FRE_h_min_w(s, &o[0], &o[1], a, b, b & 1);
        FRE_h_max_w(s, &o[0], &o[1], a, b, b & 1);
        FRE_max_gap_ctr(s, a, b);
        FRE_v_bar(s, a, b);
        FRE_h_thin_bar(s, &o[0], &o[1], a, b);
        FRE_h_bar_tall(s);
        FRE_v_spc(s, &o[0], &o[1], a, b);
        FRE_RIGHT_MOST_POS(s, a, b);
        FRE_bar_locate(s, &o[0], &o[1], &o[2], a, b, (a & 1) ? 1 : -1);
        FRE_big_v_bar(s, &o[0], &o[1], a, b, b);
        FRE_big_h_bar(s, &o[0], &o[1], &o[2], a, b);
        FRE_center_bar(s, &o[0], &o[1], a, b);
        FRE_rightdowntail_detect(s);
        FRE_check_big_hook(s, &o[0], &o[1], &o[2], &o[3]);
        FRE_check_small_hook(s, &o[0], &o[1], &o[2], &o[3]);
        FRE_real_neck(s, &o[0], &o[1], &o[2], &o[3], 2, 3 + (a & 1), b & 3, a & 3, a, b);
        FRE_top_bottom_neck(s, &o[0], a & 1);
        FRE_right_bottom_hook(s, &o[0], &o[1], &o[2], &o[3], a, b);
        FRE_cross(s, &o[0], &o[1], &o[2], a, b);
        FRE_th_cross(s, &o[0], &o[1], &o[2], a, b);
        FRE_cross_detect(s, a, b);
        FRE_r_minorcut_detect(s);
        FRE_sa_hook_detect(s, 2 + 2 * (b & 3));
        FRE_super_fault(s);
        FRE_mini_corner(s);
        FRE_right_up_corner(s, 0, 0, b);
        FRE_right_bottom_corner(s, 0, 0, a);
        FRE_EURO_SIGN_BAR_DETECT(s, a, b);
        FRE_r_feature_detect(s);
        FRE_diff_sum(s, a, b, a & 1);
        FRE_inner_line_detect(s, a, b, 1);
        FRE_cap_boot(s);
        FRE_hook_init(s);
        // the letter, digit and sign verifiers on this shape under its own key and
        // under a key of their lists the input picks, whatever the shape
        static const int16_t keys[] = {
            -1,   1100, 1101, 1102, 1104, 1105, 1106, 1108, 1109, 1110, 1111, 1113, 1114, 1115, 1117, 1118, 1131,
            1200, 1201, 1202, 1205, 1206, 1213, 1231, 1300, 1301, 1302, 1304, 1306, 1309, 1311, 1313, 1314, 1331,
            1501, 1506, 1509, 1513, 1514, 1600, 1601, 1602, 1605, 1606, 1609, 1610, 1611, 1613, 1614, 1631, 1700,
            1702, 1711, 1713, 1800, 1811, 1900, 2100, 2101, 2109, 2110, 2111, 2113, 2114, 2200, 2218, 2301, 2304,
            2309, 2310, 2311, 2314, 2318, 2514, 2600, 2601, 2609, 2611, 2614, 2617, 2618, 2700, 2701, 3100, 3101,
            3102, 3106, 3114, 3200, 3202, 3206, 3213, 3300, 3600, 3602, 3606, 4101, 4214, 4314, 4514, 4602, 4610,
            6100, 6101, 6104, 6105, 6106, 6108, 6109, 6110, 6111, 6113, 6114, 6131, 6200, 6206, 6211, 6300, 6304,
            6311, 6500, 6511, 6514, 6600, 6601, 6602, 6605, 6606, 6610, 6611, 6614, 6631, 6700, 6706, 6711, 6900,
            7100, 7101, 7102, 7105, 7111, 7200, 7211, 7300, 7500, 7600, 7606, 7700, 7706, 8100, 8300, 8500, 9100,
            9200, 9500};
        static int (*const verifiers[])(FRE_CHAR_STATE*) = {
            FRE_latin_C, FRE_latin_K, FRE_latin_P, FRE_latin_S, FRE_latin_U, FRE_latin_V, FRE_latin_W,
            FRE_latin_X, FRE_latin_Y, FRE_latin_Z, FRE_latin_capital_A, FRE_latin_capital_B, FRE_latin_capital_D,
            FRE_latin_capital_E, FRE_latin_capital_F, FRE_latin_capital_G, FRE_latin_capital_H,
            FRE_latin_capital_J, FRE_latin_capital_Q, FRE_latin_capital_R, FRE_latin_capital_T, FRE_digit_2,
            FRE_digit_3, FRE_digit_4, FRE_digit_5, FRE_less_than_sign, FRE_greater_than_sign, FRE_plus_sign,
            FRE_number_sign, FRE_asterisk, FRE_star, FRE_currency_sign, FRE_apostrophe, FRE_comma, FRE_full_stop,
            FRE_quotation_mark, FRE_solidus, FRE_reverse_solidus, FRE_euro_sign, FRE_old_EURO_SIGN, FRE_cent_sign,
            FRE_lp_double_angle_quotation_mark, FRE_rp_double_angle_quotation_mark, FRE_percent,
            FRE_inverted_question_mark, FRE_percent_sign, FRE_ampersand, FRE_pound_sign};
        const int16_t own = s->shape_key;
        for (int16_t key : {own, keys[(a + 3 + 7 * (b + 3)) % (sizeof keys / sizeof keys[0])]}) {
            for (auto verifier : verifiers) {
                s->shape_key = key;
                verifier(s);
            }
        }
        // the Greek verifiers and mark detectors likewise, with the keys that
        // reach them only under Greek (the failed key -2 and the banded key 0)
        static const int16_t greekKeys[] = {-2,   -1,   0,    1100, 1101, 1102, 1105, 1106, 1109, 1110, 1111,
                                            1112, 1113, 1114, 1131, 1300, 1309, 1310, 1311, 1314, 1318, 1331,
                                            1600, 1609, 1610, 1611, 1612, 1614, 1618, 1631, 2101, 2110, 2111,
                                            2318, 2610, 6100, 6101, 6102, 6106, 6111, 6113, 6311, 6600, 7100};
        static int (*const greek[])(FRE_CHAR_STATE*) = {
            FRE_greek_capital_A_tonos, FRE_greek_capital_E_tonos, FRE_greek_capital_H_tonos,
            FRE_greek_capital_I_tonos, FRE_greek_capital_O_tonos, FRE_greek_capital_Y_tonos,
            FRE_greek_capital_omega_tonos, FRE_greek_Y_diaeresis, FRE_greek_small_I_dialytika_tonos,
            FRE_greek_small_A_acute, FRE_greek_small_epsilon_acute, FRE_greek_small_eta_acute, FRE_greek_small_I,
            FRE_greek_capital_U_dialytika_tonos, FRE_greek_I_diaeresis, FRE_greek_capital_U_diaeresis,
            FRE_greek_small_O_acute, FRE_greek_capital_U_acute, FRE_greek_small_omega_acute, FRE_greek_small_theta,
            FRE_greek_small_sigma, FRE_greek_small_delta, FRE_greek_capital_B_sharp, FRE_greek_small_phi,
            FRE_greek_lI1, FRE_greek_K, FRE_greek_small_V, FRE_greek_O, FRE_greek_P, FRE_greek_X, FRE_greek_small_A,
            FRE_greek_small_mu, FRE_greek_small_eta, FRE_greek_small_tau, FRE_greek_capital_U, FRE_greek_psi,
            FRE_greek_small_omega};
        for (int16_t key : {own, greekKeys[(b + 3 + 5 * (a + 3)) % (sizeof greekKeys / sizeof greekKeys[0])]}) {
            for (auto verifier : greek) {
                s->shape_key = key;
                verifier(s);
            }
        }
        uint16_t marks = 0;
        FRE_greek_upline_shape_detect(s, &marks);
        FRE_greek_upline_tonos_detect(s, &marks);
        FRE_greek_upline_dialytika_detect(s, &marks);
        FRE_greek_upline_dialytika_tonos_detect(s, &marks);
        // the accent-mark driver with every mark allowed, and the reading of a
        // free-standing small mark
        uint16_t allowed = 0x7FF;
        uint32_t moreMarks = 0;
        FRE_upline_shape_detect(s, &allowed, &moreMarks);
        uint16_t freeMark = 0;
        FRE_upper_special_symbol(s, &freeMark, a & 3);
        // the accented-letter dispatcher under every language mask (and two
        // languages at once, and bits of no language), on the shape's own key
        // and on a key of the dispatch table the input picks
        {
            std::vector<int16_t> accentedKeys;
            for (const auto& row : fre::accented::dispatchRows())
                accentedKeys.insert(accentedKeys.end(), row.keys.begin(), row.keys.end());
            const uint32_t picked = size > 3 ? (uint32_t{data[0]} << 24 | uint32_t{data[1]} << 16 | data[3]) : 0;
            for (uint32_t mask : {0x2u, 0x4u, 0x8u, 0x10u, 0x20u, 0x40u, 0x80u, 0x100u, 0x200u, 0x400u, 0x800u,
                                  0x1000u, 0x2000u, 0x40000u, 0x10000000u, 0x6u, 0x80000000u, picked}) {
                s->language_mask = mask;
                for (int16_t key : {own, accentedKeys[static_cast<size_t>(a + 3 + 5 * (b + 3)) % accentedKeys.size()]}) {
                    s->shape_key = key;
                    FRE_latin_other_language(s);
                }
            }
            s->language_mask = OCN_LANG_ENGLISH;
        }
        s->shape_key = own;
        // the earlier classifier's broken, split and kerned recognisers, touching
        // pairs, arrow heads, noise check and discriminators on this shape,
        // whatever its key
        static int (*const earlier[])(FRE_CHAR_STATE*) = {
            FRE_broken_9, FRE_broken_capital_D, FRE_broken_o, FRE_broken_e, FRE_broken_capital_B, FRE_broken_3,
            FRE_broken_6, FRE_broken_g, FRE_broken_8, FRE_broken_a, FRE_broken_d, FRE_broken_p, FRE_broken_q,
            FRE_broken_capital_A, FRE_broken_capital_R, FRE_broken, FRE_QuEx, FRE_2char_to, FRE_2char_ro,
            FRE_2char_or, FRE_2char_oo, FRE_left_arrow, FRE_right_arrow, FRE_left_double_arrow,
            FRE_right_double_arrow, FRE_center_kern, FRE_right_up_kern, FRE_right_down_kern, FRE_left_down_kern,
            FRE_kern_two, FRE_hk, FRE_bk, FRE_AR, FRE_mn, FRE_MWm, FRE_B8, FRE_4q9g, FRE_Dp9, FRE_OQa1, FRE_ad,
            FRE_oD, FRE_ep, FRE_3, FRE_6, FRE_bracket, FRE_parenthese, FRE_exclamation};
        for (auto recogniser : earlier)
            recogniser(s);
        // the stroke discriminator, in the normal and in the cut pass, and the
        // re-dispatch of a stroke by its deep side steps
        for (const uint16_t pass : {uint16_t{1}, uint16_t{8}}) {
            s->pass_tag = pass;
            FRE_flrt(s);
            FRE_second_class(s);
        }
        s->pass_tag = 1;
        FRE_broken_char_recog(s, keys[(b + 3 + 5 * (a + 3)) % (sizeof keys / sizeof keys[0])]);
        FRE_normal_ij(s, static_cast<int16_t>(a), static_cast<int16_t>(b));
        {
            int16_t cut = 0, count = 0, line[4] = {}, noise[2] = {};
            FRE_broken_noise_check(s, &cut, &count, line, noise, 2);
            FRE_kern_noise_check(s, noise, 2);
            FRE_kern_safe_patch(s);
            FRE_hzn_broken_char_recog(a, b, a + b, s);
            FRE_kern_char_recog(a, b, a + b, s);
        }
        FRE_right_b(s, a, b);
        FRE_max_min_w(s, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], a, b);
        if (a >= 0 && b >= 0 && a < s->height && b < s->height) {
            FRE_side_w_sum(s->gap_table, a, b);
            black_width(s->gap_table, a, b);
            FRE_row_width(s->gap_table, &o[0], &o[1], &o[2], &o[3], a, b);
            FRE_h_bar(s->gap_table, &o[0], &o[1], a, b);
        }
        FRE_fax_low_quality_convert(s, size > 0 && (data[0] & 1));
        FRE_fax_low_quality_convert(s, 0);
        FRE_create_image_gap(s, s->width, 0, 0);
        std::vector<uint8_t> map(s->pixel_map, s->pixel_map + static_cast<size_t>(s->height) * s->width);
        FRE_fill_gap(3, 3, 1, 1, 1, s->width, s->height, map.data());
        parameter(s, s->width, 1, 1);
        if (s->height > 0)
            FRE_restruct_image_gap_tab(s, 0, s->height - 1);
        // last: it shrinks the state to its first part's box
        FRE_special_i(s);
    }
    FRE_free_state(s);

    static bool started = false;
    if (!started) {
        DUVAD_mem_init_bank();
        ocn_init_char();
        started = true;
    }
    OCN_CHAR record{};
    record.box = {0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1)};
    record.deskew_box = record.box;
    record.lang_mask = OCN_LANG_ENGLISH;
    const int16_t metrics[3] = {static_cast<int16_t>(height * 2 / 3), static_cast<int16_t>(height),
                                static_cast<int16_t>(height)};
    // the records a cut or a touching result adds after the character go
    // back to the pool; the character starts each call afresh
    auto recognise = [&](OCN_CHAR_IMAGE& img, const OCN_CHAR& base, const int16_t* m, uint32_t mode) {
        OCN_CHAR rec = base;
        FRE_RecogChar(&img, &rec, 0, m, 0, mode);
        for (OCN_CHAR* c = rec.next; c;) {
            OCN_CHAR* next = c->next;
            ocn_char_free(c);
            c = next;
        }
    };
    for (uint32_t mask : {static_cast<uint32_t>(OCN_LANG_ENGLISH), static_cast<uint32_t>(OCN_LANG_GREEK)}) {
        record.lang_mask = mask;
        for (uint32_t mode = 0; mode <= 9; ++mode)
            recognise(image, record, metrics, mode);
    }

    // the cut pass on a wide component: the input's pixels repeated across
    // up to 400 columns (several windows), its box in the page scaled or not
    if (size > 0 && (data[0] & 2)) {
        const int wide = 64 + (data[0] >> 2) * 6;
        std::vector<uint8_t> widePixels(static_cast<size_t>(wide) * height, 0);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < wide; ++c) {
                const size_t at = static_cast<size_t>(r) * width + static_cast<size_t>(c % width);
                widePixels[static_cast<size_t>(r) * wide + c] = at < size ? (data[at] & 1) : 0;
            }
        OCN_CHAR_IMAGE wideImage{};
        wideImage.pixels = widePixels.data();
        wideImage.bits = 8;
        wideImage.width = static_cast<int16_t>(wide);
        wideImage.height = static_cast<int16_t>(height);
        wideImage.row_bytes = static_cast<int16_t>(wide);
        OCN_CHAR wideRecord{};
        wideRecord.lang_mask = OCN_LANG_ENGLISH;
        const int scale = 1 + (data[0] >> 6);
        wideRecord.box = {10, 20, static_cast<int16_t>(10 + wide - 1), static_cast<int16_t>(20 + height - 1)};
        wideRecord.deskew_box = {0, 0, static_cast<int16_t>(wide * scale - 1), static_cast<int16_t>(height * scale - 1)};
        for (uint32_t mode : {6u, 8u})
            recognise(wideImage, wideRecord, metrics, mode);
    }

    OCN_CHAR_IMAGE out{};
    if (AdjustCharData(&image, &out, nullptr) == 1)
        DUVAD_free(out.pixels);
    return 0;
}
