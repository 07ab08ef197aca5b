// The forms wizard and the dispatcher, headless: forms and templates added
// from generated form pages, refusals, Cancel putting the files back,
// dispatching with unique names, results and their export, bad lists.
#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/capture/DsFileDispatchRestulController.h"
#include "apps/dossimo/capture/DsFormDispatchController.h"
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "platform/imageio/ImageIO.h"
#include "platform/imageio/Resample.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"
#include "tools/formpages/ProofSet.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <thread>

namespace fs = std::filesystem;
namespace files = suite::files;
namespace imageio = suite::imageio;
namespace plist = suite::plist;
namespace ui = suite::ui;

namespace {

// Drives the form wizard and the dispatch calls of the controller directly, without windows,
// inside a sandbox folder. Rendered form pages become bitmaps and then image files; a wizard run
// registers them as templates, and later pages are matched against those templates and moved into
// form folders. An alert script supplies answers and records message keys, while hooks capture the
// result window or provide a progress sheet. Controllers share state through the property lists,
// the category index and the template folders on disk, so several tests end one controller before
// building the next to see what was really saved.
constexpr int kDpi = 200;

// Page bits are packed eight to a byte with the leftmost pixel in the highest bit, and rows are
// rowBytes apart, which may be more than the width needs. Indexing by width / 8 instead would skew
// pages with padded rows.
imageio::Bitmap toBitmap(const formpages::FormPage& page) {
  // The width is widened before the multiplication, so the pixel count is computed in size_t and
  // not in int.
  imageio::Bitmap b{page.width, page.height, std::vector<std::uint32_t>(std::size_t(page.width) * page.height)};
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      // For x = 10 this reads byte 1 of the row with mask 0x80 >> 2 = 0x20; a set bit is ink and
      // becomes opaque black.
      const bool ink = page.bits[std::size_t(y) * page.rowBytes + x / 8] & (0x80 >> (x % 8));
      b.pixels[std::size_t(y) * page.width + x] = ink ? 0xFF000000u : 0xFFFFFFFFu;
    }
  return b;
}

// With scanned set, the page is turned, shrunk, shifted and filled in, so it differs from the
// template of the same layout in nearly every row. Identification then has to tolerate these
// differences and cannot pass by comparing equal pixels.
formpages::FormPage layoutPage(int layout, bool scanned = false) {
  formpages::FormSpec spec = formpages::layoutSpec(layout);
  spec.dpi = kDpi;
  if (scanned) {
    spec.rotationDegrees = 0.7;
    spec.scale = 0.97;
    spec.shiftXmm = 3;
    spec.filledText = true;
  }
  return formpages::renderFormPage(spec);
}

// Puts the pages into one file in the given order, so a TIFF gets one image per page; the PNG
// callers pass a single page. Bilevel output loses nothing here because toBitmap yields just black
// and white, and the stored resolution agrees with the one used for rendering.
bool writePages(const std::string& path, const std::vector<formpages::FormPage>& pages, const char* format = "TIFF") {
  std::vector<imageio::Bitmap> bitmaps;
  for (const auto& p : pages) bitmaps.push_back(toBitmap(p));
  imageio::WriteOptions o;
  o.format = format;
  o.dpiWidth = o.dpiHeight = kDpi;
  o.colour = imageio::WriteOptions::Colour::bilevel;
  return imageio::writeImages(path, bitmaps, o);
}

// Keys come out in the order the alerts were raised. Comparing keys keeps the tests independent of
// the localized wording.
std::vector<std::string> messages(const ui::AlertScript& alerts) {
  std::vector<std::string> out;
  for (const auto& a : alerts.alerts()) out.push_back(a.messageKey);
  return out;
}

// Maps file names to contents, so two snapshots are equal when no file was added, removed or
// changed. A folder that cannot be opened gives an empty map instead of an exception.
std::map<std::string, std::string> folderBytes(const std::string& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) out[e.path().filename().string()] = suite::test::readAll(e.path());
  return out;
}

class FormDispatchTest : public suite::test::SandboxTest {
 protected:
  // The folders are made up front because one test writes into the INI folder before it builds a
  // controller.
  void SetUp() override {
    env_ = &DsEnvironment::defaultDsEnvironment();
    files::makeFolders(env_->dsFormINIFolder());
    files::makeFolders(env_->myDossimoFolder());
  }
  const DsEnvironment& env() const { return *env_; }
  std::string ini(const char* name) const { return files::joinPath(env().dsFormINIFolder(), name); }

  // A new form with the given template files, through the wizard, finished.
  void addForm(DsFormDispatchController& c, const std::string& name, const std::vector<std::string>& templates) {
    // An ASSERT that fails in this helper returns from the helper alone; the calling test carries
    // on and needs its own checks of the result.
    c.showFormDispatchDialog();
    ASSERT_TRUE(c.addNewFormOK(name));
    c.addTemplates(templates);
    // Without a progress sheet hook the templates must already be added when addTemplates returns,
    // so the wizard can move on at once.
    ASSERT_FALSE(c.templateAdding());
    c.nextAction();
    // Tab 3 is the folder step, the last one before Finish. Landing elsewhere would make the
    // second nextAction do something other than finishing.
    ASSERT_EQ(c.currentTabIndex(), 3);
    c.nextAction();  // Finish; the alert's OK goes back to the forms
  }

