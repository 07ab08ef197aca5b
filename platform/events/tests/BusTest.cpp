/*
 * Exercises the event bus end to end over real Unix sockets, with peers in this process, in
 * spawned programs and in a forked child. Tests that host an EventServer tie it to a RunLoop and
 * then either turn that loop themselves with runUntil or give it a thread of its own; the
 * handler's effects are looked for after the loop has run. Events go out through sendEvent or the
 * aesend tool, while damaged frames are built from encoded bytes and pushed through writeRaw. The
 * fixture gathers log lines, so tests can check what was reported as well as what was delivered.
 */
#include "platform/events/Events.h"
#include "platform/events/Codec.h"
#include "platform/events/Socket.h"
#include "platform/events/tests/Child.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace suite::events;
using suite::test::Child;
using suite::test::SandboxTest;

namespace {

std::string testProgram(const std::string& name) { return suite::test::buildDir() + "/tests/" + name; }
std::string binProgram(const std::string& name) { return suite::test::buildDir() + "/bin/" + name; }

// The direct object is a list of seven items whose last item is itself a list. The first test
// spells these values out line by line, so a change here must be made there too.
AppleEvent opdfEvent() {
  return AppleEvent::make(fourCC("OPDF"), fourCC("OCRU"),
                          Descriptor::list({Descriptor::int32(1), Descriptor::int32(0), Descriptor::int32(0),
                                            Descriptor::int32(2), Descriptor::text("/out.pdf"),
                                            Descriptor::boolean(true), textList({"/a.tif", "/b.tif"})}));
}

// Writes raw bytes to a signature's socket, as a hostile or broken sender would.
void writeRaw(OSType sig, const std::vector<std::uint8_t>& bytes) {
  // A failed ASSERT leaves just this helper, not the test that called it; the caller carries on
  // and fails later at its own wait.
  int fd;
  ASSERT_EQ(detail::connectToSignature(sig, std::chrono::steady_clock::now() + std::chrono::seconds(5), fd), noErr);
  ASSERT_EQ(detail::writeAll(fd, bytes.data(), bytes.size(), std::chrono::steady_clock::now() + std::chrono::seconds(5)),
            noErr);
  ::close(fd);
}

// Gives the whole frame as it travels, header included, so callers may damage it at fixed offsets.
// The kind parameter lets a test wrap the same event as a reply, which a server does not take.
std::vector<std::uint8_t> encoded(const AppleEvent& e, FrameKind kind = FrameKind::event) {
  Frame f;
  f.kind = kind;
  f.event = e;
  std::vector<std::uint8_t> b;
  Codec::encode(f, b);
  return b;
}

class Bus : public SandboxTest {
 protected:
  void SetUp() override {
    // setLogSink hands back the sink it replaces. The lambda holds this fixture's address, so
    // TearDown must put the old sink back before the fixture goes away.
    quiet_ = setLogSink([this](std::string_view l) { log_.emplace_back(l); });
  }
  void TearDown() override { setLogSink(quiet_); }
  std::vector<std::string> log_;
  LogSink quiet_;
};

}  // namespace

TEST_F(Bus, TwoProcessesCarryTheSevenItemsOfASaveAsPdfRequest) {
  Child b(testProgram("events_peer"), {"OCRU", "2"});
  // Waiting for this line keeps the sender from starting before the peer has announced itself; an
  // earlier send could end in procNotFound.
  ASSERT_EQ(b.line(), "ready");

  // A is the command-line sender, a separate process.
  auto a = suite::test::runProgram("aesend", {"OCRU", "OPDF", "1", "0", "0", "2", "/out.pdf", "true", "[/a.tif",
                                              "/b.tif]"});
  ASSERT_EQ(a.exitCode, 0) << a.err;

  // The command-line words arrive typed: 1 as a long, true as a bool, and the words from "[/a.tif"
  // to "/b.tif]" as one nested list that counts as item 7.
  const std::vector<std::string> expected = {
      "event OPDF/OPDF main=1",
      R"(direct list [1, 0, 0, 2, "/out.pdf", true, ["/a.tif", "/b.tif"]])",
      "item 1 long 1",
      "item 2 long 0",
      "item 3 long 0",
      "item 4 long 2",
      R"(item 5 utf8 "/out.pdf")",
      "item 6 bool true",
      R"(item 7 list ["/a.tif", "/b.tif"])",
      "end",
  };
  for (auto& want : expected) EXPECT_EQ(b.line(), want);

  // The same request through the library from this process.
  ASSERT_EQ(sendEvent(opdfEvent()), noErr);
  // The peer must print the same ten lines again, which shows that the tool and the library send
  // an equal request.
  for (auto& want : expected) EXPECT_EQ(b.line(), want);
  EXPECT_EQ(b.wait(), 0);
}

