// The forms feature in the real program: Dossimo under the offscreen
// platform, its wizard and result window answered through the test event.
#include "apps/dossimo/capture/tests/DossimoProgramFixture.h"
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "platform/events/Events.h"
#include "platform/imageio/ImageIO.h"
#include "platform/plist/Plist.h"
#include "platform/process/Process.h"
#include "tools/formpages/ProofSet.h"
#include "tools/testkit/Sandbox.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Starts the real program on a prepared library folder and steers it through hook commands, first
// to define a form in the wizard and then to dispatch a selection of documents. Dialog clicks and
// panel answers are queued before the menu command that opens the windows they are meant for.
// Alerts take their answers from a script fixed before the start. Results are read from the alert
// log, the saved lists, the exported report and the JSON state of the program.
extern char** environ;

namespace ev = suite::events;
namespace fs = std::filesystem;
namespace imageio = suite::imageio;
namespace plist = suite::plist;

namespace {

constexpr int kDpi = 200;

// Each spec is copied in the loop, so the resolution can be set without touching the caller's. The
// pages go into one TIFF in the order given, which decides their template numbers.
bool writePage(const std::string& path, const std::vector<formpages::FormSpec>& specs) {
  std::vector<imageio::Bitmap> pages;
  for (formpages::FormSpec spec : specs) {
    spec.dpi = kDpi;
    const formpages::FormPage p = formpages::renderFormPage(spec);
    imageio::Bitmap b{p.width, p.height, std::vector<std::uint32_t>(std::size_t(p.width) * p.height)};
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        b.pixels[std::size_t(y) * p.width + x] =
            p.bits[std::size_t(y) * p.rowBytes + x / 8] & (0x80 >> (x % 8)) ? 0xFF000000u : 0xFFFFFFFFu;
    pages.push_back(std::move(b));
  }
  imageio::WriteOptions o;
  o.format = "TIFF";
  o.dpiWidth = o.dpiHeight = kDpi;
  o.colour = imageio::WriteOptions::Colour::bilevel;
  return imageio::writeImages(path, pages, o);
}

// Imitates a filled-in page from a scanner: slightly enlarged, shifted sideways and turned by the
// given angle, so it cannot match its template pixel for pixel.
formpages::FormSpec scanned(int layout, double degrees) {
  formpages::FormSpec spec = formpages::layoutSpec(layout);
  spec.rotationDegrees = degrees;
  spec.scale = 1.03;
  spec.shiftXmm = -2;
  spec.filledText = true;
  return spec;
}

class FormDispatchProgramTest : public DossimoProgramTest {
 protected:
  // The answers are matched to alerts by position. An alert that is added, dropped or moved shifts
  // every later answer, so this list has to change together with the steps of the test.
  void SetUp() override {
    // FromNameInvalid, TemplateInvalid, TemplateExist: OK; FormAddModifyRemove:
    // Cancel closes the wizard; UnknowFormImages: OK.
    SetUpProgram("1\n1\n1\n0\n1\n");
    const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
    // The folders must exist before the program starts, since the test puts its documents into the
    // library first.
    fs::create_directories(env.settingsFolderPath());
    fs::create_directories(env.myDossimoFolder());
  }
};

}  // namespace

