#include "apps/dossimo/core/DsFolderAnnotations.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "platform/files/Files.h"

#include <sqlite3.h>

#include <mutex>

namespace {

// The rows whose path lies under the folder, each with whether its FileID
// has drawings, in row order. The bounds are the folder's "/" and the next
// character after it, so the range needs no pattern matching on the path.
constexpr const char* kFolderRowsQuery =
    "select FilePath, FileIndex, FileID in (select FileID from AnnotationTable) from ObjectTable "
    "where typeof(FilePath) = 'text' and FilePath >= ?1 and FilePath < ?2 order by ROWID;";
// How many steps of the database's machine run between looks at the cancel flag.
constexpr int kCancelCheckSteps = 1000;
constexpr std::chrono::milliseconds kBusyPoll{20};

struct BusyWait {
  const std::atomic<bool>* cancelled;
  std::chrono::steady_clock::time_point deadline;
};

int onBusy(void* context, int /*count*/) {
  auto* wait = static_cast<BusyWait*>(context);
  if (wait->cancelled->load() || std::chrono::steady_clock::now() > wait->deadline) return 0;
  std::this_thread::sleep_for(kBusyPoll);
  return 1;
}

int onProgress(void* context) { return static_cast<const std::atomic<bool>*>(context)->load() ? 1 : 0; }

struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
};
struct AnnotationStatement {
  sqlite3_stmt* stmt = nullptr;
  ~AnnotationStatement() { sqlite3_finalize(stmt); }
};

std::mutex& readerMutex() {
  static std::mutex m;
  return m;
}
DsFolderAnnotationReader& installedReader() {
  static DsFolderAnnotationReader reader;
  return reader;
}

DsFolderAnnotations readWithInstalledReader(const std::string& folder, const std::atomic<bool>& cancelled) {
  DsFolderAnnotationReader reader;
  {
    std::lock_guard g(readerMutex());
    reader = installedReader();
  }
  if (reader) return reader(folder, cancelled);
  return dsReadFolderAnnotations(DsEnvironment::defaultDsEnvironment().vtDataBaseFile(), folder, cancelled);
}

}  // namespace

void DsFolderAnnotations::addRow(const std::string& path, int pageIndex, bool annotated) {
  files_[path].push_back({pageIndex, annotated});
}

bool DsFolderAnnotations::onPage(const std::string& path, int pageIndex) const {
  const auto it = files_.find(path);
  if (it == files_.end()) return false;
  for (const Page& page : it->second)
    if (page.index == pageIndex) return page.annotated;
  return false;
}

bool DsFolderAnnotations::onAnyPage(const std::string& path) const {
  const auto it = files_.find(path);
  if (it == files_.end()) return false;
  for (const Page& page : it->second)
    if (page.annotated) return true;
  return false;
}

DsFolderAnnotations dsReadFolderAnnotations(const std::string& dbFile, const std::string& folder,
                                            const std::atomic<bool>& cancelled) {
  DsFolderAnnotations answer;
  if (folder.empty() || !suite::files::isRegularFile(dbFile)) return answer;
  Connection c;
  if (sqlite3_open_v2(dbFile.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    return answer;
  BusyWait wait{&cancelled, std::chrono::steady_clock::now() + kDsViewerDatabaseBusyWait};
  sqlite3_busy_handler(c.db, onBusy, &wait);
  sqlite3_progress_handler(c.db, kCancelCheckSteps, onProgress,
                           const_cast<void*>(static_cast<const void*>(&cancelled)));
  AnnotationStatement s;
  // A file without the viewer's tables fails here and answers nothing.
  if (sqlite3_prepare_v2(c.db, kFolderRowsQuery, -1, &s.stmt, nullptr) != SQLITE_OK) return answer;
  const std::string from = folder + "/";
  const std::string to = folder + static_cast<char>('/' + 1);
  sqlite3_bind_text(s.stmt, 1, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
  sqlite3_bind_text(s.stmt, 2, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
  while (sqlite3_step(s.stmt) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    if (!text) continue;
    const std::string path(text, static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, 0)));
    // Only the folder's own files, not those of its subfolders.
    if (path.size() <= from.size() || path.find('/', from.size()) != std::string::npos) continue;
    answer.addRow(path, sqlite3_column_int(s.stmt, 1), sqlite3_column_int(s.stmt, 2) != 0);
  }
  return answer;
}

DsFolderAnnotationReader dsSetFolderAnnotationReader(DsFolderAnnotationReader reader) {
  std::lock_guard g(readerMutex());
  DsFolderAnnotationReader previous = std::move(installedReader());
  installedReader() = std::move(reader);
  return previous;
}

// What the lookup's thread and its owner share: the answer's receiver goes
// (under the mutex) when the owner does, which may be from inside the answer.
struct DsAnnotationLookup::Shared {
  std::recursive_mutex mutex;
  Answer answer;
  std::atomic<bool> cancelled{false};
};

DsAnnotationLookup::DsAnnotationLookup(std::string folder, Answer answer) : shared_(std::make_shared<Shared>()) {
  shared_->answer = std::move(answer);
  thread_ = std::thread([shared = shared_, folder = std::move(folder)] {
    auto read = std::make_shared<DsFolderAnnotations>(readWithInstalledReader(folder, shared->cancelled));
    if (shared->cancelled) return;
    DsMainThread::post([shared, read] {
      std::lock_guard g(shared->mutex);
      if (shared->answer) shared->answer(*read);
    });
  });
}

DsAnnotationLookup::~DsAnnotationLookup() {
  {
    std::lock_guard g(shared_->mutex);
    shared_->answer = nullptr;
  }
  shared_->cancelled = true;
  waitUntilHandedOn();
}

void DsAnnotationLookup::waitUntilHandedOn() {
  if (thread_.joinable()) thread_.join();
}
