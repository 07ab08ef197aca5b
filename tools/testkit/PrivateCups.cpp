/*
 * Runs a print scheduler of the test's own, with its configuration, spool and logs under one root
 * folder and its queues printing to a file. The scheduler is started on construction, but it can
 * be used only once ready() has seen it answer; queues are added after that, and jobsDone() then
 * waits for their output. PrivateCupsQueue goes through these steps in order, points CUPS clients
 * at the scheduler through the environment, and keeps the first failure as a message. The waits
 * poll the command-line tools until a deadline.
 */
#include "tools/testkit/PrivateCups.h"

#include <csignal>
#include <fstream>
#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

// POSIX leaves this declaration to the program; the scheduler is started with the test's own
// environment.
extern char** environ;

namespace suite::test {

namespace {

// Each call of ready() or jobsDone() gets this whole span for itself.
constexpr auto kJobTimeout = std::chrono::seconds(60);

void makeFolders(const std::string& path) { std::filesystem::create_directories(path); }

}  // namespace

PrivateCups::PrivateCups(const std::string& root) : root_(root) {
  for (const char* d : {"etc/ppd", "spool/tmp", "cache", "state", "log", "out"}) makeFolders(root_ + "/" + d);
  // Filters run as the scheduler's own user (lp when started by root):
  // they must reach the spool and the driver, through the sandbox.
  ::chmod(std::filesystem::path(root_).parent_path().c_str(), 0711);
  // chmod sets the modes exactly, whereas the folders were created under the process's umask,
  // which may shut other users out.
  for (const std::string& d : {root_, root_ + "/etc", root_ + "/etc/ppd", root_ + "/spool", root_ + "/out"})
    ::chmod(d.c_str(), 0755);
  // No authentication and a policy open to every operation let lpadmin and cupsreject work without
  // asking for a password.
  write("etc/cupsd.conf",
        "Listen " + socket() + "\nLogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
        "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
        "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
  write("etc/cups-files.conf",
        "ServerRoot " + root_ + "/etc\nRequestRoot " + root_ + "/spool\nTempDir " + root_ + "/spool/tmp\n"
        "CacheDir " + root_ + "/cache\nStateDir " + root_ + "/state\nDataDir /usr/share/cups\n"
        "ServerBin /usr/lib/cups\nDocumentRoot /usr/share/cups/doc-root\nAccessLog " + root_ + "/log/access_log\n"
        "ErrorLog " + root_ + "/log/error_log\nPageLog " + root_ + "/log/page_log\nPrintcap " + root_ +
        "/printcap\nFileDevice Yes\n");
  // Named strings, because argv keeps pointers into them until the spawn below.
  const std::string conf = root_ + "/etc/cupsd.conf", files = root_ + "/etc/cups-files.conf";
  // With -f the scheduler stays in the foreground, so pid_ remains its process and the destructor
  // can stop it.
  const char* argv[] = {"/usr/sbin/cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
  if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
}

PrivateCups::~PrivateCups() {
  // The test on pid_ matters: kill() with -1 would signal every process the user may signal.
  // Waiting afterwards reaps the child, and the scheduler has ended before the destructor returns.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string PrivateCups::log() const { return readAll(root_ + "/log/error_log"); }

bool PrivateCups::ready() const {
  const auto end = std::chrono::steady_clock::now() + kJobTimeout;
  while (std::chrono::steady_clock::now() < end) {
    // The other answer, "scheduler is not running", does not contain "is running", so the search
    // tells the two apart.
    if (runProgram("/usr/bin/lpstat", {"-r"}, env()).out.find("is running") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

RunResult PrivateCups::addQueue(const std::string& name, const std::string& ppd, Jobs jobs) const {
  // After -p, -E enables the queue and makes it accept jobs; placed before it, the same option
  // would ask for encryption.
  std::vector<std::string> args{"-p", name, "-E", "-v", "file://" + output()};
  if (ppd.empty()) args.insert(args.end(), {"-m", "drv:///sample.drv/generic.ppd"});
  else args.insert(args.end(), {"-P", ppd});
  RunResult added = runProgram("/usr/sbin/lpadmin", args, env());
  // Since -E has just made the queue accept jobs, a rejecting one needs a second command. The
  // result returned is that of the last command run.
  if (added.exitCode != 0 || jobs == Jobs::accepted) return added;
  return runProgram("/usr/sbin/cupsreject", {name}, env());
}

bool PrivateCups::jobsDone(const std::string& queue) const {
  const auto end = std::chrono::steady_clock::now() + kJobTimeout;
  while (std::chrono::steady_clock::now() < end) {
    const auto pending = runProgram("/usr/bin/lpstat", {"-o", queue}, env());
    // An empty listing counts only if lpstat succeeded; a failed call is tried again until the
    // deadline. A queue that never had a job also counts as done, and then the output file
    // decides.
    if (pending.exitCode == 0 && pending.out.empty()) return std::filesystem::is_regular_file(output());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

void PrivateCups::write(const std::string& rel, const std::string& text) const { std::ofstream(root_ + "/" + rel) << text; }

// The "-" in the cupsFilter2 line names no filter program, so the PDF passes to the device
// unchanged. Page sizes are in points: A4's 210 mm / 25.4 * 72 gives 595.
std::string PrivateCups::pdfPrinterDriver() const {
  // The least a PPD needs, and one filter: PDF in, PDF for the device out.
  write("pdf-printer.ppd", R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PDFPRN.PPD"
*Manufacturer: "Suite Tests"
*Product: "(PDF Printer)"
*ModelName: "PDF Printer"
*ShortNickName: "PDF Printer"
*NickName: "PDF Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea Letter/Letter: "0 0 612 792"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
)ppd");
  return root_ + "/pdf-printer.ppd";
}

PrivateCupsQueue::PrivateCupsQueue(const std::string& root, const std::string& queue, PrivateCups::Jobs jobs,
                                   Driver driver)
    : cups_(root) {
  ::setenv("CUPS_SERVER", cups_.socket().c_str(), 1);
  // Each step runs only if the one before it succeeded, so error_ names the first that failed.
  if (!cups_.started()) {
    error_ = "cupsd did not start";
  } else if (!cups_.ready()) {
    error_ = "the scheduler does not answer: " + cups_.log();
  } else if (const RunResult added = cups_.addQueue(queue, driver == Driver::pdf ? cups_.pdfPrinterDriver() : std::string(), jobs);
             added.exitCode != 0) {
    error_ = "the queue was not added: " + added.err;
  }
}

// The variable is removed first; cups_ is destroyed after this body, and that stops the scheduler.
PrivateCupsQueue::~PrivateCupsQueue() { ::unsetenv("CUPS_SERVER"); }

}  // namespace suite::test