TEST_F(Bus, SendingToAnUnservedSignatureFailsAtOnce) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sendEvent(AppleEvent::make(fourCC("OCRQ"), fourCC("NoNe"), textList({"Quit OCR application !"}))),
            procNotFound);
  // A socket file left behind by a program that died is not served either.
  std::string stale = socketPath(fourCC("Dead"));
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr;
  socklen_t len;
  int dirFd;
  ASSERT_TRUE(detail::makeAddress(stale, addr, len, dirFd));
  // bind creates the socket file and closing the descriptor does not remove it. With no listen
  // call, a later connect finds a file that nobody answers.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
  ::close(fd);
  // Asking for a reply must not change the outcome: the send has to fail at the connection instead
  // of sitting out its time-out.
  EXPECT_EQ(sendEvent(AppleEvent::make(fourCC("DsSW"), fourCC("Dead"), Descriptor::list()), kAEWaitReply),
            procNotFound);
  EXPECT_FALSE(isServing(fourCC("Dead")));
  // Generous: the point is that nothing waits for a time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

  auto r = suite::test::runProgram("aesend", {"NoNe", "OCRQ", "Quit"});
  EXPECT_EQ(r.exitCode, 1);
  // -600 is the number of procNotFound, so the tool passes on the same error the library returned
  // above.
  EXPECT_NE(r.err.find("-600"), std::string::npos) << r.err;
}

TEST_F(Bus, BrokenFramesAreDroppedAndTheReceiverKeepsServing) {
  RunLoop loop;
  EventServer server(fourCC("OCRU"), loop);
  std::vector<std::string> got;
  server.installHandler(fourCC("OPDF"), fourCC("OPDF"), [&](const AppleEvent& e, AppleEvent&) {
    got.push_back(e.directObject()->describe());
    return noErr;
  });
  ASSERT_EQ(server.start(), noErr);

  auto good = encoded(opdfEvent());
  auto reply = encoded(opdfEvent(), FrameKind::reply);
  auto elsewhere = opdfEvent();
  elsewhere.target = fourCC("vTrL");
  // The length is little-endian: ff ff ff 0f reads as 0x0fffffff, about 268 million bytes. No body
  // follows, so the case rests on the header alone.
  std::vector<std::uint8_t> oversized = {'s', 'A', 'E', 'v', 0xff, 0xff, 0xff, 0x0f};
  // writeRaw closes the connection after these 20 bytes, so the stream ends in the middle of the
  // frame.
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 20);
  auto corrupt = good;
  // XOR with 0xff changes the byte whatever its value was, so the length is certain to be wrong.
  corrupt[40] ^= 0xff;  // the parameter record's length
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"garbage", std::vector<std::uint8_t>(300, 0x5a)},
      {"oversized", oversized},
      {"truncated", truncated},
      {"corrupt length", corrupt},
      {"reply frame", reply},
      {"other target", encoded(elsewhere)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter keeps growing over the cases, so each case compares it with its own starting
    // value.
    std::size_t before = server.droppedFrames();
    // The raw write finishes before the loop turns; the frame waits in the socket until runUntil
    // below lets the server read it.
    writeRaw(fourCC("OCRU"), c.bytes);
    EXPECT_TRUE(loop.runUntil([&] { return server.droppedFrames() > before; }, std::chrono::seconds(5)));
    ASSERT_EQ(sendEvent(opdfEvent()), noErr);
    // Exactly one event must come through: the good one sent after the bad frame. Clearing the
    // list lets the next case wait for size 1 again.
    EXPECT_TRUE(loop.runUntil([&] { return got.size() == 1; }, std::chrono::seconds(5)));
    got.clear();
  }
  // One line for the first of a burst; the others are counted in one more
  // line when the burst is over (here, when the server stops).
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_[0].find("dropped a frame"), std::string::npos) << log_[0];
  // Six dropped frames must give fewer than six log lines.
  EXPECT_LT(log_.size(), std::size(cases));

  // A connection that stalls in the middle of a frame is closed after the idle time.
  server.setIdleTimeout(std::chrono::milliseconds(100));
  int fd;
  ASSERT_EQ(detail::connectToSignature(fourCC("OCRU"), std::chrono::steady_clock::now() + std::chrono::seconds(1), fd),
            noErr);
  // Ten bytes are the 8-byte header and two bytes of the body. The descriptor stays open, so the
  // server sees a stall and not an end of stream.
  ASSERT_EQ(::write(fd, good.data(), 10), 10);
  // Read after the write but before the loop turns again, so the drop being waited for is not yet
  // in this number.
  std::size_t before = server.droppedFrames();
  EXPECT_TRUE(loop.runUntil([&] { return server.droppedFrames() > before; }, std::chrono::seconds(5)));
  ::close(fd);
}

