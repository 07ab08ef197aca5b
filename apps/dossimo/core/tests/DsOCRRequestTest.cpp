#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsOCRRequest.h"
#include "apps/dossimo/core/DsUtility.h"
#include "apps/dossimo/core/tests/FakeOCRHelper.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/process/OnDemand.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace ev = suite::events;
namespace plist = suite::plist;
using suite::events::fourCC;
using suite::test::FakeOCRHelper;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};


void writePreferences(int language, int multi, int size, int mode) {
  plist::Dict pdf;
  pdf.set("Multi_PDFMatrix", multi);
  pdf.set("PDFSizeMatrix", size);
  pdf.set("OCRMatrix", mode);
  plist::Dict prefs;
  prefs.set("ocrLanguage", language);
  prefs.set("PDFOption", pdf);
  const std::string file = DsEnvironment::defaultDsEnvironment().dsPreferenceSettingFile();
  suite::files::makeFolders(suite::files::parentPath(file));
  ASSERT_EQ(plist::writeFile(file, plist::Value(prefs)), noErr);
}

}  // namespace

class DsOCRRequestTest : public suite::test::SandboxTest {};

TEST_F(DsOCRRequestTest, SaveAsPdfCarriesTheSevenItemsFromThePreferences) {
  FakeOCRHelper helper;
  DsUtility utility;

  // Without the preferences file every option is 0.
  utility.sendToOCRForSaveAsPDF({"/a/p1.tif", "/a/Ünïcode 頁.jpg"}, "/out/doc.pdf", true);
  auto e = helper.next();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->eventClass, fourCC("OPDF"));
  EXPECT_EQ(e->eventID, fourCC("OPDF"));
  EXPECT_EQ(e->target, fourCC("OCRU"));
  const ev::Descriptor* d = e->directObject();
  ASSERT_TRUE(d && d->isList());
  ASSERT_EQ(d->count(), 7u);
  for (std::size_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(d->item(i)->type(), ev::typeSInt32);
    EXPECT_EQ(d->int32At(i), 0);
  }
  EXPECT_EQ(d->item(5)->type(), ev::typeUTF8Text);
  EXPECT_EQ(d->textAt(5), "/out/doc.pdf");
  EXPECT_EQ(d->item(6)->type(), ev::typeBoolean);
  EXPECT_EQ(d->boolAt(6), true);
  EXPECT_EQ(d->item(7)->textList(), (std::vector<std::string>{"/a/p1.tif", "/a/Ünïcode 頁.jpg"}));

  // With the file: its values, in the order language, multi, size, text mode.
  writePreferences(4, 1, 1, 2);
  utility.sendToOCRForSaveAsPDF({}, "/out/x.pdf", false);
  e = helper.next();
  ASSERT_TRUE(e);
  d = e->directObject();
  ASSERT_EQ(d->count(), 7u);
  EXPECT_EQ(d->int32At(1), 4);
  EXPECT_EQ(d->int32At(2), 1);
  EXPECT_EQ(d->int32At(3), 1);
  EXPECT_EQ(d->int32At(4), 2);
  EXPECT_EQ(d->boolAt(6), false);
  EXPECT_TRUE(d->item(7)->isList());
  EXPECT_EQ(d->item(7)->count(), 0u);  // an empty input list still travels
}

TEST_F(DsOCRRequestTest, MergeAndOpenRequestsAndTheSystemLanguageResolved) {
  FakeOCRHelper helper;
  DsUtility utility;
  ScopedEnv lang("LANGUAGE", "ja");
  writePreferences(-1, 0, 0, 0);

  utility.sendToOCRForMergeToPDF({"/a/1.jpg"}, "/tmp/merge", false);
  auto e = helper.next();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->eventClass, fourCC("MERG"));
  EXPECT_EQ(e->directObject()->int32At(1), 9);  // -1 became Japanese
  EXPECT_EQ(e->directObject()->textAt(5), "/tmp/merge");

  utility.sendToOCRAndOpen({"/a/1.jpg", "/a/2.jpg"}, "/r/result.rtf", "/usr/bin/editor", -1);
  e = helper.next();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->eventClass, fourCC("DsOP"));
  const ev::Descriptor* d = e->directObject();
  ASSERT_EQ(d->count(), 4u);
  EXPECT_EQ(d->item(1)->textList(), (std::vector<std::string>{"/a/1.jpg", "/a/2.jpg"}));
  EXPECT_EQ(d->textAt(2), "/r/result.rtf");
  EXPECT_EQ(d->textAt(3), "/usr/bin/editor");
  EXPECT_EQ(d->item(4)->type(), ev::typeSInt32);
  EXPECT_EQ(d->int32At(4), 9);
}

