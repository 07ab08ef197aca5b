// Which files of one library folder the viewer keeps annotations for, read
// from the viewer database in one question per folder visit, off the main
// thread: one read-only connection, one query for the rows of the folder's
// files. The main thread never waits on the database; the answer reaches it
// through its loop when it is ready.
//
// The viewer keeps one row per file page (ObjectTable: FilePath, FileIndex,
// FileID) and its drawings by FileID (AnnotationTable). A picture is marked
// when the first row of its page 0 has drawings; a multi-page file when any
// of its rows has.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class DsFolderAnnotations {
 public:
  // One row of the viewer's table, in row order per file.
  struct Page {
    int index = 0;
    bool annotated = false;
  };

  void addRow(const std::string& path, int pageIndex, bool annotated);
  // The first row of that page of the file has drawings.
  bool onPage(const std::string& path, int pageIndex) const;
  // Some row of the file has drawings.
  bool onAnyPage(const std::string& path) const;
  bool empty() const { return files_.empty(); }
  std::size_t fileCount() const { return files_.size(); }

 private:
  std::unordered_map<std::string, std::vector<Page>> files_;
};

// How a folder's answer is read. The installed reader runs on the lookup's
// thread; `cancelled` turns true when the answer is no longer wanted.
using DsFolderAnnotationReader =
    std::function<DsFolderAnnotations(const std::string& folder, const std::atomic<bool>& cancelled)>;

// How long a question waits while another program writes the database.
inline constexpr std::chrono::milliseconds kDsViewerDatabaseBusyWait{10000};

// The rows of the files directly in `folder` (no trailing "/"), read from
// the viewer database file `dbFile` with a connection of the call's own.
// Nothing when the file is missing, unreadable or lacks the tables; the file
// is never created or changed. Any thread.
DsFolderAnnotations dsReadFolderAnnotations(const std::string& dbFile, const std::string& folder,
                                            const std::atomic<bool>& cancelled);

// The program's reader: the viewer database of DsEnvironment unless another
// is installed (tests). Installing an empty one restores the default;
// answers the previous one.
DsFolderAnnotationReader dsSetFolderAnnotationReader(DsFolderAnnotationReader reader);

// One folder's question on a thread of its own. The answer is handed to the
// main thread (DsMainThread) and given to `answer` there, unless the lookup
// has gone first. Going cancels the question: a query under way is
// interrupted and the thread is joined, which takes no longer than one step
// of the database.
class DsAnnotationLookup {
 public:
  using Answer = std::function<void(const DsFolderAnnotations&)>;
  DsAnnotationLookup(std::string folder, Answer answer);
  ~DsAnnotationLookup();
  DsAnnotationLookup(const DsAnnotationLookup&) = delete;
  DsAnnotationLookup& operator=(const DsAnnotationLookup&) = delete;

  // Waits until the answer has been read and handed to the main thread.
  void waitUntilHandedOn();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
