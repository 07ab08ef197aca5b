/*
 * Checks how scanners are named and drives the SANE-backed manager through its message protocol,
 * using SANE's test devices. The naming tests feed device lists to stableProductNames, while the
 * manager tests go from opening the manager and a source to setting capabilities, enabling,
 * pulling strips and ending each page. TestDevice wraps that sequence, and its destructor undoes
 * the opening. Some tests replace entries in the process-wide SANE call table to log calls or
 * inject failures, and must put them back. The last test forks many processes to look for hangs
 * when closing.
 */
#include "platform/files/Files.h"
#include "platform/twain/Manager.h"
#include "tools/testkit/Sandbox.h"

#include "platform/events/Log.h"
#include "platform/twain/SaneTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <span>
#include <thread>
#include <tuple>

#include <csignal>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>

namespace tw = suite::twain;

TEST(TwainManager, ProductNamesAreUniqueWithinThirtyTwoCharacters) {
  // Eight characters more than a product name can hold, so each use below has to cut it.
  const std::string longModel(40, 'x');
  std::map<std::string, std::string> remembered;
  EXPECT_EQ(tw::stableProductNames({{"test:0", "frontend-tester"}, {"test:1", "frontend-tester"}, {"o:0", "Other"}},
                                   remembered),
            (std::vector<std::string>{"frontend-tester 1", "frontend-tester 2", "Other"}));
  // Names once given stay reserved in the map, so each case starts with its own empty one.
  std::map<std::string, std::string> fresh;
  const auto cut = tw::stableProductNames({{"a", longModel}, {"b", longModel}}, fresh);
  // The model is cut to make room for the number: 30 characters + " 1" = 32. Cutting after
  // appending would drop the number and make the twins equal.
  EXPECT_EQ(cut[0], std::string(30, 'x') + " 1");
  EXPECT_EQ(cut[1].size(), 32u);
  std::map<std::string, std::string> alone;
  // With no twin there is no number, so the model may use all 32 characters.
  EXPECT_EQ(tw::stableProductNames({{"c", longModel}}, alone)[0], std::string(32, 'x'));
}

TEST(TwainManager, ADeviceKeepsItsNameWhileItsTwinComesAndGoes) {
  // One map runs through all the steps, so each result depends on those before it and the order of
  // the steps matters.
  std::map<std::string, std::string> remembered;
  using Listing = std::vector<tw::DeviceModel>;
  // In the fourth step usb:1 is absent, yet usb:3 becomes "X 3", because "X 1" is still held for
  // usb:1. Later net:9 holds the plain "Y", which uses no number, so usb:4 starts at "Y 1" and
  // keeps that when left alone.
  const struct {
    Listing devices;
    std::vector<std::string> names;
  } steps[] = {
      {{{"usb:1", "X"}, {"usb:2", "X"}}, {"X 1", "X 2"}},
      {{{"usb:2", "X"}}, {"X 2"}},             // the twin left: the other keeps its number
      {{{"usb:1", "X"}, {"usb:2", "X"}}, {"X 1", "X 2"}},
      {{{"usb:3", "X"}, {"usb:2", "X"}}, {"X 3", "X 2"}},  // a third one never takes a name given before
      {{{"net:9", "Y"}}, {"Y"}},
      {{{"net:9", "Y"}, {"usb:4", "Y"}}, {"Y", "Y 1"}},  // a lone device keeps its plain name
      {{{"usb:4", "Y"}}, {"Y 1"}},
  };
  for (const auto& step : steps) EXPECT_EQ(tw::stableProductNames(step.devices, remembered), step.names);
}

class DeviceNamesTest : public suite::test::SandboxTest {};