  std::string invoiceTiff() {
    // Layout n is on page n, so once this file is the first one added, the template index expected
    // for a scanned page is its layout number. The checks use EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    const std::string path = sandbox.path("in/Invoice.tif");
    files::makeFolders(sandbox.path("in"));
    EXPECT_TRUE(writePages(path, {layoutPage(0), layoutPage(1), layoutPage(2)}));
    return path;
  }

  const DsEnvironment* env_ = nullptr;
};

TEST_F(FormDispatchTest, WizardAddsAFormFromTheThreePagesOfATiff) {
  ui::AlertScript alerts;
  const std::string tiff = invoiceTiff();
  {
    // The scope ends this controller before the files are examined, so the checks below it see
    // what was left on disk.
    DsFormDispatchController c;
    EXPECT_EQ(c.formDBSize(), 0);
    addForm(c, "Invoice", {tiff});
    // The whole list is compared, so a refusal of one of the three pages would show up as an extra
    // key before the closing alert.
    EXPECT_EQ(messages(alerts), std::vector<std::string>{"FormAddModifyRemove"});
    EXPECT_EQ(c.currentTabIndex(), 1);
    ASSERT_EQ(c.templateArray().size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c.templateArray()[i].formName, "Invoice");
      EXPECT_EQ(c.templateArray()[i].templatePath,
                files::joinPath(env().dsTemplateBWImageFolder(), "Invoice-Page" + std::to_string(i) + ".tiff"));
      EXPECT_TRUE(files::isRegularFile(c.templateArray()[i].templateThumbnail));
    }
    ASSERT_EQ(c.formArray().size(), 1u);
    EXPECT_EQ(c.formArray()[0].formFolder, files::joinPath(env().myDossimoFolder(), "Invoice"));
  }
  EXPECT_TRUE(files::isDirectory(files::joinPath(env().myDossimoFolder(), "Invoice")));
  // The category index holds one entry per page, not one per form: one form, three templates,
  // three entries.
  EXPECT_EQ(GetNumberOfCategoryInDataBase(ini("CategoryDataBase.ini").c_str()), 3);
  plist::Value forms, templates;
  ASSERT_EQ(plist::readFile(ini("FormInfo.plist"), forms), plist::Status::ok);
  ASSERT_EQ(plist::readFile(ini("TemplateInfo.plist"), templates), plist::Status::ok);
  EXPECT_EQ(forms.get<plist::Array>()->size(), 1u);
  EXPECT_EQ(templates.get<plist::Array>()->size(), 3u);
  // A new controller finds the same forms, and each page of the file is its own template.
  DsFormDispatchController again;
  EXPECT_EQ(again.formDBSize(), 3);
  // Taken before the first identification, to be compared once the three scans have been
  // classified.
  const auto copiesBefore = folderBytes(env().dsTemplateBWImageFolder());
  for (int layout = 0; layout < 3; ++layout) {
    const std::string page = sandbox.path("scan" + std::to_string(layout) + ".tif");
    ASSERT_TRUE(writePages(page, {layoutPage(layout, true)}));
    // Starting at -1 makes a call that reports success without setting the index fail the
    // comparison below, even for layout 0.
    int id = -1;
    EXPECT_TRUE(again.findDispatchImageTemplateID(page, id)) << layout;
    EXPECT_EQ(id, layout);
  }
  // Classifying pages leaves no black-and-white copy behind.
  EXPECT_EQ(folderBytes(env().dsTemplateBWImageFolder()), copiesBefore);
}

