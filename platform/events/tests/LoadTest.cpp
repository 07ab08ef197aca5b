// The bus under load: no event is lost while its sender is told it went,
// idle or greedy connections keep nobody else out, and a frame's buffer
// grows with the bytes that arrive, not with what its header announces.
#include "platform/events/Codec.h"
#include "platform/events/Events.h"
#include "platform/events/Log.h"
#include "platform/events/Socket.h"
#include "platform/events/tests/Child.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace suite::events;
using suite::test::Child;

namespace {

std::string loadTestProgram(const std::string& name) { return suite::test::buildDir() + "/tests/" + name; }

class BusLoad : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    quiet_ = setLogSink([this](std::string_view l) {
      std::lock_guard g(logMutex_);
      log_.emplace_back(l);
    });
  }
  void TearDown() override { setLogSink(quiet_); }
  std::size_t logLines() {
    std::lock_guard g(logMutex_);
    return log_.size();
  }
  std::mutex logMutex_;
  std::vector<std::string> log_;
  LogSink quiet_;
};

// A connection to a signature that sends `bytes` and then stays open.
int openAndSend(OSType sig, const std::vector<std::uint8_t>& bytes) {
  int fd = -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  if (detail::connectToSignature(sig, deadline, fd) != noErr) return -1;
  if (!bytes.empty() && detail::writeAll(fd, bytes.data(), bytes.size(), deadline) != noErr) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Runs `f` on the loop's thread and waits for its answer.
template <typename F>
auto onLoop(RunLoop& loop, F f) {
  std::promise<decltype(f())> p;
  auto fut = p.get_future();
  loop.post([&] { p.set_value(f()); });
  return fut.get();
}

}  // namespace

TEST_F(BusLoad, EveryEventWhoseSenderWasToldItWentArrivesAndTheRestGotAnError) {
  // A small cap per process, so that part of the burst is refused.
  Child sink(loadTestProgram("events_sink"), {"SINK", "4"});
  ASSERT_EQ(sink.line(), "ready");
  ASSERT_EQ(::kill(sink.pid(), SIGSTOP), 0);

  // 20 processes, each sending 10 events at once while the receiver is paused.
  std::vector<std::unique_ptr<Child>> senders;
  for (int p = 0; p < 20; ++p)
    senders.push_back(std::make_unique<Child>(loadTestProgram("events_burst"),
                                              std::vector<std::string>{"SINK", "p" + std::to_string(p), "10", "1",
                                                                       "1800"}));
  // Give them a moment to queue up behind the paused receiver (not required
  // for what is checked below, which holds whatever the timing).
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(::kill(sink.pid(), SIGCONT), 0);

  std::map<std::string, int> results;
  for (auto& s : senders) {
    for (std::string line = s->line(std::chrono::seconds(60)); line != "done" && !line.empty();
         line = s->line(std::chrono::seconds(60))) {
      std::istringstream in(line);
      std::string tag;
      int err = 1;
      in >> tag >> err;
      results[tag] = err;
    }
    EXPECT_EQ(s->wait(), 0);
  }
  ASSERT_EQ(results.size(), 200u);

  ASSERT_EQ(sendEvent(AppleEvent::make(fourCC("QUIT"), fourCC("SINK"), Descriptor::list()), kAENoReply, 1800),
            noErr);
  std::multiset<std::string> arrived;
  for (std::string line = sink.line(); line != "bye" && !line.empty(); line = sink.line())
    if (line.rfind("got ", 0) == 0) arrived.insert(line.substr(4));

  std::size_t succeeded = 0;
  for (const auto& [tag, err] : results) {
    if (err == noErr) {
      ++succeeded;
      EXPECT_EQ(arrived.count(tag), 1u) << tag << " was told it went but never arrived";
    } else {
      EXPECT_LT(err, 0) << tag;
    }
  }
  for (const auto& tag : arrived) EXPECT_EQ(arrived.count(tag), 1u) << tag << " arrived twice";
  EXPECT_GT(succeeded, 0u);
  std::printf("%zu of 200 taken, %zu refused with an error\n", succeeded, 200 - succeeded);
  EXPECT_EQ(sink.wait(), 0);
}

