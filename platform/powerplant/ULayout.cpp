#include "platform/powerplant/ULayout.h"

#include "platform/bundle/Bundle.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/LWindow.h"
#include "platform/ui/Localizable.h"

#include <charconv>
#include <sstream>

namespace {

// Layout files are small; anything larger is not one.
constexpr std::size_t kMaxLayoutBytes = 256 * 1024;
constexpr std::int32_t kMaxCoordinate = 32767;

std::string& layoutFolderOverride() {
  static std::string folder;
  return folder;
}
std::string& artFolderOverride() {
  static std::string folder;
  return folder;
}

bool toInt(std::string_view s, std::int32_t& out, std::int32_t lo, std::int32_t hi) {
  long long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

bool toClassID(std::string s, ClassIDT& out) {
  if (s.size() == 6 && s.front() == '\'' && s.back() == '\'') s = s.substr(1, 4);
  if (s.size() != 4) return false;
  out = 0;
  for (char c : s) out = (out << 8) | static_cast<unsigned char>(c);
  return true;
}

std::vector<std::string> splitCommas(const std::string& s) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == ',') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

bool parseLine(const std::string& line, SPaneSpec& spec, std::string& fault) {
  std::istringstream in(line);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  if (tokens.size() < 6) return fault = "fewer than six fields", false;
  if (!toClassID(tokens[0], spec.classID)) return fault = "bad class ID '" + tokens[0] + "'", false;
  std::int32_t id = 0;
  if (!toInt(tokens[1], id, INT32_MIN, INT32_MAX)) return fault = "bad pane ID", false;
  spec.info.paneID = id;
  if (!toInt(tokens[2], spec.info.left, -kMaxCoordinate, kMaxCoordinate) ||
      !toInt(tokens[3], spec.info.top, -kMaxCoordinate, kMaxCoordinate) ||
      !toInt(tokens[4], spec.info.width, 0, kMaxCoordinate) || !toInt(tokens[5], spec.info.height, 0, kMaxCoordinate))
    return fault = "bad frame", false;
  for (std::size_t i = 6; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    const auto eq = t.find('=');
    if (eq == std::string::npos || eq == 0) return fault = "bad field '" + t + "'", false;
    const std::string key = t.substr(0, eq), value = t.substr(eq + 1);
    std::int32_t n = 0;
    auto number = [&](std::int32_t lo, std::int32_t hi) {
      if (!toInt(value, n, lo, hi)) {
        fault = "bad number for " + key;
        return false;
      }
      return true;
    };
    if (key == "msg") {
      if (!number(INT32_MIN, INT32_MAX)) return false;
      spec.message = n;
    } else if (key == "value" || key == "min" || key == "max") {
      if (!number(INT32_MIN, INT32_MAX)) return false;
      (key == "value" ? spec.value : key == "min" ? spec.min : spec.max) = n;
    } else if (key == "text") {
      spec.text = suite::ui::localizedString(value);
    } else if (key == "items") {
      for (const std::string& k : splitCommas(value)) spec.items.push_back(suite::ui::localizedString(k));
    } else if (key == "gfx") {
      for (const std::string& g : splitCommas(value)) {
        std::int32_t pic = 0;
        if (!toInt(g, pic, INT16_MIN, INT16_MAX)) return fault = "bad picture ID", false;
        spec.graphics.push_back(static_cast<ResIDT>(pic));
      }
    } else if (key == "super") {
      if (!number(INT32_MIN, INT32_MAX)) return false;
      spec.superID = n;
    } else if (key == "group") {
      if (!number(0, 1000)) return false;
      spec.group = n;
    } else if (key == "limit") {
      if (!number(0, 65535)) return false;
      spec.limit = n;
    } else if (key == "user") {
      if (!number(INT32_MIN, INT32_MAX)) return false;
      spec.info.userCon = n;
    } else if (key == "visible" || key == "enabled" || key == "modal" || key == "closebox") {
      if (!number(0, 1)) return false;
      (key == "visible" ? spec.info.visible : key == "enabled" ? spec.info.enabled : key == "modal" ? spec.modal
                                                                                                     : spec.closeBox) =
          n != 0;
    } else {
      return fault = "unknown field '" + key + "'", false;
    }
  }
  return true;
}

}  // namespace