TEST_F(DeviceNamesTest, NamesGivenAreKeptInThePreferencesAndADamagedFileIsRenamedAfresh) {
  EXPECT_EQ(tw::stableProductNames({{"usb:1", "X"}, {"usb:2", "X"}}), (std::vector<std::string>{"X 1", "X 2"}));
  // No map is passed here, so "X 2" can come only from what the first call stored; a fresh start
  // would give a lone device the plain "X".
  EXPECT_EQ(tw::stableProductNames({{"usb:2", "X"}}), std::vector<std::string>{"X 2"});
  const std::string file = suite::files::preferencesFolder() + "/feedcore/DeviceNames";
  // The sandbox takes a path relative to its root, hence the cut of the root and its slash. The
  // text holds one good line, one without a tab, one with an empty device and one whose name is 40
  // characters long, over the limit of 32.
  sandbox.write(file.substr(sandbox.root().size() + 1),
                std::string("usb:2\tX 2\nbroken line\n\tno device\nusb:7\t") + std::string(40, 'z') + "\n");
  // A bad line costs only its own entry: usb:2 keeps "X 2" from the good line, while usb:7 is
  // named anew from its model.
  EXPECT_EQ(tw::stableProductNames({{"usb:7", "Z"}, {"usb:2", "X"}}), (std::vector<std::string>{"Z", "X 2"}));
}

// The size alone would not notice a small change: the fields take 158 bytes, and one more would
// still round to 160. The offsets pin the order and the string sizes too.
TEST(TwainManager, IdentitiesHaveTheFourByteAlignedLayout) {
  EXPECT_EQ(sizeof(TW_IDENTITY), 160u);
  EXPECT_EQ(offsetof(TW_IDENTITY, Manufacturer), 56u);
  EXPECT_EQ(offsetof(TW_IDENTITY, ProductName), 124u);
}

TEST(TwainManager, CountedStringsStayInsideTheirField) {
  TW_STR32 field;
  // The length byte must record the 32 characters kept, not the 40 offered.
  tw::setCounted(field, std::string(40, 'a'));
  EXPECT_EQ(field[0], 32);
  // A length byte from outside may claim more than the field holds. Reading stops at the 33 bytes
  // that follow it in the 34-byte field, instead of running 255 bytes on.
  field[0] = 255;
  EXPECT_EQ(tw::counted(field).size(), 33u);
}

class SaneManagerTest : public suite::test::SandboxTest {};

TEST_F(SaneManagerTest, TheTestBackendsDevicesAreTheSources) {
  auto m = tw::makeSaneManager();
  TW_IDENTITY app{}, id{};
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &id), TWRC_FAILURE);  // not open
  ASSERT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr), TWRC_SUCCESS);
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr), TWRC_FAILURE);  // twice
  std::vector<std::string> names;
  // The first turn asks for the first source and later turns for the next. Any code but success
  // ends the loop, so the end of the list is checked separately below.
  for (TW_UINT16 msg = MSG_GETFIRST; m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, msg, &id) == TWRC_SUCCESS;
       msg = MSG_GETNEXT)
    names.push_back(tw::counted(id.ProductName));
  EXPECT_EQ(names, (std::vector<std::string>{"frontend-tester 1", "frontend-tester 2"}));
  // Asking again past the end repeats the end-of-list answer; it neither wraps round nor turns
  // into a failure.
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &id), TWRC_ENDOFLIST);
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, nullptr), TWRC_FAILURE);

  // Only ProductName is filled in, which shows that a source is found by its name, with Id left at
  // 0.
  TW_IDENTITY wanted{};
  tw::setCounted(wanted.ProductName, "no such device");
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &wanted), TWRC_FAILURE);
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_SET, &wanted), TWRC_FAILURE);
  tw::setCounted(wanted.ProductName, "frontend-tester 2");
  ASSERT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &wanted), TWRC_SUCCESS);
  TW_CAPABILITY cap{ICAP_PIXELFLAVOR, 0, nullptr};
  EXPECT_EQ(m->entry(&app, &wanted, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &cap), TWRC_FAILURE);  // not offered here
  EXPECT_EQ(m->entry(&app, &wanted, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &wanted), TWRC_SUCCESS);
  // The first close already released the source, so a second has nothing to close and must say so.
  EXPECT_EQ(m->entry(&app, &wanted, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &wanted), TWRC_FAILURE);
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr), TWRC_SUCCESS);
}

