/*
 * Holds the state of the controls and reports changes through two routes. Changed and Refresh go
 * to the pane side, while BroadcastMessage goes to the listeners. Clicks pass through Click, which
 * ignores a disabled control and then either calls SetValue, for controls with a state, or
 * broadcasts directly, for buttons. The parameter of a message depends on the sender: a pointer to
 * the value for a plain LControl, the object itself for buttons and edit fields, and an
 * SScrollMessage for scroll clicks.
 */
#include "platform/powerplant/LControls.h"

#include "platform/powerplant/UTextUtil.h"

#include <algorithm>
#include <charconv>

// --- LControl ----------------------------------------------------------------

LControl::LControl(const SPaneInfo& info, MessageT valueMessage, std::int32_t value, std::int32_t min,
                   std::int32_t max)
    : LPane(info), value_(value), min_(min), max_(std::max(min, max)), message_(valueMessage) {
  // The maximum was raised to at least the minimum above, as std::clamp requires. A value of 9
  // with minimum 5 and maximum 2 gives the range 5 to 5 and the value 5.
  value_ = std::clamp(value_, min_, max_);
}

void LControl::SetValue(std::int32_t value) {
  value = std::clamp(value, min_, max_);
  // Stops here when nothing changes, so a listener that sets the same value again does not start
  // another round.
  if (value == value_) return;
  value_ = value;
  Changed();
  Refresh();
  BroadcastValueMessage();
}

void LControl::SetMinValue(std::int32_t min) {
  min_ = min;
  // The minimum wins and pulls the maximum up. With range 0 to 5 and value 3, a new minimum of 10
  // gives 10 to 10, and SetValue then moves the value to 10 and broadcasts.
  if (max_ < min_) max_ = min_;
  Changed();
  if (value_ < min_) SetValue(min_);
}

void LControl::SetMaxValue(std::int32_t max) {
  // A maximum below the minimum is raised to it; the minimum does not move.
  max_ = std::max(max, min_);
  Changed();
  if (value_ > max_) SetValue(max_);
}

void LControl::SetDescriptor(const std::string& text) {
  title_ = text;
  Changed();
}

void LControl::BroadcastValueMessage() {
  if (message_ != msg_Nothing) BroadcastMessage(message_, &value_);
}

// --- buttons -----------------------------------------------------------------

LPushButton::LPushButton(const SPaneInfo& info, MessageT message, const std::string& title)
    : LControl(info, message, 0, 0, 1) {
  title_ = title;
}

void LPushButton::Click() {
  if (IsEnabled()) BroadcastValueMessage();
}

// Sends the button instead of the value. Listeners must cast the parameter back to LPushButton
// first, not straight to a base such as LBroadcaster, which may lie at another address.
void LPushButton::BroadcastValueMessage() {
  if (message_ != msg_Nothing) BroadcastMessage(message_, this);
}

LButton::LButton(const SPaneInfo& info, MessageT message, ResIDT normalGraphic, ResIDT pushedGraphic)
    : LControl(info, message, 0, 0, 1), normal_(normalGraphic), pushed_(pushedGraphic) {}

void LButton::Click() {
  if (IsEnabled()) BroadcastValueMessage();
}

void LButton::BroadcastValueMessage() {
  if (message_ != msg_Nothing) BroadcastMessage(message_, this);
}

void LButton::SetGraphics(ResIDT normal, ResIDT pushed) {
  if (normal == normal_ && pushed == pushed_) return;
  normal_ = normal;
  pushed_ = pushed;
  Changed();
  Refresh();
}

// --- edit text ---------------------------------------------------------------

LEditText::LEditText(const SPaneInfo& info, MessageT message, const std::string& text, std::int32_t maxChars)
    : LPane(info), message_(message), maxChars_(std::max(0, maxChars)) {
  text_ = Limited(text);
}

std::string LEditText::Limited(const std::string& text) const {
  return maxChars_ > 0 ? PP_CutUTF8(text, static_cast<std::size_t>(maxChars_)) : text;
}