TEST_F(FormDispatchTest, NamesAndTemplatesThatAreRefused) {
  ui::AlertScript alerts;
  const std::string tiff = invoiceTiff();
  DsFormDispatchController c;
  addForm(c, "Invoice", {tiff});
  // The names cover a dot, a slash, a control character, excessive length, an empty name and a
  // tilde. "Invoice" is well formed and is refused just for being taken, hence its different key.
  struct Case {
    std::string name;
    const char* alert;
  } names[] = {{"In.voice", "FromNameInvalid"},  {"a/b", "FromNameInvalid"},
               {"tab\there", "FromNameInvalid"}, {std::string(4000, 'x'), "FromNameInvalid"},
               {"", "FromNameInvalid"},          {"Invoice", "FormNameExist"},
               {"x~y", "FromNameInvalid"}};
  for (const Case& k : names) {
    // Counting before and after shows that a refusal raises exactly one alert; looking at the last
    // key alone could pick up one left from the previous case.
    const std::size_t before = alerts.alerts().size();
    c.addFormButton();
    EXPECT_FALSE(c.addNewFormOK(k.name)) << k.name.substr(0, 20);
    ASSERT_EQ(alerts.alerts().size(), before + 1);
    EXPECT_EQ(alerts.alerts().back().messageKey, k.alert);
  }
  // Spaces and digits are allowed, so the refusals above do not come from a rule that admits
  // letters only.
  EXPECT_TRUE(DsFormDispatchController::isValidFormName("Receipts 2009"));

  // Templates for a second form: a two-page PDF, a copy of a template, a page
  // without ruling, a file that is no picture, a 0 x 0 file.
  ASSERT_TRUE(c.addNewFormOK("Receipt"));
  const std::string pdf = sandbox.path("two.pdf");
  {
    const std::string pngs[] = {sandbox.path("p1.png"), sandbox.path("p2.png")};
    ASSERT_TRUE(writePages(pngs[0], {layoutPage(3)}, "PNG"));
    ASSERT_TRUE(writePages(pngs[1], {layoutPage(4)}, "PNG"));
    ASSERT_TRUE(DsUtility().convertFilesToPDF({pngs[0], pngs[1]}, pdf, 0, 0));
  }
  const std::string copy = sandbox.path("copy.tif");
  // The copy has a new path and file name, so the refusal as a duplicate has to come from what the
  // file contains.
  fs::copy_file(c.templateArray()[1].templatePath, copy);
  formpages::FormSpec plain;
  plain.dpi = kDpi;
  // Setting the counts of ruled elements to zero leaves a page of text lines, which is a readable
  // picture but offers nothing to recognise a form by.
  plain.rows = plain.columns = plain.checkBoxes = plain.frames = 0;
  plain.textLines = 20;
  const std::string text = sandbox.path("text.tif");
  ASSERT_TRUE(writePages(text, {formpages::renderFormPage(plain)}));
  const std::string junk = sandbox.write("junk.png", "not a picture");
  const std::string empty = sandbox.write("empty.tif", "");
  struct TemplateCase {
    std::string path;
    const char* alert;
  } templates[] = {{pdf, "TemplateInvalid"},  {copy, "TemplateExist"}, {text, "TemplateInvalid"},
                   {junk, "TemplateInvalid"}, {empty, "TemplateInvalid"}};
  for (const TemplateCase& k : templates) {
    const std::size_t before = alerts.alerts().size();
    c.addTemplates({k.path});
    ASSERT_EQ(alerts.alerts().size(), before + 1) << k.path;
    EXPECT_EQ(alerts.alerts().back().messageKey, k.alert) << k.path;
  }
  // The three entries are those of Invoice; the five refused files add nothing to the database or
  // to the form being defined.
  EXPECT_EQ(c.formDBSize(), 3);
  EXPECT_TRUE(c.currentFormTemplateArray().empty());
}

TEST_F(FormDispatchTest, CancelPutsBackTheFilesAndTheDatabaseOfTheOpening) {
  ui::AlertScript alerts;
  const std::string tiff = invoiceTiff();
  {
    DsFormDispatchController c;
    addForm(c, "Invoice", {tiff});
  }
  // Both snapshots are taken after the first controller is gone and before the next one opens the
  // wizard, so they are the state Cancel has to return to.
  const auto opening = folderBytes(env().dsFormINIFolder());
  const auto thumbnails = folderBytes(env().dsTemplateThumbnailFolder());
  const std::string other = sandbox.path("in/Other.tif");
  ASSERT_TRUE(writePages(other, {layoutPage(5)}));
  // The two passes cancel at different depths. In the second, the template list has already
  // reached the disk, so dropping the changes in memory would not be enough. Both passes start
  // from the same three templates, which also shows that the first Cancel left nothing behind.
  for (const bool viaNext : {false, true}) {
    DsFormDispatchController c;
    c.showFormDispatchDialog();
    ASSERT_TRUE(c.addNewFormOK("Other"));
    c.addTemplates({other});
    // Three templates of Invoice plus the one just added.
    ASSERT_EQ(c.formDBSize(), 4);
    if (viaNext) c.nextAction();  // writes the template list on the way to the folder
    c.cancelCloseAction();
    EXPECT_EQ(c.formDBSize(), 3);
    EXPECT_EQ(c.formArray().size(), 1u);
    EXPECT_EQ(folderBytes(env().dsFormINIFolder()), opening) << viaNext;
    EXPECT_EQ(folderBytes(env().dsTemplateThumbnailFolder()), thumbnails) << viaNext;
  }
  // Deleting a template and leaving with Cancel brings it back too.
  {
    DsFormDispatchController c;
    c.showFormDispatchDialog();
    c.selectForm(0);
    c.editFormButton();
    ASSERT_EQ(c.currentFormTemplateArray().size(), 3u);
    // The middle template is deleted, so bringing it back has to restore its position as well as
    // its files.
    c.selectTemplate(1);
    c.deleteTemplate();
    EXPECT_EQ(c.formDBSize(), 2);
    c.cancelCloseAction();
  }
  EXPECT_EQ(folderBytes(env().dsFormINIFolder()), opening);
  EXPECT_EQ(folderBytes(env().dsTemplateThumbnailFolder()), thumbnails);
  // Later dispatches still file by the right templates.
  DsFormDispatchController c;
  // Had the deletion survived, two templates would be left and no page could be given index 2.
  // Matching every layout to its old index shows that database and template list line up again.
  for (int layout = 0; layout < 3; ++layout) {
    const std::string page = sandbox.path("scan" + std::to_string(layout) + ".tif");
    ASSERT_TRUE(writePages(page, {layoutPage(layout, true)}));
    int id = -1;
    EXPECT_TRUE(c.findDispatchImageTemplateID(page, id));
    EXPECT_EQ(id, layout);
    EXPECT_TRUE(c.moveFileToDestFormFolder(page, id));
  }
  // One entry is recorded for each of the three moves made by this controller.
  EXPECT_EQ(c.dispatchResultImageArray().size(), 3u);
}

