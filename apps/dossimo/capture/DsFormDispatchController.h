// The forms feature: the wizard in which the user defines forms (a name and a
// destination folder) and gives each one template images, and the dispatcher
// that identifies the form of a selected document and moves it into that
// form's folder.
//
// The controller is free of any toolkit: its view reads the state below
// after each change (the `changed` call) and forwards the user's clicks. Alerts
// and panels go through the suite's alert and panel services. Templates are
// added under the progress sheet: their pages are read, copied in black and
// white and measured on the sheet's thread, while the lists, the database and
// the alerts change on the main thread only.
//
// What the wizard writes (FormInfo.plist, TemplateInfo.plist and the form
// database) is kept together: Cancel and Close put back the three files and
// the database as they were when the wizard opened or when a change was last
// accepted (Finish, accepting a template change, removing a form).
#pragma once

#include "apps/dossimo/capture/forms/FormRecords.h"

#include <cstddef>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DsProgressSheet;

struct DsFormInfo {
  std::string formName;
  std::string formFolder;
  bool operator==(const DsFormInfo&) const = default;
};

struct DsTemplateInfo {
  std::string formName;
  std::string templatePath;
  std::string templateThumbnail;
  bool operator==(const DsTemplateInfo&) const = default;
};

// A page read for the engine: packed rows, set bits are ink.
struct DsBinaryImage {
  std::vector<std::uint8_t> bits;
  int widthBytes = 0;
  int width = 0;
  int height = 0;
  int resolution = 0;
};

class DsFormDispatchController {
 public:
  // A form a dispatched page must beat to be filed, and a template must beat
  // to count as one already known.
  static constexpr int kDispatchConfidence = 60;
  static constexpr int kDuplicateConfidence = 90;
  // A template needs more long lines than this in one direction.
  static constexpr int kMinLongLines = 2;
  static constexpr int kThumbnailWidth = 200;
  static constexpr int kThumbnailHeight = 300;

  // The folders it keeps its files in; from DsEnvironment by default.
  struct Folders {
    std::string iniFolder;        // CategoryDataBase.ini, FormInfo.plist, TemplateInfo.plist, *.frm
    std::string thumbnailFolder;  // <template>-thumb.jpg
    std::string bwImageFolder;    // black-and-white copies and split pages
    std::string defaultFormParent;  // "My Dossimo": a new form's folder is this + "/" + name
    static Folders fromEnvironment();
  };

  // What classification answers: 1 when it ran (index -1 and confidence 0
  // when no form matched), 0 when it could not.
  using Classifier = std::function<int(const DC_FORM& page, const DC_FORM* forms, int count, int& index,
                                       int& confidence)>;

  struct Hooks {
    // The state below changed; the view redraws.
    std::function<void()> changed;
    // The wizard's modal run ends.
    std::function<void()> closeWizard;
    // The new-form window, run modally: the name entered with OK, nothing for
    // Cancel. It calls addNewFormOK itself and stays open while that refuses.
    std::function<void()> runNewFormDialog;
    // The sheet templates are added under; none: added at once on the calling thread.
    std::function<DsProgressSheet*()> progressSheet;
    // The result window of a dispatch.
    std::function<void(class DsFileDispatchRestulController&)> showResultWindow;
  };

  explicit DsFormDispatchController(Hooks hooks = {}, Folders folders = Folders::fromEnvironment(),
                                    Classifier classifier = {});
  // Writes nothing: the wizard's end has already left its files consistent,
  // and a dispatch changes none. The view ends its progress sheet (and so any
  // template work) before the controller goes.
  ~DsFormDispatchController();
  DsFormDispatchController(const DsFormDispatchController&) = delete;
  DsFormDispatchController& operator=(const DsFormDispatchController&) = delete;

  // ---- Dispatching (the browser) ----------------------------------------------
  // YES when the file is an image whose table layout could be computed and
  // whose best form scores above kDispatchConfidence; the index is set
  // whenever classification ran. May run off the main thread. A page whose
  // quick long-line look shows no form structure (a photograph) is refused
  // before its full layout; the layout itself is given up after
  // kPageTimeLimit and as soon as `cancelled` answers true.
  bool findDispatchImageTemplateID(const std::string& path, int& templateID,
                                   const std::function<bool()>& cancelled = {});
  // The longest a page's layout may take before the page counts as not a form.
  static constexpr std::chrono::seconds kPageTimeLimit{5};
  // Moves the file into the folder of template index's form, never replacing:
  // "a.tif" beside "a.tif" and "a-1.tif" becomes "a-2.tif". Answers whether it
  // moved. Main thread.
  bool moveFileToDestFormFolder(const std::string& path, int templateIndex);
  // Builds the results (1 moved, 0 not) and shows the result window.
  void showDispatchStatus(const std::vector<int>& flags, const std::vector<std::string>& files);
  const std::vector<std::string>& dispatchResultImageArray() const { return dispatchResultImageArray_; }

