/*
 * Turns a family name and a set of 16-bit codes into an embeddable TrueType subset. Fontconfig
 * picks the font file and face index, HarfBuzz cuts the face down, and the plan's two glyph maps
 * are joined into a table from code to new glyph number. Library objects sit in owning pointers,
 * so an early return releases what was made so far.
 */
#include "platform/pdf/FontSubset.h"

#include <fontconfig/fontconfig.h>
#include <harfbuzz/hb-ot.h>
#include <harfbuzz/hb-subset.h>
#include <harfbuzz/hb.h>

#include <memory>

namespace suite::pdf {

namespace {

template <typename T, void (*Destroy)(T*)>
struct Deleter {
  void operator()(T* p) const {
    if (p) Destroy(p);
  }
};
using Blob = std::unique_ptr<hb_blob_t, Deleter<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, Deleter<hb_face_t, hb_face_destroy>>;
using Input = std::unique_ptr<hb_subset_input_t, Deleter<hb_subset_input_t, hb_subset_input_destroy>>;
using Plan = std::unique_ptr<hb_subset_plan_t, Deleter<hb_subset_plan_t, hb_subset_plan_destroy>>;
using Pattern = std::unique_ptr<FcPattern, Deleter<FcPattern, FcPatternDestroy>>;

struct FaceFile {
  std::string path;
  int index = 0;
};

// The name is parsed as a fontconfig pattern and the nearest installed face wins, so an unknown
// family usually yields a substitute rather than nothing.
std::optional<FaceFile> matchFace(const std::string& family) {
  Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())));
  if (!pattern) return std::nullopt;
  // Both substitutions must come before the match: they apply configured aliases and fill in
  // properties the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* file = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  int index = 0;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  // The path belongs to the match pattern, so it is copied before that is released.
  return FaceFile{reinterpret_cast<const char*>(file), index};
}

// A PDF name of letters, digits and hyphens.
std::string postScriptName(hb_face_t* face) {
  char buf[128] = {};
  unsigned int size = sizeof buf;
  hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, buf);
  std::string name;
  for (const char* p = buf; *p; ++p)
    if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '-') name += *p;
  return name.empty() ? std::string("Font") : name;
}

// Six capitals from the codes: the same subset always gets the same tag.
std::string subsetTag(const std::set<std::uint16_t>& codes) {
  // The set iterates in ascending order, so insertion order cannot change the hash; its six lowest
  // base-26 digits become the letters.
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint16_t c : codes) h = (h ^ c) * 1099511628211ull;
  std::string tag;
  for (int i = 0; i < 6; ++i, h /= 26) tag += static_cast<char>('A' + h % 26);
  return tag;
}

}  // namespace

std::optional<FontSubset> subsetFont(const std::string& family, const std::set<std::uint16_t>& codes) {
  if (codes.empty()) return std::nullopt;
  const std::optional<FaceFile> file = matchFace(family);
  if (!file) return std::nullopt;
  Blob blob(hb_blob_create_from_file_or_fail(file->path.c_str()));
  if (!blob) return std::nullopt;
  Face face(hb_face_create(blob.get(), static_cast<unsigned int>(file->index)));
  {
    // A missing table comes back as an empty blob, so the length is what rules out faces without
    // TrueType outlines.
    Blob glyf(hb_face_reference_table(face.get(), HB_TAG('g', 'l', 'y', 'f')));
    if (!glyf || hb_blob_get_length(glyf.get()) == 0) return std::nullopt;
  }
  Input input(hb_subset_input_create_or_fail());
  if (!input) return std::nullopt;
  hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
  for (std::uint16_t c : codes) hb_set_add(unicodes, c);
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING);
  Plan plan(hb_subset_plan_create_or_fail(face.get(), input.get()));
  if (!plan) return std::nullopt;
  Face subset(hb_subset_plan_execute_or_fail(plan.get()));
  if (!subset) return std::nullopt;
  Blob bytes(hb_face_reference_blob(subset.get()));
  unsigned int length = 0;
  const char* data = hb_blob_get_data(bytes.get(), &length);
  if (!data || length == 0) return std::nullopt;

  FontSubset out;
  out.baseFont = subsetTag(codes) + "+" + postScriptName(face.get());
  out.program.assign(data, length);
  // Subsetting renumbers glyphs, so a code goes through the full face's glyph number to reach the
  // new one. The plan owns both maps.
  const hb_map_t* toOld = hb_subset_plan_unicode_to_old_glyph_mapping(plan.get());
  const hb_map_t* toNew = hb_subset_plan_old_to_new_glyph_mapping(plan.get());
  const std::uint16_t last = *codes.rbegin();
  // Zeroed, so codes left out point at glyph 0. For codes 0x41 and 0x42 this is 2 * 67 = 134
  // bytes; glyph 0x0102 for 0x41 puts 01 at byte 130 and 02 at 131.
  out.cidToGid.assign(2 * (static_cast<std::size_t>(last) + 1), '\0');
  for (std::uint16_t c : codes) {
    const hb_codepoint_t old = hb_map_get(toOld, c);
    if (old == HB_MAP_VALUE_INVALID) continue;  // no glyph: .notdef, still found through ToUnicode
    const hb_codepoint_t gid = hb_map_get(toNew, old);
    if (gid == HB_MAP_VALUE_INVALID || gid > 0xffff) continue;
    out.cidToGid[2 * c] = static_cast<char>(gid >> 8);
    out.cidToGid[2 * c + 1] = static_cast<char>(gid & 0xff);
  }
  return out;
}

}  // namespace suite::pdf