TEST_F(Bus, AConnectionOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  RunLoop loop;
  EventServer server(fourCC("OCRU"), loop);
  int handled = 0;
  server.installHandler(typeWildCard, typeWildCard, [&](const AppleEvent&, AppleEvent&) {
    ++handled;
    return noErr;
  });
  ASSERT_EQ(server.start(), noErr);
  // The frame and the address are prepared before the fork, which leaves little but system calls
  // for the child to do.
  auto frame = encoded(opdfEvent());
  std::string path = socketPath(fourCC("OCRU"));
  sockaddr_un addr;
  socklen_t len;
  int dirFd;
  ASSERT_TRUE(detail::makeAddress(path, addr, len, dirFd));

  pid_t pid = ::fork();
  // The group is changed first, because a process that has given up root's effective uid may not
  // change it any more. setfsuid comes last, since seteuid moves the file system uid as well.
  // _exit ends the child without running the test framework's or the fixture's cleanup, and the
  // codes 3, 4 and 5 tell which step failed.
  if (pid == 0) {
    // The effective uid (what the receiver sees) becomes nobody's; the file
    // system uid stays root's so that the private folder can be reached.
    if (::setegid(65534) != 0 || ::seteuid(65534) != 0) ::_exit(3);
    ::setfsuid(0);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) ::_exit(4);
    ssize_t n = ::write(fd, frame.data(), frame.size());
    ::_exit(n == ssize_t(frame.size()) ? 0 : 5);
  }
  int status = 0;
  EXPECT_TRUE(loop.runUntil([&] { return server.refusedConnections() > 0; }, std::chrono::seconds(5)));
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Turning the loop a little longer gives a wrongly accepted event the chance to reach the
  // handler before the count is checked to be 0.
  loop.runFor(std::chrono::milliseconds(50));
  EXPECT_EQ(handled, 0);
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_[0].find("uid 65534"), std::string::npos) << log_[0];

  // The refusal must not harm the server: a sender with the server's own uid still gets through,
  // and handled goes from 0 to 1.
  ASSERT_EQ(sendEvent(opdfEvent()), noErr);
  EXPECT_TRUE(loop.runUntil([&] { return handled == 1; }, std::chrono::seconds(5)));
}

TEST_F(Bus, AWaitingSenderGetsTheHandlersReplyAndError) {
  RunLoop loop;
  EventServer server(fourCC("Ds9x"), loop);
  std::thread::id handlerThread;
  server.installHandler(fourCC("DsSW"), fourCC("DsSW"), [&](const AppleEvent& e, AppleEvent& reply) {
    handlerThread = std::this_thread::get_id();
    // Item 2 of the request is 21, so the reply carries 42. A value computed from the request
    // shows that the answer belongs to this event.
    reply.setDirectObject(Descriptor::int32(*e.directObject()->int32At(2) * 2));
    return noErr;
  });
  server.installHandler(fourCC("VtRF"), fourCC("VtRF"), [&](const AppleEvent&, AppleEvent&) -> OSErr {
    // The exception must not escape through the loop's thread, where it would end the program; the
    // sender sees errAEEventNotHandled instead.
    throw std::runtime_error("boom");
  });
  ASSERT_EQ(server.start(), noErr);
  // The loop needs its own thread here, because a send with kAEWaitReply blocks this one until the
  // handler has answered.
  std::thread loopThread([&] { loop.run(); });
  auto loopId = loopThread.get_id();

  AppleEvent reply;
  auto e = AppleEvent::make(fourCC("DsSW"), fourCC("Ds9x"),
                            Descriptor::list({Descriptor::boolean(true), Descriptor::int32(21)}));
  EXPECT_EQ(sendEvent(e, kAEWaitReply, 600, &reply), noErr);
  ASSERT_NE(reply.directObject(), nullptr);
  EXPECT_EQ(reply.directObject()->asInt32(), 42);
  // Read after the reply has arrived, by which time the handler has stored its thread id.
  EXPECT_EQ(handlerThread, loopId);

  EXPECT_EQ(sendEvent(AppleEvent::make(fourCC("VtRF"), fourCC("Ds9x"), textList({"/x"})), kAEWaitReply, 600),
            errAEEventNotHandled);
  // No handler is installed for this class, and the sender gets the same error as for a handler
  // that throws.
  EXPECT_EQ(sendEvent(AppleEvent::make(fourCC("none"), fourCC("Ds9x"), Descriptor::list()), kAEWaitReply, 600),
            errAEEventNotHandled);
  EXPECT_EQ(sendEvent(e, 7), errAEUnknownSendMode);
  // The loop has to stop before the join, or the join would wait forever; and the thread must be
  // joined before the server and loop it uses are destroyed.
  loop.stop();
  loopThread.join();
}

