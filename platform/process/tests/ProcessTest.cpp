#include "platform/process/Process.h"
#include "platform/process/OnDemand.h"

#include "platform/events/Events.h"
#include "platform/events/tests/Child.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <future>

using namespace suite;
using events::fourCC;
using suite::test::Child;

namespace {
std::string holder() { return suite::test::buildDir() + "/tests/process_holder"; }

class Processes : public suite::test::SandboxTest {};
}  // namespace

TEST_F(Processes, ASecondStartSeesTheLockHeldUntilTheHolderIsKilled) {
  EXPECT_FALSE(process::isRunning(fourCC("Ds9x")));
  Child first(holder(), {"Ds9x", "Dossimo"});
  ASSERT_EQ(first.line(), "held");
  EXPECT_TRUE(process::isRunning(fourCC("Ds9x")));

  Child second(holder(), {"Ds9x", "Dossimo"});
  EXPECT_EQ(second.line(), "busy -47");
  EXPECT_EQ(second.wait(), 1);
  OSErr err = noErr;
  EXPECT_EQ(process::registerProcess(fourCC("Ds9x"), "Dossimo", &err), nullptr);
  EXPECT_EQ(err, fBsyErr);

  auto running = process::runningProcesses();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].signature, fourCC("Ds9x"));
  EXPECT_EQ(running[0].pid, first.pid());
  EXPECT_EQ(running[0].name, "Dossimo");
  EXPECT_EQ(running[0].programPath, holder());
  EXPECT_TRUE(process::isProcessRunning("Dossimo"));
  EXPECT_FALSE(process::isProcessRunning("dossimo"));
  // Still there: the wait gives up after its time-out.
  EXPECT_FALSE(process::waitUntilGone(fourCC("Ds9x"), std::chrono::milliseconds(50)));

  ::kill(first.pid(), SIGKILL);
  EXPECT_TRUE(process::waitUntilGone(fourCC("Ds9x"), std::chrono::seconds(10)));
  EXPECT_FALSE(process::isProcessRunning("Dossimo"));
  auto lock = process::registerProcess(fourCC("Ds9x"), "Dossimo", &err);
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(process::isRunning(fourCC("Ds9x")));  // the running process counts itself
}

TEST_F(Processes, OwnRegistrationIsListedAndSharedWithinTheProcess) {
  auto a = process::registerProcess(fourCC("OCRU"), "ocrrunner");
  auto b = process::registerProcess(fourCC("OCRU"), "ocrrunner");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(process::isProcessRunning("ocrrunner"));
  auto running = process::runningProcesses();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].pid, ::getpid());
  a.reset();
  b.reset();
  EXPECT_FALSE(process::isRunning(fourCC("OCRU")));
  EXPECT_TRUE(process::waitUntilGone("ocrrunner", std::chrono::milliseconds(10)));
}

TEST_F(Processes, ALaunchedProgramIsAnnouncedOnceItServesItsSignature) {
  events::RunLoop loop;
  OSErr result = 1;
  pid_t launched = 0;
  ASSERT_EQ(process::launchProgram("aelisten", {"--count", "1", "--seconds", "20", "vTrL"}, fourCC("vTrL"), loop,
                                   [&](OSErr r, pid_t pid) {
                                     result = r;
                                     launched = pid;
                                   }),
            noErr);
  EXPECT_TRUE(loop.runUntil([&] { return result != 1; }, std::chrono::seconds(20)));
  EXPECT_EQ(result, noErr);
  EXPECT_GT(launched, 0);
  // The notice means the program takes events now.
  EXPECT_EQ(events::sendEvent(events::AppleEvent::make(fourCC("vTrL"), fourCC("vTrL"),
                                                       events::Descriptor::list({events::textList({"/a.tif"}),
                                                                                 events::Descriptor::boolean(false),
                                                                                 events::Descriptor::int32(-1)}))),
            noErr);
  EXPECT_TRUE(process::waitUntilGone(fourCC("vTrL"), std::chrono::seconds(10)));
}

TEST_F(Processes, ALaunchThatEndsEarlyOrCannotStartIsReported) {
  events::RunLoop loop;
  OSErr result = 1;
  // aesend without arguments ends at once with a usage error and never serves.
  ASSERT_EQ(process::launchProgram("aesend", {}, fourCC("TgTS"), loop, [&](OSErr r, pid_t) { result = r; }), noErr);
  EXPECT_TRUE(loop.runUntil([&] { return result != 1; }, std::chrono::seconds(20)));
  EXPECT_EQ(result, procNotFound);

  struct Bad {
    const char* name;
    OSErr err;
  } table[] = {{"", paramErr}, {"../bin/aesend", paramErr}, {"/bin/sh", paramErr}, {"..", paramErr},
               {"NoSuchProgram", fnfErr}};
  for (auto& b : table) EXPECT_EQ(process::launchProgram(b.name), b.err) << b.name;
}