namespace ULayout {

std::string LayoutFolder() {
  if (!layoutFolderOverride().empty()) return layoutFolderOverride();
  return suite::bundle::resourcePath(suite::ui::programName(), "Views");
}
void SetLayoutFolder(const std::string& folder) { layoutFolderOverride() = folder; }

std::string ArtFolder() {
  if (!artFolderOverride().empty()) return artFolderOverride();
  return suite::bundle::resourcePath(suite::ui::programName(), "Art");
}
void SetArtFolder(const std::string& folder) { artFolderOverride() = folder; }

std::string PicturePath(ResIDT pictureID) {
  return suite::files::joinPath(ArtFolder(), std::to_string(pictureID) + ".png");
}

bool ParseLayout(ResIDT viewID, const std::string& text, std::vector<SPaneSpec>& out, std::string* why) {
  out.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    SPaneSpec spec;
    spec.viewID = viewID;
    std::string fault;
    if (!parseLine(line, spec, fault)) {
      if (why) *why = "line " + std::to_string(number) + ": " + fault;
      out.clear();
      return false;
    }
    out.push_back(std::move(spec));
  }
  if (out.empty()) {
    if (why) *why = "no objects";
    return false;
  }
  return true;
}

bool ReadLayout(ResIDT viewID, std::vector<SPaneSpec>& out, std::string* why) {
  const std::string path = suite::files::joinPath(LayoutFolder(), std::to_string(viewID) + ".layout");
  if (!suite::files::isRegularFile(path)) {
    if (why) *why = "no layout file " + path;
    return false;
  }
  std::string bytes;
  if (suite::files::readFile(path, bytes) != noErr) {
    if (why) *why = "cannot read " + path;
    return false;
  }
  if (bytes.size() > kMaxLayoutBytes) {
    if (why) *why = "layout file too large";
    return false;
  }
  return ParseLayout(viewID, bytes, out, why);
}

}  // namespace ULayout

// --- windows from layouts ------------------------------------------------------

namespace {

[[noreturn]] void layoutFault(ResIDT viewID, const std::string& why) {
  suite::events::logLine(suite::ui::programName() + ": view " + std::to_string(viewID) + ": " + why);
  Throw_(err_NilPointer, "view " + std::to_string(viewID) + ": " + why);
}

}  // namespace

LWindow* LWindow::CreateWindow(ResIDT viewID, LCommander* superCommander) {
  std::vector<SPaneSpec> specs;
  std::string why;
  if (!ULayout::ReadLayout(viewID, specs, &why)) layoutFault(viewID, why);

  std::unique_ptr<LPane> top = URegistrar::CreateObject(specs.front());
  auto* window = dynamic_cast<LWindow*>(top.get());
  if (!window) layoutFault(viewID, "first object is not a window");
  std::unique_ptr<LWindow> owned(window);
  top.release();
  owned->SetClassID(specs.front().classID);
  owned->SetViewID(viewID);
  owned->SetSuperCommander(superCommander);
  // Windows start hidden; their owner shows them.
  if (owned->IsVisibleFlag()) owned->Hide();

  for (std::size_t i = 1; i < specs.size(); ++i) {
    const SPaneSpec& spec = specs[i];
    std::unique_ptr<LPane> pane = URegistrar::CreateObject(spec);
    if (!pane) layoutFault(viewID, "object " + std::to_string(i + 1) + ": unknown class ID " + PP_CodeText(static_cast<ExceptionCode>(spec.classID)));
    if (dynamic_cast<LWindow*>(pane.get())) layoutFault(viewID, "object " + std::to_string(i + 1) + ": a window inside a window");
    pane->SetClassID(spec.classID);
    LView* holder = owned.get();
    if (spec.superID != 0) {
      holder = dynamic_cast<LView*>(owned->FindPaneByID(spec.superID));
      if (!holder) layoutFault(viewID, "object " + std::to_string(i + 1) + ": no view " + std::to_string(spec.superID));
    }
    if (auto* radio = dynamic_cast<LRadioButton*>(pane.get()); radio && spec.group != 0)
      owned->GetRadioGroup(spec.group)->AddRadio(radio);
    holder->AdoptSubPane(std::move(pane));
  }

  LWindow* raw = AdoptWindow(std::move(owned));
  try {
    raw->FinishCreate();
  } catch (...) {
    raw->DoClose();
    throw;
  }
  return raw;
}
