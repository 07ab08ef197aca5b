/*
 * Answers and sets TWAIN capabilities and the scan frame through the options of an open SANE
 * handle. A request is mapped to a SANE option, which is found by name, and its value is converted
 * between SANE words or strings and TWAIN items. No settings are kept here: the device holds them,
 * and options are looked up afresh because changing one can activate or hide others. Containers
 * handed out come from calloc and belong to the caller, who frees them with free().
 */
#include "platform/twain/SaneOptions.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace suite::twain::sane {
namespace {

struct Option {
  SANE_Int index;
  const SANE_Option_Descriptor* d;
};

// Option 0 holds the number of options, itself included, so the search runs from 1 to count - 1.
// An inactive option is treated as absent, since its value can be neither read nor set.
std::optional<Option> find(SANE_Handle h, const char* name) {
  SANE_Int count = 0;
  if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return std::nullopt;
  for (SANE_Int i = 1; i < count; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    if (d && d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)) return Option{i, d};
  }
  return std::nullopt;
}

// Getting and setting pass a single SANE_Word, so an option holding an array of words is refused;
// the back-end would otherwise write past that word.
bool numeric(const Option& o) {
  return (o.d->type == SANE_TYPE_INT || o.d->type == SANE_TYPE_FIXED) && o.d->size == sizeof(SANE_Word);
}

double fromWord(const Option& o, SANE_Word w) { return o.d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : w; }
SANE_Word toWord(const Option& o, double v) {
  return o.d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : static_cast<SANE_Word>(std::lround(v));
}

std::optional<double> getNumber(SANE_Handle h, const char* name) {
  auto o = find(h, name);
  if (!o || !numeric(*o)) return std::nullopt;
  SANE_Word w = 0;
  if (sane_control_option(h, o->index, SANE_ACTION_GET_VALUE, &w, nullptr) != SANE_STATUS_GOOD) return std::nullopt;
  return fromWord(*o, w);
}

// True means the back-end took the value, not that it kept it exactly: it may round to a step it
// supports, and the null info pointer leaves that unreported.
bool setNumber(SANE_Handle h, const char* name, double v) {
  auto o = find(h, name);
  if (!o || !numeric(*o) || !SANE_OPTION_IS_SETTABLE(o->d->cap)) return false;
  SANE_Word w = toWord(*o, v);
  return sane_control_option(h, o->index, SANE_ACTION_SET_VALUE, &w, nullptr) == SANE_STATUS_GOOD;
}

std::optional<std::string> getString(SANE_Handle h, const char* name) {
  auto o = find(h, name);
  if (!o || o->d->type != SANE_TYPE_STRING || o->d->size <= 0) return std::nullopt;
  // The extra byte stays zero and ends the string even if the back-end fills the whole option
  // size.
  std::vector<char> buffer(static_cast<size_t>(o->d->size) + 1, '\0');
  if (sane_control_option(h, o->index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) != SANE_STATUS_GOOD)
    return std::nullopt;
  return std::string(buffer.data());
}

bool setString(SANE_Handle h, const char* name, const std::string& value) {
  auto o = find(h, name);
  if (!o || o->d->type != SANE_TYPE_STRING || !SANE_OPTION_IS_SETTABLE(o->d->cap)) return false;
  // The buffer covers the option's full size, as a back-end may access that much, and has room for
  // the closing zero: size 10 and "Gray" give 10 bytes, size 3 and "Gray" give 5.
  std::vector<char> buffer(std::max<size_t>(static_cast<size_t>(std::max(o->d->size, 0)), value.size() + 1), '\0');
  std::memcpy(buffer.data(), value.data(), value.size());
  return sane_control_option(h, o->index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr) == SANE_STATUS_GOOD;
}

