// The wizard's lists, its files and its navigation.
#include "apps/dossimo/capture/DsFormDispatchController.h"

#include "apps/dossimo/capture/DsFormDispatchInternal.h"
#include "apps/dossimo/capture/forms/DocumentCategory.h"
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Panels.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

namespace fsx = suite::files;
namespace plist = suite::plist;
namespace ui = suite::ui;

namespace {

// The characters a form name may not hold, besides control characters.
constexpr std::string_view kReservedNameCharacters = "><|?*:/\\\".,';`~";
// The longest file name the folder of a form can have.
constexpr std::size_t kMaxFormNameBytes = 255;

std::string text(const plist::Dict& d, std::string_view key) {
  const plist::Value* v = d.find(key);
  const std::string* s = v ? v->get<std::string>() : nullptr;
  return s ? *s : std::string();
}

// Anything but an array of dictionaries reads as an empty list; an entry that
// is no dictionary, or a value that is no string, reads as empty text, so that
// entry i still describes database entry i.
const plist::Array* readArray(const std::string& path, plist::Value& root) {
  // The array returned lives inside `root`, so the caller has to keep `root` alive while it walks
  // the entries.
  if (plist::readFile(path, root) != plist::Status::ok) return nullptr;
  return root.get<plist::Array>();
}

}  // namespace

DsFormDispatchController::Folders DsFormDispatchController::Folders::fromEnvironment() {
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  return {env.dsFormINIFolder(), env.dsTemplateThumbnailFolder(), env.dsTemplateBWImageFolder(),
          env.myDossimoFolder()};
}

DsFormDispatchController::DsFormDispatchController(Hooks hooks, Folders folders, Classifier classifier)
    : hooks_(std::move(hooks)),
      folders_(std::move(folders)),
      classifier_(std::move(classifier)),
      formDataBase_(std::make_unique<DC_FORM[]>(DC_FORM_CAPACITY)) {
  for (int i = 0; i < DC_FORM_CAPACITY; ++i) formDataBase_[i] = DC_FORM{};
  // Dispatched pages are compared upright and turned by half a turn, never
  // by a quarter: a page on its side is not a scan of the form.
  const DC_ENGINE_OPTIONS options{{1, 0, 1, 0}};
  // The engine is set up before load() reads the database, and the snapshot comes last because it
  // copies the template list that load() fills.
  InitDocumentCategory(&options);
  load();
  takeSnapshot();
}

DsFormDispatchController::~DsFormDispatchController() {
  // The records give up their lists while the engine is still initialised; the order mirrors the
  // constructor.
  clearDataBase();
  TermDocumentCategory();
}

void DsFormDispatchController::clearDataBase() {
  // Runs over the full capacity rather than formDBSize_, so no slot keeps lists from an earlier
  // load.
  for (int i = 0; i < DC_FORM_CAPACITY; ++i) ResetDcFormBuffer(&formDataBase_[i]);
  formDBSize_ = 0;
}

void DsFormDispatchController::load() {
  clearDataBase();
  formArray_.clear();
  templateArray_.clear();
  const std::string index = fsx::joinPath(folders_.iniFolder, kFormIndexFile);
  // Without the index file the database and both lists stay empty, whatever the two plists hold.
  if (!fsx::isRegularFile(index)) return;
  // A negative answer from the loader counts as an empty database, which keeps formDBSize_ usable
  // as a loop bound.
  formDBSize_ = std::max(0, LoadDataBaseForDocumentCategory(index.c_str(), formDataBase_.get(), DC_FORM_CAPACITY));
  plist::Value root;
  if (const plist::Array* forms = readArray(fsx::joinPath(folders_.iniFolder, kFormInfoFile), root)) {
    for (const plist::Value& v : *forms) {
      const plist::Dict* d = v.get<plist::Dict>();
      formArray_.push_back(d ? DsFormInfo{text(*d, "formName"), text(*d, "formFolder")} : DsFormInfo{});
    }
  }
  if (const plist::Array* templates = readArray(fsx::joinPath(folders_.iniFolder, kTemplateInfoFile), root)) {
    for (const plist::Value& v : *templates) {
      const plist::Dict* d = v.get<plist::Dict>();
      templateArray_.push_back(d ? DsTemplateInfo{text(*d, "formName"), text(*d, "templatePath"),
                                                  text(*d, "templateThumbnail")}
                                 : DsTemplateInfo{});
    }
  }
  // Entry i of the template list belongs to entry i of the database: when
  // the two files disagree on their counts, only the entries both have are
  // kept, so no page is ever filed by a template another layout stands for.
  const int both = std::min<int>(formDBSize_, static_cast<int>(templateArray_.size()));
  // With 5 records and 3 templates, records 3 and 4 are reset and the size becomes 3; with 3
  // records and 5 templates, the resize below drops the last two templates.
  for (int i = both; i < formDBSize_; ++i) ResetDcFormBuffer(&formDataBase_[i]);
  formDBSize_ = both;
  templateArray_.resize(static_cast<std::size_t>(both));
}

