#include "platform/ui/Panels.h"

#include <mutex>

namespace suite::ui {

namespace {
std::mutex& stateMutex() {
  static std::mutex m;
  return m;
}
PanelPresenter& presenter() {
  static PanelPresenter p;
  return p;
}
PanelScript*& currentScript() {
  static PanelScript* s = nullptr;
  return s;
}
}  // namespace

PanelResult runPanel(const PanelRequest& request) {
  PanelPresenter show;
  {
    std::lock_guard g(stateMutex());
    show = presenter();
  }
  if (show) return show(request);
  if (auto r = PanelScript::answerFor(request)) return *r;
  return {};  // nobody to ask: cancelled
}

PanelPresenter setPanelPresenter(PanelPresenter p) {
  std::lock_guard g(stateMutex());
  PanelPresenter old = std::move(presenter());
  presenter() = std::move(p);
  return old;
}

PanelScript::PanelScript() {
  std::lock_guard g(stateMutex());
  previous_ = currentScript();
  currentScript() = this;
}

PanelScript::~PanelScript() {
  std::lock_guard g(stateMutex());
  currentScript() = previous_;
}

void PanelScript::answer(PanelResult result) {
  std::lock_guard g(stateMutex());
  queued_.push_back(std::move(result));
}

std::optional<PanelResult> PanelScript::answerFor(const PanelRequest& request) {
  std::lock_guard g(stateMutex());
  PanelScript* s = currentScript();
  if (!s) return std::nullopt;
  s->requests_.push_back(request);
  PanelResult r;
  if (!s->queued_.empty()) {
    r = std::move(s->queued_.front());
    s->queued_.erase(s->queued_.begin());
  }
  if (!request.checkBox) r.checkBoxChecked.reset();
  else if (!r.checkBoxChecked) r.checkBoxChecked = request.checkBox->checked;
  if (!request.formatPopUp) {
    r.formatSelected.reset();
    r.quality.reset();
  } else {
    if (!r.formatSelected || *r.formatSelected >= request.formatPopUp->titles.size())
      r.formatSelected = request.formatPopUp->selected;
    if (!r.quality) r.quality = request.formatPopUp->quality;
  }
  return r;
}

}  // namespace suite::ui