// Going back from a changed form asks whether to keep the change. Once that is accepted, the later
// close must not roll it back, although the same cancelCloseAction undoes unfinished work in the
// Cancel test.
TEST_F(FormDispatchTest, AcceptingAChangeOnTheWayBackKeepsIt) {
  ui::AlertScript alerts;
  const std::string tiff = invoiceTiff();
  DsFormDispatchController c;
  c.showFormDispatchDialog();
  ASSERT_TRUE(c.addNewFormOK("Invoice"));
  c.addTemplates({tiff});
  // The answer has to be in place before backAction, which raises the alert and needs a reply
  // during the call.
  alerts.answer(ui::NSAlertDefaultReturn);
  c.backAction();  // "FormSettingChanged": OK keeps the form
  EXPECT_EQ(messages(alerts).back(), "FormSettingChanged");
  c.cancelCloseAction();  // Close on the forms tab
  // A second controller starts from the saved files, so these counts show that the form was kept
  // on disk and not just in the first controller's memory.
  DsFormDispatchController again;
  EXPECT_EQ(again.formDBSize(), 3);
  EXPECT_EQ(again.formArray().size(), 1u);
  EXPECT_TRUE(files::isDirectory(files::joinPath(env().myDossimoFolder(), "Invoice")));
}

TEST_F(FormDispatchTest, DispatchMovesWithoutReplacingAndReportsEachFile) {
  ui::AlertScript alerts;
  const std::string tiff = invoiceTiff();
  {
    DsFormDispatchController c;
    addForm(c, "Invoice", {tiff});
  }
  const std::string folder = files::joinPath(env().myDossimoFolder(), "Invoice");
  sandbox.write("taken", "");
  // With a.tif and a-1.tif both occupied, the next free name for an incoming a.tif is a-2.tif. The
  // files in the way are empty, so an overwrite would be visible as content.
  fs::copy_file(sandbox.path("taken"), folder + "/a.tif");
  fs::copy_file(sandbox.path("taken"), folder + "/a-1.tif");
  files::makeFolders(sandbox.path("docs"));
  ASSERT_TRUE(writePages(sandbox.path("docs/a.tif"), {layoutPage(1, true)}));
  formpages::FormSpec plain;
  // A page of plain text lines stands for a document that belongs to no form.
  plain.dpi = kDpi;
  plain.rows = plain.columns = plain.checkBoxes = plain.frames = 0;
  plain.textLines = 20;
  ASSERT_TRUE(writePages(sandbox.path("docs/letter.tif"), {formpages::renderFormPage(plain)}));
  sandbox.write("docs/notes.txt", "text");
  ASSERT_TRUE(writePages(sandbox.path("docs/b.tif"), {layoutPage(2, true)}));
  const std::vector<std::string> docs = {sandbox.path("docs/a.tif"), sandbox.path("docs/letter.tif"),
                                         sandbox.path("docs/notes.txt"), sandbox.path("docs/b.tif")};
  // The result controller is declared before the dispatcher whose hook writes to it, so it is
  // still alive whenever that hook can run.
  DsFileDispatchRestulController shown;
  DsFormDispatchController::Hooks hooks;
  // The hook receives a reference, so the result is copied out for checks made after the call has
  // returned.
  hooks.showResultWindow = [&shown](DsFileDispatchRestulController& r) { shown = r; };
  DsFormDispatchController c(hooks);
  std::vector<int> flags;
  for (const std::string& d : docs) {
    int id = -1;
    // The order of the conditions matters: a file is moved only after it was identified and got a
    // valid index, and the flag is 1 only if the move succeeded as well.
    flags.push_back(c.findDispatchImageTemplateID(d, id) && id >= 0 && c.moveFileToDestFormFolder(d, id) ? 1 : 0);
  }
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 0, 1}));
  EXPECT_TRUE(files::isRegularFile(folder + "/a-2.tif"));
  // Still empty, so the earlier document was not replaced.
  EXPECT_EQ(suite::test::readAll(folder + "/a.tif"), "");
  EXPECT_FALSE(files::exists(docs[0]));
  // The two lists run in parallel: flags[i] is the outcome for docs[i]. The paths are the original
  // ones, though the filed documents have moved by now; the report finds their new places from the
  // recorded moves.
  c.showDispatchStatus(flags, docs);
  ASSERT_EQ(shown.resultArray().size(), 4u);
  // Row numbers are text and count from 1. A filed document shows its old name beside its new
  // path, here a.tif and a-2.tif, while one that was not filed keeps its original path.
  EXPECT_EQ(shown.resultArray()[0], (DsDispatchResult{"1", "a.tif", folder + "/a-2.tif", "YES"}));
  EXPECT_EQ(shown.resultArray()[1], (DsDispatchResult{"2", "letter.tif", docs[1], "NO"}));
  EXPECT_EQ(shown.totalFiles(), 4);
  EXPECT_EQ(shown.dispatchSuccessFiles(), 2);
  EXPECT_EQ(shown.resultArray()[3], (DsDispatchResult{"4", "b.tif", folder + "/b.tif", "YES"}));
  const std::string report = shown.exportText();
  // One carriage return opens the report and each row contributes five, so four rows give 21.
  // Lines end in a carriage return alone, without a line feed.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\r'), 1 + 4 * 5);
  EXPECT_EQ(report.find('\n'), std::string::npos);
  // The fixed text takes 8 + 18 + 19 = 45 characters, so a cut at 50 includes the first five
  // characters of the folder.
  EXPECT_EQ(report.substr(0, 50), "\rNo. = 1\rFile Name = a.tif\rDispatched Path = " + folder.substr(0, 5));
  // Export through the save panel: a name without extension gets ".txt".
  ui::PanelScript panels;
  // The panel's answer is queued before exportAction, which asks for it during the call.
  panels.answer({true, {sandbox.path("report")}});
  EXPECT_EQ(shown.exportAction(), sandbox.path("report.txt"));
  EXPECT_EQ(suite::test::readAll(sandbox.path("report.txt")), report);
  EXPECT_EQ(panels.requests().at(0).fileName, "aaaaaaa.txt");
}