int DsFormDispatchController::usableCount() const {
  // An index below this count is valid in both the database and the template list, even while
  // their lengths differ.
  return std::min<int>(formDBSize_, static_cast<int>(templateArray_.size()));
}

void DsFormDispatchController::saveDataBase() {
  const std::string index = fsx::joinPath(folders_.iniFolder, kFormIndexFile);
  fsx::makeFolders(folders_.iniFolder);
  // The old index has to go first: saving an empty database writes no file, so a leftover index
  // would bring deleted forms back at the next load. If it cannot be removed, it is emptied
  // instead.
  dsRemoveFile(index);
  if (fsx::exists(index)) fsx::writeFileAtomically(index, "");
  // An empty database leaves no index file.
  SaveDataBaseForDocumentCategory(index.c_str(), formDataBase_.get(), formDBSize_);
  // Tells restoreSnapshot that the files on disk may differ from the snapshot and have to be put
  // back.
  writtenSinceSnapshot_ = true;
}

void DsFormDispatchController::writeFormInfo() {
  // Set before the write, so that even a write that fails halfway makes restoreSnapshot put the
  // files back.
  writtenSinceSnapshot_ = true;
  plist::Array forms;
  for (const DsFormInfo& f : formArray_) {
    plist::Dict d;
    d.set("formName", f.formName);
    d.set("formFolder", f.formFolder);
    forms.push_back(plist::Value(std::move(d)));
  }
  fsx::makeFolders(folders_.iniFolder);
  plist::writeFile(fsx::joinPath(folders_.iniFolder, kFormInfoFile), plist::Value(std::move(forms)));
}

void DsFormDispatchController::writeTemplateInfo() {
  writtenSinceSnapshot_ = true;
  plist::Array templates;
  // The list order is part of the data: load() pairs entry i with database record i, so the
  // entries must not be sorted or filtered here.
  for (const DsTemplateInfo& t : templateArray_) {
    plist::Dict d;
    d.set("formName", t.formName);
    d.set("templatePath", t.templatePath);
    d.set("templateThumbnail", t.templateThumbnail);
    templates.push_back(plist::Value(std::move(d)));
  }
  fsx::makeFolders(folders_.iniFolder);
  plist::writeFile(fsx::joinPath(folders_.iniFolder, kTemplateInfoFile), plist::Value(std::move(templates)));
}

void DsFormDispatchController::createMissingFormFolders() const {
  // Relative paths are skipped, as they would be created under whatever the working directory
  // happens to be. The test for an empty path comes first because front() needs at least one
  // character.
  for (const DsFormInfo& f : formArray_)
    if (!f.formFolder.empty() && f.formFolder.front() == '/' && !fsx::isDirectory(f.formFolder))
      fsx::makeFolders(f.formFolder);
}

// ---- Keeping the three files and the database together -------------------------

void DsFormDispatchController::takeSnapshot() {
  snapshotFiles_.clear();
  std::error_code ec;
  // With the error code, a folder that does not exist yet yields an empty snapshot instead of an
  // exception.
  for (const auto& e : std::filesystem::directory_iterator(folders_.iniFolder, ec)) {
    const std::string name = e.path().filename().string();
    if (!isFormFile(name) || !e.is_regular_file(ec)) continue;
    std::string bytes;
    if (fsx::readFile(e.path().string(), bytes) == 0) snapshotFiles_[name] = std::move(bytes);
  }
  // Kept beside the file bytes so that acceptChanges can tell which templates have gone since, and
  // delete their thumbnails.
  snapshotTemplates_ = templateArray_;
  writtenSinceSnapshot_ = false;
}