namespace {

// One open test device, driven message by message.
class TestDevice {
 public:
  // A constructor cannot return a code, and gtest's ASSERT macros cannot be used in one. The
  // outcome goes into `opened`, which a test must check before sending anything else.
  TestDevice() : m_(tw::makeSaneManager()) {
    m_->entry(&app_, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr);
    tw::setCounted(id_.ProductName, "frontend-tester 1");
    opened = m_->entry(&app_, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &id_) == TWRC_SUCCESS;
  }
  // The source is closed before the manager, the reverse of opening. The codes are ignored, since
  // this also runs when opening failed or a test stopped halfway.
  ~TestDevice() {
    m_->entry(&app_, &id_, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &id_);
    m_->entry(&app_, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr);
  }
  TW_UINT16 send(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
    return m_->entry(&app_, &id_, dg, dat, msg, data);
  }
  // The container lives on this stack frame, so hContainer is valid only until send returns.
  TW_UINT16 set(TW_UINT16 capability, TW_UINT16 type, TW_UINT32 value) {
    TW_ONEVALUE one{type, value};
    TW_CAPABILITY cap{capability, TWON_ONEVALUE, &one};
    return send(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
  }
  // Returns the message and drops the return code. TWMessage starts at 0, so a call that writes
  // nothing reads as MSG_NULL.
  TW_UINT16 event() {
    TW_EVENT e{nullptr, 0};
    send(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &e);
    return e.TWMessage;
  }
  // Pulls the current page in strips; the last code and the page's bytes.
  TW_UINT16 page(TW_IMAGEINFO& info, std::vector<uint8_t>& bytes) {
    // The setup comes first, as its Preferred size decides the buffer. `bytes` is appended to and
    // not cleared, so callers must pass it empty or the offset check below fails.
    TW_SETUPMEMXFER setup{};
    if (send(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup) != TWRC_SUCCESS) return TWRC_FAILURE;
    if (send(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) != TWRC_SUCCESS) return TWRC_FAILURE;
    std::vector<uint8_t> buffer(setup.Preferred);
    for (;;) {
      TW_IMAGEMEMXFER strip{};
      strip.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()), buffer.data()};
      const TW_UINT16 rc = send(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &strip);
      // On a cancel or an error, `bytes` keeps the strips received so far, which lets a caller see
      // how far the page got.
      if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) return rc;
      // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
      // function returning a code.
      EXPECT_EQ(strip.BytesWritten, strip.Rows * strip.BytesPerRow);
      // Strips must follow one another without gap or overlap: after 10 rows of 19 bytes, the next
      // strip has YOffset 10 and 190 bytes are already stored.
      EXPECT_EQ(strip.YOffset * strip.BytesPerRow, bytes.size());
      // Appended before the test for the end, because the strip that comes with TWRC_XFERDONE
      // holds the page's last rows.
      bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + strip.BytesWritten);
      if (rc == TWRC_XFERDONE) return rc;
    }
  }
  bool opened = false;

 private:
  std::unique_ptr<tw::Manager> m_;
  TW_IDENTITY app_{}, id_{};
};

// Gives the raw 32 bits that a one-value container carries for a TWTY_FIX32. On a little-endian
// machine 75 becomes 0x0000004B; passing the plain integer would work only there. `whole` must fit
// 16 signed bits.
TW_UINT32 fix(int whole) {
  TW_FIX32 f{static_cast<TW_INT16>(whole), 0};
  TW_UINT32 raw;
  std::memcpy(&raw, &f, sizeof raw);
  return raw;
}

// Reads pass through until `budget` bytes are gone, then answer `failure`.
SANE_Status (*realRead)(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*) = nullptr;
// The replaced SANE calls are plain function pointers with no context argument, so their state has
// to be global. Set both values before a page starts.
long budget = 0;
SANE_Status failure = SANE_STATUS_GOOD;
SANE_Status limitedRead(SANE_Handle h, SANE_Byte* out, SANE_Int max, SANE_Int* len) {
  if (budget <= 0) {
    *len = 0;
    return failure;
  }
  // Capping the request at the budget makes the failure fall at an exact byte. With 50000 left and
  // reads of 32768, the first leaves 17232, the second is cut to that, and the third fails.
  const SANE_Status s = realRead(h, out, static_cast<SANE_Int>(std::min<long>(max, budget)), len);
  // Subtracts what was delivered, which may be less than was asked for.
  budget -= *len;
  return s;
}

