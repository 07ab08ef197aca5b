// What the application delegate needs of the main window: the calls its
// start-up, quit and event handlers make. The browser's window controller
// implements it; until the browser exists a placeholder window does, and
// tests use a recording one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class DsSourceItemPool;

class DsMainWindowHost {
 public:
  virtual ~DsMainWindowHost() = default;

  // The folder the content area shows ("" when none).
  virtual std::string folderPath() const = 0;
  // The shown folder's item pool (nullptr when none).
  virtual DsSourceItemPool* itemPool() = 0;

  // The content area: a new stack item of these files at the end of the shown folder.
  virtual void addStackItemToItemListWithFiles(const std::vector<std::string>& paths) = 0;
  virtual void refresh() = 0;
  virtual void updateView() = 0;
  virtual void refreshViewsToParseItem() = 0;
  // Writes the shown folder's item order into the library database.
  virtual void writeDataBase() = 0;

  // The window.
  virtual void setDsMainWindowPosition(int x, int y, int width, int height) = 0;
  virtual void hideOrShowDsMainWindow(bool hide) = 0;
  virtual void closeOCRProcessingPanel() = 0;
  // The helper's answer to a scan it was handed: `unfinished` are the pages
  // it made no result of (left where they were, as when the user cancelled).
  virtual void scanRecognitionAnswered(const std::vector<std::string>& unfinished) = 0;
  // The scanner library was loaded (or could not be): the scan commands may follow its devices.
  virtual void scannerLibraryLoaded() = 0;
  virtual void mergeOCRFilesToPDF(const std::vector<std::string>& paths) = 0;
  // Selects the folder in the folder tree and shows it in the content area.
  virtual void selectFolder(const std::string& folder) = 0;

  // Quit questions.
  virtual bool isQuitFromMainWindow() const = 0;
  virtual std::size_t palleteItemCount() const = 0;
  // The window controller's own teardown at quit (undo trash, UI settings).
  virtual void teardown() = 0;
};