void DsFormDispatchController::removeUnreferencedThumbnails(const std::vector<DsTemplateInfo>& kept,
                                                            const std::vector<DsTemplateInfo>& dropped) const {
  // A thumbnail is deleted when a dropped template names it, no kept one does, and it lies
  // directly in the thumbnail folder. The last test protects pictures elsewhere, since these paths
  // are read from a plist.
  std::set<std::string> keep;
  for (const DsTemplateInfo& t : kept) keep.insert(t.templateThumbnail);
  for (const DsTemplateInfo& t : dropped)
    if (!t.templateThumbnail.empty() && !keep.count(t.templateThumbnail) &&
        fsx::parentPath(t.templateThumbnail) == fsx::normalizePath(folders_.thumbnailFolder))
      dsRemoveFile(t.templateThumbnail);
}

void DsFormDispatchController::acceptChanges() {
  writeFormInfo();
  writeTemplateInfo();
  saveDataBase();
  createMissingFormFolders();
  // Has to run before takeSnapshot, which overwrites the old template list this compares with. The
  // snapshot in turn has to follow the three writes, because it reads its bytes back from disk.
  removeUnreferencedThumbnails(templateArray_, snapshotTemplates_);
  takeSnapshot();
}

void DsFormDispatchController::restoreSnapshot() {
  // Copied before load() replaces the list: templates added since the snapshot appear in this copy
  // alone, and their thumbnails are removed at the end.
  const std::vector<DsTemplateInfo> dropping = templateArray_;
  // When nothing was written, the files already match the snapshot and reloading them is enough.
  if (writtenSinceSnapshot_) {
    std::error_code ec;
    std::vector<std::string> extra;
    // Files the snapshot does not know, such as layouts of templates added since, are collected
    // first and deleted after the loop, so the folder does not change while it is being listed.
    for (const auto& e : std::filesystem::directory_iterator(folders_.iniFolder, ec)) {
      const std::string name = e.path().filename().string();
      if (isFormFile(name) && !snapshotFiles_.count(name)) extra.push_back(e.path().string());
    }
    for (const auto& [name, bytes] : snapshotFiles_)
      fsx::writeFileAtomically(fsx::joinPath(folders_.iniFolder, name), bytes);
    for (const std::string& path : extra) dsRemoveFile(path);
  }
  // Rebuilds the lists and the database from the restored files, which also undoes changes that
  // were made in memory alone.
  load();
  removeUnreferencedThumbnails(templateArray_, dropping);
  writtenSinceSnapshot_ = false;
}

// ---- Template list entries --------------------------------------------------------

void DsFormDispatchController::deleteTemplateFromDB(int index) {
  if (index < 0 || index >= static_cast<int>(templateArray_.size())) return;
  // The thumbnail goes once the deletion is accepted (Cancel may bring the
  // template back).
  templateArray_.erase(templateArray_.begin() + index);
  // The template list is written here, but the index is not: callers follow up with saveDataBase
  // or acceptChanges, so that removing several templates saves the database once.
  writeTemplateInfo();
  // The template list can be longer than the database; such an entry has no record or layout file
  // to remove.
  if (index >= formDBSize_) return;
  const std::string layout = std::string(formDataBase_[index].NameOfForm) + kLayoutExtension;
  // A record name that is empty or holds a slash is left alone, so the path deleted stays directly
  // inside the ini folder.
  if (formDataBase_[index].NameOfForm[0] && layout.find('/') == std::string::npos)
    dsRemoveFile(fsx::joinPath(folders_.iniFolder, layout));
  // Releases the lists of the deleted record before the shift below overwrites its only pointers
  // to them.
  ResetDcFormBuffer(&formDataBase_[index]);
  for (int i = index; i + 1 < formDBSize_; ++i) {
    formDataBase_[i] = formDataBase_[i + 1];  // the lists move with the record
    // The slot is blanked by assignment, not with ResetDcFormBuffer, because its lists now belong
    // to the slot before it and a reset would take them away. Deleting record 1 of A, B, C leaves
    // A, C and a blank slot.
    formDataBase_[i + 1] = DC_FORM{};
  }
  --formDBSize_;
}

// ---- Navigation ---------------------------------------------------------------------

void DsFormDispatchController::tellChanged() const {
  if (hooks_.changed) hooks_.changed();
}

