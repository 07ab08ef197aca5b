// Programs of the suite as processes: the single-instance lock, "is it
// running", launching a program by name from bin/ (with a notice once it
// serves its signature), and waiting until a program has gone.
//
// A running program holds an exclusive flock on <runtime>/<signature>.lock
// (see platform/events/Runtime.h); the lock file also records the program's
// process name, pid and path, which is how processes are found by name.
#pragma once

#include "platform/events/Reactor.h"
#include "platform/events/Runtime.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace suite::process {

// Takes the signature's lock for this process under `processName` (what
// name look-ups compare with, e.g. "ocrrunner", "Vistrel"). Keep the result
// for as long as the program runs. Nothing, with `err` = fBsyErr, when
// another process of the signature runs: the caller is a second instance.
std::shared_ptr<events::SignatureLock> registerProcess(OSType signature, std::string_view processName,
                                                       OSErr* err = nullptr);

// True while a process (this one included) holds the signature's lock.
bool isRunning(OSType signature);

// How often a program waiting for a helper's answers asks isRunning of the
// helper: one that died (killed, crashed) is noticed within this time and
// what it still owed is given up, never waited for.
inline constexpr std::chrono::milliseconds kHelperLivenessPeriod{1000};

struct RunningProcess {
  OSType signature = 0;
  pid_t pid = 0;
  std::string name;         // the registered process name
  std::string programPath;  // the executable's path
};
// Every registered program of ours that runs now.
std::vector<RunningProcess> runningProcesses();
// True when a running program registered exactly this name (case counts).
bool isProcessRunning(std::string_view processName);

// Starts bin/<program> (a plain program name: no slash) with `args`, as a
// program of its own (new session; it outlives us). paramErr for a bad
// name, fnfErr when no such program is installed. The child is reaped by us
// when it ends.
OSErr launchProgram(std::string_view program, const std::vector<std::string>& args = {}, pid_t* pid = nullptr);

// The same, and calls `onLaunched` on `loop`'s thread once: with noErr as
// soon as the program serves `signature`, procNotFound when it ended first,
// errAETimeout when `timeout` passed. A failed start is returned at once and
// the callback is not called.
using LaunchCallback = std::function<void(OSErr result, pid_t pid)>;
OSErr launchProgram(std::string_view program, const std::vector<std::string>& args, OSType signature,
                    events::Reactor& loop, LaunchCallback onLaunched,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Blocking waits, each with its time-out. True when it happened in time.
bool waitUntilServing(OSType signature, std::chrono::milliseconds timeout);
bool waitUntilGone(OSType signature, std::chrono::milliseconds timeout);
bool waitUntilGone(std::string_view processName, std::chrono::milliseconds timeout);

}  // namespace suite::process