TEST_F(Processes, AProcessEndsCleanlyWhileALaunchedProgramsReaperStillRuns) {
  // aesend without arguments ends at once; its reaper marks it ended while
  // the holder returns from main. A race checker stops the holder (exit 66)
  // if the table the reaper writes is torn down under it.
  Child child(holder(), {"--launch-and-exit", "aesend"});
  EXPECT_EQ(child.wait(), 0);
}

TEST_F(Processes, WaitingForAServerGivesUpAfterItsTimeOut) {
  EXPECT_FALSE(process::waitUntilServing(fourCC("none"), std::chrono::milliseconds(30)));
  events::RunLoop loop;
  events::EventServer server(fourCC("Serv"), loop);
  ASSERT_EQ(server.start(), noErr);
  EXPECT_TRUE(process::waitUntilServing(fourCC("Serv"), std::chrono::seconds(1)));
}

TEST_F(Processes, RemovingTheLockFileDoesNotLetASecondInstanceIn) {
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    std::string heldLine;
  } cases[] = {
      {"registered program", holder(), {"Ds9x", "Dossimo"}, "held"},
      {"event listener", suite::test::buildDir() + "/bin/aelisten", {"Ds9x"}, "listening 'Ds9x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Child first(c.program, c.args);
    ASSERT_EQ(first.line(), c.heldLine);
    const std::string lockFile = events::lockPath(fourCC("Ds9x"));
    ASSERT_EQ(::unlink(lockFile.c_str()), 0);

    // Asked again, the first one is found running...
    EXPECT_TRUE(process::isRunning(fourCC("Ds9x")));
    OSErr err = noErr;
    EXPECT_EQ(process::registerProcess(fourCC("Ds9x"), "Dossimo", &err), nullptr);
    EXPECT_EQ(err, fBsyErr);
    // ...and a second start behaves as when the lock file is in place.
    Child second(c.program, c.args);
    const std::string refused = second.line();
    EXPECT_NE(refused, c.heldLine);
    EXPECT_EQ(second.wait(), 1) << refused;
    // The first one is not orphaned: a listener still receives.
    if (c.heldLine != "held") {
      EXPECT_TRUE(suite::events::isServing(fourCC("Ds9x")));
    }

    ::kill(first.pid(), SIGKILL);
    first.wait();
    EXPECT_TRUE(process::waitUntilGone(fourCC("Ds9x"), std::chrono::seconds(10)));
    auto lock = process::registerProcess(fourCC("Ds9x"), "Dossimo", &err);
    EXPECT_NE(lock, nullptr);
  }
}

TEST_F(Processes, AnOnDemandSendWhoseProgramCannotStartGoesToTheFailurePath) {
  std::vector<std::string> logged;
  const auto previous = events::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
  std::vector<OSErr> failures;
  const auto event = events::AppleEvent::make(events::fourCC("ZZZZ"), events::fourCC("ZZZZ"), events::Descriptor::list());
  for (const char* program : {"no-such-program", "../escape"})
    process::sendStartingProgram(event, program, [&](OSErr err) { failures.push_back(err); });
  process::waitForStartingSends();
  events::setLogSink(previous);
  EXPECT_EQ(failures, (std::vector<OSErr>{fnfErr, paramErr}));
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("starting no-such-program for 'ZZZZ' failed"), std::string::npos);
}

// An event handed over counts as being sent to its target from the moment it
// is queued until it has gone or failed, its program's start included.
TEST_F(Processes, AnOnDemandSendCountsAsPendingForItsTargetUntilItIsDone) {
  const auto previous = events::setLogSink([](std::string_view) {});
  std::promise<void> release;
  std::promise<void> inHand;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> sendingInHand{false};
  const OSType a = fourCC("ZZZa"), b = fourCC("ZZZb");
  const auto to = [](OSType target) { return events::AppleEvent::make(target, target, events::Descriptor::list()); };
  // The first event's failure handler runs on the worker while the event is in hand: it holds the worker.
  process::sendStartingProgram(to(a), "no-such-program", [&](OSErr) {
    sendingInHand = process::isSendingTo(a);
    inHand.set_value();
    released.wait();
  });
  inHand.get_future().wait();
  process::sendStartingProgram(to(b), "no-such-program");
  EXPECT_TRUE(sendingInHand);
  EXPECT_TRUE(process::isSendingTo(a));
  EXPECT_TRUE(process::isSendingTo(b));  // queued behind it
  EXPECT_FALSE(process::isSendingTo(events::fourCC("ZZZc")));
  release.set_value();
  process::waitForStartingSends();
  events::setLogSink(previous);
  EXPECT_FALSE(process::isSendingTo(a));
  EXPECT_FALSE(process::isSendingTo(b));
}