std::vector<std::string> stringList(SANE_Handle h, const char* name) {
  std::vector<std::string> out;
  auto o = find(h, name);
  if (!o || o->d->constraint_type != SANE_CONSTRAINT_STRING_LIST || !o->d->constraint.string_list) return out;
  for (size_t i = 0; o->d->constraint.string_list[i] && i < 256; ++i) out.emplace_back(o->d->constraint.string_list[i]);
  return out;
}

std::vector<double> wordList(const Option& o) {
  std::vector<double> out;
  if (o.d->constraint_type != SANE_CONSTRAINT_WORD_LIST || !o.d->constraint.word_list) return out;
  // The first word is the count: {3, 75, 150, 300} gives three values. The clamp turns a negative
  // count into none and stops at 256.
  const SANE_Int n = std::clamp<SANE_Int>(o.d->constraint.word_list[0], 0, 256);
  for (SANE_Int i = 1; i <= n; ++i) out.push_back(fromWord(o, o.d->constraint.word_list[i]));
  return out;
}

bool contains(const std::string& text, const char* part) {
  std::string a = text, b = part;
  for (auto* s : {&a, &b})
    std::transform(s->begin(), s->end(), s->begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return a.find(b) != std::string::npos;
}

bool isFeeder(const std::string& source) {
  return contains(source, "feeder") || contains(source, "adf") || contains(source, "duplex");
}

// Takes the first match in the device's own order and returns its exact spelling, which is what
// setString has to pass back.
std::optional<std::string> sourceWhere(SANE_Handle h, bool (*pick)(const std::string&)) {
  for (auto& s : stringList(h, SANE_NAME_SCAN_SOURCE))
    if (pick(s)) return s;
  return std::nullopt;
}

// The pixel types a device offers: 0 lineart, 1 grey, 2 colour.
std::vector<TW_UINT16> pixelTypes(SANE_Handle h) {
  const auto modes = stringList(h, SANE_NAME_SCAN_MODE);
  std::vector<double> depths;
  if (auto o = find(h, SANE_NAME_BIT_DEPTH)) depths = wordList(*o);
  // A device without a depth list is taken to offer any depth. The lineart test below therefore
  // asks for a non-empty list first: gray with depths 1 and 8 offers lineart, gray with no list
  // does not.
  const auto hasDepth = [&](double d) { return depths.empty() || std::count(depths.begin(), depths.end(), d) > 0; };
  std::vector<TW_UINT16> types;
  const auto has = [&](const char* m) {
    return std::any_of(modes.begin(), modes.end(), [&](const std::string& s) { return contains(s, m); });
  };
  if (has("lineart") || (has("gray") && !depths.empty() && hasDepth(1))) types.push_back(0);
  if (has("gray") || has("grey")) types.push_back(1);
  if (has("color") || has("colour")) types.push_back(2);
  return types;
}

std::optional<std::string> modeNamed(SANE_Handle h, const char* part) {
  for (auto& m : stringList(h, SANE_NAME_SCAN_MODE))
    if (contains(m, part)) return m;
  return std::nullopt;
}

TW_UINT16 currentPixelType(SANE_Handle h) {
  const std::string mode = getString(h, SANE_NAME_SCAN_MODE).value_or("");
  // One-bit gray counts as lineart, in step with pixelTypes and set. An unreadable depth is taken
  // as 8, and an unreadable mode ends up as type 1.
  if (contains(mode, "lineart") || (contains(mode, "gray") && getNumber(h, SANE_NAME_BIT_DEPTH).value_or(8) == 1))
    return 0;
  return contains(mode, "color") ? 2 : 1;
}

// Whole is signed and Frac counts upwards from it: 8.5 scales to 557056, so Whole 8 and Frac
// 32768, while -0.5 becomes Whole -1 and Frac 32768. The result is the struct's bytes as they lie
// in memory, not the scaled number, so it has to be read back with unfix32.
TW_UINT32 fix32(double v) {
  const auto scaled = static_cast<int32_t>(std::lround(v * 65536.0));
  TW_FIX32 f{static_cast<TW_INT16>(scaled >> 16), static_cast<TW_UINT16>(scaled & 0xFFFF)};
  TW_UINT32 raw;
  std::memcpy(&raw, &f, sizeof raw);
  return raw;
}

double unfix32(TW_UINT32 raw) {
  TW_FIX32 f;
  std::memcpy(&f, &raw, sizeof f);
  return f.Whole + f.Frac / 65536.0;
}

double unfix32(TW_FIX32 f) { return f.Whole + f.Frac / 65536.0; }

TW_UINT16 oneValue(TW_CAPABILITY& cap, TW_UINT16 type, TW_UINT32 value) {
  auto* one = static_cast<TW_ONEVALUE*>(std::calloc(1, sizeof(TW_ONEVALUE)));
  if (!one) return TWRC_FAILURE;
  *one = {type, value};
  cap.ConType = TWON_ONEVALUE;
  cap.hContainer = one;
  return TWRC_SUCCESS;
}

// current is an index into items, not a value. Items are packed 2 bytes apart for TWTY_UINT16 and
// 4 for other types, in one block with the header, so a single free() releases everything.
TW_UINT16 enumeration(TW_CAPABILITY& cap, TW_UINT16 type, const std::vector<TW_UINT32>& items, TW_UINT32 current) {
  const size_t size = type == TWTY_UINT16 ? 2 : 4;
  auto* e = static_cast<TW_ENUMERATION*>(std::calloc(1, sizeof(TW_ENUMERATION) + items.size() * size));
  if (!e) return TWRC_FAILURE;
  e->ItemType = type;
  e->NumItems = static_cast<TW_UINT32>(items.size());
  e->CurrentIndex = current;
  for (size_t i = 0; i < items.size(); ++i) {
    if (size == 2) {
      const auto v = static_cast<TW_UINT16>(items[i]);
      std::memcpy(e->ItemList + i * 2, &v, 2);
    } else {
      std::memcpy(e->ItemList + i * 4, &items[i], 4);
    }
  }
  cap.ConType = TWON_ENUMERATION;
  cap.hContainer = e;
  return TWRC_SUCCESS;
}

// A numeric option as a FIX32 range (or, for a word list, an enumeration).
TW_UINT16 numberAnswer(SANE_Handle h, TW_CAPABILITY& cap, const char* name) {
  auto o = find(h, name);
  const auto current = getNumber(h, name);
  if (!o || !current) return TWRC_FAILURE;
  if (o->d->constraint_type == SANE_CONSTRAINT_RANGE && o->d->constraint.range) {
    auto* r = static_cast<TW_RANGE*>(std::calloc(1, sizeof(TW_RANGE)));
    if (!r) return TWRC_FAILURE;
    const auto* range = o->d->constraint.range;
    // A quant of 0 means the device states no step, and 1 is reported instead. The current value
    // fills the default field of the range as well as the current one.
    const double step = range->quant ? fromWord(*o, range->quant) : 1.0;
    *r = {TWTY_FIX32, fix32(fromWord(*o, range->min)), fix32(fromWord(*o, range->max)), fix32(step),
          fix32(*current), fix32(*current)};
    cap.ConType = TWON_RANGE;
    cap.hContainer = r;
    return TWRC_SUCCESS;
  }
  const auto words = wordList(*o);
  if (words.empty()) return oneValue(cap, TWTY_FIX32, fix32(*current));
  std::vector<TW_UINT32> items;
  TW_UINT32 index = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    items.push_back(fix32(words[i]));
    // Both values come from words through fromWord, so an exact comparison works. A current value
    // outside the list leaves index 0.
    if (words[i] == *current) index = static_cast<TW_UINT32>(i);
  }
  return enumeration(cap, TWTY_FIX32, items, index);
}