  // ---- The wizard -----------------------------------------------------------------
  // Tab 1 with the forms listed; the view then runs its window modally.
  void showFormDispatchDialog();
  void addFormButton();
  // OK of the new-form window: false (an alert said why) keeps it open.
  bool addNewFormOK(const std::string& name);
  void editFormButton();
  void removeFormButton();
  // The open panel; the chosen files are added under the progress sheet.
  void addTemplate();
  // Adds the files as the panel's OK would.
  void addTemplates(const std::vector<std::string>& paths);
  void deleteTemplate();
  void backAction();
  void nextAction();
  // Cancel (tabs 2, 3) and Close (tab 1); also the window's close button.
  void cancelCloseAction();
  void changeFolderPathAction();
  void setFormFolder(const std::string& folder);
  void selectForm(int row);
  void selectTemplate(int row);

  // ---- State the view shows ---------------------------------------------------------
  int currentTabIndex() const { return currentTabIndex_; }
  int addOrEditForm() const { return addOrEditForm_; }
  int templateChanged() const { return templateChanged_; }
  bool templateAdding() const { return templateAdding_; }
  const std::vector<DsFormInfo>& formArray() const { return formArray_; }
  const std::vector<DsTemplateInfo>& templateArray() const { return templateArray_; }
  const std::vector<DsTemplateInfo>& currentFormTemplateArray() const { return currentFormTemplateArray_; }
  int selectedForm() const { return selectedForm_; }
  int selectedTemplate() const { return selectedTemplate_; }
  int formDBSize() const { return formDBSize_; }
  const DC_FORM& formDataBase(int i) const { return formDataBase_[i]; }
  // The thumbnail of the selected template ("" for none).
  std::string shownThumbnail() const;
  // The folder tab 3 shows.
  std::string shownFolder() const;
  struct Buttons {
    std::string cancelTitle, backTitle, nextTitle;  // keys
    bool backVisible = false, nextVisible = false;
    bool nextEnabled = false, editEnabled = false, removeEnabled = false, deleteEnabled = false;
  };
  Buttons buttons() const;

  // ---- Pieces also used on their own ----------------------------------------------
  // The page as the engine reads it: ink as set bits, the resolution in
  // dots per inch rounded up. Nothing for a file that cannot be read or has
  // no pixels.
  static std::optional<DsBinaryImage> readBinaryImageData(const std::string& path);
  // Form names refused with "FromNameInvalid": empty, any of the fifteen
  // reserved characters, a control character, or longer than a file name may be.
  static bool isValidFormName(const std::string& name);
  // The first "BWTemplate[n].tiff" of the black-and-white folder for which
  // neither that copy nor a layout file "BWTemplate[n].frm" exists nor a form
  // of the database is named so.
  std::string uniqueBWImagePath() const;

  // The page's black-and-white copy (none for a 1-bit page) and its layout;
  // what the template thread makes off the main thread.
  struct Measured;

 private:
  void load();
  void clearDataBase();
  void saveDataBase();
  void writeFormInfo();
  void writeTemplateInfo();
  void createMissingFormFolders() const;
  void deleteTemplateFromDB(int index);
  void takeSnapshot();
  void acceptChanges();
  void restoreSnapshot();
  void removeUnreferencedThumbnails(const std::vector<DsTemplateInfo>& kept,
                                    const std::vector<DsTemplateInfo>& dropped) const;
  void goToTab(int tab, int from);
  void tellChanged() const;
  std::string currentFormName() const;
  // Copy and layout of one file (any thread); the copy is named for a
  // template when `forTemplate` and then kept.
  // `cancelled` (pages only) bounds the layout: see findDispatchImageTemplateID.
  std::unique_ptr<Measured> measure(const std::string& path, bool forTemplate,
                                    const std::function<bool()>* cancelled = nullptr);
  int classify(const DC_FORM& page, int& index, int& confidence) const;
  // The main-thread half of adding one file.
  void writeAddedFormAndTemplateData(const std::string& path, Measured& measured);
  // The worker half: the files a chosen path stands for (split pages of a
  // multi-page TIFF), each measured and handed to the main thread.
  void addNewTemplate(const std::vector<std::string>& paths, const std::function<bool(std::size_t, std::size_t)>& go);
  std::vector<std::string> pagesOf(const std::string& path, const std::function<bool(std::size_t, std::size_t)>& go);
  int usableCount() const;

  Hooks hooks_;
  Folders folders_;
  Classifier classifier_;

  int currentTabIndex_ = 1;
  int addOrEditForm_ = 0;
  int templateChanged_ = 0;
  bool templateAdding_ = false;
  std::vector<DsFormInfo> formArray_;
  std::vector<DsTemplateInfo> templateArray_;
  std::vector<DsTemplateInfo> currentFormTemplateArray_;
  std::string tempFormName_;
  int selectedForm_ = -1;
  int selectedTemplate_ = -1;
  int formDBSize_ = 0;
  std::unique_ptr<DC_FORM[]> formDataBase_;
  std::vector<std::string> dispatchResultImageArray_;

  // The files as last accepted (name -> bytes) and the templates then.
  std::map<std::string, std::string> snapshotFiles_;
  std::vector<DsTemplateInfo> snapshotTemplates_;
  bool writtenSinceSnapshot_ = false;
};
