/*
 * Keeps one map from class IDs to the functions that build panes, and fills it with the library's
 * own controls. Classes must be registered before a layout is built, since CreateObject looks up
 * what the map holds at that moment and answers null for the rest. Each creator takes from the
 * pane description the fields its class needs. The new pane belongs to the caller.
 */
#include "platform/powerplant/URegistrar.h"

#include "platform/powerplant/LControls.h"
#include "platform/powerplant/LWindow.h"

namespace {

// A static inside the function is built at its first use, so classes can be registered from
// another file's static initializer whatever the order in which files are initialized.
std::map<ClassIDT, URegistrar::Creator>& registry() {
  static std::map<ClassIDT, URegistrar::Creator> classes;
  return classes;
}

// A layout may list fewer pictures than a button uses; a missing one becomes ID 0. With one
// picture listed, graphic(s, 1) is 0.
ResIDT graphic(const SPaneSpec& s, std::size_t i) { return i < s.graphics.size() ? s.graphics[i] : 0; }

}  // namespace

// A second registration under the same ID replaces the first, so a program's own class for a
// standard ID must be registered after RegisterStandardClasses.
void URegistrar::RegisterClass(ClassIDT classID, Creator creator) { registry()[classID] = std::move(creator); }

bool URegistrar::IsRegistered(ClassIDT classID) { return registry().count(classID) != 0; }

std::unique_ptr<LPane> URegistrar::CreateObject(const SPaneSpec& spec) {
  const auto it = registry().find(spec.classID);
  if (it == registry().end()) return nullptr;
  return it->second(spec);
}

void URegistrar::Reset() { registry().clear(); }

void RegisterStandardClasses() {
  using R = URegistrar;
  R::Register<LWindow>(PPClassID::window);
  R::Register<LDialogBox>(PPClassID::dialogBox);
  R::RegisterClass(PPClassID::view, [](const SPaneSpec& s) -> std::unique_ptr<LPane> {
    return std::make_unique<LView>(s.info);
  });
  R::Register<LTabGroupView>(PPClassID::tabGroupView);
  // Both IDs give the same C++ class, here and in the loops below.
  for (ClassIDT id : {PPClassID::pushButton, PPClassID::stdButton})
    R::RegisterClass(id, [](const SPaneSpec& s) -> std::unique_ptr<LPane> {
      return std::make_unique<LPushButton>(s.info, s.message, s.text);
    });
  for (ClassIDT id : {PPClassID::button, PPClassID::bevelButton})
    R::RegisterClass(id, [](const SPaneSpec& s) -> std::unique_ptr<LPane> {
      return std::make_unique<LButton>(s.info, s.message, graphic(s, 0), graphic(s, 1));
    });
  for (ClassIDT id : {PPClassID::editText, PPClassID::editField})
    R::RegisterClass(id, [](const SPaneSpec& s) -> std::unique_ptr<LPane> {
      return std::make_unique<LEditText>(s.info, s.message, s.text, s.limit);
    });
  R::RegisterClass(PPClassID::checkBox, [](const SPaneSpec& s) -> std::unique_ptr<LPane> {
    return std::make_unique<LCheckBox>(s.info, s.message, s.value, s.text);
  });
  R::RegisterClass(PPClassID::radioButton, [](const SPaneSpec& s) -> std::unique_ptr<LPane> {
    return std::make_unique<LRadioButton>(s.info, s.message, s.value, s.text);
  });
  R::RegisterClass(PPClassID::popupButton, [](const SPaneSpec& s) -> std::unique_ptr<LPane> {
    auto popup = std::make_unique<LPopupButton>(s.info, s.message, s.items);
    // Items count from 1, so a value of 0 names none and leaves the choice the constructor made.
    if (s.value > 0) popup->SetValue(s.value);
    return popup;
  });
  R::RegisterClass(PPClassID::scrollBar, [](const SPaneSpec& s) -> std::unique_ptr<LPane> {
    return std::make_unique<LScrollBar>(s.info, s.message, s.value, s.min, s.max);
  });
  R::RegisterClass(PPClassID::slider, [](const SPaneSpec& s) -> std::unique_ptr<LPane> {
    return std::make_unique<LSlider>(s.info, s.message, s.value, s.min, s.max);
  });
  for (ClassIDT id : {PPClassID::staticText, PPClassID::caption})
    R::RegisterClass(id, [](const SPaneSpec& s) -> std::unique_ptr<LPane> {
      return std::make_unique<LStaticText>(s.info, s.text);
    });
  R::RegisterClass(PPClassID::picture, [](const SPaneSpec& s) -> std::unique_ptr<LPane> {
    return std::make_unique<LPicture>(s.info, graphic(s, 0));
  });
}
