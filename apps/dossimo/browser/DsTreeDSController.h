// The folder tree: one top row, the Desktop, under which the mounted volumes
// and then the Desktop's subfolders are listed. Levels load when a row opens
// and are dropped when it closes; every open folder is watched. The tree
// follows selections made elsewhere, offers a context menu, takes drops of
// folders and of documents, and carries out the folder edits (new folder,
// rename, delete, cut, copy, paste, drops) with their undo and redo on the
// application's one undo store (DsTreeEdits.cpp).
//
// Toolkit-free: the outline view is a DsTreeOutlineView the Qt model
// implements; tests run without one.
#pragma once

#include "apps/dossimo/browser/DsThumbnailDragDrop.h"
#include "apps/dossimo/browser/DsTreeHost.h"
#include "apps/dossimo/browser/DsTreeNode.h"
#include "apps/dossimo/core/DsQueue.h"
#include "platform/files/MacTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the controller needs of the outline view that shows the tree.
class DsTreeOutlineView {
 public:
  virtual ~DsTreeOutlineView() = default;
  virtual void reloadData() = 0;
  virtual void reloadItem(DsTreeNode* node, bool reloadChildren) = 0;
  // Shows the node open or closed (its children are already loaded or dropped).
  virtual void expandItem(DsTreeNode* node) = 0;
  virtual void collapseItem(DsTreeNode* node) = 0;
  // Adds the node's row to the selection and scrolls it into view.
  virtual void selectItem(DsTreeNode* node) = 0;
  virtual void deselectAll() = 0;
  // Starts in-place editing of the node's name, the text selected.
  virtual void editItem(DsTreeNode* node) = 0;
  // Refits the name column (DsTreeDSController::columnWidth).
  virtual void sizeToFits() = 0;
};

// Where a drag came from.
enum class DsDragSource { folderTree, quickLinks, thumbnailView, listView, other };

// One entry of the tree's context menu ("" title key: a separator).
struct DsTreeMenuItem {
  std::string titleKey;
  std::string action;
  bool operator==(const DsTreeMenuItem&) const = default;
};

class DsTreeDSController : public DsFileMonitorDelegate {
 public:
  using Ptr = DsTreeNode::Ptr;

  // `monitor` watches the open folders (when none is given, a DsQueue when
  // made on the declared main thread; none at all when no kernel watch can be made).
  explicit DsTreeDSController(DsTreeHost& host, std::unique_ptr<DsFileMonitor> monitor = nullptr);
  ~DsTreeDSController() override;
  DsTreeDSController(const DsTreeDSController&) = delete;
  DsTreeDSController& operator=(const DsTreeDSController&) = delete;

  // ---- set-up ----
  void setOutlineView(DsTreeOutlineView* view) { folderOutlineView_ = view; }
  DsTreeOutlineView* treeOutlineView() const { return folderOutlineView_; }
  // Where the volumes come from (the mount table and the desktop's mount
  // folders by default).
  void setVolumeSource(std::function<std::vector<std::string>()> source) { volumeSource_ = std::move(source); }
  // Fills the root and opens it.
  void setUpTreeOutLineView();
  void creatRootNode();
  // At quit: lets go of the tree and the watches and empties the undo trash.
  void releaseAllTreeControllerObjects();
  const Ptr& rootNode() const { return rootNode_; }
  // Names hidden directly under "/".
  const std::vector<std::string>& hiddenFoldersList() const { return hiddenFoldersList_; }

  // ---- queries and selection by path ----
  const std::string& selectedDirectory() const { return selectedDirectory_; }
  void setSelectedDirectory(const std::string& path) { selectedDirectory_ = path; }
  const std::string& lastQuitNameToThumbnail() const { return lastQuitNameToThumbnail_; }
  // The node of the path's nearest existing folder, as deep as the tree
  // reaches (the root when nothing matches).
  Ptr nodeAtPath(const std::string& path);
  // The path, or its nearest existing ancestor.
  std::string validPathWithPath(const std::string& path) const;
  void selectItemLastQuit(const std::string& path);
  bool addNodeByPath(const std::string& path, const std::string& parentPath);
  bool isEanblePaste() const { return isEanblePaste_; }
  void setEanbledPaste(bool enable) { isEanblePaste_ = enable; }
  // The row every command acts on (the last clicked or selected).
  const Ptr& selectedRowNode() const { return selectedRow_; }
  void setSelectedRowNode(const Ptr& node) { selectedRow_ = node; }

