// The folder one scan job saves its pages into while they wait to be
// converted or handed on: inside the user's own save folder, so that every
// page the job cannot finish is put beside the user's files by a rename,
// which needs no space even on a full disk. Each job has its own folder, so
// finishing one job never touches the pages of another.
//
// While the job lives its folder is locked; a folder found unlocked belongs
// to a job whose program ended (a crash, a kill) and its pages are kept the
// same way before the next job starts.
#pragma once

#include <string>
#include <vector>

namespace scanhost {

// How the job folders' names begin (a dot: the file manager hides them).
inline constexpr const char* kJobFolderPrefix = ".scanjob-";
// The file a job folder holds once its job is asked to stop: whoever works
// on the folder's pages (the recognition helper) stops before its next one,
// so the user's Cancel reaches a program that reads no events meanwhile.
inline constexpr const char* kStopRequestName = ".stop-requested";

// Whether the job whose folder holds the page was asked to stop. Only a job
// folder's request counts: a file of that name in a user's folder stops nothing.
bool stopRequestedFor(const std::string& page);

// Moves files into a folder under free numbered names (Scan001.jpg taken:
// Scan002.jpg), never replacing anything; a file already there stays. The
// paths the files have now, in order; a file that could not be moved is left
// out (and stays where it was).
std::vector<std::string> moveIntoFolder(const std::vector<std::string>& files, const std::string& folder);

// The folder the user finds a folder's pages in: the save folder of a job
// folder, any other folder itself.
std::string userFolderOf(const std::string& folder);

class ScanJobFolder {
 public:
  ScanJobFolder() = default;
  // A new job folder in `saveFolder`; an empty one (folder() "") when it
  // cannot be made, with the errno in `errnoValue`.
  static ScanJobFolder make(const std::string& saveFolder, int* errnoValue = nullptr);
  ~ScanJobFolder();
  ScanJobFolder(ScanJobFolder&& other) noexcept;
  ScanJobFolder& operator=(ScanJobFolder&& other) noexcept;
  ScanJobFolder(const ScanJobFolder&) = delete;
  ScanJobFolder& operator=(const ScanJobFolder&) = delete;

  bool empty() const { return folder_.empty(); }
  const std::string& folder() const { return folder_; }
  const std::string& saveFolder() const { return saveFolder_; }

  // Asks whoever works on the folder's pages to stop before the next page;
  // false when the request cannot be written. Ending the job takes it away.
  bool requestStop() const;

  // Ends the job: every file still in its folder is moved into the save
  // folder (moveIntoFolder), the folder goes once it is empty, the lock is
  // released. The paths of the pages kept (a stop request is no page: it goes).
  std::vector<std::string> finish();

  // The job folders in `saveFolder` whose job no longer runs: their pages
  // are moved into the save folder and the folders removed. The pages kept.
  static std::vector<std::string> keepAbandoned(const std::string& saveFolder);

 private:
  void release();
  std::string folder_;
  std::string saveFolder_;
  int lock_ = -1;
};

}  // namespace scanhost