const char* enhancementOption(TW_UINT16 cap) {
  switch (cap) {
    case ICAP_BRIGHTNESS:
      return SANE_NAME_BRIGHTNESS;
    case ICAP_CONTRAST:
      return SANE_NAME_CONTRAST;
    case ICAP_THRESHOLD:
      return SANE_NAME_THRESHOLD;
    // Both directions share one SANE option, so setting either changes the other.
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION:
      return SANE_NAME_SCAN_RESOLUTION;
    default:
      return nullptr;
  }
}

}  // namespace

TW_UINT16 answer(SANE_Handle h, TW_CAPABILITY& cap) {
  if (const char* name = enhancementOption(cap.Cap)) return numberAnswer(h, cap, name);
  switch (cap.Cap) {
    case ICAP_PIXELTYPE: {
      const auto types = pixelTypes(h);
      if (types.empty()) return TWRC_FAILURE;
      const TW_UINT16 now = currentPixelType(h);
      const auto at = std::find(types.begin(), types.end(), now);
      return enumeration(cap, TWTY_UINT16, std::vector<TW_UINT32>(types.begin(), types.end()),
                         static_cast<TW_UINT32>(at == types.end() ? 0 : at - types.begin()));
    }
    case ICAP_BITDEPTH: {
      const auto depth = getNumber(h, SANE_NAME_BIT_DEPTH);
      return depth ? oneValue(cap, TWTY_UINT16, static_cast<TW_UINT32>(*depth)) : TWRC_FAILURE;
    }
    case CAP_FEEDERENABLED: {
      if (!sourceWhere(h, isFeeder)) return TWRC_FAILURE;
      return oneValue(cap, TWTY_BOOL, isFeeder(getString(h, SANE_NAME_SCAN_SOURCE).value_or("")) ? 1 : 0);
    }
    case CAP_DUPLEX:
      return oneValue(cap, TWTY_UINT16, sourceWhere(h, [](const std::string& s) { return contains(s, "duplex"); }) ? 1 : 0);
    case CAP_UICONTROLLABLE:
      return oneValue(cap, TWTY_BOOL, 1);
    default:
      return TWRC_FAILURE;
  }
}

