// Socket plumbing shared by the sender and the server (internal).
#pragma once

#include "platform/events/Codec.h"

#include <chrono>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace suite::events::detail {

using Deadline = std::chrono::steady_clock::time_point;

// Fills `addr` for a socket file. A path longer than sun_path is reached
// through /proc/self/fd/<dirfd>/<name>; `dirFd` then holds a descriptor the
// caller closes after bind/connect (-1 otherwise). False when impossible.
bool makeAddress(const std::string& path, sockaddr_un& addr, socklen_t& len, int& dirFd);

// The peer's credentials of a connected Unix socket.
bool peerCredentials(int fd, uid_t& uid, pid_t& pid);

// Connects (non-blocking socket) to the signature's socket. procNotFound when
// nobody serves it, errAETimeout when the receiver's queue stays full until
// `deadline`.
OSErr connectToSignature(OSType signature, Deadline deadline, int& fd);

// Writes all bytes to a non-blocking socket before `deadline`.
OSErr writeAll(int fd, const std::uint8_t* data, std::size_t size, Deadline deadline);
// Reads one whole frame before `deadline` (errAETimeout), connectionInvalid at
// end of stream, errAECorruptData for a malformed frame.
OSErr readFrame(int fd, Deadline deadline, Frame& frame);

}  // namespace suite::events::detail
