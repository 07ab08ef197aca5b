/*
 * Shows one folder at a time as a centred label with its path and item count, backed by an item
 * pool for that folder. The constructor and selectFolder both go through showFolder, which
 * replaces the pool and the remembered path together. Changes to the pool reach the label through
 * updateView. After teardown there is no pool, so the methods that use it check for null first.
 */
#include "apps/dossimo/app/DsPlaceholderWindow.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsPlistController.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsSourceItemPool.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"

#include <QLabel>

namespace files = suite::files;

DsPlaceholderWindow::DsPlaceholderWindow() {
  setWindowTitle("Dossimo");
  label_ = new QLabel(this);
  label_->setAlignment(Qt::AlignCenter);
  setCentralWidget(label_);
  resize(800, 600);

  // The folder shown at the last quit (or opened from elsewhere), else My Dossimo.
  std::string folder;
  if (auto ui = DsPlistController().readSettingsFromPlist(0)) folder = ui->string("currentFolder");
  // A remembered folder that has since been removed fails this test too, and the default is
  // created if needed.
  if (folder.empty() || !files::isDirectory(folder)) {
    folder = DsEnvironment::defaultDsEnvironment().myDossimoFolder();
    files::makeFolders(folder);
  }
  showFolder(folder);
  show();
}

DsPlaceholderWindow::~DsPlaceholderWindow() = default;

void DsPlaceholderWindow::showFolder(const std::string& folder) {
  if (pool_) {
    // The old pool is stopped and written while it still exists; the assignment below destroys it.
    pool_->stopThumbnailParser();
    pool_->writeDataBase();
  }
  folder_ = files::normalizePath(folder);
  pool_ = std::make_unique<DsSourceItemPool>(folder_);
  updateView();
}

void DsPlaceholderWindow::addStackItemToItemListWithFiles(const std::vector<std::string>& paths) {
  if (!pool_) return;
  pool_->stopThumbnailParser();
  std::vector<DsSourceItemPtr> pages;
  for (const auto& path : paths) {
    // A page already listed on its own moves into the stack.
    if (auto listed = pool_->itemWithPath(path)) pool_->deleteItem(listed, false);
    if (auto item = DsSourceItemFactory::defaultSourceItemFactory().createSourceItem(path)) pages.push_back(item);
  }
  // The item count as position puts the stack after the last item; with 5 items listed, it goes in
  // at 5.
  if (!pages.empty()) pool_->stackItems(pages, pool_->itemCount());
  updateView();
}

void DsPlaceholderWindow::refresh() {
  if (pool_) pool_->refreshItems(folder_);
  updateView();
}

void DsPlaceholderWindow::updateView() {
  label_->setText(QString::fromStdString(folder_) + "\n" + QString::number(pool_ ? pool_->itemCount() : 0) +
                  " items");
}

void DsPlaceholderWindow::writeDataBase() {
  if (pool_) pool_->writeDataBase();
}

void DsPlaceholderWindow::setDsMainWindowPosition(int x, int y, int width, int height) {
  setGeometry(x, y, width, height);
}

void DsPlaceholderWindow::hideOrShowDsMainWindow(bool hide) {
  if (hide) {
    this->hide();
  } else {
    show();
    raise();
    activateWindow();
  }
}

void DsPlaceholderWindow::selectFolder(const std::string& folder) {
  if (files::isDirectory(folder)) showFolder(folder);
}

void DsPlaceholderWindow::teardown() {
  if (pool_) pool_->stopThumbnailParser();
  DsUtility().DsTrashFolder();
  DsPlistController settings;
  // The settings are read whole and one key changed, so that the write keeps the others.
  suite::plist::Dict ui = settings.readSettingsFromPlist(0).value_or(suite::plist::Dict{});
  ui.set("currentFolder", folder_);
  settings.writeSettingsToPlist(ui, 0);
  pool_.reset();
  hide();
}