std::string DsFormDispatchController::currentFormName() const {
  // In edit mode (2) the name comes from the selected row. Otherwise it is the name accepted in
  // the new-form window, as a form being added need not be in the list yet.
  if (addOrEditForm_ == 2)
    return selectedForm_ >= 0 && selectedForm_ < static_cast<int>(formArray_.size())
               ? formArray_[selectedForm_].formName
               : std::string();
  return tempFormName_;
}

void DsFormDispatchController::goToTab(int tab, int from) {
  currentTabIndex_ = tab;
  if (tab == 1) {
    // Keeps a valid selection, moves an invalid one to the first form, and uses -1 when there are
    // no forms.
    if (formArray_.empty()) selectedForm_ = -1;
    else if (selectedForm_ < 0 || selectedForm_ >= static_cast<int>(formArray_.size())) selectedForm_ = 0;
  } else if (tab == 2) {
    // Coming back from tab 3, a form being added has its templates in the full list already, while
    // nextAction has emptied the shown list; it is therefore refilled by form name, as for an
    // edited form.
    const bool listForm = addOrEditForm_ == 2 || from == 3;
    if (listForm) {
      currentFormTemplateArray_.clear();
      const std::string name = currentFormName();
      for (const DsTemplateInfo& t : templateArray_)
        if (t.formName == name) currentFormTemplateArray_.push_back(t);
    } else if (addOrEditForm_ == 1) {
      currentFormTemplateArray_.clear();
    }
    // Selects the last template, or gives -1 when the list is empty.
    selectedTemplate_ = static_cast<int>(currentFormTemplateArray_.size()) - 1;
  }
  tellChanged();
}

void DsFormDispatchController::showFormDispatchDialog() {
  addOrEditForm_ = 0;
  templateChanged_ = 0;
  currentFormTemplateArray_.clear();
  goToTab(1, 0);
}

void DsFormDispatchController::addFormButton() {
  addOrEditForm_ = 1;
  tempFormName_.clear();
  if (hooks_.runNewFormDialog) hooks_.runNewFormDialog();
}

bool DsFormDispatchController::isValidFormName(const std::string& name) {
  // The limit counts bytes, not letters: 128 letters of two UTF-8 bytes each make 256 and are
  // refused.
  if (name.empty() || name.size() > kMaxFormNameBytes) return false;
  for (const char c : name) {
    // Through unsigned char, the bytes of non-ASCII letters are 0x80 and above and pass; as a
    // signed char they would be negative and be taken for control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || kReservedNameCharacters.find(c) != std::string_view::npos) return false;
  }
  return true;
}

bool DsFormDispatchController::addNewFormOK(const std::string& name) {
  // The comparison is exact, so names differing in case count as different forms. A name already
  // in the list is reported as existing before its characters are checked.
  for (const DsFormInfo& f : formArray_)
    if (f.formName == name) {
      ui::runAlertPanel(" ", "FormNameExist", "OK_BUTTON");
      return false;
    }
  if (!isValidFormName(name)) {
    ui::runAlertPanel(" ", "FromNameInvalid", "OK_BUTTON");
    return false;
  }
  // The name is held here and no form is added to the list yet; goToTab then opens tab 2 with an
  // empty template list, because the mode is 1.
  tempFormName_ = name;
  addOrEditForm_ = 1;
  templateChanged_ = 0;
  goToTab(2, 1);
  return true;
}

void DsFormDispatchController::editFormButton() {
  if (selectedForm_ < 0 || selectedForm_ >= static_cast<int>(formArray_.size())) return;
  // The mode has to be set before goToTab, which uses it to look up the form's name and collect
  // its templates.
  addOrEditForm_ = 2;
  templateChanged_ = 0;
  goToTab(2, 1);
}

