#include "platform/ui/Application.h"
#include "platform/ui/QtPanels.h"
#include "platform/ui/QtProgressPanel.h"
#include "platform/ui/Localizable.h"

#include "platform/events/Events.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <thread>

using namespace suite;
using namespace suite::ui;
using events::fourCC;

namespace {

QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "platform_ui_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

class QtShell : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    qtApp();
    sandbox.write("prefix/share/Demo/Localizable.strings",
                  "\"RotationMsg\" = \"Rotate all pages?\";\n\"RotationDocumentButton\" = \"All Pages\";\n"
                  "\"RotationCancelButton\" = \"Cancel\";\n\"RotationCurrentPageButton\" = \"This Page\";\n");
    ::setenv("SUITE_PREFIX", sandbox.path("prefix").c_str(), 1);
    clearLocalizedStrings();
    setProgramName("Demo");
    installQtPresenters();
  }
  void TearDown() override {
    setAlertPresenter({});
    setPanelPresenter({});
    // As the shell does when it goes: no window is left for the program's exit.
    releaseSpareAlertBox();
    setProgramName("");
    ::unsetenv("SUITE_PREFIX");
    clearLocalizedStrings();
  }
};

}  // namespace

TEST_F(QtShell, AnAlertIsShownAndTheScriptPressesTheChosenButton) {
  AlertScript script;
  QString shownText, shownButtons;
  script.respondWith([&](const Alert&) {
    // The real box is up while the script decides.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box) {
      shownText = box->text();
      for (auto* b : box->buttons()) shownButtons += b->text() + "|";
    }
    return NSAlertOtherReturn;
  });
  int answer = runAlertPanel(" ", "RotationMsg", "RotationDocumentButton", "RotationCancelButton",
                             "RotationCurrentPageButton");
  EXPECT_EQ(answer, NSAlertOtherReturn);
  EXPECT_EQ(shownText, "Rotate all pages?");
  EXPECT_TRUE(shownButtons.contains("All Pages|")) << shownButtons.toStdString();
  EXPECT_TRUE(shownButtons.contains("Cancel|"));
  EXPECT_TRUE(shownButtons.contains("This Page|"));

  script.answer(NSAlertAlternateReturn);
  EXPECT_EQ(runAlertPanel(" ", "RotationMsg", "RotationDocumentButton", "RotationCancelButton"),
            NSAlertAlternateReturn);
  script.answer(NSAlertDefaultReturn);
  EXPECT_EQ(runAlertPanel(" ", "RotationMsg", "RotationDocumentButton", "RotationCancelButton"),
            NSAlertDefaultReturn);
  EXPECT_EQ(script.alerts().size(), 3u);
}

// The next alert's box is made ahead, its window with it, once the loop is
// idle: the alert then shows that box, built and on the display before the
// failure came, and another is made ahead after it. An alert raised while
// that one is up gets a box of its own.
TEST_F(QtShell, AnAlertShowsABoxMadeAheadWithItsWindow) {
  // A box made ahead: hidden, unused, its native window made.
  const auto spare = [] {
    QMessageBox* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && !box->isVisible() && box->buttons().isEmpty())
        found = box;
    return found;
  };
  QApplication::processEvents();
  QPointer<QMessageBox> ahead = spare();
  ASSERT_NE(ahead, nullptr) << "no box was made ahead";
  EXPECT_TRUE(ahead->testAttribute(Qt::WA_WState_Created)) << "its window was not made ahead";
  EXPECT_EQ(QApplication::topLevelWidgets().count(ahead.data()), 1);
  const QMessageBox* const aheadAt = ahead.data();

  AlertScript script;
  QMessageBox* shown = nullptr;
  QMessageBox* shownInside = nullptr;
  bool insideAnswered = false;
  script.respondWith([&](const Alert& a) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (a.messageKey == "RotationMsg") {
      shown = box;
      // One more alert while this one is up.
      insideAnswered = runAlertPanel(" ", "RotationCancelButton", "RotationDocumentButton") == NSAlertDefaultReturn;
    } else {
      shownInside = box;
    }
    return NSAlertDefaultReturn;
  });
  EXPECT_EQ(runAlertPanel(" ", "RotationMsg", "RotationDocumentButton"), NSAlertDefaultReturn);
  EXPECT_EQ(shown, aheadAt) << "the alert did not show the box made ahead";
  EXPECT_TRUE(insideAnswered);
  ASSERT_NE(shownInside, nullptr);
  EXPECT_NE(shownInside, shown);
  EXPECT_TRUE(ahead.isNull()) << "the shown box was kept";
  // The next one, once the loop is idle again.
  QApplication::processEvents();
  QMessageBox* next = spare();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->testAttribute(Qt::WA_WState_Created));
}