TEST_F(BusLoad, IdleAndAnnouncingConnectionsKeepNobodyOutAndHoldOnlyWhatArrived) {
  RunLoop loop;
  EventServer server(fourCC("OCRU"), loop);
  EventServer::Limits limits;
  limits.maxPerPeer = 1000;  // here all of them come from this one process
  server.setLimits(limits);
  std::atomic<int> handled{0};
  server.installHandler(typeWildCard, typeWildCard, [&](const AppleEvent&, AppleEvent&) {
    ++handled;
    return noErr;
  });
  ASSERT_EQ(server.start(), noErr);
  std::thread loopThread([&] { loop.run(); });

  // 64 connections that never say anything, and 64 whose header announces
  // 4 MiB and then only 100 bytes follow.
  std::vector<std::uint8_t> announce = {'s', 'A', 'E', 'v', 0, 0, 0x40, 0};
  announce.resize(announce.size() + 100, 0x11);
  std::vector<int> fds;
  for (int i = 0; i < 64; ++i) fds.push_back(openAndSend(fourCC("OCRU"), {}));
  for (int i = 0; i < 64; ++i) fds.push_back(openAndSend(fourCC("OCRU"), announce));
  for (int fd : fds) ASSERT_GE(fd, 0);

  // A live sender in another process is served while they hang.
  auto r = suite::test::runProgram("aesend", {"--timeout", "1800", "OCRU", "OCRQ", "Quit"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The receipt comes when the event is taken; its handler runs just after.
  for (int i = 0; i < 1000 && handled.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(handled.load(), 1);

  // What the announcing connections hold is what they sent.
  const std::size_t buffered = onLoop(loop, [&] { return server.bufferedBytes(); });
  EXPECT_LE(buffered, 64u * 100u);
  EXPECT_GE(onLoop(loop, [&] { return server.openConnections(); }), 1u);
  for (int fd : fds) ::close(fd);
  loop.stop();
  loopThread.join();
}

TEST_F(BusLoad, OneProcessCannotTakeEveryConnectionAndItsRefusalsAreOneLogLine) {
  RunLoop loop;
  EventServer server(fourCC("OCRU"), loop);
  EventServer::Limits limits;
  limits.maxPerPeer = 8;
  limits.headerTimeout = limits.stallTimeout = std::chrono::milliseconds(1000);
  server.setLimits(limits);
  int handled = 0;
  server.installHandler(typeWildCard, typeWildCard, [&](const AppleEvent&, AppleEvent&) {
    ++handled;
    return noErr;
  });
  ASSERT_EQ(server.start(), noErr);

  // Connections that have begun a frame and stall in it: a busy process
  // keeps its cap. Each one's header and first body byte are read before the
  // next connects (every kept one then holds one byte), so every one that is
  // kept counts as busy when the next arrives.
  std::vector<std::uint8_t> begun = {'s', 'A', 'E', 'v', 0, 0, 0x40, 0};
  begun.push_back(0x11);
  std::vector<int> fds;
  for (int i = 0; i < 40; ++i) {
    fds.push_back(openAndSend(fourCC("OCRU"), begun));
    loop.runUntil([&] { return server.refusedConnections() + server.bufferedBytes() > std::size_t(i); },
                  std::chrono::seconds(10));
  }
  EXPECT_TRUE(loop.runUntil([&] { return server.refusedConnections() >= 32; }, std::chrono::seconds(10)));
  EXPECT_EQ(server.openConnections(), 8u);
  EXPECT_EQ(server.refusedConnections(), 32u);
  EXPECT_EQ(server.evictedConnections(), 0u);
  EXPECT_EQ(logLines(), 1u);  // the first of the burst; the rest are counted

  // The stalled ones are closed after their time; then a sender of this process
  // gets through (a refused one got an error, not silence).
  EXPECT_TRUE(loop.runUntil([&] { return server.openConnections() == 0; }, std::chrono::seconds(10)));
  std::atomic<OSErr> sent{1};
  std::thread sender([&] { sent = sendEvent(AppleEvent::make(fourCC("OCRQ"), fourCC("OCRU"), Descriptor::list())); });
  EXPECT_TRUE(loop.runUntil([&] { return handled == 1; }, std::chrono::seconds(10)));
  sender.join();
  EXPECT_EQ(sent.load(), noErr);
  for (int fd : fds) ::close(fd);
  loop.runFor(std::chrono::milliseconds(1100));  // the burst is over: its count is told
  server.stop();
  ASSERT_GE(logLines(), 2u);
  std::lock_guard g(logMutex_);
  // The stalled frames' drops are told on lines of their own.
  EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                          [](const std::string& l) { return l.find("more refused in the same burst") != std::string::npos; }),
            1)
      << log_[1];
}

TEST_F(BusLoad, SilentConnectionsOfAStuckProcessGiveWayToItsNextSend) {
  RunLoop loop;
  EventServer server(fourCC("OCRU"), loop);
  EventServer::Limits limits;
  // Long enough that sweeping the silent ones cannot be what lets the send in.
  limits.headerTimeout = std::chrono::minutes(10);
  server.setLimits(limits);
  std::atomic<int> handled{0};
  server.installHandler(typeWildCard, typeWildCard, [&](const AppleEvent&, AppleEvent& reply) {
    ++handled;
    reply.setParam(keyDirectObject, Descriptor::int32(7));
    return noErr;
  });
  ASSERT_EQ(server.start(), noErr);
  std::thread loopThread([&] { loop.run(); });

  std::vector<int> fds;
  for (int i = 0; i < 64; ++i) fds.push_back(openAndSend(fourCC("OCRU"), {}));
  for (int fd : fds) ASSERT_GE(fd, 0);

  // This same process now sends and waits for the answer.
  AppleEvent reply;
  EXPECT_EQ(sendEvent(AppleEvent::make(fourCC("OCRQ"), fourCC("OCRU"), Descriptor::list()), kAEWaitReply, 1800, &reply),
            noErr);
  EXPECT_EQ(handled.load(), 1);
  const Descriptor* answer = reply.param(keyDirectObject);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->asInt32(), std::optional<std::int32_t>(7));
  // Never more than the cap of that process is held.
  EXPECT_LE(onLoop(loop, [&] { return server.openConnections(); }), limits.maxPerPeer);
  EXPECT_GE(onLoop(loop, [&] { return server.evictedConnections(); }), 64u - limits.maxPerPeer);
  EXPECT_EQ(onLoop(loop, [&] { return server.refusedConnections(); }), 0u);
  for (int fd : fds) ::close(fd);
  loop.stop();
  loopThread.join();
}

// With no sink of the program's, the log writes to standard error only when
// SUITE_DEBUG asks for it ("0" does not).
TEST(LogTest, TheDefaultLogIsQuietUnlessDebugIsAsked) {
  const LogSink previous = setLogSink({});
  const char* saved = std::getenv("SUITE_DEBUG");
  const std::string keep = saved ? saved : "";
  const struct {
    const char* debug;  // nullptr: unset
    bool written;
  } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.debug ? c.debug : "(unset)");
    if (c.debug) ::setenv("SUITE_DEBUG", c.debug, 1);
    else ::unsetenv("SUITE_DEBUG");
    testing::internal::CaptureStderr();
    logLine("a note for developers");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("a note for developers") != std::string::npos, c.written) << err;
  }
  if (saved) ::setenv("SUITE_DEBUG", keep.c_str(), 1);
  else ::unsetenv("SUITE_DEBUG");
  setLogSink(previous);
}