// Cancel reaches into a page's identification: a form page whose
// identification is cancelled is not identified (and stays where it is); a
// file the run never came to is reported "not examined", not "NO".
TEST_F(FormDispatchTest, CancelStopsAPageAndLeavesTheRestNotExamined) {
  ui::AlertScript alerts;
  const std::string tiff = invoiceTiff();
  {
    DsFormDispatchController c;
    addForm(c, "Invoice", {tiff});
  }
  files::makeFolders(sandbox.path("docs"));
  const std::string page = sandbox.path("docs/c.tif");
  ASSERT_TRUE(writePages(page, {layoutPage(0, true)}));
  DsFileDispatchRestulController shown;
  DsFormDispatchController::Hooks hooks;
  hooks.showResultWindow = [&shown](DsFileDispatchRestulController& r) { shown = r; };
  DsFormDispatchController c(hooks);
  int asked = 0;
  int id = -1;
  // The callback asks for cancellation on its first call, since asked becomes 1 and 1 > 0. The
  // counter shows that it was consulted at all; a failure for another reason would leave it at 0.
  EXPECT_FALSE(c.findDispatchImageTemplateID(page, id, [&] { return ++asked > 0; }));
  EXPECT_GT(asked, 0);
  // A cancelled call leaves the caller's index untouched.
  EXPECT_EQ(id, -1);
  EXPECT_TRUE(files::isRegularFile(page));
  // Not cancelled, the same page is identified.
  EXPECT_TRUE(c.findDispatchImageTemplateID(page, id, [] { return false; }));
  EXPECT_EQ(id, 0);
  // A flag of 0 means examined but not filed, and -1 means never reached. The last two paths name
  // files that do not exist, so their rows are built from the list alone.
  c.showDispatchStatus({0, -1, -1}, {page, sandbox.path("docs/d.tif"), sandbox.path("docs/e.tif")});
  ASSERT_EQ(shown.resultArray().size(), 3u);
  EXPECT_EQ(shown.resultArray()[0].fileStatus, "NO");
  EXPECT_EQ(shown.resultArray()[1].fileStatus, ui::localizedString("FormDSNotExamined"));
  EXPECT_EQ(shown.resultArray()[2].fileStatus, ui::localizedString("FormDSNotExamined"));
  // Guards against a localized text that happens to equal the status of an examined file.
  EXPECT_NE(shown.resultArray()[1].fileStatus, "NO");
  // Just the row with flag 0 counts as examined, while the total still covers the three files
  // listed.
  EXPECT_EQ(shown.examinedFiles(), 1);
  EXPECT_EQ(shown.totalFiles(), 3);
}

// Replaces the classifier to pin the acceptance limit: a score of 60 is refused and 61 is
// accepted, so the comparison is strictly greater than 60.
TEST_F(FormDispatchTest, AStandInClassifierDecidesAtSixty) {
  ui::AlertScript alerts;
  const std::string tiff = invoiceTiff();
  {
    DsFormDispatchController c;
    addForm(c, "Invoice", {tiff});
  }
  ASSERT_TRUE(writePages(sandbox.path("page.tif"), {layoutPage(0)}));
  for (const int confidence : {60, 61}) {
    DsFormDispatchController c({}, DsFormDispatchController::Folders::fromEnvironment(),
                               [confidence](const DC_FORM&, const DC_FORM*, int count, int& index, int& score) {
                                 // Chooses the last of the three templates, index 2, which cannot
                                 // be mistaken for a default of 0 or the initial -1.
                                 index = count - 1;
                                 score = confidence;
                                 return 1;
                               });
    int id = -1;
    EXPECT_EQ(c.findDispatchImageTemplateID(sandbox.path("page.tif"), id), confidence == 61);
    // The index is set even when the score is too low and the call returns false. Callers
    // therefore have to test the return value and cannot rely on the index alone.
    EXPECT_EQ(id, 2);
  }
}

