// Every feature field of a character state as text.
#include "libs/glyphon/latin/fre/tests/tools/FeatureDump.h"

#include <sstream>

namespace fre {

namespace {

// Writes one region as a single line. Rows and columns appear as "first..last" pairs, and a value
// after "@" is the row that the pair or length before it belongs to.
void region(std::ostringstream& o, const char* name, const FRE_REGION& r)
{
    o << name << " kind " << r.kind << " rows " << r.first_row << ".." << r.last_row << " mid " << r.mid_row
      << " gravity " << r.gravity_col << " span " << r.mid_left << ".." << r.mid_right << " single " << r.single_bay
      << " open " << r.open_start << ".." << r.open_end << "@" << r.open_row << " wide " << r.wide_len << "@"
      << r.wide_row << "\n";
}

void list(std::ostringstream& o, const char* name, const FRE_REGION_LIST* l)
{
    // The count is printed as stored, while the loop below stops at FRE_MAX_REGIONS. A count
    // larger than the array therefore shows up in the text without a read past its end. The list
    // pointer itself is not tested, so it must be set.
    o << name << " " << l->count << "\n";
    for (int i = 0; i < l->count && i < FRE_MAX_REGIONS; ++i)
        region(o, "  ", l->regions[i]);
}

// Prints n values without looking at what they mean, so n may not exceed the length of the array
// behind v.
void words(std::ostringstream& o, const char* name, const int16_t* v, int n)
{
    o << name;
    for (int i = 0; i < n; ++i)
        o << " " << v[i];
    o << "\n";
}

} // namespace

std::string dumpFeatures(const FRE_CHAR_STATE& s)
{
    std::ostringstream o;
    // char_type goes through int8_t to get its sign and then through int so that the stream prints
    // a number and not a character: a stored 0xFF comes out as -1.
    o << "size " << s.height << " x " << s.width << " black " << s.black_count << " type "
      << static_cast<int>(static_cast<int8_t>(s.char_type)) << "\n";
    o << "shape_key " << s.shape_key << " kern_count " << s.kern_count << " defect_mark " << s.defect_mark << "\n";
    // The whole array is written, including slots that the glyph did not fill.
    words(o, "blank_bands", s.blank_bands, 1 + 2 * FRE_MAX_BANDS);
    o << "black_parts " << s.black_parts->count << "\n";
    // Parts come out in stored order. The verifier of E picks its part through black_parts->order,
    // which is not followed here.
    for (int i = 0; i < s.black_parts->count && i < FRE_MAX_PARTS; ++i) {
        const FRE_BLACK_PART& p = s.black_parts->parts[i];
        o << "  area " << p.area << " cols " << p.left_col << ".." << p.right_col << " rows " << p.top_row << ".."
          << p.bottom_row << "\n";
    }
    list(o, "loops", s.loops);
    list(o, "deep_top_bays", s.deep_top_bays);
    list(o, "deep_bottom_bays", s.deep_bottom_bays);
    list(o, "shallow_top_bays", s.shallow_top_bays);
    list(o, "shallow_bottom_bays", s.shallow_bottom_bays);
    list(o, "left_bays", s.left_bays);
    list(o, "right_bays", s.right_bays);
    // The kern regions sit in the state with their own count instead of in a region list, so
    // list() cannot print them and the cap is repeated here.
    for (int i = 0; i < s.kern_count && i < FRE_MAX_KERNS; ++i)
        region(o, "kern", s.kern_regions[i]);
    words(o, "left_profile", s.left_profile, FRE_PROFILE);
    words(o, "right_profile", s.right_profile, FRE_PROFILE);
    words(o, "left_jumps", s.left_jumps, FRE_JUMPS);
    words(o, "right_jumps", s.right_jumps, FRE_JUMPS);
    // standard_pos is a label and not a field: it stands before the four corner columns, top pair
    // first.
    o << "standard_pos " << s.top_left_col << " " << s.top_right_col << " " << s.bottom_left_col << " "
      << s.bottom_right_col << "\n";
    words(o, "inner_foot", s.inner_foot, 4);
    o << "feet top " << s.top_foot_left << " " << s.top_foot_right << " bottom " << s.foot_left << " "
      << s.foot_right << "\n";
    o << "strokes left " << s.left_stroke << " right " << s.right_stroke << " inner " << s.inner_line_code << " "
      << s.inner_line_run << " upper " << s.upper_line_code << " " << s.upper_line_run << "\n";
    o << "diff_sum top " << s.diff_sum_top_left << " " << s.diff_sum_top_right << " bottom "
      << s.diff_sum_bottom_left << " " << s.diff_sum_bottom_right << "\n";
    o << "prone 8 " << s.prone_8 << " 6 " << s.prone_6 << " 2 " << s.prone_2 << " 4 " << s.prone_4 << "\n";
    o << "wing " << s.wing_row << " " << s.wing_row2 << " lim " << s.wing_lim_a << " " << s.wing_lim_b << " height "
      << s.wing_height_a << " " << s.wing_height_b << " single " << s.single_wing_row_a << " "
      << s.single_wing_row_b << "\n";
    // Both numbers after "rows" are rows, left side then right side, although the second field is
    // called waist_width.
    o << "cap " << s.has_cap << " boot " << s.has_boot << " waist " << s.has_waist << " rows " << s.waist_row << " "
      << s.waist_width << "\n";
    o << "top_hbar " << s.top_hbar << " " << s.top_hbar_first << ".." << s.top_hbar_last << " w "
      << s.top_hbar_width << "\n";
    o << "bottom_hbar " << s.bottom_hbar << " " << s.bottom_hbar_first << ".." << s.bottom_hbar_last << " w "
      << s.bottom_hbar_width << "\n";
    o << "middle_hbar " << s.middle_hbar << " " << s.middle_hbar_first << ".." << s.middle_hbar_last << " w "
      << s.middle_hbar_width << "\n";
    o << "upper_hbar " << s.upper_hbar << " " << s.upper_hbar_first << ".." << s.upper_hbar_last << " w "
      << s.upper_hbar_width << "\n";
    o << "top_vbar " << s.top_vbar << " " << s.top_vbar_left << ".." << s.top_vbar_right << "\n";
    o << "upper_vbar " << s.upper_vbar << " " << s.upper_vbar_left << ".." << s.upper_vbar_right << "\n";
    return o.str();
}

} // namespace fre