// A prepared progress panel shows the window it made ahead, and again at
// the next run once closed: with that run's text, its Cancel enabled and
// calling that run's cancel, never an earlier one's. A panel not prepared
// makes its dialog at each show, as before, and lets it go at the close.
TEST_F(QtShell, APreparedProgressPanelShowsItsWindowMadeAheadAtEachRun) {
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  const auto hiddenPanels = [] {
    std::vector<QDialog*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && !d->isVisible() && d->findChild<QPushButton*>("cancelButton"))
        out.push_back(d);
    return out;
  };
  const auto shownPanel = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName() == "scanProgress") return w;
    return static_cast<QWidget*>(nullptr);
  };
  {
    ProgressPanel panel;
    panel.prepare();
    const std::vector<QDialog*> ahead = hiddenPanels();
    ASSERT_EQ(ahead.size(), 1u);
    const QPointer<QDialog> made = ahead.front();
    EXPECT_TRUE(made->testAttribute(Qt::WA_WState_Created)) << "its window was not made ahead";
    int firstCancels = 0, secondCancels = 0;
    panel.show("scanProgress", "Scanning", "Page 1", [&] { ++firstCancels; });
    EXPECT_EQ(shownPanel(), made.data());
    panel.setCancelEnabled(false);
    panel.close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(made.isNull()) << "the closed panel was not kept";
    EXPECT_FALSE(made->isVisible());

    panel.show("scanProgress", "Scanning", "Page 1 again", [&] { ++secondCancels; });
    ASSERT_EQ(shownPanel(), made.data());
    auto* text = made->findChild<QLabel*>("progressText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Page 1 again");
    auto* cancel = made->findChild<QPushButton*>("cancelButton");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isEnabled());
    cancel->click();
    EXPECT_EQ(firstCancels, 0);
    EXPECT_EQ(secondCancels, 1);
    panel.close();
  }
  EXPECT_TRUE(hiddenPanels().empty()) << "the kept panel outlived its owner";

  ProgressPanel plain;
  plain.show("scanProgress", "Scanning", "Page 1", [] {});
  const QPointer<QWidget> shown = shownPanel();
  ASSERT_FALSE(shown.isNull());
  plain.close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(shown.isNull());
}

TEST_F(QtShell, PanelsAndModalDialogsAreAnsweredByTheScript) {
  PanelScript panels;
  panels.answer({true, {sandbox.path("out.pdf")}});
  PanelRequest save;
  save.kind = PanelRequest::Kind::save;
  save.directory = sandbox.root();
  save.fileName = "Untitled.pdf";
  save.extensions = {"pdf"};
  auto r = runPanel(save);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.paths, std::vector<std::string>{sandbox.path("out.pdf")});
  EXPECT_FALSE(runPanel(save).ok);  // nothing queued: cancelled

  // The panel's check box is a real one: the script clicks it, the state read back is the box's.
  PanelRequest open;
  open.directory = sandbox.root();
  open.checkBox = PanelCheckBox{"Recognise", true};
  PanelResult untick{false, {}};
  untick.checkBoxChecked = false;
  panels.answer(untick);
  const PanelResult unticked = runPanel(open);
  EXPECT_FALSE(unticked.ok);
  EXPECT_EQ(unticked.checkBoxChecked, std::optional<bool>(false));
  EXPECT_EQ(runPanel(save).checkBoxChecked, std::nullopt);

  QDialog dialog;
  auto* edit = new QLineEdit(&dialog);
  DialogScript script([&](QDialog& d) {
    EXPECT_EQ(&d, &dialog);
    EXPECT_TRUE(d.isVisible());
    edit->setText("Scan 1");
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(runModal(dialog), QDialog::Accepted);
  EXPECT_EQ(edit->text(), "Scan 1");
  EXPECT_EQ(script.dialogsShown(), 1);
}

TEST_F(QtShell, TheFormatPopUpRenamesTheTypedNameAndShowsTheSliderForItsFormats) {
  // No script: the real dialog, driven the way a user would.
  PanelRequest save;
  save.kind = PanelRequest::Kind::save;
  save.directory = sandbox.root();
  save.fileName = "scan.png";
  std::vector<std::size_t> chosen;  // as the owner hears of the choices
  save.formatPopUp = PanelFormatPopUp{{"PNG", "JPEG", "TIFF"}, {"png", "jpg", "tiff"}, {false, true, false}, 0, 0.8, "",
                                      {}, nullptr, [&chosen](std::size_t i) { chosen.push_back(i); }};
  std::vector<std::pair<std::string, bool>> seen;  // the name and the slider's visibility after each choice
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    auto* formats = dialog->findChild<QComboBox*>("formatPopButton");
    auto* slider = dialog->findChild<QSlider*>("jpegCompressSlider");
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(formats && slider && name);
    seen.emplace_back(name->text().toStdString(), slider->isVisibleTo(dialog));
    for (int i : {1, 2, 1}) {
      formats->setCurrentIndex(i);
      seen.emplace_back(name->text().toStdString(), slider->isVisibleTo(dialog));
    }
    slider->setValue(35);
    dialog->accept();
  });
  const PanelResult r = runPanel(save);
  const std::vector<std::pair<std::string, bool>> want{
      {"scan.png", false}, {"scan.jpg", true}, {"scan.tiff", false}, {"scan.jpg", true}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(chosen, (std::vector<std::size_t>{1, 2, 1}));
  EXPECT_EQ(r.formatSelected, std::optional<std::size_t>(1));
  ASSERT_TRUE(r.quality);
  EXPECT_NEAR(*r.quality, 0.35, 1e-9);
}