TEST_F(FormDispatchTest, RemovingAFormTrashesOnlyItsOwnFolder) {
  ui::AlertScript alerts;
  const std::string tiff = invoiceTiff();
  const std::string other = sandbox.path("in/Other.tif");
  ASSERT_TRUE(writePages(other, {layoutPage(5)}));
  const std::string picked = sandbox.path("picked");
  files::makeFolders(picked);
  sandbox.write("picked/kept.tif", "doc");
  DsFormDispatchController c;
  addForm(c, "Invoice", {tiff});
  addForm(c, "Other", {other});
  // Forms are kept in the order they were added, so index 1 is Other.
  c.selectForm(1);
  c.editFormButton();
  c.nextAction();
  // This form now files into a folder chosen by the user, outside the library; removing the form
  // must leave that folder alone.
  c.setFormFolder(picked);
  c.nextAction();  // Finish
  const std::string own = files::joinPath(env().myDossimoFolder(), "Invoice");
  files::writeFileAtomically(own + "/filed.tif", "doc");
  ASSERT_TRUE(files::isRegularFile(own + "/filed.tif"));
  // Copied before the removal, because the array entry it comes from goes away with the form.
  const auto thumbnail = c.templateArray()[0].templateThumbnail;
  c.selectForm(0);
  c.removeFormButton();
  EXPECT_FALSE(files::exists(own));
  // The form's own folder goes to the trash as a whole, so documents already filed in it can be
  // recovered.
  EXPECT_TRUE(files::isRegularFile(files::homeTrashFolder() + "/files/Invoice/filed.tif"));
  EXPECT_FALSE(files::exists(thumbnail));
  // Removing Invoice takes its three templates out of four, leaving the one of Other.
  EXPECT_EQ(c.formDBSize(), 1);
  // After the first removal the remaining form has moved up to index 0.
  c.selectForm(0);
  c.removeFormButton();
  EXPECT_EQ(suite::test::readAll(picked + "/kept.tif"), "doc");
  EXPECT_EQ(c.formDBSize(), 0);
  EXPECT_FALSE(files::exists(ini("CategoryDataBase.ini")));  // an empty database leaves no index
}

// How closely a template's thumbnail, decoded, follows the page reduced by
// area averaging to the size the wizard shows it at: a thumbnail whose text
// and rules are smeared into blocks falls far below this.
constexpr double kLegibleThumbnailCorrelation = 0.9;
// Thumbnails stay files of a kilobyte or two.
constexpr std::uintmax_t kThumbnailBytesAtMost = 2560;

// The grey levels of a bitmap's red channel, one byte a pixel.
std::vector<std::uint8_t> greyOf(const imageio::Bitmap& b) {
  std::vector<std::uint8_t> out(b.pixels.size());
  std::transform(b.pixels.begin(), b.pixels.end(), out.begin(),
                 [](std::uint32_t px) { return static_cast<std::uint8_t>((px >> 16) & 0xff); });
  return out;
}

// Computes the correlation coefficient from running sums in one pass. Both inputs must have the
// same length, since b is indexed by the size of a.
double correlation(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  const double n = static_cast<double>(a.size());
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sa += a[i], sb += b[i], saa += double(a[i]) * a[i], sbb += double(b[i]) * b[i], sab += double(a[i]) * b[i];
  }
  // For a = {0, 2} and b = {0, 4} the sums give va = 4 - 2 = 2 and vb = 16 - 8 = 8; the shared
  // part is 8 - 4 = 4, and 4 / sqrt(16) = 1.
  const double va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  // A uniformly coloured image has no variance and gives 0 instead of a division by zero, so a
  // blank thumbnail fails the limit.
  return va > 0 && vb > 0 ? (sab - sa * sb / n) / std::sqrt(va * vb) : 0;
}

TEST_F(FormDispatchTest, ATemplatesThumbnailIsLegibleAtTheSizeItIsShown) {
  struct Case {
    const char* file;
    const char* format;
    imageio::WriteOptions::Colour colour;
    std::uint32_t paper;  // ink stays black; the red channel is compared
  };
  const Case cases[] = {
      {"Invoice.tif", "TIFF", imageio::WriteOptions::Colour::bilevel, 0xFFFFFFFFu},
      {"Invoice.png", "PNG", imageio::WriteOptions::Colour::grey, 0xFFFFFFFFu},
      {"Invoice.jpg", "JPEG", imageio::WriteOptions::Colour::rgb, 0xFFFFF0C8u},  // a cream form scanned in colour
  };
  formpages::FormSpec spec = formpages::layoutSpec(0);
  spec.dpi = kDpi;
  spec.textLines = 6;
  const imageio::Bitmap page = toBitmap(formpages::renderFormPage(spec));
  // The wizard's box is 200 x 300; an A4 page fills its width.
  const int shownWidth = 200, shownHeight = 200 * page.height / page.width;
  // The expected height is rounded down by integer division: a page of 1654 x 2339 would give 200
  // x 282. The reference is computed from the undamaged page, before any file format or paper
  // colour comes in.
  const auto expected = imageio::resampleSamples(greyOf(page), page.width, page.height, 1, shownWidth, shownHeight);
  ASSERT_FALSE(expected.empty());
  files::makeFolders(sandbox.path("in"));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    ui::AlertScript alerts;
    const std::string path = sandbox.path(std::string("in/") + k.file);
    imageio::Bitmap drawn = page;
    // Only white pixels change. Cream keeps 0xFF in its red channel, so one reference made from
    // the white page serves the three cases.
    std::replace(drawn.pixels.begin(), drawn.pixels.end(), 0xFFFFFFFFu, k.paper);
    imageio::WriteOptions o;
    o.format = k.format;
    o.dpiWidth = o.dpiHeight = kDpi;
    o.colour = k.colour;
    o.quality = 95;
    ASSERT_TRUE(imageio::writeImage(path, drawn, o));
    DsFormDispatchController c;
    addForm(c, std::string("Form ") + k.format, {path});
    ASSERT_EQ(c.templateArray().size(), 1u);
    const std::string thumbnail = c.templateArray()[0].templateThumbnail;
    auto source = imageio::ImageSource::open(thumbnail);
    ASSERT_TRUE(source);
    auto shown = source->image(0);
    ASSERT_TRUE(shown);
    // The sizes must agree before the correlation is taken, because it walks both images by the
    // length of the first.
    ASSERT_EQ(shown->width, shownWidth);
    ASSERT_EQ(shown->height, shownHeight);
    const double r = correlation(greyOf(*shown), expected);
    const auto bytes = fs::file_size(thumbnail);
    EXPECT_GT(r, kLegibleThumbnailCorrelation);
    EXPECT_LE(bytes, kThumbnailBytesAtMost);
    // The next case draws the same page, so this form is removed first; otherwise the new file
    // could be refused as a duplicate and the array would not hold exactly one template.
    c.selectForm(0);
    c.removeFormButton();
  }
}