void DsFormDispatchController::removeFormButton() {
  if (selectedForm_ < 0 || selectedForm_ >= static_cast<int>(formArray_.size())) return;
  ui::runAlertPanel(" ", "FormDelete", "OK_BUTTON");
  // A copy, because the row it comes from is erased below while the name and folder are still in
  // use.
  const DsFormInfo form = formArray_[selectedForm_];
  // Runs from the end because each deletion moves the later entries down by one; going forward
  // would skip the second of two neighbouring matches.
  for (int i = static_cast<int>(templateArray_.size()) - 1; i >= 0; --i)
    if (templateArray_[i].formName == form.formName) deleteTemplateFromDB(i);
  // The documents filed there are the user's: the form's own folder goes to
  // the Trash, where it can be put back; a folder the user picked stays.
  const std::string defaultFolder = fsx::joinPath(folders_.defaultFormParent, form.formName);
  // A valid name holds neither a slash nor a dot, so the default folder is a direct child of the
  // parent and cannot resolve to the parent itself or to a place above it.
  if (isValidFormName(form.formName) && !form.formFolder.empty() && fsx::isDirectory(form.formFolder) &&
      fsx::normalizePath(form.formFolder) == fsx::normalizePath(defaultFolder))
    fsx::moveToTrash(fsx::normalizePath(form.formFolder));
  formArray_.erase(formArray_.begin() + selectedForm_);
  // Makes the removal the new accepted state, so a later Cancel does not bring the form back. Any
  // other change still pending is accepted with it.
  acceptChanges();
  selectedForm_ = static_cast<int>(formArray_.size()) - 1;
  tellChanged();
}

void DsFormDispatchController::deleteTemplate() {
  if (selectedTemplate_ < 0 || selectedTemplate_ >= static_cast<int>(currentFormTemplateArray_.size())) return;
  if (ui::runAlertPanel(" ", "TemplateDelete", "OK_BUTTON", "CANCEL_BUTTON") != ui::NSAlertDefaultReturn) return;
  const DsTemplateInfo chosen = currentFormTemplateArray_[selectedTemplate_];
  // Entries are matched by template path, from the end because deletions shift the later ones.
  for (int i = static_cast<int>(templateArray_.size()) - 1; i >= 0; --i)
    if (templateArray_[i].templatePath == chosen.templatePath) deleteTemplateFromDB(i);
  // The files change at once, although the deletion is not accepted yet; the snapshot still holds
  // their earlier bytes, and restoreSnapshot can put them back.
  saveDataBase();
  // Any nonzero value makes Back ask about the change. Next writes the template list for 1 alone,
  // and deleteTemplateFromDB has already written it here.
  templateChanged_ = -1;
  currentFormTemplateArray_.erase(currentFormTemplateArray_.begin() + selectedTemplate_);
  selectedTemplate_ = static_cast<int>(currentFormTemplateArray_.size()) - 1;
  tellChanged();
}

void DsFormDispatchController::backAction() {
  if (currentTabIndex_ == 3) {
    goToTab(2, 3);
    return;
  }
  if (currentTabIndex_ != 2) return;
  // Leaving is refused while templates are being added, since accepting or restoring now would
  // work on lists and files that are still changing.
  if (templateAdding_) {
    ui::runAlertPanel(" ", "TemplateAdding", "OK_BUTTON");
    return;
  }
  if (currentFormTemplateArray_.empty()) {
    // OK stays on the tab so that a template can be added; Cancel leaves and puts everything back
    // to the snapshot, including templates deleted on this visit.
    if (ui::runAlertPanel(" ", "FormHasNoTemplate", "OK_BUTTON", "CANCEL_BUTTON") == ui::NSAlertDefaultReturn)
      return;
    restoreSnapshot();
  } else if (templateChanged_ != 0) {
    // OK keeps the changes and makes them the new snapshot; Cancel returns to the old one.
    if (ui::runAlertPanel(" ", "FormSettingChanged", "OK_BUTTON", "CANCEL_BUTTON") == ui::NSAlertDefaultReturn)
      acceptChanges();
    else
      restoreSnapshot();
  }
  templateChanged_ = 0;
  currentFormTemplateArray_.clear();
  goToTab(1, 2);
}

void DsFormDispatchController::nextAction() {
  if (currentTabIndex_ == 2) {
    if (templateAdding_) {
      ui::runAlertPanel(" ", "TemplateAdding", "OK_BUTTON");
      return;
    }
    // A form needs at least one template before its folder can be chosen on tab 3.
    if (currentFormTemplateArray_.empty()) return;
    if (templateChanged_ == 1) writeTemplateInfo();
    templateChanged_ = 0;
    // Emptied here and filled again by goToTab when the user comes back from tab 3.
    currentFormTemplateArray_.clear();
    goToTab(3, 2);
    return;
  }
  if (currentTabIndex_ != 3) return;
  // Saved before the question, so both answers keep the work: OK returns to the list of forms,
  // Cancel closes the wizard.
  acceptChanges();
  if (ui::runAlertPanel(" ", "FormAddModifyRemove", "OK_BUTTON", "CANCEL_BUTTON") == ui::NSAlertDefaultReturn) {
    addOrEditForm_ = 0;
    goToTab(1, 3);
    return;
  }
  if (hooks_.closeWizard) hooks_.closeWizard();
}

