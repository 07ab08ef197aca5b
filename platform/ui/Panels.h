// Open and save panels (choose files, a folder, or a name to save under).
// Like alerts, who shows them is pluggable (the Qt shell installs file
// dialogs) and tests answer them through PanelScript.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace suite::ui {

// A check box under the panel's file list (an accessory of the panel).
struct PanelCheckBox {
  std::string title;
  bool checked = false;  // its state when the panel opens
};

// A save panel's format pop-up under the file list, with a quality slider
// shown for the formats that take one. Choosing a format gives the typed
// name that format's extension.
struct PanelFormatPopUp {
  std::vector<std::string> titles;
  std::vector<std::string> extensions;  // per title, without dot ("" keeps the name)
  std::vector<bool> takesQuality;       // per title: the slider shows
  std::size_t selected = 0;             // the title chosen when the panel opens
  double quality = 0.8;                 // the slider's value when it opens, 0..1
  // A properties button beside them, shown while a title whose entry is
  // true is chosen (the one the panel opens on too); pressing it runs
  // buttonPressed while the panel stays up.
  std::string buttonTitle;
  std::vector<bool> showsButton;
  std::function<void()> buttonPressed;
  // Runs with the title's index each time the user chooses a title, while
  // the panel stays up (its owner may object to the choice).
  std::function<void(std::size_t)> chosen;
};

struct PanelRequest {
  enum class Kind { open, save, chooseFolder };
  Kind kind = Kind::open;
  std::string title;
  std::string message;
  std::string directory;                // where it opens
  std::string fileName;                 // save: the proposed name
  std::vector<std::string> extensions;  // allowed file extensions without dot; empty: any
  bool multipleSelection = false;       // open: more than one file
  std::optional<PanelCheckBox> checkBox = std::nullopt;
  std::optional<PanelFormatPopUp> formatPopUp = std::nullopt;
};

struct PanelResult {
  bool ok = false;                 // OK pressed (false: cancelled)
  std::vector<std::string> paths;  // the chosen files or folder
  // The check box's state when the panel closed, cancelled too (a click on
  // the box takes effect at once); set whenever the request had one.
  std::optional<bool> checkBoxChecked = std::nullopt;
  // The pop-up's title and the slider's value when the panel closed; a
  // scripted result that names neither leaves them as the panel opened.
  std::optional<std::size_t> formatSelected = std::nullopt;
  std::optional<double> quality = std::nullopt;
};

PanelResult runPanel(const PanelRequest& request);

using PanelPresenter = std::function<PanelResult(const PanelRequest&)>;
PanelPresenter setPanelPresenter(PanelPresenter presenter);

// The test hook: while it lives, panels are recorded and answered by the
// queued results in order (cancel when none is left). A result that says
// nothing of the check box leaves it as the panel opened it.
class PanelScript {
 public:
  PanelScript();
  ~PanelScript();
  PanelScript(const PanelScript&) = delete;
  PanelScript& operator=(const PanelScript&) = delete;

  void answer(PanelResult result);
  const std::vector<PanelRequest>& requests() const { return requests_; }

  // For presenters: the scripted result of a panel being shown, or nothing
  // when no script runs.
  static std::optional<PanelResult> answerFor(const PanelRequest& request);

 private:
  std::vector<PanelResult> queued_;
  std::vector<PanelRequest> requests_;
  PanelScript* previous_ = nullptr;
};

}  // namespace suite::ui