TW_UINT16 set(SANE_Handle h, const TW_CAPABILITY& cap) {
  if (cap.ConType != TWON_ONEVALUE || !cap.hContainer) return TWRC_FAILURE;
  const auto& one = *static_cast<const TW_ONEVALUE*>(cap.hContainer);
  // A FIX32 item holds the struct's bytes and must be unpacked; for other types the low 16 bits
  // are the number.
  const double number = one.ItemType == TWTY_FIX32 ? unfix32(one.Item) : static_cast<double>(one.Item & 0xFFFF);
  if (const char* name = enhancementOption(cap.Cap)) return setNumber(h, name, number) ? TWRC_SUCCESS : TWRC_FAILURE;
  const auto ok = [](bool b) -> TW_UINT16 { return b ? TWRC_SUCCESS : TWRC_FAILURE; };
  switch (cap.Cap) {
    case ICAP_PIXELTYPE: {
      const auto type = static_cast<TW_UINT16>(one.Item);
      if (type == 0) {
        // A lineart mode is preferred; without one, gray at depth 1 stands in. The mode goes first
        // because it can decide whether the depth can be set.
        if (auto m = modeNamed(h, "lineart")) return ok(setString(h, SANE_NAME_SCAN_MODE, *m));
        auto m = modeNamed(h, "gray");
        return ok(m && setString(h, SANE_NAME_SCAN_MODE, *m) && setNumber(h, SANE_NAME_BIT_DEPTH, 1));
      }
      auto m = type == 1 ? modeNamed(h, "gray") : type == 2 ? modeNamed(h, "color") : std::nullopt;
      if (!m || !setString(h, SANE_NAME_SCAN_MODE, *m)) return TWRC_FAILURE;
      if (find(h, SANE_NAME_BIT_DEPTH)) setNumber(h, SANE_NAME_BIT_DEPTH, 8);
      return TWRC_SUCCESS;
    }
    case ICAP_BITDEPTH:
      return ok(setNumber(h, SANE_NAME_BIT_DEPTH, number));
    case CAP_FEEDERENABLED: {
      auto source = one.Item ? sourceWhere(h, isFeeder)
                             : sourceWhere(h, [](const std::string& s) { return !isFeeder(s); });
      return ok(source && setString(h, SANE_NAME_SCAN_SOURCE, *source));
    }
    // Enabling has to come after CAP_FEEDERENABLED: with "ADF Front" listed before "ADF Duplex",
    // that capability picks "ADF Front" and would replace a duplex source chosen earlier.
    case CAP_DUPLEXENABLED: {
      auto source = sourceWhere(h, [](const std::string& s) { return contains(s, "duplex"); });
      return ok(one.Item == 0 || (source && setString(h, SANE_NAME_SCAN_SOURCE, *source)));
    }
    case CAP_AUTOFEED:
      // Nothing is changed on the device; having a feeder source is enough.
      return ok(sourceWhere(h, isFeeder).has_value());
    // The manager itself counts, measures in inches, hands memory strips and
    // turns one-bit pages so that 0 is black.
    case CAP_XFERCOUNT:
      return TWRC_SUCCESS;
    case ICAP_UNITS:
    case ICAP_PIXELFLAVOR:
      return ok(one.Item == 0);
    case ICAP_XFERMECH:
      return ok(one.Item == 2);
    default:
      return TWRC_FAILURE;
  }
}

