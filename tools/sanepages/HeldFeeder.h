// A feeder run in a test's sandbox, for tests that act while a page is in
// the scanner: grey pages served by the folder backend, one of them held
// halfway until the test lets it go; and the scan panel's Cancel pressed as
// a user does it, under a private X server.
#pragma once

#include "tools/sanepages/ServedPages.h"
#include "tools/testkit/Sandbox.h"
#include "tools/testkit/X11Session.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sanepages {

class HeldFeeder {
 public:
  // Writes the pages into the sandbox's "pages" folder and names the
  // backend in its SANE configuration.
  HeldFeeder(const suite::test::Sandbox& sandbox, const GreyPages& pages);
  // Whether the pages could be written.
  bool ready() const { return ready_; }

  // The next run holds page `during` (counted from 1; none when 0)
  // halfway; `pace` is the time each page takes to read (none when zero).
  void holdAt(int during, std::chrono::milliseconds pace = {});
  bool waitUntilHeld(std::chrono::milliseconds timeout) const;
  // The held page goes on.
  void release() const;
  // With page held: the scan panel's Cancel pressed (`click`, or Escape),
  // the page let go after a moment, and the panel waited out; the panel is
  // grabbed while it is up and while it stops, under names ending in `tag`.
  // False when the press failed or the panel stayed.
  bool cancelHeldPage(const suite::test::X11Session& x, const std::string& panel, bool click,
                      const std::string& tag) const;
  // What a program started on it needs to find the backend.
  std::map<std::string, std::string> environment() const;

 private:
  const suite::test::Sandbox& sandbox_;
  std::string gate_;
  int runs_ = 0;
  bool ready_ = false;
};

// Starts `program` of the build tree in the session under a file-size limit
// of `bytes`, so that every write past it fails as on a full disk: the
// signal such a write raises is ignored, as a shell's ulimit leaves it, and
// the program sees the write fail. Its process id, 0 when it did not start.
pid_t launchOnAFullDisk(suite::test::X11Session& x, const std::string& program, std::uintmax_t bytes,
                        const std::map<std::string, std::string>& env);

// The process running `program` (a path) whose HOME is `home`, by its id; 0
// when none: a helper a program of the test started, told from those of
// other tests running beside it.
pid_t processOfProgramInHome(const std::string& program, const std::string& home);

// What a searchable PDF holds, as the poppler tools read it.
struct SearchablePdf {
  // Per picture, "page:x-ppi" "x" "y-ppi" as pdfimages -list gives them.
  std::vector<std::string> pictures;
  // The pages of 612 x 792 points (Letter) among the first `pages`.
  std::size_t letterPages = 0;
  // Of `expected`, the words pdftotext finds in order.
  std::size_t wordsInOrder = 0;
};
SearchablePdf readSearchablePdf(const std::string& pdf, int pages, const std::vector<std::string>& expected);
// What readSearchablePdf lists for `pages` pages of one 300-ppi picture each.
std::vector<std::string> onePictureAt300PerPage(int pages);

// The scan panel's Cancel clicked with the real pointer, or Escape pressed
// with the panel active.
bool pressScanCancel(const suite::test::X11Session& x, const std::string& panel, bool click);

}  // namespace sanepages
