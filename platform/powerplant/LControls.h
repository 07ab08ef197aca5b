// The controls the windows use. Each keeps its state here; the back end shows
// it and turns clicks and typing into calls of Click and UserTyped, which
// broadcast the control's messages to its listeners.
#pragma once

#include "platform/powerplant/LBroadcaster.h"
#include "platform/powerplant/LPane.h"

#include <string>
#include <vector>

// A control: a value within a range and a value message, broadcast (with a
// pointer to the value) whenever the value changes.
class LControl : public LPane, public LBroadcaster {
 public:
  LControl(const SPaneInfo& info, MessageT valueMessage, std::int32_t value, std::int32_t min, std::int32_t max);

  std::int32_t GetValue() const override { return value_; }
  // Clamped to the range; broadcasts the value message when it changed.
  void SetValue(std::int32_t value) override;
  std::int32_t GetMinValue() const { return min_; }
  std::int32_t GetMaxValue() const { return max_; }
  void SetMinValue(std::int32_t min);
  void SetMaxValue(std::int32_t max);
  MessageT GetValueMessage() const { return message_; }
  void SetValueMessage(MessageT message) { message_ = message; }
  std::string GetDescriptor() const override { return title_; }
  void SetDescriptor(const std::string& text) override;

  virtual void BroadcastValueMessage();

 protected:
  std::int32_t value_;
  std::int32_t min_, max_;
  MessageT message_;
  std::string title_;
};

// A titled push button: a click broadcasts its value message with the
// button as parameter.
class LPushButton : public LControl {
 public:
  LPushButton(const SPaneInfo& info, MessageT message, const std::string& title);
  Kind GetKind() const override { return Kind::pushButton; }
  void Click() override;
  void BroadcastValueMessage() override;
};
using LStdButton = LPushButton;

// A button drawn with two pictures by ID, normal and pushed; a click
// broadcasts its value message with the button as parameter.
class LButton : public LControl {
 public:
  LButton(const SPaneInfo& info, MessageT message, ResIDT normalGraphic, ResIDT pushedGraphic);
  Kind GetKind() const override { return Kind::graphicButton; }
  void Click() override;
  void BroadcastValueMessage() override;
  void SetGraphics(ResIDT normal, ResIDT pushed);
  ResIDT GetNormalGraphic() const { return normal_; }
  ResIDT GetPushedGraphic() const { return pushed_; }

 private:
  ResIDT normal_, pushed_;
};
using LBevelButton = LButton;

// One line of editable text. Its value is the number the text starts with;
// typing replaces the text and broadcasts the value message with the field
// as parameter.
class LEditText : public LPane, public LBroadcaster {
 public:
  LEditText(const SPaneInfo& info, MessageT message, const std::string& text, std::int32_t maxChars);
  Kind GetKind() const override { return Kind::editText; }
  std::int32_t GetValue() const override;
  void SetValue(std::int32_t value) override;
  std::string GetDescriptor() const override { return text_; }
  void SetDescriptor(const std::string& text) override;
  void UserTyped(const std::string& text) override;
  std::int32_t GetMaxChars() const { return maxChars_; }
  MessageT GetValueMessage() const { return message_; }

 private:
  std::string Limited(const std::string& text) const;
  std::string text_;
  MessageT message_;
  std::int32_t maxChars_;  // in bytes, cut at a character; 0: no limit
};
using LEditField = LEditText;

class LCheckBox : public LControl {
 public:
  LCheckBox(const SPaneInfo& info, MessageT message, std::int32_t value, const std::string& title);
  Kind GetKind() const override { return Kind::checkBox; }
  void Click() override;
};

class LRadioGroup;

// A radio button: a click switches it on; in a group, switching one on
// switches the others off first.
class LRadioButton : public LControl {
 public:
  LRadioButton(const SPaneInfo& info, MessageT message, std::int32_t value, const std::string& title);
  ~LRadioButton() override;
  Kind GetKind() const override { return Kind::radioButton; }
  void Click() override;
  void SetValue(std::int32_t value) override;
  void SetGroup(LRadioGroup* group) { group_ = group; }

 private:
  LRadioGroup* group_ = nullptr;
};

// Exclusive radio buttons: at most one of them is on.
class LRadioGroup {
 public:
  LRadioGroup() = default;
  ~LRadioGroup();
  LRadioGroup(const LRadioGroup&) = delete;
  LRadioGroup& operator=(const LRadioGroup&) = delete;
  void AddRadio(LRadioButton* radio);
  void RemoveRadio(LRadioButton* radio);
  // The button that is on, null when none.
  LRadioButton* GetCurrentRadio() const;
  void TurnedOn(LRadioButton* radio);

 private:
  std::vector<LRadioButton*> radios_;
};

// A pop-up menu: its value is the chosen item, from 1.
class LPopupButton : public LControl {
 public:
  LPopupButton(const SPaneInfo& info, MessageT message, const std::vector<std::string>& items);
  Kind GetKind() const override { return Kind::popup; }
  void AppendMenuItem(const std::string& text);
  void RemoveAllItems();
  const std::vector<std::string>& GetMenuItems() const { return items_; }
  std::string GetMenuItemText(std::int32_t item) const;

 private:
  std::vector<std::string> items_;
};

// What a scroll bar broadcasts for a click in an arrow or page part.
struct SScrollMessage {
  class LScrollBar* scrollBar = nullptr;
  std::int16_t hotSpot = 0;  // the part clicked
  std::int32_t value = 0;    // the value when clicked
};

// A scroll bar: a click in an arrow or a page part broadcasts the scroll
// message (205) with the part and the current value; its owner moves the
// value, which broadcasts the value message.
class LScrollBar : public LControl {
 public:
  LScrollBar(const SPaneInfo& info, MessageT message, std::int32_t value, std::int32_t min, std::int32_t max);
  Kind GetKind() const override { return Kind::scrollBar; }
  void ClickPart(std::int16_t part);
};

class LSlider : public LControl {
 public:
  LSlider(const SPaneInfo& info, MessageT message, std::int32_t value, std::int32_t min, std::int32_t max);
  Kind GetKind() const override { return Kind::slider; }
};

class LStaticText : public LPane {
 public:
  LStaticText(const SPaneInfo& info, const std::string& text);
  Kind GetKind() const override { return Kind::staticText; }
  std::string GetDescriptor() const override { return text_; }
  void SetDescriptor(const std::string& text) override;
  // Text traits: a font name ("" for the system font), a size in pixels (0
  // for the default) and bold/italic/underline bits.
  void SetTextTraits(const std::string& font, std::int16_t size, std::uint8_t style);
  const std::string& GetFontName() const { return font_; }
  std::int16_t GetFontSize() const { return size_; }
  std::uint8_t GetFontStyle() const { return style_; }

 private:
  std::string text_;
  std::string font_;
  std::int16_t size_ = 0;
  std::uint8_t style_ = 0;
};
using LCaption = LStaticText;

// A picture by ID (share/<program>/Art/<id>.png).
class LPicture : public LPane {
 public:
  LPicture(const SPaneInfo& info, ResIDT pictureID);
  Kind GetKind() const override { return Kind::picture; }
  ResIDT GetPictureID() const { return pictureID_; }
  void SetPictureID(ResIDT id);

 private:
  ResIDT pictureID_;
};