TEST_F(Bus, OneSignatureHasOneServer) {
  RunLoop loop;
  EventServer first(fourCC("vTrL"), loop);
  ASSERT_EQ(first.start(), noErr);
  EventServer second(fourCC("vTrL"), loop);
  // Constructing a second server for the signature is allowed; it is start that claims the
  // signature and reports the conflict.
  EXPECT_EQ(second.start(), fBsyErr);
  EXPECT_TRUE(isServing(fourCC("vTrL")));

  auto other = suite::test::runProgram("aelisten", {"--seconds", "1", "vTrL"});
  EXPECT_EQ(other.exitCode, 1);

  first.stop();
  EXPECT_FALSE(isServing(fourCC("vTrL")));
  EXPECT_FALSE(isLockHeld(fourCC("vTrL")));
  // A server whose start failed can be started again once the first has let go of both the socket
  // and the lock.
  EXPECT_EQ(second.start(), noErr);
  EXPECT_TRUE(isServing(fourCC("vTrL")));
}

TEST_F(Bus, TheCommandLineToolsCarryNestedAndTypedItems) {
  Child listener(binProgram("aelisten"), {"--count", "1", "TgTS"});
  // The listener prints this when it is up, so the send below cannot come too early.
  ASSERT_EQ(listener.line(), "listening 'TgTS'");
  auto a = suite::test::runProgram("aesend", {"TgTS", "aevt/odoc", "[[/a", "/b]]", "int:7", "bool:0", "text:12",
                                              "path:/p", "[]", "raw:TEXT:0001ff", "-3"});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  std::string got = listener.line();
  EXPECT_NE(got.find(R"('aevt'/'odoc' from pid )"), std::string::npos) << got;
  // Prefixes fix the type: text:12 stays the string "12", while a bare -3 becomes a number. The
  // doubled brackets give a list inside a list, and [] an empty one.
  EXPECT_NE(got.find(R"({'----': [[["/a", "/b"]], 7, false, "12", path:"/p", [], 'TEXT'(0001ff), -3]})"),
            std::string::npos)
      << got;
  EXPECT_EQ(listener.wait(), 0);

  auto bad = suite::test::runProgram("aesend", {"TgTS", "TgTS", "[/a"});
  // Exit code 2 stands for arguments that cannot be read, here an unclosed bracket and then a
  // signature longer than four characters; a send that fails gives 1.
  EXPECT_EQ(bad.exitCode, 2);
  bad = suite::test::runProgram("aesend", {"TooLong", "TgTS"});
  EXPECT_EQ(bad.exitCode, 2);
}