TEST_F(FormDispatchTest, ATemplateCopyNeverTakesTheNameOfALayoutFile) {
  ui::AlertScript alerts;
  // A grey template gets a black-and-white copy; BWTemplate.frm and
  // BWTemplate0.tiff are taken, so the copy is BWTemplate1.
  files::writeFileAtomically(ini("BWTemplate.frm"), "layout of another form");
  files::makeFolders(env().dsTemplateBWImageFolder());
  files::writeFileAtomically(files::joinPath(env().dsTemplateBWImageFolder(), "BWTemplate0.tiff"), "x");
  const std::string grey = sandbox.path("grey.png");
  {
    imageio::Bitmap b = toBitmap(layoutPage(7));
    imageio::WriteOptions o;
    o.format = "PNG";
    // Written as grey although the pixels are just black and white, because it is the file's
    // colour type that calls for a separate copy.
    o.colour = imageio::WriteOptions::Colour::grey;
    o.dpiWidth = o.dpiHeight = kDpi;
    ASSERT_TRUE(imageio::writeImage(grey, b, o));
  }
  DsFormDispatchController c;
  addForm(c, "Grey", {grey});
  ASSERT_EQ(c.formDBSize(), 1);
  // The entry's name is the base name shared by the layout file and the image copy, so it counts
  // as free only when neither file exists. The bare name fails on the first, the one with 0 on the
  // second.
  EXPECT_STREQ(c.formDataBase(0).NameOfForm, "BWTemplate1");
  EXPECT_TRUE(files::isRegularFile(ini("BWTemplate1.frm")));
  EXPECT_EQ(suite::test::readAll(ini("BWTemplate.frm")), "layout of another form");
}

