/*
 * Answers whether an image file, or one page of it, has annotation records in the viewer database.
 * Each question opens the database afresh, turns the path into file IDs and looks for records
 * under them. A database that is absent or cannot be opened gives false, the same answer as a file
 * without annotations.
 */
#include "apps/dossimo/capture/DsAnnoJudgementController.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "platform/files/Files.h"

#include <sqlite3.h>

#include <thread>

namespace {
constexpr std::chrono::milliseconds kBusyPoll{20};
}

DsAnnoJudgementController::DsAnnoJudgementController(std::string vtDataBaseFile)
    : file_(vtDataBaseFile.empty() ? DsEnvironment::defaultDsEnvironment().vtDataBaseFile()
                                   : std::move(vtDataBaseFile)) {}

// The manager hands the library's connection back after each of its
// operations; closing it commits its (empty) transaction.
DsAnnoJudgementController::~DsAnnoJudgementController() = default;

// The pointer returned belongs to vtImageDataBase_ and is good only until the next open().
VtDBManager* DsAnnoJudgementController::open() {
  vtImageDataBase_.reset();
  if (!suite::files::isRegularFile(file_)) return nullptr;
  // While another program writes the file, the question waits for it.
  const auto deadline = std::chrono::steady_clock::now() + kBusyWait;
  for (;;) {
    auto manager = std::make_unique<VtDBManager>(VtDBManager::OtherFile{file_, false}, false);
    if (manager->available()) {
      // The loop covers waiting to open; this covers later statements, so one question can take
      // longer than kBusyWait in all.
      sqlite3_busy_timeout(manager->connection(), static_cast<int>(kBusyWait.count()));
      vtImageDataBase_ = std::move(manager);
      return vtImageDataBase_.get();
    }
    // Only a busy file is tried again, every 20 ms for about 10 seconds; other conditions give up
    // at once.
    if (manager->condition() != VtDBManager::Condition::busy || std::chrono::steady_clock::now() > deadline)
      return nullptr;
    // The failed manager goes before the sleep, so it is not held while waiting.
    manager.reset();
    std::this_thread::sleep_for(kBusyPoll);
  }
}

bool DsAnnoJudgementController::isImageFileHasAnnotations(const std::string& path, int atPageIndex) {
  VtDBManager* db = open();
  if (!db) return false;
  const int32_t id = db->fileIDInObjectTable(path, atPageIndex);
  return id >= 0 && !db->recordIDListWithFileID(id).empty();
}

bool DsAnnoJudgementController::isTIFFImageFileHasAnnotations(const std::string& path) {
  VtDBManager* db = open();
  if (!db) return false;
  for (const int32_t id : db->fileIDsInObjectTable(path))
    if (!db->recordIDListWithFileID(id).empty()) return true;
  return false;
}

void DsAnnoJudgementController::install() {
  DsAnnotationJudge::setJudgeMaker([] { return std::make_unique<DsAnnoJudgementController>(); });
}