// Examples: " 12ab" gives 12, "abc" gives 0, and "3000000000" gives 2147483647.
std::int32_t LEditText::GetValue() const {
  // The number the text starts with (after blanks); 0 when there is none.
  std::size_t i = 0;
  while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
  long long v = 0;
  const char* first = text_.data() + i;
  const char* last = text_.data() + text_.size();
  // std::from_chars accepts a minus sign but no plus sign, so the plus is stepped over here.
  if (first < last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, v);
  // On overflow v is left unset by the conversion, so the sign character decides which limit is
  // returned.
  if (ec == std::errc::result_out_of_range)
    return (first < last && *first == '-') ? INT32_MIN : INT32_MAX;
  if (ptr == first) return 0;
  return static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

void LEditText::SetValue(std::int32_t value) { SetDescriptor(std::to_string(value)); }

void LEditText::SetDescriptor(const std::string& text) {
  const std::string t = Limited(text);
  if (t == text_) return;
  text_ = t;
  Changed();
  Refresh();
}

// Unlike SetDescriptor, this broadcasts even when the stored text stays the same. With a limit of
// 3 and "abc" stored, typing "abcd" leaves "abc" but still sends the message.
void LEditText::UserTyped(const std::string& text) {
  if (!IsEnabled()) return;
  SetDescriptor(text);
  if (message_ != msg_Nothing) BroadcastMessage(message_, this);
}

// --- check boxes and radio buttons -------------------------------------------

LCheckBox::LCheckBox(const SPaneInfo& info, MessageT message, std::int32_t value, const std::string& title)
    : LControl(info, message, value, 0, 1) {
  title_ = title;
}

void LCheckBox::Click() {
  if (IsEnabled()) SetValue(value_ ? 0 : 1);
}

LRadioButton::LRadioButton(const SPaneInfo& info, MessageT message, std::int32_t value, const std::string& title)
    : LControl(info, message, value, 0, 1) {
  title_ = title;
}

LRadioButton::~LRadioButton() {
  // Leaves the group so that it keeps no pointer to a deleted button.
  if (group_) group_->RemoveRadio(this);
}

void LRadioButton::Click() {
  if (!IsEnabled()) return;
  if (value_ == 0) SetValue(1);
  else BroadcastValueMessage();  // a click on the one that is on still reports
}

void LRadioButton::SetValue(std::int32_t value) {
  // The others go off before this one goes on, so its listeners find it the only one on. While the
  // others broadcast their 0, GetCurrentRadio can return null.
  if (value != 0 && group_) group_->TurnedOn(this);
  LControl::SetValue(value);
}

LRadioGroup::~LRadioGroup() {
  // The buttons may outlive the group; without this their destructors would call into a deleted
  // one.
  for (LRadioButton* r : radios_) r->SetGroup(nullptr);
}

void LRadioGroup::AddRadio(LRadioButton* radio) {
  if (!radio || std::find(radios_.begin(), radios_.end(), radio) != radios_.end()) return;
  radios_.push_back(radio);
  radio->SetGroup(this);
}

void LRadioGroup::RemoveRadio(LRadioButton* radio) { std::erase(radios_, radio); }

LRadioButton* LRadioGroup::GetCurrentRadio() const {
  for (LRadioButton* r : radios_)
    if (r->GetValue() != 0) return r;
  return nullptr;
}

void LRadioGroup::TurnedOn(LRadioButton* radio) {
  // SetValue(0) skips the group branch of LRadioButton::SetValue, so the calls do not come back
  // here.
  for (LRadioButton* r : radios_)
    if (r != radio && r->GetValue() != 0) r->SetValue(0);
}

// --- pop-up, scroll bar, slider ---------------------------------------------------

LPopupButton::LPopupButton(const SPaneInfo& info, MessageT message, const std::vector<std::string>& items)
    : LControl(info, message, items.empty() ? 0 : 1, items.empty() ? 0 : 1, static_cast<std::int32_t>(items.size())),
      items_(items) {}

void LPopupButton::AppendMenuItem(const std::string& text) {
  items_.push_back(text);
  // An empty menu has the range 0 to 0. The first item makes it 1 to 1, and SetValue below then
  // chooses item 1 and broadcasts. The range must be set first, because SetValue clamps to it.
  if (min_ == 0) min_ = 1;
  max_ = static_cast<std::int32_t>(items_.size());
  Changed();
  if (value_ < min_) SetValue(min_);
}

void LPopupButton::RemoveAllItems() {
  items_.clear();
  // Set directly, so emptying the menu sends no value message.
  min_ = max_ = value_ = 0;
  Changed();
}

std::string LPopupButton::GetMenuItemText(std::int32_t item) const {
  if (item < 1 || item > static_cast<std::int32_t>(items_.size())) return {};
  return items_[static_cast<std::size_t>(item - 1)];
}

LScrollBar::LScrollBar(const SPaneInfo& info, MessageT message, std::int32_t value, std::int32_t min,
                       std::int32_t max)
    : LControl(info, message, value, min, max) {}

void LScrollBar::ClickPart(std::int16_t part) {
  if (!IsEnabled()) return;
  // Lives on the stack for the length of the broadcast, so listeners must copy what they want to
  // keep. The value itself is not moved here.
  SScrollMessage m{this, part, value_};
  BroadcastMessage(msg_ScrollAction, &m);
}

LSlider::LSlider(const SPaneInfo& info, MessageT message, std::int32_t value, std::int32_t min, std::int32_t max)
    : LControl(info, message, value, min, max) {}

// --- static text and pictures ----------------------------------------------------

LStaticText::LStaticText(const SPaneInfo& info, const std::string& text) : LPane(info), text_(text) {}

void LStaticText::SetDescriptor(const std::string& text) {
  // Refreshes even for equal text, unlike LEditText.
  text_ = text;
  Changed();
  Refresh();
}

void LStaticText::SetTextTraits(const std::string& font, std::int16_t size, std::uint8_t style) {
  font_ = font;
  size_ = size;
  style_ = style;
  Changed();
  Refresh();
}

LPicture::LPicture(const SPaneInfo& info, ResIDT pictureID) : LPane(info), pictureID_(pictureID) {}

void LPicture::SetPictureID(ResIDT id) {
  if (id == pictureID_) return;
  pictureID_ = id;
  Changed();
  Refresh();
}
