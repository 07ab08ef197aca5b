// The document palette: the user's outbox along the bottom of the window.
// It owns its own items (never the content area's), in palette order, for
// one run; sends all or the selected ones to the target folder or to mail
// (DsPalleteSender), keeps its settings (DsPalletSetting.plist), watches the
// folders its files came from, and carries out the strip's commands. It
// never moves or deletes a file itself.
//
// Toolkit-free: the strip view and the buttons attach through DsPalleteView.
#pragma once

#include "apps/dossimo/browser/DsPalleteMatrix.h"
#include "apps/dossimo/browser/DsPalleteSender.h"
#include "apps/dossimo/core/DsQueue.h"
#include "apps/dossimo/core/DsSourceItemPool.h"
#include "platform/plist/Plist.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the palette needs of its views.
class DsPalleteView {
 public:
  virtual ~DsPalleteView() = default;
  virtual void setSendButtons(bool sendAll, bool sendSelected) = 0;
  // The strip's cells changed (or one of them): redraw.
  virtual void setNeedsDisplay() = 0;
};

class DsPalleteViewController : public DsSourceItemPoolDelegate, public DsFileMonitorDelegate {
 public:
  DsPalleteViewController();
  ~DsPalleteViewController() override;
  DsPalleteViewController(const DsPalleteViewController&) = delete;
  DsPalleteViewController& operator=(const DsPalleteViewController&) = delete;

  void setView(DsPalleteView* view);
  // A successful send to a folder shows that folder in the browser.
  void setFolderShower(std::function<void(const std::string&)> show) { showFolder_ = std::move(show); }
  // The window's progress sheet (none: sends run on the calling thread).
  void setProgressSheet(std::function<DsProgressSheet*()> sheet) { progressSheet_ = std::move(sheet); }
  // The settings dialog: given the settings, answers the settings to keep.
  void setSettingsDialog(std::function<suite::plist::Dict(const suite::plist::Dict&)> dialog) {
    settingsDialog_ = std::move(dialog);
  }

  DsPalleteMatrix& palleteMatrix() { return matrix_; }
  DsSourceItemLinerPool& itemPool() { return *itemPool_; }
  const suite::plist::Dict& palleteSettings() const { return palleteSettings_; }
  void releaseAllObjects();

  void initPalleteSettings();
  void resetSendButtonsState();
  bool isSendAllEnabled() const { return sendAll_; }
  bool isSendSelectedEnabled() const { return sendSelected_; }

  // Sends; the sent items leave the palette only on success. A send that
  // copies or converts runs under the progress sheet; after Cancel the items
  // not sent stay.
  void sendAllPalleteItems();
  void sendSelectedPalleteItems();
  void sendSelectItemsToFolder();
  void sendSelectItemsToMail();
  // Starts the send (false on a check's error code, or while another send runs).
  bool sendItems(const std::vector<DsSourceItemPtr>& items, int type);
  void handleError(int code);
  void showPalleteSettingWindow();

  // Drops (the strip decides the index and whether to stack).
  void addItems(const std::vector<DsSourceItemPtr>& items, int index, bool stack);
  void moveItems(const std::vector<DsSourceItemPtr>& items, int index, bool stack);
  // Files from the file manager: refused whole when one may not come in.
  bool dropFiles(const std::vector<std::string>& paths);
  // A fresh palette item of a content-area item (a stack with fresh members).
  static DsSourceItemPtr creatItemWithItem(const DsSourceItemPtr& item);

  // Context menu.
  void stack();
  void unstack();
  void removeLink();
  void refresh();
  void print();
  bool canPrint() const;
  bool canUnStack() const;
  bool validateMenuItem(const std::string& action) const;
  static std::vector<std::string> allFilesWithItems(const std::vector<DsSourceItemPtr>& items);

  // Pool and watcher (main thread).
  void thumbnailParseBegin() override;
  void thumbnailParseContinue(int index) override;
  void thumbnailParseEnd() override;
  void watcher(DsQueue& queue, const std::string& notification, const std::string& path) override;

 private:
  // Every change of the list: the parser stops before, the strip is rebuilt after.
  template <class F>
  void changeItems(F&& change);
  void removeFromPool(const std::vector<DsSourceItemPtr>& items);
  // After the send (on the main thread): the alert naming files that did not
  // arrive, the target shown, the items that went taken out.
  void afterSend(const DsPalleteSender& sender, bool cancelled);

  DsPalleteView* view_ = nullptr;
  DsPalleteMatrix matrix_;
  std::unique_ptr<DsSourceItemLinerPool> itemPool_;
  std::unique_ptr<DsQueue> palletKqueue_;
  suite::plist::Dict palleteSettings_;
  std::function<void(const std::string&)> showFolder_;
  std::function<suite::plist::Dict(const suite::plist::Dict&)> settingsDialog_;
  std::function<DsProgressSheet*()> progressSheet_;
  bool sendAll_ = false, sendSelected_ = false;
};
