// uninstall-helper: one step of removing the suite, run as root through
// pkexec by the uninstaller (the polkit action names this file's installed path).
//
//   uninstall-helper STEP
//   uninstall-helper --test-root DIR [--trusted-uid UID] STEP    (tests only)
//
// Before anything else it checks that it, its manifest and every folder above
// them belong to root and are writable by nobody else: only then can nobody
// but root have changed what runs or what it removes. A test root (the tree
// checked stops there, owned by UID, by default the caller) is taken only when
// the helper was started without raised rights, so it can never make root act
// on a tree somebody else controls.
//
// Exit status: 0 done, 1 refused or failed (the reason on stderr), 2 bad arguments.
#include "apps/uninstaller/helper/RemovalSteps.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxManifestBytes = 16u << 20;

int fail(int status, const std::string& why) {
  std::fprintf(stderr, "uninstall-helper: %s\n", why.c_str());
  return status;
}

bool raisedRights() {
  return std::getenv("PKEXEC_UID") != nullptr || ::getuid() != ::geteuid() || ::getgid() != ::getegid();
}

std::string realPath(const char* path) {
  char buf[PATH_MAX];
  return ::realpath(path, buf) ? std::string(buf) : std::string();
}

bool readSmallFile(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || out.size() + static_cast<std::size_t>(n) > kMaxManifestBytes) {
      ::close(fd);
      return n == 0;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace uninstaller;
  std::string testRoot;
  uid_t owner = 0;
  bool ownerGiven = false;
  int i = 1;
  for (; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--test-root") testRoot = argv[i + 1];
    else if (option == "--trusted-uid") {
      unsigned long v = 0;
      const char* s = argv[i + 1];
      const auto [end, ec] = std::from_chars(s, s + std::strlen(s), v);
      if (ec != std::errc() || *end || v > UINT_MAX) return fail(2, "bad user id");
      owner = static_cast<uid_t>(v);
      ownerGiven = true;
    } else break;
  }
  if (i + 1 != argc) return fail(2, "usage: uninstall-helper [--test-root DIR [--trusted-uid UID]] STEP");
  const auto step = parseStep(argv[i]);
  if (!step) return fail(2, std::string("refused step \"") + argv[i] + "\"");
  if (ownerGiven && testRoot.empty()) return fail(2, "--trusted-uid needs --test-root");

  std::string top = "/";
  if (!testRoot.empty()) {
    if (raisedRights()) return fail(2, "a test root is refused with raised rights");
    top = realPath(testRoot.c_str());
    if (top.empty()) return fail(1, testRoot + ": " + std::strerror(errno));
    if (!ownerGiven) owner = ::getuid();
  }

  const std::string self = realPath("/proc/self/exe");
  if (self.empty()) return fail(1, "cannot tell where the helper is");
  if (std::string why = checkTrustedChain(self, top, owner); !why.empty()) return fail(1, "refused: " + why);
  const std::string tail = "/" + std::string(kHelperFolder) + "/" + std::string(kHelperName);
  if (self.size() <= tail.size() || self.compare(self.size() - tail.size(), tail.size(), tail) != 0)
    return fail(1, "refused: the helper is not at " + tail + " of a prefix");
  const std::string prefix = self.substr(0, self.size() - tail.size());

  const std::string manifestPath = prefix + "/" + std::string(kHelperFolder) + "/" + std::string(kManifestName);
  std::string text;
  if (!readSmallFile(manifestPath, text)) return fail(1, manifestPath + " cannot be read");
  if (std::string why = checkTrustedChain(manifestPath, top, owner); !why.empty()) return fail(1, "refused: " + why);
  std::string why;
  const auto manifest = parseManifest(text, &why);
  if (!manifest) return fail(1, "refused: " + why);

  const StepReport report = runStep(*step, prefix, *manifest);
  if (!report.ok) return fail(1, "step " + std::to_string(*step) + ": " + report.message);
  return 0;
}