TEST_F(DsOCRRequestTest, SendingWithoutAHelperStartsItAndNeverWaits) {
  // No helper runs: the request starts the installed one, which takes it.
  ASSERT_FALSE(suite::process::isRunning(DsOCRRequest::kHelperSignature));
  DsUtility().sendToOCRForSaveAsPDF({"/a.jpg"}, "/b.pdf", false);
  suite::process::waitForStartingSends();
  EXPECT_TRUE(suite::process::isRunning(DsOCRRequest::kHelperSignature));
  // Asked to quit with no client running, it goes.
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(fourCC("OCRQ"), DsOCRRequest::kHelperSignature, ev::Descriptor::list())),
            noErr);
  EXPECT_TRUE(suite::process::waitUntilGone(DsOCRRequest::kHelperSignature, std::chrono::seconds(10)));

  // Once a helper serves, the requests go straight to it.
  FakeOCRHelper helper;
  DsUtility().sendToOCRForSaveAsPDF({"/second.jpg"}, "/second.pdf", false);
  auto e = helper.next();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->directObject()->textAt(5), "/second.pdf");
  EXPECT_EQ(e->directObject()->item(7)->textList(), std::vector<std::string>{"/second.jpg"});
}

TEST_F(DsOCRRequestTest, TheOfferedLanguagesFollowTheInstalledData) {
  const std::string data = sandbox.path("glyphon");
  DsUtility u;
  // Nothing installed: an empty list that no caller trips over.
  EXPECT_TRUE(u.ocrLanguageList(data).empty());
  EXPECT_EQ(u.indexWithLanguageID(2, data), -1);
  EXPECT_EQ(u.LanguageIDWithIndex(0, data), 2);

  sandbox.write("glyphon/wordlist/English", "x");
  sandbox.write("glyphon/wordlist/German", "x");
  suite::files::makeFolders(data + "/dbase/pjcr");
  const auto list = u.ocrLanguageList(data);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].LanID, 2);
  EXPECT_EQ(list[1].LanID, 4);
  EXPECT_EQ(list[2].LanID, 9);
  EXPECT_EQ(list[0].LanName, "English");
  EXPECT_EQ(u.indexWithLanguageID(9, data), 2);
  EXPECT_EQ(u.indexWithLanguageID(0, data), 0);  // not offered: English's place
  EXPECT_EQ(u.LanguageIDWithIndex(1, data), 4);
  EXPECT_EQ(u.LanguageIDWithIndex(7, data), 2);

  // Neither the language nor English: the first offered.
  std::filesystem::remove(data + "/wordlist/English");
  EXPECT_EQ(u.indexWithLanguageID(0, data), 0);
}

// The data the build itself makes: every recognition language is offered,
// by its name, in the order of its id; the CJK ones are found under the
// database folders the engine loads them from.
TEST_F(DsOCRRequestTest, EveryLanguageTheBuildCarriesIsOffered) {
  const std::string data = suite::test::buildDir() + "/share/glyphon";
  ASSERT_TRUE(std::filesystem::is_directory(data + "/dbase/pjcr"))
      << "the build makes the recognition databases (target glyphon_recognition_databases)";
  const char* names[] = {"Danish",  "Dutch",   "English",  "French",
                         "German",  "Italian", "Portuguese", "Spanish",
                         "Swedish", "Japanese", "Traditional Chinese", "Simplified Chinese",
                         "Korean"};
  const auto list = DsUtility().ocrLanguageList(data);
  ASSERT_EQ(list.size(), std::size(names));
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].LanID, static_cast<int>(i));
    EXPECT_EQ(list[i].LanName, names[i]);
  }
  EXPECT_EQ(DsUtility().indexWithLanguageID(9, data), 9) << "Japanese can be chosen";
}

TEST_F(DsOCRRequestTest, TheSystemLanguageIsMatchedExactly) {
  const struct {
    const char* code;
    int id;
  } cases[] = {{"da", 0}, {"zh-Hant", 10}, {"zh-Hans", 11}, {"ko", 12}, {"zh_TW", 2}, {"pt_BR", 2}, {"en_GB", 2}, {"sv", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ScopedEnv lang("LANGUAGE", c.code);
    EXPECT_EQ(DsUtility().currentSystemLanguageID(), c.id);
    EXPECT_EQ(DsUtility().resolvedLanguageID(-1), c.id);
    EXPECT_EQ(DsUtility().resolvedLanguageID(5), 5);
  }
}