TEST_F(FormDispatchProgramTest, WizardDefinesAFormAndDispatchingFilesTheSelection) {
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  const std::string library = env.myDossimoFolder();
  fs::create_directories(sandbox.path("in"));
  const std::string invoice = sandbox.path("in/Invoice.tif");
  ASSERT_TRUE(writePage(invoice, {formpages::layoutSpec(0), formpages::layoutSpec(1), formpages::layoutSpec(2)}));
  const std::string copy = sandbox.path("in/Copy.tif");
  // Rendered again from layout 1, so it equals the second page of the invoice file in content but
  // not in name or page count.
  ASSERT_TRUE(writePage(copy, {formpages::layoutSpec(1)}));
  // A two-page PDF: two TIFF pages as PDF pages.
  const std::string pdf = sandbox.path("in/Two.pdf");
  ASSERT_TRUE(writePage(sandbox.path("in/p1.tif"), {formpages::layoutSpec(3)}));
  ASSERT_TRUE(writePage(sandbox.path("in/p2.tif"), {formpages::layoutSpec(4)}));
  ASSERT_TRUE(DsUtility().convertFilesToPDF({sandbox.path("in/p1.tif"), sandbox.path("in/p2.tif")}, pdf, 0, 0));
  // Ten documents in the library folder: five of the form's layouts, a.tif
  // among them, four without a form, and a text file.
  struct Doc {
    const char* name;
    int layout;  // -1: no form
  } docs[] = {{"a.tif", 0},      {"b.tif", 1},      {"c.tif", 2},      {"d.tif", 0},      {"e.tif", 1},
              {"letter1.tif", -1}, {"letter2.tif", -1}, {"blank.tif", -1}, {"lines.tif", -1}, {"notes.txt", -2}};
  for (const Doc& d : docs) {
    const std::string path = library + "/" + d.name;
    // Layout -2 marks the one file that is not a picture; it is copied in as text and skips the
    // rendering.
    if (d.layout == -2) {
      sandbox.write("home/notes", "some notes");
      fs::copy_file(sandbox.path("home/notes"), path);
      continue;
    }
    formpages::FormSpec spec;
    if (d.layout >= 0) {
      // Layout 1 is turned one way and the other layouts the opposite way, so both directions of
      // skew are covered.
      spec = scanned(d.layout, d.layout == 1 ? -0.8 : 0.6);
    } else {
      spec.rows = spec.columns = spec.checkBoxes = spec.frames = 0;
      spec.textLines = std::string(d.name) == "blank.tif" ? 0 : 25;
      // Labels and filled-in text follow the text lines, which leaves blank.tif with no ink at all
      // while the other pages without a form carry 25 lines.
      spec.labels = spec.filledText = spec.textLines > 0;
    }
    ASSERT_TRUE(writePage(path, {spec}));
  }
  // Started once the ten files are in place, so that they are listed when the state is first read.
  start();

  // The wizard: a refused name, then "Invoice"; a two-page PDF, the TIFF of
  // three layouts, a copy of one of its pages; Next; Finish (Cancel in the
  // alert closes the wizard).
  // Each template is added under the progress sheet; the next click waits until it has gone.
  const std::string done = "gone:progressSheet";
  // The form button is clicked twice because the first name is refused. The three template clicks
  // then take the three panel answers in turn, and the two Next clicks lead to the folder step and
  // to Finish.
  ASSERT_EQ(hook({"dialog", "addFormButton,addFormButton,addTemplate," + done + ",addTemplate," + done +
                                ",addTemplate," + done + ",nextButton,nextButton"}),
            "queued");
  ASSERT_EQ(hook({"dialog", "newFormNameField=In.voice", "addNewFormOK"}), "queued");
  ASSERT_EQ(hook({"dialog", "newFormNameField=Invoice", "addNewFormOK"}), "queued");
  // Panel answers are used in this order: the PDF is refused, the invoice file accepted, and the
  // copy refused as a duplicate. Swapping the last two would change which file is the duplicate.
  ASSERT_EQ(hook({"panel", "ok", pdf}), "queued");
  ASSERT_EQ(hook({"panel", "ok", invoice}), "queued");
  ASSERT_EQ(hook({"panel", "ok", copy}), "queued");
  ASSERT_EQ(hook({"menu", "formDispatchingManager:"}), "ran");
  // Waits until the queued steps have been worked off; the log and the lists are complete only
  // after that.
  ASSERT_EQ(hook({"idle"}), "idle");
  // One line per alert, in order. The accepted invoice file leaves no line, so the log also shows
  // that its three pages raised no objection.
  EXPECT_EQ(suite::test::readAll(alertLog_),
            " |FromNameInvalid\n |TemplateInvalid\n |TemplateExist\n |FormAddModifyRemove\n");
  const std::string iniFolder = env.dsFormINIFolder();
  EXPECT_EQ(GetNumberOfCategoryInDataBase((iniFolder + "/CategoryDataBase.ini").c_str()), 3);
  plist::Value templates, forms;
  ASSERT_EQ(plist::readFile(iniFolder + "/TemplateInfo.plist", templates), plist::Status::ok);
  ASSERT_EQ(plist::readFile(iniFolder + "/FormInfo.plist", forms), plist::Status::ok);
  ASSERT_EQ(templates.get<plist::Array>()->size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const plist::Dict* t = (*templates.get<plist::Array>())[i].get<plist::Dict>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->string("templatePath"),
              env.dsTemplateBWImageFolder() + "/Invoice-Page" + std::to_string(i) + ".tiff");
    EXPECT_EQ(t->string("formName"), "Invoice");
  }
  ASSERT_EQ(forms.get<plist::Array>()->size(), 1u);
  const std::string folder = library + "/Invoice";
  EXPECT_EQ((*forms.get<plist::Array>())[0].get<plist::Dict>()->string("formFolder"), folder);
  ASSERT_TRUE(fs::is_directory(folder));
  sandbox.write("home/taken", "earlier");
  // Done after the wizard, which creates the folder. With a.tif and a-1.tif taken, the incoming
  // a.tif has to become a-2.tif.
  fs::copy_file(sandbox.path("home/taken"), folder + "/a.tif");
  fs::copy_file(sandbox.path("home/taken"), folder + "/a-1.tif");

  // Dispatching the ten selected documents; the result window exports its rows.
  QJsonObject s = state();
  ASSERT_EQ(s["items"].toArray().size(), 10);
  ASSERT_EQ(hook({"cellclick", "0"}), "ran");
  // A plain click selects the first item, and shift-clicks extend the selection one by one to all
  // ten.
  for (int i = 1; i < 10; ++i) ASSERT_EQ(hook({"cellclick", std::to_string(i), "shift"}), "ran");
  s = state();
  ASSERT_EQ(s["selection"].toArray().size(), 10);
  // Queued before dispatching: the result window exports first and is then closed, and the panel
  // answer gives a name without extension.
  ASSERT_EQ(hook({"dialog", "exportButton,okButton"}), "queued");
  ASSERT_EQ(hook({"panel", "ok", sandbox.path("report")}), "queued");
  ASSERT_EQ(hook({"menu", "automaticFormDispatching:"}), "ran");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // The program can be idle before the result is available, so the state is read again until the
  // result appears or the time limit passes. In the latter case the row count below fails.
  do {
    ASSERT_EQ(hook({"idle"}), "idle");
    s = state();
  } while (!s["forms"].toObject().contains("dispatchResult") && std::chrono::steady_clock::now() < deadline);
  const QJsonObject result = s["forms"].toObject()["dispatchResult"].toObject();
  const QJsonArray rows = result["rows"].toArray();
  ASSERT_EQ(rows.size(), 10);
  // Keyed by file name, so the checks do not depend on the order in which the selection was
  // dispatched.
  std::map<std::string, std::pair<std::string, std::string>> byName;
  for (const auto& r : rows) {
    const QJsonObject o = r.toObject();
    byName[o["fileName"].toString().toStdString()] = {o["fileStatus"].toString().toStdString(),
                                                      o["fileDispatchPath"].toString().toStdString()};
  }
  EXPECT_EQ(byName["a.tif"], std::make_pair(std::string("YES"), folder + "/a-2.tif"));
  for (const char* name : {"b.tif", "c.tif", "d.tif", "e.tif"})
    EXPECT_EQ(byName[name], std::make_pair(std::string("YES"), folder + "/" + name)) << name;
  for (const char* name : {"letter1.tif", "letter2.tif", "blank.tif", "lines.tif", "notes.txt"}) {
    // A document that matches no form is reported with its original path and must still be there.
    EXPECT_EQ(byName[name], std::make_pair(std::string("NO"), library + "/" + name)) << name;
    EXPECT_TRUE(fs::exists(library + "/" + name)) << name;
  }
  EXPECT_EQ(result["dispatchSuccessFiles"].toInt(), 5);
  // The text placed there earlier is intact under both names, so nothing was overwritten.
  EXPECT_EQ(suite::test::readAll(folder + "/a.tif"), "earlier");
  EXPECT_EQ(suite::test::readAll(folder + "/a-1.tif"), "earlier");
  const std::string report = suite::test::readAll(sandbox.path("report.txt"));
  // One carriage return at the start and five for each of ten rows, 51 in all.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\r'), 1 + 10 * 5);
  EXPECT_EQ(report.find('\n'), std::string::npos);
  EXPECT_NE(report.find("File Name = a.tif\rDispatched Path = " + folder + "/a-2.tif\rStatus = YES\r"),
            std::string::npos);
  quit();
}