  // ---- outline data source and delegate ----
  std::size_t numberOfChildrenOfItem(const DsTreeNode* item) const;
  Ptr childOfItem(const DsTreeNode* item, std::size_t index) const;
  bool isItemExpandable(const DsTreeNode*) const { return true; }
  std::string objectValue(const DsTreeNode& node, const std::string& column) const;
  // Loads the node's children when it was not open, and watches its folder.
  bool shouldExpandItem(const Ptr& node);
  // Drops the children and the watch.
  bool shouldCollapseItem(const Ptr& node);
  // A click on a row: shows the folder and records the visit.
  bool shouldSelectItem(const Ptr& node);
  // Whether the name of the node may be edited in place.
  bool isNameEditable(const DsTreeNode& node) const;
  // The name column's width: for each row, its indent + 8 per character + 20.
  static double columnWidth(const std::vector<std::pair<double, std::size_t>>& rowIndentsAndNameLengths);

  // ---- loading ----
  void expendNode(const Ptr& node);
  // The node's children as its folder (and, for the root, the volumes) lists them now.
  std::vector<Ptr> listedChildren(const Ptr& node) const;
  // Whether the node's loaded children are the ones its folder lists now.
  bool showsListedChildren(const Ptr& node) const;
  std::vector<Ptr> childrenWithPath(const std::string& path) const;
  // Where a new folder of that name stands among the parent's rows.
  std::size_t sortedIndexFor(const Ptr& parent, const std::string& name) const;
  bool pathIsValid(const std::string& path) const;
  // A folder on the way down to the user's home or documents folder: listed
  // even where its name would hide it, so that the library is reachable.
  bool leadsToHome(const std::string& path) const;
  // The tree hides the entry by its name: a dot name, a name its folder's
  // .hidden lists, a system folder at the top of "/".
  bool hiddenByName(const std::string& path) const;
  // A folder above the home or documents folder that is, or lies in, a
  // folder hidden by its name: shown only as the way down, its other
  // entries stay hidden.
  bool onHiddenRoute(const std::string& path) const;
  // The node's row opens (loading its children) as if the user opened it.
  void expand(const Ptr& node);
  void collapse(const Ptr& node);

  // ---- watching ----
  void watcher(DsQueue& queue, const std::string& notification, const std::string& path) override;
  void refreshChangedFolderStatus(const std::string& path);
  DsFileMonitor* folderActionKqueue() const { return folderActionKqueue_.get(); }

  // ---- menu and mouse ----
  // A right click (or control-click) on the node's row: the folder is
  // selected and shown; answers the menu to pop up.
  std::vector<DsTreeMenuItem> rightMouseDown(const Ptr& node);
  static std::vector<DsTreeMenuItem> rightMouseDownMenu();
  bool validateMenuItem(const std::string& action) const;
  // The chosen folder shown selected in the desktop's file manager.
  void openWithFinder();
  // The chosen folder's properties; its row shows the inbox flag after OK.
  void showFolderPropertiesWindow();

  // ---- drag and drop ----
  // A drag starts in the tree with these nodes.
  bool writeItems(const std::vector<Ptr>& nodes);
  const std::vector<Ptr>& draggedNodes() const { return draggedNodes_; }
  // The operation a drop would get on `target` (nothing for no target row): 0 refuses.
  int validateDrop(DsDragSource source, const DsTreeNode* target, int sourceMask) const;
  // Carries out a drop. `items` are the dragged documents' paths for drops
  // from the content area.
  bool acceptDrop(DsDragSource source, const Ptr& target, int childIndex, int sourceMask,
                  const std::vector<std::string>& items = {});
  void performMoveFilesFromTabViewToTree(const Ptr& target, int sourceMask, const std::vector<std::string>& items);

