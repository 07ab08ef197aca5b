#include "apps/dossimo/browser/DsPalleteViewController.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsPrintManager.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include <algorithm>

namespace files = suite::files;
namespace plist = suite::plist;
using suite::ui::localizedString;

namespace {

bool listHasItem(const std::vector<DsSourceItemPtr>& list, const DsSourceItemPtr& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

DsPalleteViewController::DsPalleteViewController()
    : itemPool_(std::make_unique<DsSourceItemLinerPool>()), palletKqueue_(DsQueue::create()) {
  itemPool_->setDelegate(this);
  itemPool_->setThumbnailSize(DsPalleteMatrix::cellSize());
  if (palletKqueue_) palletKqueue_->setDelegate(this);
  initPalleteSettings();
}

DsPalleteViewController::~DsPalleteViewController() { releaseAllObjects(); }

void DsPalleteViewController::releaseAllObjects() {
  if (palletKqueue_) {
    palletKqueue_->setDelegate(nullptr);
    palletKqueue_.reset();
  }
  if (itemPool_) {
    itemPool_->stopThumbnailParser();
    itemPool_->setDelegate(nullptr);
  }
}

void DsPalleteViewController::setView(DsPalleteView* view) {
  view_ = view;
  resetSendButtonsState();
}

// ---- settings ----

void DsPalleteViewController::initPalleteSettings() {
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  const std::string file = env.dsPalletSettingFile();
  plist::Value root;
  const plist::Dict* stored = nullptr;
  if (files::exists(file) && plist::readFile(file, root) == plist::Status::ok) stored = root.get<plist::Dict>();
  if (stored) {
    palleteSettings_ = *stored;
    const plist::Value* folder = palleteSettings_.find("folderPath");
    if (folder && folder->is<std::string>() && folder->get<std::string>()->empty()) {
      palleteSettings_.set("folderPath", files::normalizePath(env.myDossimoFolder()));
      plist::writeFile(file, plist::Value(palleteSettings_));
    }
  } else {
    // Missing or damaged: the defaults, written only when the dialog's OK stores them.
    palleteSettings_ = plist::Dict{};
    palleteSettings_.set("folderPath", files::normalizePath(env.myDossimoFolder()));
    palleteSettings_.set("convertPDF", 0);
  }
  // The mail program is the desktop's own; both names go to the same hand-off.
  const plist::Value* mail = palleteSettings_.find("mailName");
  if (!mail || !mail->is<std::string>() || mail->get<std::string>()->empty()) palleteSettings_.set("mailName", "Mail");
}

void DsPalleteViewController::showPalleteSettingWindow() {
  if (settingsDialog_) palleteSettings_ = settingsDialog_(palleteSettings_);
}

// ---- buttons ----

void DsPalleteViewController::resetSendButtonsState() {
  const std::size_t cells = matrix_.numberOfCells();
  sendAll_ = cells > 0;
  sendSelected_ = cells > 0 && !matrix_.selectedColumns().empty();
  if (view_) view_->setSendButtons(sendAll_, sendSelected_);
}

// ---- list changes ----

template <class F>
void DsPalleteViewController::changeItems(F&& change) {
  itemPool_->stopThumbnailParser();
  change();
  matrix_.restructWithItems(itemPool_->notHiddenItemList());
  if (view_) view_->setNeedsDisplay();
  resetSendButtonsState();
  itemPool_->startThumbnailParser();
}

void DsPalleteViewController::removeFromPool(const std::vector<DsSourceItemPtr>& items) {
  for (const auto& item : items) itemPool_->deleteItem(item, false);
}

DsSourceItemPtr DsPalleteViewController::creatItemWithItem(const DsSourceItemPtr& item) {
  auto& factory = DsSourceItemFactory::defaultSourceItemFactory();
  if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) {
    auto fresh = DsStackSoureItem::make();
    for (const auto& member : stack->itemList())
      if (auto m = factory.createSourceItem(member->path())) fresh->addItem(m);
    return fresh;
  }
  return item ? factory.createSourceItem(item->path()) : nullptr;
}

bool DsPalleteViewController::dropFiles(const std::vector<std::string>& paths) {
  if (paths.empty() || !DsPalleteMatrix::isViliateDrop(paths)) return false;
  std::vector<DsSourceItemPtr> items;
  for (const std::string& p : paths)
    if (auto item = DsSourceItemFactory::defaultSourceItemFactory().createSourceItem(p)) items.push_back(item);
  if (items.empty()) return false;
  addItems(items, matrix_.insertIndex(), matrix_.dragShouldStack());
  matrix_.draggingExited();
  return true;
}

void DsPalleteViewController::addItems(const std::vector<DsSourceItemPtr>& items, int index, bool stack) {
  if (items.empty()) return;
  const std::size_t at = static_cast<std::size_t>(std::max(index, 0));
  changeItems([&] {
    if (stack && itemPool_->itemCount() > 0) {
      DsSourceItemPtr partner = itemPool_->itemAtIndex(std::min(at, itemPool_->itemCount() - 1));
      std::vector<DsSourceItemPtr> list{partner};
      list.insert(list.end(), items.begin(), items.end());
      itemPool_->stackItems(list, at);
      itemPool_->deleteItem(partner, false);
    } else if (itemPool_->itemCount() >= at) {
      itemPool_->insertItemFromArray(items, at);
    } else {
      itemPool_->addItemsFromList(items);
    }
  });
  if (palletKqueue_) palletKqueue_->addPath(files::parentPath(items.front()->path()));
}

void DsPalleteViewController::moveItems(const std::vector<DsSourceItemPtr>& items, int index, bool stack) {
  if (items.empty()) return;
  const std::size_t at = static_cast<std::size_t>(std::max(index, 0));
  changeItems([&] {
    if (stack && itemPool_->itemCount() > 0) {
      std::vector<DsSourceItemPtr> list{itemPool_->itemAtIndex(std::min(at, itemPool_->itemCount() - 1))};
      list.insert(list.end(), items.begin(), items.end());
      itemPool_->stackItems(list, at);
      removeFromPool(list);
      return;
    }
    const std::size_t count = itemPool_->itemCount();
    const DsSourceItemPtr target = at < count ? itemPool_->itemAtIndex(at) : nullptr;
    removeFromPool(items);
    if (at < count) {
      const std::size_t now = target ? itemPool_->indexOfItem(target) : DsSourceItemPool::NSNotFound;
      itemPool_->insertItemFromArray(items, now != DsSourceItemPool::NSNotFound ? now : at);
    } else {
      itemPool_->addItemsFromList(items);
    }
  });
}

// ---- sending ----

bool DsPalleteViewController::sendItems(const std::vector<DsSourceItemPtr>& items, int type) {
  auto sender = std::make_shared<DsPalleteSender>(palleteSettings_);
  sender->setType(type);
  sender->setItems(items);
  if (const int code = sender->canBeSend(); code != DsPalleteSender::kSent) {
    handleError(code);
    return false;
  }
  DsProgressSheet* sheet = progressSheet_ && sender->copiesOrConverts() ? progressSheet_() : nullptr;
  if (!sheet) {
    if (const int code = sender->send(); code != DsPalleteSender::kSent) {
      handleError(code);
      return false;
    }
    afterSend(*sender, false);
    return true;
  }
  // The sheet's Cancel stops the send before its next file. The sheet is
  // gone before this controller, and its end is then not told.
  return sheet->run(
      localizedString("Progress.SendingDocuments"),
      [sender](DsProgressSheet::Reporter& r) {
        sender->setProgress([&r](const DsProgress& p) { return r.report(p); });
        sender->send();
        sender->setProgress({});
      },
      [this, sender](bool cancelled) { afterSend(*sender, cancelled); });
}

void DsPalleteViewController::afterSend(const DsPalleteSender& sender, bool cancelled) {
  const std::vector<DsSourceItemPtr>& failed = sender.failedItems();
  if (!failed.empty()) {
    // Files that did not arrive keep their items in the palette; one alert names them.
    std::string names;
    for (const auto& item : failed) names += (names.empty() ? "" : ", ") + files::fileName(item->path());
    suite::ui::Alert alert = suite::ui::makeAlert(" ", "DocumentPalletNotSentMsg", "OKButton");
    alert.message += " " + names;
    suite::ui::runAlert(alert);
  }
  if (sender.type() == 0 && !cancelled && showFolder_) showFolder_(sender.destPath());
  std::vector<DsSourceItemPtr> gone;
  for (const auto& item : sender.items())
    if (!listHasItem(failed, item) && !listHasItem(sender.unsentItems(), item)) gone.push_back(item);
  changeItems([&] { removeFromPool(gone); });
}

void DsPalleteViewController::sendAllPalleteItems() {
  sendItems(itemPool_->itemList(), static_cast<int>(palleteSettings_.integer("sendType", 0)));
}

void DsPalleteViewController::sendSelectedPalleteItems() {
  sendItems(itemPool_->selectedList(), static_cast<int>(palleteSettings_.integer("sendType", 0)));
}

void DsPalleteViewController::sendSelectItemsToFolder() { sendItems(matrix_.selectedItems(), 0); }

void DsPalleteViewController::sendSelectItemsToMail() { sendItems(itemPool_->selectedList(), 1); }

void DsPalleteViewController::handleError(int code) {
  switch (code) {
    case DsPalleteSender::kCannotConvert: suite::ui::runAlertPanel(" ", "DocumentPalletMsg", "OKButton"); break;
    case DsPalleteSender::kNoFolder: suite::ui::runAlertPanel(" ", "DestFolderNotExistMsg", "OKButton"); break;
    case DsPalleteSender::kFolderNotWritable:
      suite::ui::runAlertPanel(" ", "NoWritePermissionMsgForAction", "OK_BUTTON");
      break;
    default: break;
  }
}

// ---- context menu ----

void DsPalleteViewController::stack() {
  const std::vector<DsSourceItemPtr> items = matrix_.selectedItems();
  if (items.size() < 2) return;
  changeItems([&] {
    const std::size_t first = itemPool_->indexOfItem(items.front());
    itemPool_->stackItems(items, first == DsSourceItemPool::NSNotFound ? 0 : first);
    removeFromPool(items);
  });
}

void DsPalleteViewController::unstack() {
  changeItems([&] {
    for (const auto& item : itemPool_->selectedList())
      if (std::dynamic_pointer_cast<DsStackSoureItem>(item)) itemPool_->unStackItem(item);
  });
}

void DsPalleteViewController::removeLink() {
  const std::vector<DsSourceItemPtr> items = matrix_.selectedItems();
  changeItems([&] { removeFromPool(items); });
}

void DsPalleteViewController::refresh() {
  changeItems([&] { itemPool_->refreshItems(std::string()); });
}

std::vector<std::string> DsPalleteViewController::allFilesWithItems(const std::vector<DsSourceItemPtr>& items) {
  std::vector<std::string> paths;
  for (const auto& item : items)
    for (const std::string& p : DsPalleteSender::filesOfItem(item)) paths.push_back(p);
  return paths;
}

bool DsPalleteViewController::canPrint() const {
  const DsUtility util;
  // The printable kinds are the viewer's kinds.
  const auto selected = itemPool_->selectedList();
  return std::any_of(selected.begin(), selected.end(),
                     [&](const DsSourceItemPtr& item) { return !item->path().empty() && util.bePrint(item->path()); });
}

bool DsPalleteViewController::canUnStack() const {
  const auto selected = itemPool_->selectedList();
  return std::any_of(selected.begin(), selected.end(),
                     [](const DsSourceItemPtr& i) { return std::dynamic_pointer_cast<DsStackSoureItem>(i) != nullptr; });
}

void DsPalleteViewController::print() {
  DsPrintManager::defaultPrintManager().printAcceptedFiles(allFilesWithItems(itemPool_->selectedList()));
}

bool DsPalleteViewController::validateMenuItem(const std::string& action) const {
  const std::size_t selected = matrix_.selectedColumns().size();
  if (action == "stack") return selected > 1;
  if (action == "unstack") return canUnStack();
  if (action == "removeLink" || action == "sendSelectItemsToFolder" || action == "sendSelectItemsToMail")
    return selected > 0;
  if (action == "print") return selected > 0 && canPrint();
  return true;
}

// ---- parser and watcher ----

void DsPalleteViewController::thumbnailParseBegin() {
  sendAll_ = sendSelected_ = false;
  if (view_) view_->setSendButtons(false, false);
}

void DsPalleteViewController::thumbnailParseContinue(int) {
  if (view_) view_->setNeedsDisplay();
}

void DsPalleteViewController::thumbnailParseEnd() { resetSendButtonsState(); }

void DsPalleteViewController::watcher(DsQueue&, const std::string& notification, const std::string&) {
  if (notification == DsFileMonitorWriteNotification) refresh();
}
