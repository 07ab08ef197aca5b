// The volumes the folder tree lists under its Desktop row: the root file
// system and the file systems mounted in the places where the desktop
// mounts removable and extra disks, read from the kernel's mount table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the desktop mounts other disks: /media, /run/media/<user>, /mnt.
std::vector<std::string> DsDefaultMediaFolders();

// Mount points of /proc/self/mountinfo text: "/" first, then each mount point
// below one of `mediaFolders`, in the table's order, each once; pseudo file
// systems (proc, sysfs, cgroup, ...) left out. Malformed lines are skipped.
std::vector<std::string> DsMountedVolumes(std::string_view mountinfo, const std::vector<std::string>& mediaFolders);

// The text of /proc/self/mountinfo ("" when it cannot be read).
std::string DsReadMountInfo();