  // ---- edits (DsTreeEdits.cpp) ----
  void newFolder();
  void doCut();
  void doCopy();
  void doPaste();
  void doDelete();
  // Starts in-place editing of the remembered row; the commit is setObjectValue.
  void doRename();
  void setObjectValue(const Ptr& node, const std::string& typedName);
  void performCopyDropOnNode(const Ptr& target, int childIndex);
  void performMoveDropOnNode(const Ptr& target, int childIndex);
  int pasteOperationType() const { return pasteOperationType_; }
  const std::vector<Ptr>& cutCopyNodes() const { return cutCopyNodes_; }

  // Support.
  void resetUndoRedoStatus();
  std::string uniqueFolderName(const std::string& parentPath) const;
  bool checkFilePermission(const std::string& path) const;
  bool canDelete(const std::string& path) const;
  bool isValidName(const std::string& name, const DsTreeNode& node) const;
  std::string dsTrashPath() const;
  void removeDsTrashFolder() const;

  // How a folder is moved or copied: the file operation itself (moves and
  // copies never replace what stands at the target). Tests replace it to
  // make operations fail.
  using FileOperation = std::function<OSErr(bool copy, const std::string& from, const std::string& to,
                                            const std::function<bool(std::uint64_t, std::uint64_t)>& progress)>;
  void setFileOperation(FileOperation operation) { fileOperation_ = std::move(operation); }

 private:
  // Moves or copies; copies and moves across file systems run under the
  // window's progress sheet (with Cancel) when there is one, and `done` is
  // told the result on the main thread.
  void transfer(bool copy, const std::string& from, const std::string& to, std::function<void(OSErr)> done);
  // Into the undo trash under the node's name (its origin remembered).
  void moveToUndoTrash(const std::string& path, std::function<void(OSErr)> done);
  std::string undoTrashPathOf(const std::string& path) const;
  void reloadAndRefit();
  void prologue();
  void dropChildren(const Ptr& node);
  // The loaded node of exactly this path; nothing when none is loaded.
  Ptr findLoadedNode(const std::string& path) const;
  Ptr findChild(const Ptr& parent, const std::string& path) const;
  // Writable and not locked, without telling the user.
  static bool checkFilePermissionQuietly(const std::string& path);
  // Puts the node under the loaded node of its parent folder (at `index`
  // when given), when that folder is open; else it is read from disk when
  // it opens. detachNode takes it out of its loaded parent.
  void attachNode(const Ptr& node, int index = -1);
  void detachNode(const Ptr& node);
  // A node that now stands for another path: its loaded levels, read under
  // the old path, are dropped.
  void relocate(const Ptr& node, const std::string& newPath);
  void clearInboxEntry(const std::string& path) const;
  // The records of a replay: while undoing AppController already moved the
  // queue to redoQueue; `failed` puts the record back and keeps the replay.
  DsUndoQueue& replayQueue();
  void keepFailedReplay(std::function<void()> replay);
  void registerReplay(std::function<void()> replay);
  void afterFolderMoved(const std::string& newPath, const std::string& oldPath);

  void newFolderUndoRedo(const Ptr& node);
  void deleteUndoRedo(const Ptr& node);
  void renameRedoUndo(const Ptr& node);
  void copyPasteUndoRedo(const Ptr& node);
  void cutPasteUndoRedo(const Ptr& node);
  void dragCopyRedoUndo(const Ptr& node);
  void dragMoveRedoUndo(const Ptr& node);
  // Moves the node's folder under `newParent` (cut-paste and drag-move replays).
  void moveNodeBack(const Ptr& node, const Ptr& newParent, std::function<void()> replay);
  Ptr recordNode(const DsUndoQueue& queue) const;

  DsTreeHost& host_;
  DsTreeOutlineView* folderOutlineView_ = nullptr;
  Ptr rootNode_;
  int pasteOperationType_ = 1;
  std::vector<Ptr> cutCopyNodes_;
  std::vector<Ptr> draggedNodes_;
  std::vector<std::string> hiddenFoldersList_;
  std::string lastQuitNameToThumbnail_;
  std::string selectedDirectory_;
  std::unique_ptr<DsFileMonitor> folderActionKqueue_;
  bool isMoniterProcess_ = false;
  bool isEanblePaste_ = false;
  Ptr selectedRow_;
  std::function<std::vector<std::string>()> volumeSource_;
  std::vector<std::string> homeFolders_;  // the home and documents folders, normalised
  FileOperation fileOperation_;
  // Set while this controller is being destroyed: late file-operation ends are ignored.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
