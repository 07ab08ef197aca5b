/*
 * Exercises the alert, panel and notification services without showing a window. An AlertScript or
 * PanelScript object on the stack supplies the answers and records each request, so it must exist
 * before runAlertPanel or runPanel is called. Alert texts pass through the localized strings on
 * their way to the record. The notification tests register observers on a center, post to it and
 * count the calls. Program name, string table, alert presenter and the workspace center are shared
 * by the whole process, so tests that change them put them back.
 */
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Panels.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <optional>

using namespace suite::ui;

TEST(Alerts, AScriptAnswersAndRecordsTheLocalizedAlert) {
  suite::test::Sandbox sandbox;
  // The folder "Demo" must match the program name set below, and "prefix" the SUITE_PREFIX
  // directory; together they lead the lookup to this table.
  sandbox.write("prefix/share/Demo/Localizable.strings",
                "\"SaveChangedMsg\" = \"Save changes?\";\n\"OK_BUTTON\" = \"OK\";\n\"CANCEL_BUTTON\" = \"Cancel\";\n"
                "\"NOTSAVE_BUTTON\" = \"Don't Save\";\n");
  ::setenv("SUITE_PREFIX", sandbox.path("prefix").c_str(), 1);
  // Strings loaded before the prefix changed must not answer for the new table.
  clearLocalizedStrings();
  setProgramName("Demo");

  AlertScript script;
  script.answer(NSAlertOtherReturn);
  EXPECT_EQ(runAlertPanel("", "SaveChangedMsg", "OK_BUTTON", "NOTSAVE_BUTTON", "CANCEL_BUTTON"), NSAlertOtherReturn);
  // Takes over once the queued answer is used up. It tells the next two calls apart by their
  // buttons: with a second button it gives the alternate return, without one the default.
  script.respondWith([](const Alert& a) { return a.alternateButton.empty() ? NSAlertDefaultReturn : NSAlertAlternateReturn; });
  EXPECT_EQ(runAlertPanel(" ", "Missing.Key", "OK_BUTTON", "CANCEL_BUTTON"), NSAlertAlternateReturn);
  EXPECT_EQ(runAlertPanel(" ", "Missing.Key", "OK_BUTTON"), NSAlertDefaultReturn);

  ASSERT_EQ(script.alerts().size(), 3u);
  const Alert& a = script.alerts()[0];
  EXPECT_EQ(a.title, "");
  EXPECT_EQ(a.message, "Save changes?");
  // The record keeps the raw key beside the translated message, so a test can identify an alert
  // whatever its wording.
  EXPECT_EQ(a.messageKey, "SaveChangedMsg");
  EXPECT_EQ(a.defaultButton, "OK");
  EXPECT_EQ(a.alternateButton, "Don't Save");
  EXPECT_EQ(a.otherButton, "Cancel");
  EXPECT_EQ(script.alerts()[1].title, " ");
  // A key missing from the table is shown as it stands.
  EXPECT_EQ(script.alerts()[1].message, "Missing.Key");

  // Undoes the global setup, so later tests do not find Demo's strings.
  setProgramName("");
  ::unsetenv("SUITE_PREFIX");
  clearLocalizedStrings();
}

TEST(Alerts, WithoutPresenterOrScriptTheDefaultButtonAnswers) {
  // The default return comes back even though a second button is offered, so code run without a
  // user interface does not wait for an answer.
  EXPECT_EQ(runAlertPanel(" ", "Alert_Scan_Err", "OK_BUTTON", "CANCEL_BUTTON"), NSAlertDefaultReturn);
}

TEST(Alerts, APresenterShowsAndAnswers) {
  std::vector<std::string> shown;
  auto old = setAlertPresenter([&](const Alert& a) {
    shown.push_back(a.message);
    return NSAlertAlternateReturn;
  });
  EXPECT_EQ(runAlertPanel(" ", "M", "OK_BUTTON", "CANCEL_BUTTON"), NSAlertAlternateReturn);
  EXPECT_EQ(shown, std::vector<std::string>{"M"});
  // The presenter refers to the local `shown`, so it must be replaced before this test returns.
  setAlertPresenter(old);
}

