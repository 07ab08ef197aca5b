/*
 * Edits one stored line width through a slider and a text field, both kept in step with whole
 * numbers. Opening the dialog loads the value, each change updates both members, and OK turns the
 * slider's number into the answer and writes it back. The slider's number is what counts, not the
 * typed text.
 */
#include "apps/vistrel/core/VtLinePropertyController.h"

#include "platform/events/Events.h"
#include "platform/plist/Plist.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace plist = suite::plist;

namespace {
// A width as a whole number; what is no finite number in range is 0.
int wholeWidth(double v) {
  // Checked before the cast, because converting a double that an int cannot hold is undefined.
  if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<int>::max()) return 0;
  // Truncates toward zero: 2.9 becomes 2.
  return static_cast<int>(v);
}
}  // namespace

void VtLinePropertyController::showLinePorpertyDialog() {
  plist::Value stored;
  double width = 0;
  if (plist::readFile(settingFile_, stored) == plist::Status::ok)
    if (const plist::Dict* d = stored.get<plist::Dict>()) width = d->real("lineWidth", 0);
  slider_ = wholeWidth(width);
  field_ = std::to_string(slider_);
  if (runModal) runModal(*this);
}

void VtLinePropertyController::sliderChanged(double value) {
  slider_ = wholeWidth(value);
  field_ = std::to_string(slider_);
}

void VtLinePropertyController::controlTextDidChange(const std::string& text) {
  field_ = text;
  // Text without a leading number gives 0; "3.7pt" sets 3 while the field keeps what was typed.
  slider_ = wholeWidth(std::strtod(text.c_str(), nullptr));
}

void VtLinePropertyController::okOrCancelButtonAction(bool ok) {
  if (!ok) {
    widthValue_ = 0;
    return;
  }
  // Set before the file is touched, so the answer holds even when storing fails.
  widthValue_ = static_cast<float>(slider_);
  plist::Value stored;
  // Only a readable settings file is changed; a damaged one is left as it is.
  const plist::Status read = plist::readFile(settingFile_, stored);
  if (read != plist::Status::ok || !stored.get<plist::Dict>()) {
    suite::events::logLine("Vistrel: the line width is not stored, " + settingFile_ + " cannot be read");
    return;
  }
  // Changing a copy of the whole dictionary keeps the other settings.
  plist::Dict d = *stored.get<plist::Dict>();
  d.set("lineWidth", static_cast<double>(widthValue_));
  if (plist::writeFile(settingFile_, plist::Value(d)) != noErr)
    suite::events::logLine("Vistrel: the line width cannot be stored in " + settingFile_);
}