// The properties button beside the pop-up: shown and enabled for the titles
// that have one, the one the panel opens on included (a one-title pop-up
// offers no other choice to show it), and pressing it runs the owner's
// action while the panel stays up.
TEST_F(QtShell, ThePropertiesButtonShowsForItsFormatsAndRunsItsAction) {
  PanelRequest save;
  save.kind = PanelRequest::Kind::save;
  save.directory = sandbox.root();
  save.fileName = "scan.pdf";
  int pressed = 0;
  save.formatPopUp = PanelFormatPopUp{{"PNG", "JPEG", "PDF"}, {"png", "jpg", "pdf"}, {false, true, false}, 2, 0.8,
                                      "PDF Properties", {false, false, true}, [&pressed] { ++pressed; }, nullptr};
  std::vector<bool> shown;  // as the panel opened, then after each choice
  bool stayedUp = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    auto* formats = dialog->findChild<QComboBox*>("formatPopButton");
    auto* button = dialog->findChild<QPushButton*>("formatPropertyButton");
    ASSERT_TRUE(formats && button);
    shown.push_back(button->isVisibleTo(dialog));
    for (int i : {0, 2}) {
      formats->setCurrentIndex(i);
      shown.push_back(button->isVisibleTo(dialog) && button->isEnabled());
    }
    button->click();
    stayedUp = dialog->isVisible();
    dialog->reject();
  });
  const PanelResult r = runPanel(save);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(stayedUp);
}

namespace {
struct RecordingDelegate : ApplicationDelegate {
  Application* app = nullptr;
  std::vector<std::string> calls;
  bool handlerOnGuiThread = false;
  std::thread sender;

  void applicationWillFinishLaunching() override {
    calls.push_back("will");
    app->eventManager().installHandler(fourCC("DsSW"), fourCC("DsSW"),
                                       [this](const events::AppleEvent& e, events::AppleEvent&) {
                                         handlerOnGuiThread = QThread::currentThread() == qApp->thread();
                                         calls.push_back("DsSW " + e.directObject()->describe());
                                         return noErr;
                                       });
  }
  void applicationDidFinishLaunching() override {
    calls.push_back("did");
    // Another thread plays the other programs.
    sender = std::thread([] {
      events::sendEvent(events::AppleEvent::make(
          fourCC("DsSW"), fourCC("Ds9x"),
          events::Descriptor::list({events::Descriptor::boolean(true), events::Descriptor::int32(10),
                                    events::Descriptor::int32(20), events::Descriptor::int32(800),
                                    events::Descriptor::int32(600)})),
                        events::kAEWaitReply, 600);
      events::sendEvent(events::AppleEvent::make(fourCC("aevt"), fourCC("odoc"), fourCC("Ds9x"),
                                                 events::textList({"/b.tif", "/c.pdf"})),
                        events::kAEWaitReply, 600);
      events::sendEvent(events::AppleEvent::make(fourCC("aevt"), fourCC("quit"), fourCC("Ds9x"),
                                                 events::Descriptor::list()));
    });
  }
  bool applicationShouldTerminate() override {
    calls.push_back("should");
    return true;
  }
  void applicationWillTerminate() override { calls.push_back("willTerminate"); }
  void openFiles(const std::vector<std::string>& paths) override {
    std::string s = "open";
    for (auto& p : paths) s += " " + p;
    calls.push_back(s);
  }
};
}  // namespace

TEST_F(QtShell, TheShellServesItsSignatureOnTheGuiThreadAndQuitsOnRequest) {
  int argc = 2;
  char a0[] = "Dossimo", a1[] = "/a.tif";
  char* argv[] = {a0, a1, nullptr};
  Application app(argc, argv, "Demo", fourCC("Ds9x"), "Dossimo");
  EXPECT_EQ(Application::shared(), &app);
  RecordingDelegate delegate;
  delegate.app = &app;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { qApp->exit(99); });
  watchdog.start(20000);

  EXPECT_EQ(app.run(delegate), 0);
  delegate.sender.join();
  const std::vector<std::string> expected = {
      "will", "open /a.tif", "did", "DsSW [true, 10, 20, 800, 600]", "open /b.tif /c.pdf", "should", "willTerminate"};
  EXPECT_EQ(delegate.calls, expected);
  EXPECT_TRUE(delegate.handlerOnGuiThread);
  EXPECT_FALSE(events::isServing(fourCC("Ds9x")));
  // The single-instance lock stays with the program until it goes.
  EXPECT_TRUE(process::isProcessRunning("Dossimo"));
}