void DsFormDispatchController::cancelCloseAction() {
  // Restoring the snapshot during an addition would delete files the addition is still producing.
  if (templateAdding_) {
    ui::runAlertPanel(" ", "TemplateAdding", "OK_BUTTON");
    return;
  }
  // Whatever this run added and did not accept goes, the files with it.
  restoreSnapshot();
  templateChanged_ = 0;
  addOrEditForm_ = 0;
  currentFormTemplateArray_.clear();
  currentTabIndex_ = 1;
  tellChanged();
  if (hooks_.closeWizard) hooks_.closeWizard();
}

void DsFormDispatchController::changeFolderPathAction() {
  ui::PanelRequest request;
  request.kind = ui::PanelRequest::Kind::chooseFolder;
  request.directory = shownFolder();
  const ui::PanelResult result = ui::runPanel(request);
  if (!result.ok || result.paths.empty()) return;
  setFormFolder(result.paths.front());
}

void DsFormDispatchController::setFormFolder(const std::string& folder) {
  if (folder.empty()) return;
  // On tab 3 this is the form being added or edited. Stopping at the first match is enough,
  // because addNewFormOK refuses duplicate names.
  const std::string name = currentFormName();
  for (DsFormInfo& f : formArray_)
    if (f.formName == name) {
      f.formFolder = fsx::normalizePath(folder);
      break;
    }
  // Written at once but not accepted: the snapshot keeps the earlier FormInfo.plist until Finish,
  // so Cancel returns to the old folder setting.
  writeFormInfo();
  createMissingFormFolders();
  tellChanged();
}

void DsFormDispatchController::selectForm(int row) {
  // A row outside the list, such as -1 for no selection, becomes -1, which turns off Edit and
  // Remove in buttons().
  selectedForm_ = row >= 0 && row < static_cast<int>(formArray_.size()) ? row : -1;
  tellChanged();
}

void DsFormDispatchController::selectTemplate(int row) {
  selectedTemplate_ = row >= 0 && row < static_cast<int>(currentFormTemplateArray_.size()) ? row : -1;
  tellChanged();
}

std::string DsFormDispatchController::shownThumbnail() const {
  if (currentTabIndex_ != 2 || selectedTemplate_ < 0 ||
      selectedTemplate_ >= static_cast<int>(currentFormTemplateArray_.size()))
    return {};
  return currentFormTemplateArray_[selectedTemplate_].templateThumbnail;
}

std::string DsFormDispatchController::shownFolder() const {
  const std::string name = currentFormName();
  // A listed form shows its stored folder, even an empty one; the default folder is for a name
  // that is not in the list.
  for (const DsFormInfo& f : formArray_)
    if (f.formName == name) return f.formFolder;
  return fsx::joinPath(folders_.defaultFormParent, name);
}

DsFormDispatchController::Buttons DsFormDispatchController::buttons() const {
  Buttons b;
  const bool formSelected = selectedForm_ >= 0 && selectedForm_ < static_cast<int>(formArray_.size());
  const bool haveTemplates = !currentFormTemplateArray_.empty();
  switch (currentTabIndex_) {
    case 1:
      // Back and Next stay hidden here through the defaults of Buttons.
      b.cancelTitle = "FormDSButtonClose";
      b.editEnabled = b.removeEnabled = formSelected;
      break;
    case 2:
      b.cancelTitle = "CancelButton";
      b.backTitle = "FormDSButtonBack";
      b.nextTitle = "FormDSButtonNext";
      b.backVisible = b.nextVisible = true;
      // Stricter than nextAction, which asks for a non-empty list alone: with templates listed but
      // none selected, the button is off.
      b.nextEnabled = haveTemplates && selectedTemplate_ >= 0;
      b.deleteEnabled = haveTemplates && selectedTemplate_ >= 0;
      break;
    // Covers tab 3, where Next carries the Finish title and is enabled without conditions, as tab
    // 2 has already required a template.
    default:
      b.cancelTitle = "CancelButton";
      b.backTitle = "FormDSButtonBack";
      b.nextTitle = "FormDSButtonFinish";
      b.backVisible = b.nextVisible = b.nextEnabled = true;
      break;
  }
  return b;
}