bool feederSelected(SANE_Handle h) { return isFeeder(getString(h, SANE_NAME_SCAN_SOURCE).value_or("")); }

// 0 stands for an unknown resolution, so a caller has to check before dividing by it.
double resolution(SANE_Handle h) { return getNumber(h, SANE_NAME_SCAN_RESOLUTION).value_or(0); }

TW_UINT16 layout(SANE_Handle h, TW_UINT16 msg, TW_IMAGELAYOUT& l) {
  if (msg == MSG_GET) {
    // The corners are taken as millimetres and handed out in inches: 215.9 / 25.4 gives 8.5. One
    // unreadable edge fails the whole request and leaves l as it was.
    const auto left = getNumber(h, SANE_NAME_SCAN_TL_X), top = getNumber(h, SANE_NAME_SCAN_TL_Y);
    const auto right = getNumber(h, SANE_NAME_SCAN_BR_X), bottom = getNumber(h, SANE_NAME_SCAN_BR_Y);
    if (!left || !top || !right || !bottom) return TWRC_FAILURE;
    l = {};
    TW_UINT32 raw[4] = {fix32(*left / 25.4), fix32(*top / 25.4), fix32(*right / 25.4), fix32(*bottom / 25.4)};
    std::memcpy(&l.Frame, raw, sizeof raw);
    l.DocumentNumber = l.PageNumber = l.FrameNumber = 1;
    return TWRC_SUCCESS;
  }
  const double mm[4] = {unfix32(l.Frame.Left) * 25.4, unfix32(l.Frame.Top) * 25.4, unfix32(l.Frame.Right) * 25.4,
                        unfix32(l.Frame.Bottom) * 25.4};
  // An empty or inverted frame is refused before any option is touched.
  if (mm[2] <= mm[0] || mm[3] <= mm[1]) return TWRC_FAILURE;
  // The far corner first, so the near one never lands beyond it.
  const bool done = setNumber(h, SANE_NAME_SCAN_BR_X, mm[2]) && setNumber(h, SANE_NAME_SCAN_BR_Y, mm[3]) &&
                    setNumber(h, SANE_NAME_SCAN_TL_X, mm[0]) && setNumber(h, SANE_NAME_SCAN_TL_Y, mm[1]);
  // The chain stops at the first refused edge, and the edges set before it stay set.
  return done ? TWRC_SUCCESS : TWRC_FAILURE;
}

}  // namespace suite::twain::sane