// The device calls of a run, one letter each: S a page started, N no page
// to start, E a frame's end read, C a cancel.
std::string deviceCalls;
SANE_Status (*realStart)(SANE_Handle) = nullptr;
void (*realCancel)(SANE_Handle) = nullptr;
SANE_Status loggedStart(SANE_Handle h) {
  const SANE_Status s = realStart(h);
  deviceCalls += s == SANE_STATUS_GOOD ? 'S' : 'N';
  return s;
}
SANE_Status loggedRead(SANE_Handle h, SANE_Byte* out, SANE_Int max, SANE_Int* len) {
  const SANE_Status s = realRead(h, out, max, len);
  // Only the end of a frame is logged, since the number of reads per page depends on buffer sizes
  // and would make the expected string unstable.
  if (s == SANE_STATUS_EOF) deviceCalls += 'E';
  return s;
}
void loggedCancel(SANE_Handle h) {
  deviceCalls += 'C';
  realCancel(h);
}

}  // namespace

TEST_F(SaneManagerTest, PagesComeInStripsOfWholeRows) {
  struct Case {
    TW_UINT16 pixelType;
    int dpi;
    TW_INT16 bitsPerPixel;
    TW_INT16 twainType;
  };
  const std::vector<Case> cases = {{0, 75, 1, TWPT_BW}, {1, 75, 8, TWPT_GRAY}, {2, 150, 24, TWPT_RGB}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.pixelType);
    // A new device for each case, so that no setting carries over from the one before.
    TestDevice d;
    ASSERT_TRUE(d.opened);
    ASSERT_EQ(d.set(ICAP_PIXELTYPE, TWTY_UINT16, k.pixelType), TWRC_SUCCESS);
    ASSERT_EQ(d.set(ICAP_XRESOLUTION, TWTY_FIX32, fix(k.dpi)), TWRC_SUCCESS);
    TW_IMAGELAYOUT layout{};
    layout.Frame.Right = TW_FIX32{2, 0};  // 2 x 1 inch
    layout.Frame.Bottom = TW_FIX32{1, 0};
    ASSERT_EQ(d.send(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout), TWRC_SUCCESS);
    EXPECT_EQ(d.event(), MSG_NULL);  // nothing before enabling
    TW_USERINTERFACE ui{0, 0, nullptr};
    ASSERT_EQ(d.send(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(d.event(), MSG_XFERREADY);
    TW_IMAGEINFO info{};
    std::vector<uint8_t> bytes;
    ASSERT_EQ(d.page(info, bytes), TWRC_XFERDONE);
    // The test device's area steps in whole millimetres: 51 x 25 mm.
    EXPECT_NEAR(info.ImageWidth, 2 * k.dpi, k.dpi / 25 + 1);
    // The tolerance is about one millimetre in pixels, plus one for rounding: 75 / 25 + 1 = 4 at
    // 75 dpi, 150 / 25 + 1 = 7 at 150 dpi.
    EXPECT_NEAR(info.ImageLength, k.dpi, k.dpi / 25 + 1);
    EXPECT_EQ(info.BitsPerPixel, k.bitsPerPixel);
    EXPECT_EQ(info.PixelType, k.twainType);
    EXPECT_EQ(info.XResolution.Whole, k.dpi);
    // Rows are padded to whole bytes: 151 one-bit pixels take (151 + 7) / 8 = 19 bytes, while 300
    // pixels of 24 bits take exactly 900.
    const size_t row = (static_cast<size_t>(info.ImageWidth) * k.bitsPerPixel + 7) / 8;
    EXPECT_EQ(bytes.size(), row * static_cast<size_t>(info.ImageLength));
    // The default picture is solid black: 0 in every kind, one-bit included.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
    TW_PENDINGXFERS pending{};
    EXPECT_EQ(d.send(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 0);  // the flatbed holds one page
    // With no page pending, the source asks to be closed instead of announcing another transfer.
    EXPECT_EQ(d.event(), MSG_CLOSEDSREQ);
  }
}

TEST_F(SaneManagerTest, TheFeederRunsUntilItIsEmpty) {
  auto& c = tw::sane::calls();
  // A copy of the whole table, taken before the entries are replaced through the reference. The
  // logging functions forward to the saved pointers, so these must be set first.
  const tw::sane::Calls real = c;
  realStart = real.start;
  realRead = real.read;
  realCancel = real.cancel;
  c.start = loggedStart;
  c.read = loggedRead;
  c.cancel = loggedCancel;
  deviceCalls.clear();
  TestDevice d;
  ASSERT_TRUE(d.opened);
  ASSERT_EQ(d.set(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
  ASSERT_EQ(d.set(ICAP_XRESOLUTION, TWTY_FIX32, fix(25)), TWRC_SUCCESS);
  TW_USERINTERFACE ui{0, 0, nullptr};
  ASSERT_EQ(d.send(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
  // Announced once for the batch; the pages after the first are driven by the pending count alone.
  ASSERT_EQ(d.event(), MSG_XFERREADY);
  int pages = 0;
  // Count starts at 1 to let the first page in, and ENDXFER then overwrites it. The limit of 50
  // ends the loop should the count never reach 0.
  for (TW_PENDINGXFERS pending{1, 0}; pending.Count != 0 && pages < 50; ++pages) {
    TW_IMAGEINFO info{};
    std::vector<uint8_t> bytes;
    ASSERT_EQ(d.page(info, bytes), TWRC_XFERDONE);
    ASSERT_EQ(d.send(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
  }
  EXPECT_EQ(pages, 10);
  EXPECT_EQ(d.event(), MSG_CLOSEDSREQ);
  // Restored while `d` is still open, so the calls made by its destructor go to the real
  // functions.
  c = real;
  // Each page is read to its frame's end before the next is started; the
  // batch is cancelled once, after the last page (a cancel between pages
  // stops a real feeder).
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "SE";
  // Ten pages give "SE" ten times. The N is the eleventh start, which finds the feeder empty, and
  // the C is the single cancel that follows.
  EXPECT_EQ(deviceCalls, expected + "NC");
}

TEST_F(SaneManagerTest, ACancelOrAnErrorMidPageEndsThePage) {
  std::vector<std::string> log;
  // The sink refers to the local `log`, so the previous one must be back in place before this
  // function returns.
  auto previous = suite::events::setLogSink([&](std::string_view line) { log.emplace_back(line); });
  realRead = tw::sane::calls().read;
  tw::sane::calls().read = limitedRead;
  const std::vector<std::tuple<SANE_Status, TW_UINT16, TW_UINT16>> cases = {
      {SANE_STATUS_CANCELLED, TWRC_CANCEL, TWCC_SUCCESS},
      {SANE_STATUS_IO_ERROR, TWRC_FAILURE, TWCC_OPERATIONERROR},
      {SANE_STATUS_JAMMED, TWRC_FAILURE, TWCC_PAPERJAM},
  };
  for (const auto& [status, rc, condition] : cases) {
    SCOPED_TRACE(sane_strstatus(status));
    log.clear();
    TestDevice d;
    ASSERT_TRUE(d.opened);
    ASSERT_EQ(d.set(ICAP_PIXELTYPE, TWTY_UINT16, 1), TWRC_SUCCESS);
    ASSERT_EQ(d.set(ICAP_XRESOLUTION, TWTY_FIX32, fix(100)), TWRC_SUCCESS);
    // Must be less than the page's size, or the page would end normally before the failure is
    // reached.
    budget = 50000;
    failure = status;
    TW_USERINTERFACE ui{0, 0, nullptr};
    ASSERT_EQ(d.send(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    TW_IMAGEINFO info{};
    std::vector<uint8_t> bytes;
    EXPECT_EQ(d.page(info, bytes), rc);
    // At 8 bits of gray a pixel is one byte, so width times length is the full page and a smaller
    // count proves it was cut short.
    EXPECT_LT(bytes.size(), static_cast<size_t>(info.ImageWidth) * static_cast<size_t>(info.ImageLength));
    TW_STATUS st{};
    EXPECT_EQ(d.send(DG_CONTROL, DAT_STATUS, MSG_GET, &st), TWRC_SUCCESS);
    // A cancel is no fault, so its condition stays TWCC_SUCCESS; a jam keeps its own code instead
    // of the general operation error.
    EXPECT_EQ(st.ConditionCode, condition);
    if (rc == TWRC_FAILURE) {
      // One failure gives one log line, naming both the device and SANE's reason.
      ASSERT_EQ(log.size(), 1u);
      EXPECT_NE(log[0].find("test:0"), std::string::npos) << log[0];
      EXPECT_NE(log[0].find(sane_strstatus(status)), std::string::npos) << log[0];
    } else {
      EXPECT_TRUE(log.empty());
    }
    // The page is over: another strip is a sequence error, not a read.
    TW_IMAGEMEMXFER strip{};
    uint8_t scratch[4096];
    strip.Memory = {TWMF_APPOWNS | TWMF_POINTER, sizeof scratch, scratch};
    EXPECT_EQ(d.send(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &strip), TWRC_FAILURE);
  }
  tw::sane::calls().read = realRead;
  suite::events::setLogSink(previous);
}

// A back-end ends its reader thread with an asynchronous cancel; landing on
// a reader that was ending by itself, the first thread to end in its
// process, the cancel could kill it holding the loader's lock, and the
// manager's closing dlopen and dlclose then waited for ever. The race is only
// at a process's first cancel, so it takes many fresh processes: each
// cancels a page and closes, and none may hang once the back-end's cancel
// has returned. (SANE's test backend can also kill its reader inside the C
// library's allocator and then wait for it for ever in its own cancel; that
// is its fault, out of the manager's reach, and counted apart.)
TEST_F(SaneManagerTest, ClosingAfterACancelNeverHangs) {
  constexpr int kProcesses = 200;
  // Shared by all the processes together, not granted to each.
  constexpr auto kBound = std::chrono::seconds(30);
  enum Stage : uint8_t { kStarted, kCancelled, kClosed };
  // Shared memory, because after a fork ordinary memory is private to each process and the parent
  // would not see how far a child got.
  void* shared = ::mmap(nullptr, kProcesses, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  const std::span<volatile uint8_t> stage(static_cast<volatile uint8_t*>(shared), kProcesses);
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    // Set before the fork, so a child that hangs at once is already counted as not past its
    // cancel.
    stage[i] = kStarted;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = false;
      {
        // The inner scope makes the destructor close the source and the manager before kClosed is
        // written, so a hang in closing leaves the stage at kCancelled.
        TestDevice d;
        TW_USERINTERFACE ui{0, 0, nullptr};
        // One strip read, so that the reader waits on a full pipe.
        TW_SETUPMEMXFER setup{};
        std::vector<uint8_t> buffer;
        TW_IMAGEMEMXFER strip{};
        ok = d.opened && d.set(ICAP_PIXELTYPE, TWTY_UINT16, 1) == TWRC_SUCCESS &&
             d.set(ICAP_XRESOLUTION, TWTY_FIX32, fix(100)) == TWRC_SUCCESS &&
             d.send(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) == TWRC_SUCCESS &&
             d.event() == MSG_XFERREADY && d.send(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup) == TWRC_SUCCESS;
        buffer.resize(setup.Preferred);
        strip.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()), buffer.data()};
        // Success, not TWRC_XFERDONE, is required: the page must still be running for
        // MSG_DISABLEDS to have something to cancel.
        ok = ok && d.send(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &strip) == TWRC_SUCCESS &&
             d.send(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui) == TWRC_SUCCESS;
        stage[i] = kCancelled;
      }
      // The child then leaves through _exit, which skips exit handlers and the flushing of output
      // buffers copied from the test runner.
      stage[i] = kClosed;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  int failed = 0, hungClosing = 0, hungInBackend = 0;
  for (int i = 0; i < kProcesses; ++i) {
    int status = 0;
    pid_t done = 0;
    // The process is polled before the clock is read, so one that has finished is still collected
    // after the deadline has passed.
    while ((done = ::waitpid(children[i], &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
      // Still at kStarted means the cancel never returned, which is the back-end's doing; a later
      // stage means the hang came in closing.
      ++(stage[i] == kStarted ? hungInBackend : hungClosing);
      ::kill(children[i], SIGKILL);
      ::waitpid(children[i], &status, 0);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      // Counts a failed step as well as a child killed by a signal, such as a crash.
      ++failed;
    }
  }
  ::munmap(shared, kProcesses);
  EXPECT_EQ(hungClosing, 0);
  EXPECT_EQ(failed, 0);
  // Reported without failing the test, unlike the two counts above.
  if (hungInBackend > 0) std::printf("%d of %d processes hung in the test backend's own cancel\n", hungInBackend, kProcesses);
}