TEST_F(FormDispatchTest, BadListsNeverMisfile) {
  ui::AlertScript alerts;
  const std::string tiff = invoiceTiff();
  {
    DsFormDispatchController c;
    addForm(c, "Invoice", {tiff});
  }
  // The good files of a finished wizard run serve as the baseline; each case below changes one of
  // the three lists and leaves the others as written.
  const std::string templates = suite::test::readAll(ini("TemplateInfo.plist"));
  const std::string index = suite::test::readAll(ini("CategoryDataBase.ini"));
  const std::string page = sandbox.path("scan.tif");
  auto arrayOf = [](std::vector<plist::Value> v) { return plist::toXml(plist::Value(plist::Array(std::move(v)))); };
  auto form = [](const char* name, const char* folder) {
    plist::Dict d;
    d.set("formName", name);
    d.set("formFolder", folder);
    return plist::Value(std::move(d));
  };
  const std::string folder = files::joinPath(env().myDossimoFolder(), "Invoice");
  struct Case {
    const char* what;
    std::string forms;
    std::string templates;  // empty: as written
    bool moves;
    std::string index = {};  // empty: as written
    int usable = 3;          // database entries kept
  } cases[] = {
      {"as written", arrayOf({form("Invoice", folder.c_str())}), "", true},
      {"forms not an array", plist::toXml(plist::Value(plist::Dict{})), "", false},
      {"templates not an array", arrayOf({form("Invoice", folder.c_str())}), "<plist><string>x</string></plist>", false, "", 0},
      {"folder not a string", [&] {
         plist::Dict d;
         d.set("formName", "Invoice");
         // A number where a string is expected: the form then has no usable folder, so the page
         // has to stay where it is.
         d.set("formFolder", 7);
         return arrayOf({plist::Value(std::move(d))});
       }(), "", false},
      {"relative folder", arrayOf({form("Invoice", "My Dossimo/Invoice")}), "", false},
      {"templates of a missing form", arrayOf({form("Other", folder.c_str())}), "", false},
      {"one template fewer than the database", arrayOf({form("Invoice", folder.c_str())}), [&] {
         plist::Value t;
         plist::parse(templates, t);
         plist::Array a = *t.get<plist::Array>();
         // Two templates against three database entries leave two usable pairs. The one dropped is
         // the last, so template 0 still matches the page that is dispatched.
         a.pop_back();
         return plist::toXml(plist::Value(std::move(a)));
       }(), true, "", 2},
      {"a database entry fewer than the templates", arrayOf({form("Invoice", folder.c_str())}), "", true,
       [&] {
         std::string i = index;
         // The search text is 14 characters long, which is the length replaced. If it were absent,
         // replace would throw, so a changed index format cannot slip by as an unmodified case.
         i.replace(i.find("NumberOfForm=3"), 14, "NumberOfForm=2");
         return i;
       }(), 2},
      {"a count past both lists", arrayOf({form("Invoice", folder.c_str())}), "", true,
       [&] {
         std::string i = index;
         // The stated count of 9 is cut down to the three entries that really exist in both lists.
         i.replace(i.find("NumberOfForm=3"), 14, "NumberOfForm=9");
         return i;
       }(), 3},
  };
  for (const Case& k : cases) {
    // The three files are rewritten for each case, so damage from the previous one does not carry
    // over.
    files::writeFileAtomically(ini("FormInfo.plist"), k.forms);
    files::writeFileAtomically(ini("TemplateInfo.plist"), k.templates.empty() ? templates : k.templates);
    files::writeFileAtomically(ini("CategoryDataBase.ini"), k.index.empty() ? index : k.index);
    // Layout 0: a page of the first template, which every case still holds.
    ASSERT_TRUE(writePages(page, {layoutPage(0, true)}));
    // Built after the files are in place, because the controller takes its lists from disk when it
    // is constructed.
    DsFormDispatchController c;
    EXPECT_EQ(c.formDBSize(), k.usable) << k.what;
    EXPECT_EQ(c.templateArray().size(), std::size_t(k.usable)) << k.what;
    int id = -1;
    const bool found = c.findDispatchImageTemplateID(page, id);
    // Identification may succeed even with a bad form list, so the refusal can also come from the
    // move. Either way the page must remain at its source.
    const bool moved = found && c.moveFileToDestFormFolder(page, id);
    EXPECT_EQ(moved, k.moves) << k.what;
    EXPECT_EQ(files::exists(page), !k.moves) << k.what;
    if (moved) {
      EXPECT_TRUE(files::isRegularFile(folder + "/scan.tif"));
      // Clears the name for the next case, which would otherwise have its page filed as scan-1.tif
      // and fail the check above.
      fs::remove(folder + "/scan.tif");
    }
  }
}

// Stops the work at its third report, as the sheet's Cancel would.
class CancellingPresenter : public DsProgressPresenter {
 public:
  void showSheet(const std::string&, std::function<void()> cancel) override { cancel_ = std::move(cancel); }
  void updateSheet(const DsProgress&) override {
    // Testing for equality with 3 fires the callback once, although further reports may still
    // arrive before the work stops.
    if (++updates_ == 3 && cancel_) cancel_();
  }
  void closeSheet() override { closed_ = true; }
  // Atomic, so the test can read the counters whichever thread delivers the reports.
  std::atomic<int> updates_{0};
  std::atomic<bool> closed_{false};

 private:
  std::function<void()> cancel_;
};

TEST_F(FormDispatchTest, AFiveHundredPageTemplateFileCanBeCancelled) {
  ui::AlertScript alerts;
  constexpr int kPages = 500;
  const std::string big = sandbox.path("big.tif");
  {
    // The pages are tiny to keep the file quick to write; it is their number that leaves plenty of
    // work undone when Cancel comes at the third report.
    std::vector<imageio::Bitmap> pages(kPages, imageio::Bitmap{64, 64, std::vector<std::uint32_t>(64 * 64, 0xFFFFFFFFu)});
    imageio::WriteOptions o;
    o.format = "TIFF";
    o.colour = imageio::WriteOptions::Colour::bilevel;
    ASSERT_TRUE(imageio::writeImages(big, pages, o));
  }
  CancellingPresenter presenter;
  DsProgressSheet sheet(presenter);
  DsFormDispatchController::Hooks hooks;
  // With a sheet supplied, adding can continue after addTemplates returns, unlike in addForm.
  // Presenter and sheet are declared before the controller and so outlive it.
  hooks.progressSheet = [&sheet] { return &sheet; };
  DsFormDispatchController c(hooks);
  c.showFormDispatchDialog();
  ASSERT_TRUE(c.addNewFormOK("Big"));
  c.addTemplates({big});
  // The wait is bounded, so work that ignores Cancel fails the test instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (c.templateAdding() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(c.templateAdding());
  EXPECT_TRUE(presenter.closed_);
  // Fewer reports than pages shows that the work ended early and did not merely drop its result at
  // the end.
  EXPECT_LT(presenter.updates_.load(), kPages);
  EXPECT_EQ(c.formDBSize(), 0);
  // The pages split before Cancel are gone with it.
  std::size_t split = 0;
  // Counts the names that begin with the prefix of the split pages: rfind with position 0 can
  // match only at the start.
  for (const auto& e : fs::directory_iterator(env().dsTemplateBWImageFolder()))
    split += e.path().filename().string().rfind("big-Page", 0) == 0;
  EXPECT_EQ(split, 0u);
}

}  // namespace