TEST(Panels, AScriptAnswersPanelsInOrderThenCancels) {
  PanelScript script;
  script.answer({true, {"/tmp/out.pdf"}});
  PanelRequest save;
  save.kind = PanelRequest::Kind::save;
  save.fileName = "Untitled.pdf";
  auto r = runPanel(save);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.paths, std::vector<std::string>{"/tmp/out.pdf"});
  // The single answer was spent on the save panel, so this one counts as cancelled. It is recorded
  // all the same, which makes two requests.
  EXPECT_FALSE(runPanel(PanelRequest{}).ok);
  ASSERT_EQ(script.requests().size(), 2u);
  EXPECT_EQ(script.requests()[0].fileName, "Untitled.pdf");
}

// The check box's state comes back whether the panel was confirmed or not;
// an answer silent on it leaves the box as it opened; no box, no state.
TEST(Panels, TheCheckBoxStateComesBackWithEveryAnswer) {
  struct Case {
    std::optional<bool> opensChecked;  // no value: the panel has no box
    bool ok;
    std::optional<bool> answered;
    // Empty means that the result must carry no state at all, which is different from an unchecked
    // box.
    std::optional<bool> expected;
  };
  // In the first case the box opens checked and the answer is silent, so true comes back. In the
  // last the answer says true but the panel has no box, so nothing does.
  const std::vector<Case> cases = {
      {true, true, std::nullopt, true},  {true, false, false, false}, {false, true, true, true},
      {false, false, true, true},        {false, false, std::nullopt, false},
      {std::nullopt, true, true, std::nullopt},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    // A new script for each case, so no answer is carried over to the next one.
    PanelScript script;
    PanelResult answer{c.ok, {}};
    answer.checkBoxChecked = c.answered;
    script.answer(answer);
    PanelRequest open;
    if (c.opensChecked) open.checkBox = PanelCheckBox{"Recognise", *c.opensChecked};
    const PanelResult r = runPanel(open);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.checkBoxChecked, c.expected);
  }
}

TEST(Notifications, ObserversGetMatchingPostsWithTheirUserInfo) {
  NotificationCenter center;
  int a = 0, b = 0, all = 0;
  // Only the addresses matter: they identify the senders.
  int sender = 0, otherSender = 0;
  suite::plist::Dict seen;
  auto ta = center.addObserver("QXNavbarUpdateThumbnailNotification", nullptr, [&](const Notification& n) {
    ++a;
    seen = n.userInfo;
  });
  // Null accepts any sender, while a given one narrows the match to its own posts. The empty name
  // below matches every notification.
  center.addObserver("QXNavbarUpdateThumbnailNotification", &sender, [&](const Notification&) { ++b; });
  center.addObserver("", nullptr, [&](const Notification&) { ++all; });

  suite::plist::Dict info;
  info.set("updateType", 2);
  info.set("wholePage", -1);
  center.post("QXNavbarUpdateThumbnailNotification", &sender, info);
  center.post("QXNavbarUpdateThumbnailNotification", &otherSender);
  center.post("Ds_SELECTION_MODIFY");
  // The first post reaches all three observers, the second has another sender and misses `b`, and
  // the third has another name and reaches only `all`: 2, 1 and 3.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(all, 3);
  EXPECT_EQ(seen.integer("updateType"), 0);  // the last post had no user info
  center.removeObserver(ta);
  center.post("QXNavbarUpdateThumbnailNotification", &sender, info);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
}

TEST(Notifications, AnObserverMayRemoveAnotherWhilePosting) {
  NotificationCenter& center = NotificationCenter::workspaceCenter();
  int second = 0;
  // Declared ahead and captured by reference, because the first observer is registered before the
  // second one's token exists.
  NotificationCenter::Token t2 = 0;
  ObserverRegistration r1(center, center.addObserver("Ds_SLIDER_CHANGE", nullptr, [&](const Notification&) {
    center.removeObserver(t2);
  }));
  t2 = center.addObserver("Ds_SLIDER_CHANGE", nullptr, [&](const Notification&) { ++second; });
  center.post("Ds_SLIDER_CHANGE");
  // The first observer removes the second during the post, so the center must notice a removal
  // before it makes the next call, not just at the next post.
  EXPECT_EQ(second, 0);
  // Ends the registration by hand. The center outlives this test, and the observer refers to its
  // local variables.
  r1.reset();
  center.post("Ds_SLIDER_CHANGE");  // nobody left; nothing happens
  EXPECT_EQ(second, 0);
  EXPECT_NE(&NotificationCenter::defaultCenter(), &NotificationCenter::workspaceCenter());
}