TEST_F(Bus, TheRuntimeFolderIsPrivate) {
  std::string folder = runtimeFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder, sandbox.path("run/docsuite"));
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A folder opened up by someone is closed again.
  ::chmod(folder.c_str(), 0755);
  // The call itself repairs the mode, so the folder is checked on use and not just when it is
  // created.
  EXPECT_EQ(runtimeFolder(), folder);
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A symbolic link in its place is never followed.
  ::rmdir(folder.c_str());
  // The link's target is a folder of this user with mode 0700, so the link itself is the one thing
  // left to refuse.
  ASSERT_EQ(::mkdir(sandbox.path("elsewhere").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(sandbox.path("elsewhere").c_str(), folder.c_str()), 0);
  OSErr err = noErr;
  EXPECT_EQ(runtimeFolder(&err), "");
  EXPECT_NE(err, noErr);
  // Without a usable folder no socket can be found, and the sender reports that as an unserved
  // signature.
  EXPECT_EQ(sendEvent(opdfEvent()), procNotFound);

  EXPECT_EQ(signatureFileStem(fourCC("Ds9x")), "Ds9x");
  // The slash, the dot and the space become %2F, %2E and %20, so a signature cannot add a path
  // separator to the file name.
  EXPECT_EQ(signatureFileStem(fourCC("a/. ")), "a%2F%2E%20");
}

TEST_F(Bus, LongRuntimePathsStillWork) {
  std::string deep = sandbox.path(std::string(60, 'd') + "/" + std::string(60, 'e'));
  std::filesystem::create_directories(deep);
  ::chmod(deep.c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  // Guards the test's premise: two 60-character names make 121 characters with the slash, more
  // than the 108 bytes of sun_path on Linux. With a shorter path the detour through makeAddress's
  // descriptor would go untested.
  ASSERT_GT(socketPath(fourCC("OCRU")).size(), sizeof(sockaddr_un::sun_path));
  RunLoop loop;
  EventServer server(fourCC("OCRU"), loop);
  int handled = 0;
  server.installHandler(typeWildCard, typeWildCard, [&](const AppleEvent&, AppleEvent&) {
    ++handled;
    return noErr;
  });
  ASSERT_EQ(server.start(), noErr);
  ASSERT_EQ(sendEvent(opdfEvent()), noErr);
  EXPECT_TRUE(loop.runUntil([&] { return handled == 1; }, std::chrono::seconds(5)));
}

TEST_F(Bus, EventsArrivingDuringAHandlersNestedLoopWaitForIt) {
  RunLoop loop;
  EventServer server(fourCC("OCRU"), loop);
  std::vector<std::string> order;
  bool inFirst = false;
  server.installHandler(fourCC("OCRU"), fourCC("OCRU"), [&](const AppleEvent&, AppleEvent&) {
    inFirst = true;
    order.push_back("first begins");
    // A modal panel would run a loop like this one; the second event arrives meanwhile.
    EXPECT_EQ(sendEvent(AppleEvent::make(fourCC("OCRQ"), fourCC("OCRU"), Descriptor::list())), noErr);
    // Turning the loop inside the handler gives the second event 150 ms in which it could be
    // delivered too early.
    loop.runFor(std::chrono::milliseconds(150));
    order.push_back("first ends");
    inFirst = false;
    return noErr;
  });
  server.installHandler(fourCC("OCRQ"), fourCC("OCRQ"), [&](const AppleEvent&, AppleEvent&) {
    // inFirst is still true if this handler runs from the nested loop, so the recorded text tells
    // a nested call from a later one.
    order.push_back(inFirst ? "second inside first" : "second");
    return noErr;
  });
  ASSERT_EQ(server.start(), noErr);
  ASSERT_EQ(sendEvent(AppleEvent::make(fourCC("OCRU"), fourCC("OCRU"), Descriptor::list())), noErr);
  EXPECT_TRUE(loop.runUntil([&] { return order.size() == 3; }, std::chrono::seconds(5)));
  EXPECT_EQ(order, (std::vector<std::string>{"first begins", "first ends", "second"}));
}

TEST_F(Bus, WithoutAUsableXdgRuntimeDirAPrivateFolderInTmpServes) {
  std::string expected = "/tmp/docsuite-" + std::to_string(::geteuid());
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(runtimeFolder(), expected);
  ::setenv("XDG_RUNTIME_DIR", "relative/run", 1);
  // A relative path counts as no setting at all, and the same fallback is chosen.
  EXPECT_EQ(runtimeFolder(), expected);
  // Giving a folder to another user takes root, so this part runs for root alone.
  if (::geteuid() == 0) {
    // A runtime folder that belongs to somebody else is not ours to use.
    std::string foreign = sandbox.path("foreign");
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    ::setenv("XDG_RUNTIME_DIR", foreign.c_str(), 1);
    EXPECT_EQ(runtimeFolder(), expected);
  }
  struct stat st;
  // lstat looks at the entry itself; stat would follow a symbolic link and report the folder
  // behind it.
  ASSERT_EQ(::lstat(expected.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
}
