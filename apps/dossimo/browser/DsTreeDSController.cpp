/*
 * Fills the folder tree level by level from disk and keeps it in step with the selection, the file
 * system and drops. Opening a row runs shouldExpandItem, which lists the folder through
 * listedChildren and childrenWithPath and then asks for a watch; closing it drops the loaded
 * levels and their watches. The open flag of a node, its loaded children and its watch must change
 * together, or rows go stale. A watch notice enters at watcher, rebuilds the changed level and
 * then restores the selection by path, because rebuilding replaces the node objects. Paths are
 * compared as text, so they have to be in normalised form.
 */
#include "apps/dossimo/browser/DsTreeDSController.h"

#include "apps/dossimo/browser/DsTreeVolumes.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsNameOrder.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/launch/FileManager.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <tuple>

namespace files = suite::files;

namespace {

// True for paths strictly below the folder; callers that also accept the folder itself test
// equality separately. The '/' check at the boundary keeps /a/bc from counting as inside /a/b. The
// root needs its own branch because "/" already ends in the separator, so the boundary test would
// look one character too far.
bool startsWithFolder(const std::string& path, const std::string& folder) {
  if (folder == "/") return path.size() > 1 && path[0] == '/';
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The names a folder's ".hidden" file lists, one a line.
std::set<std::string> hiddenNamesIn(const std::string& folder) {
  std::set<std::string> names;
  // A missing or unreadable .hidden file makes the first getline fail, so the set stays empty and
  // hides nothing.
  std::ifstream in(files::joinPath(folder, ".hidden"));
  for (std::string line; std::getline(in, line);) {
    // A file with CRLF line ends leaves a '\r' on each name, which would then never equal a
    // directory entry.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.insert(line);
  }
  return names;
}

// A symbolic link to a folder that holds the link itself would open without end.
bool linkLoopsBack(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  // With a link /a/b/up that normalises to /a, the parent is /a/b and lies below the target, so
  // opening the link would lead back to it. A link to a sibling such as /a/c passes. Real folders
  // and paths lstat cannot read have already answered false.
  const std::string target = files::normalizePath(path);
  const std::string parent = files::normalizePath(files::parentPath(path));
  return target == parent || startsWithFolder(parent, target);
}

// Looks at the owner's write bit alone. access() can grant writing through the group's bit or to
// the superuser while that bit is clear, so checkFilePermissionQuietly asks both. A path stat
// cannot read counts as not locked here and is left to the access() test.
bool isLocked(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace

// Takes ownership of the monitor. The pointer may remain null after construction, so code that
// uses it has to test it first. In the hidden list a trailing '*' makes the entry a prefix.
DsTreeDSController::DsTreeDSController(DsTreeHost& host, std::unique_ptr<DsFileMonitor> monitor)
    : host_(host),
      rootNode_(std::make_shared<DsTreeNode>()),
      hiddenFoldersList_{"bin",  "boot", "dev",  "etc", "lib*", "lost+found", "proc", "root",
                         "run",  "sbin", "srv",  "sys", "tmp",  "usr",        "var"},
      folderActionKqueue_(std::move(monitor)) {
  // Changes are told on the main loop; without one declared there is
  // nothing that could hand them over safely, and the tree is not watched.
  if (!folderActionKqueue_ && DsMainThread::isMainThread()) folderActionKqueue_ = DsQueue::create();
  if (folderActionKqueue_) folderActionKqueue_->setDelegate(this);
  // The mount table is read again at each call, so a volume mounted later shows up the next time
  // the root is listed.
  volumeSource_ = [] { return DsMountedVolumes(DsReadMountInfo(), DsDefaultMediaFolders()); };
  for (const std::string& folder : {files::homeFolder(), files::documentsFolder()})
    if (!folder.empty()) homeFolders_.push_back(files::normalizePath(folder));
}

DsTreeDSController::~DsTreeDSController() {
  *alive_ = false;
  // The monitor is a member and outlives this body by a moment; without its delegate it cannot
  // call into a half-destroyed controller. Callbacks still held elsewhere see alive_ as false,
  // since they share ownership of that flag.
  if (folderActionKqueue_) folderActionKqueue_->setDelegate(nullptr);
}

// ---- set-up ----

void DsTreeDSController::setUpTreeOutLineView() {
  // The root needs its path before it opens: expand lists and watches fullNodeName, which the
  // placeholder from the constructor was never given.
  creatRootNode();
  expand(rootNode_);
}

void DsTreeDSController::creatRootNode() {
  const std::string desktop = files::normalizePath(files::desktopFolder());
  rootNode_ = std::make_shared<DsTreeNode>();
  rootNode_->setNodeName(files::fileName(desktop));
  rootNode_->setFullNodeName(desktop);
  rootNode_->setNodeIcon("user-desktop");
  // Being not editable rules out in-place renaming and disables Cut, Copy, Delete and Rename for
  // the Desktop row.
  rootNode_->setNodeEditable(false);
}

void DsTreeDSController::releaseAllTreeControllerObjects() {
  if (folderActionKqueue_) folderActionKqueue_->removeAllPathsFromQueue();
  // A blank node takes the place of the tree instead of null, so the data source still has a top
  // row to answer with.
  rootNode_ = std::make_shared<DsTreeNode>();
  selectedRow_.reset();
  cutCopyNodes_.clear();
  draggedNodes_.clear();
  lastQuitNameToThumbnail_.clear();
  removeDsTrashFolder();
}

// ---- loading ----

bool DsTreeDSController::leadsToHome(const std::string& path) const {
  // Covers the home folders and their ancestors, not what lies below them. For a home of /home/u,
  // the paths /, /home and /home/u answer true and /home/u/x answers false.
  return std::any_of(homeFolders_.begin(), homeFolders_.end(),
                     [&](const std::string& home) { return home == path || startsWithFolder(home, path); });
}

bool DsTreeDSController::hiddenByName(const std::string& path) const {
  const std::string name = files::fileName(path);
  // A path without a file name counts as hidden too, which is why onHiddenRoute stops its walk
  // before "/".
  if (name.empty() || name[0] == '.') return true;
  const std::string parent = files::parentPath(path);
  if (hiddenNamesIn(parent).count(name)) return true;
  // The system names apply directly under "/" and nowhere else. For "lib*" the first three
  // characters are compared, so /lib and /lib64 are hidden, while /home/u/lib is not. An empty
  // list entry would break h.back().
  return parent == "/" && std::any_of(hiddenFoldersList_.begin(), hiddenFoldersList_.end(), [&](const std::string& h) {
           return h.back() == '*' ? name.compare(0, h.size() - 1, h, 0, h.size() - 1) == 0 : name == h;
         });
}

bool DsTreeDSController::onHiddenRoute(const std::string& path) const {
  // At or below the home the tree lists as it always does.
  if (std::any_of(homeFolders_.begin(), homeFolders_.end(),
                  [&](const std::string& home) { return home == path || startsWithFolder(path, home); }))
    return false;
  if (!std::any_of(homeFolders_.begin(), homeFolders_.end(),
                   [&](const std::string& home) { return startsWithFolder(home, path); }))
    return false;
  // One hidden ancestor is enough. With a home of /srv/u, "srv" is in the hidden list, so /srv
  // answers true and lists u alone; "/" itself never enters the loop and keeps its usual listing.
  for (std::string p = path; !p.empty() && p != "/"; p = files::parentPath(p))
    if (hiddenByName(p)) return true;
  return false;
}

// Applies to a single path the kind of filters childrenWithPath applies to a listing; a rule
// changed in one place has to change in the other, or a folder is accepted without getting a row.
bool DsTreeDSController::pathIsValid(const std::string& path) const {
  if (files::fileName(path).empty()) return false;
  if (hiddenByName(path) && !leadsToHome(path)) return false;
  // Refuses the neighbours of the way home: with a home of /srv/u, /srv/other has a harmless name
  // but lies in a folder shown merely as a route.
  if (onHiddenRoute(files::parentPath(path)) && !leadsToHome(path)) return false;
  if (!files::isDirectory(path) || DsUtility().isSupportedPackageFile(path)) return false;
  return !linkLoopsBack(path);
}

std::vector<DsTreeDSController::Ptr> DsTreeDSController::childrenWithPath(const std::string& path) const {
  std::vector<Ptr> out;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) return out;  // an unreadable or vanished folder opens empty
  struct stat folder{};
  if (::fstat(::dirfd(dir.get()), &folder) != 0) return out;
  const std::set<std::string> hidden = hiddenNamesIn(path);
  const bool underRoot = path == "/";
  // A hidden folder shown only as the way home lists only that way.
  const bool routeOnly = onHiddenRoute(path);
  const std::string rootPath = rootNode_ ? rootNode_->fullNodeName() : std::string();
  DsUtility u;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string name = e->d_name;
    if (name.empty() || name == "." || name == "..") continue;
    // Skips plain files without the cost of a stat. DT_UNKNOWN must pass because some file systems
    // do not report a type; the stat below then decides.
    if (e->d_type != DT_DIR && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
    const std::string full = files::joinPath(path, name);
    // The Desktop already has the top row, so it is not listed a second time where a volume's tree
    // reaches it.
    if (full == rootPath) continue;
    const bool onTheWayHome = leadsToHome(full);
    if (routeOnly && !onTheWayHome) continue;
    if ((name[0] == '.' || hidden.count(name)) && !onTheWayHome) continue;
    if (underRoot && !onTheWayHome && std::any_of(hiddenFoldersList_.begin(), hiddenFoldersList_.end(), [&](const std::string& h) {
          return h.back() == '*' ? name.compare(0, h.size() - 1, h, 0, h.size() - 1) == 0 : name == h;
        }))
      continue;
    // stat follows links, so a link to a folder is listed and a dangling one is dropped. The
    // device is that of the link's target, so a link to another file system also becomes not
    // editable below.
    struct stat st{};
    if (::stat(full.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (u.isSupportedPackageFile(full) || (e->d_type != DT_DIR && linkLoopsBack(full))) continue;
    Ptr node = DsTreeNode::initWithPath(full);
    // A file system mounted here is a volume: it cannot be renamed or moved.
    if (st.st_dev != folder.st_dev) node->setNodeEditable(false);
    out.push_back(std::move(node));
  }
  // Folders by name as a person reads them, not in the file system's order.
  std::stable_sort(out.begin(), out.end(),
                   [](const Ptr& a, const Ptr& b) { return dsCompareNames(a->nodeName(), b->nodeName()) < 0; });
  return out;
}

// Answers an index into all the parent's rows, volumes included. A name equal to an existing one
// goes after it: among b and d, "b" and "c" both get 1, and with two volumes in front they get 3.
// The volumes are expected as one unbroken run at the start.
std::size_t DsTreeDSController::sortedIndexFor(const Ptr& parent, const std::string& name) const {
  const std::vector<Ptr>& children = parent->childrenList();
  // The root lists the volumes before its own folders.
  auto from = children.begin();
  if (parent == rootNode_ && volumeSource_) {
    const std::vector<std::string> volumes = volumeSource_();
    while (from != children.end() &&
           std::find(volumes.begin(), volumes.end(), (*from)->fullNodeName()) != volumes.end())
      ++from;
  }
  const auto at = std::find_if(from, children.end(), [&](const Ptr& c) { return dsCompareNames(name, c->nodeName()) < 0; });
  return static_cast<std::size_t>(at - children.begin());
}

void DsTreeDSController::expendNode(const Ptr& node) {
  // Callers run dropChildren first, which also takes away the watches of open rows below; loading
  // over them would leave those watches behind.
  if (node) node->addChildren(listedChildren(node));
}

std::vector<DsTreeDSController::Ptr> DsTreeDSController::listedChildren(const Ptr& node) const {
  std::vector<Ptr> children;
  if (node == rootNode_ && volumeSource_) {
    for (const std::string& volume : volumeSource_()) {
      // Leaves out a volume that is the Desktop itself and one whose folder is gone.
      if (volume == node->fullNodeName() || !files::isDirectory(volume)) continue;
      Ptr v = DsTreeNode::initWithPath(volume);
      v->setNodeName(volume == "/" ? "/" : files::fileName(volume));
      v->setNodeIcon(volume == "/" ? "drive-harddisk" : "drive-removable-media");
      // nodeAtPath recognises volume rows by this flag, so an editable volume would no longer
      // serve as a starting point for paths.
      v->setNodeEditable(false);
      children.push_back(std::move(v));
    }
  }
  std::vector<Ptr> own = childrenWithPath(node->fullNodeName());
  children.insert(children.end(), own.begin(), own.end());

  // Inbox folders carry the flag.
  suite::plist::Value settings;
  // The settings are read at each listing, so a changed inbox shows at the next load. If the file
  // cannot be read, the rows keep their ordinary icons.
  if (suite::plist::readFile(DsEnvironment::defaultDsEnvironment().dsDialogSettingFile(), settings) ==
      suite::plist::Status::ok) {
    if (const auto* d = settings.get<suite::plist::Dict>()) {
      for (const auto& [name, entry] : *d) {
        const auto* e = entry.get<suite::plist::Dict>();
        const std::string inbox = e ? e->string("lastQuitInboxPath") : std::string();
        if (inbox.empty()) continue;
        for (Ptr& c : children)
          if (c->fullNodeName() == inbox) c->setNodeIcon("flag");
      }
    }
  }
  return children;
}

bool DsTreeDSController::showsListedChildren(const Ptr& node) const {
  // The folder lists its entries in no fixed order: the rows are the same
  // when the same folders are there, under the same names and looks.
  using Row = std::tuple<std::string, std::string, std::string, bool>;
  // The icon is part of the row, so an inbox flag that was set or cleared counts as a difference
  // and leads to a rebuild. Deeper levels are not compared; open ones have their own watch.
  auto rows = [](const std::vector<Ptr>& nodes) {
    std::vector<Row> out;
    for (const Ptr& c : nodes) out.emplace_back(c->fullNodeName(), c->nodeName(), c->nodeIcon(), c->isNodeEditable());
    std::sort(out.begin(), out.end());
    return out;
  };
  return rows(node->childrenList()) == rows(listedChildren(node));
}

// Works through the whole loaded subtree so that no open row below leaves its watch behind. The
// node's own flag and watch are untouched: a refresh keeps them, and shouldCollapseItem clears
// them itself.
void DsTreeDSController::dropChildren(const Ptr& node) {
  for (const Ptr& c : node->childrenList()) {
    if (c->isExpended()) {
      if (folderActionKqueue_) folderActionKqueue_->removePath(c->fullNodeName());
      c->setExpended(false);
    }
    dropChildren(c);
  }
  node->removeAllChildrenNodes();
}

bool DsTreeDSController::shouldExpandItem(const Ptr& node) {
  if (!node) return false;
  // An open node is not read again, so a repeated call keeps its children and the node objects
  // others hold.
  if (!node->isExpended()) {
    dropChildren(node);
    expendNode(node);
    node->setExpended(true);
  }
  if (folderActionKqueue_) folderActionKqueue_->addPath(node->fullNodeName());
  return true;
}

bool DsTreeDSController::shouldCollapseItem(const Ptr& node) {
  if (!node) return false;
  node->setExpended(false);
  dropChildren(node);
  // The view works with raw node pointers, and dropChildren may just have released the last
  // owners, so it has to reload before it touches the old children.
  if (folderOutlineView_) folderOutlineView_->reloadItem(node.get(), true);
  if (folderActionKqueue_) folderActionKqueue_->removePath(node->fullNodeName());
  return true;
}

void DsTreeDSController::expand(const Ptr& node) {
  shouldExpandItem(node);
  if (folderOutlineView_ && node) folderOutlineView_->expandItem(node.get());
}

void DsTreeDSController::collapse(const Ptr& node) {
  shouldCollapseItem(node);
  if (folderOutlineView_ && node) folderOutlineView_->collapseItem(node.get());
}

// ---- data source ----

std::size_t DsTreeDSController::numberOfChildrenOfItem(const DsTreeNode* item) const {
  // A null item stands for the invisible level above the tree, whose single child is the root.
  return item ? item->childrenCount() : 1;
}

DsTreeDSController::Ptr DsTreeDSController::childOfItem(const DsTreeNode* item, std::size_t index) const {
  return item ? item->childAtIndex(index) : rootNode_;
}

std::string DsTreeDSController::objectValue(const DsTreeNode& node, const std::string& column) const {
  return column == "itemSum" ? std::to_string(node.sum()) : node.displayName();
}

bool DsTreeDSController::isNameEditable(const DsTreeNode& node) const {
  return node.isNodeEditable() && checkFilePermissionQuietly(node.fullNodeName());
}

bool DsTreeDSController::checkFilePermissionQuietly(const std::string& path) {
  return !path.empty() && ::access(path.c_str(), W_OK) == 0 && !isLocked(path);
}

bool DsTreeDSController::shouldSelectItem(const Ptr& node) {
  if (!node) return false;
  if (folderOutlineView_) {
    // selectItem adds to the selection, so the old one is cleared first. The controller's own
    // fields are set before the host is told, so a host that asks back finds the new folder.
    folderOutlineView_->deselectAll();
    folderOutlineView_->selectItem(node.get());
  }
  selectedRow_ = node;
  selectedDirectory_ = node->fullNodeName();
  host_.setSelectedDirectory(selectedDirectory_, 1);
  host_.addBackForwardItems(selectedDirectory_, 0, 2);
  return true;
}

double DsTreeDSController::columnWidth(const std::vector<std::pair<double, std::size_t>>& rows) {
  double width = 0;
  // An indent of 16 and a name of 10 characters give 16 + 80 + 20 = 116. Without rows the width is
  // 0.
  for (const auto& [indent, length] : rows) width = std::max(width, indent + 8.0 * static_cast<double>(length) + 20.0);
  return width;
}

// ---- paths ----

std::string DsTreeDSController::validPathWithPath(const std::string& pathIn) const {
  // If /a is the last folder left of /a/b/c, the answer is /a. An empty path, or one that runs out
  // of parents, gives "/".
  std::string path = pathIn;
  while (!path.empty() && path != "/" && !files::isDirectory(path)) path = files::parentPath(path);
  return path.empty() ? "/" : path;
}

DsTreeDSController::Ptr DsTreeDSController::findLoadedNode(const std::string& path) const {
  if (!rootNode_) return nullptr;
  if (rootNode_->fullNodeName() == path) return rootNode_;
  Ptr current = rootNode_;
  while (current) {
    Ptr next;
    // The longest matching child wins because volumes can nest: for /media/x/docs both "/" and
    // /media/x hold the path, and the way leads through /media/x. Nothing is loaded here, so a
    // path in a closed row gives null.
    for (const Ptr& c : current->childrenList()) {
      if (c->fullNodeName() == path) return c;
      if (startsWithFolder(path, c->fullNodeName()) &&
          (!next || c->fullNodeName().size() > next->fullNodeName().size()))
        next = c;
    }
    current = next;
  }
  return nullptr;
}

DsTreeDSController::Ptr DsTreeDSController::nodeAtPath(const std::string& pathIn) {
  if (!rootNode_) return nullptr;
  if (pathIn.empty()) return rootNode_;
  const std::string path = validPathWithPath(files::normalizePath(pathIn));
  // The lookup changes the tree: the root, the chosen volume and each matched folder are opened,
  // including the last one, because the next component can be found only among loaded children.
  if (!rootNode_->isExpended()) expand(rootNode_);
  // The deepest of the Desktop row and the volume rows holding the path.
  Ptr base;
  if (path == rootNode_->fullNodeName() || startsWithFolder(path, rootNode_->fullNodeName())) base = rootNode_;
  for (const Ptr& c : rootNode_->childrenList()) {
    if (c->isNodeEditable()) continue;  // volumes are the rows that cannot be edited
    const std::string& v = c->fullNodeName();
    if ((path == v || startsWithFolder(path, v)) && (!base || v.size() > base->fullNodeName().size())) base = c;
  }
  if (!base) return rootNode_;
  if (base != rootNode_) expand(base);
  // For /a/b/c under the base /a the rest is "/b/c"; under "/" it is "a/b/c". The loop skips
  // slashes, so both forms work.
  std::string rest = path.substr(std::min(path.size(), base->fullNodeName().size()));
  Ptr current = base;
  std::size_t at = 0;
  while (at < rest.size()) {
    while (at < rest.size() && rest[at] == '/') ++at;
    const std::size_t end = std::min(rest.find('/', at), rest.size());
    if (end == at) break;
    const std::string component = rest.substr(at, end - at);
    at = end;
    Ptr next;
    for (const Ptr& c : current->childrenList())
      if (c->nodeName() == component) {
        next = c;
        break;
      }
    if (!next) break;  // hidden or not listed: the deepest folder matched
    expand(next);
    current = next;
  }
  return current;
}

void DsTreeDSController::selectItemLastQuit(const std::string& pathIn) {
  if (pathIn.empty()) return;
  // Neither clears the old selection nor tells the host; callers do that where they need it.
  const std::string path = pathIn;  // the caller may hand in selectedDirectory_ itself
  Ptr node = nodeAtPath(path);
  if (!node) node = rootNode_;
  if (!node) return;
  if (folderOutlineView_) folderOutlineView_->selectItem(node.get());
  selectedRow_ = node;
  selectedDirectory_ = node->fullNodeName();
  // A folder that is there but has no row (it lies in a hidden folder)
  // stays the tree's folder, its nearest row selected: a refresh of the tree
  // then shows it again instead of moving the content area up. A folder
  // that went gives way to the nearest one left.
  if (const std::string asked = files::normalizePath(path); asked != selectedDirectory_ && files::isDirectory(asked))
    selectedDirectory_ = asked;
  lastQuitNameToThumbnail_ = selectedDirectory_;
}

bool DsTreeDSController::addNodeByPath(const std::string& path, const std::string& parentPath) {
  Ptr parent = nodeAtPath(parentPath);
  // nodeAtPath answers the nearest row it can reach, so without this check the new folder could
  // land under an ancestor.
  if (!parent || parent->fullNodeName() != files::normalizePath(parentPath)) return false;
  // The lookup above may just have read the parent from disk with the new folder already in it;
  // the test prevents a second row.
  if (!findChild(parent, path)) parent->addChild(DsTreeNode::initWithPath(path));
  if (folderOutlineView_) folderOutlineView_->reloadItem(parent.get(), true);
  return true;
}

DsTreeDSController::Ptr DsTreeDSController::findChild(const Ptr& parent, const std::string& path) const {
  for (const Ptr& c : parent->childrenList())
    if (c->fullNodeName() == path) return c;
  return nullptr;
}

// ---- watching ----

void DsTreeDSController::watcher(DsQueue&, const std::string&, const std::string& path) {
  refreshChangedFolderStatus(path);
}

void DsTreeDSController::refreshChangedFolderStatus(const std::string& path) {
  // The refresh calls the view and the host, which may lead back here; a nested call returns at
  // once. The flag is cleared at the end alone, so a return added in between would stop all later
  // refreshes.
  if (isMoniterProcess_) return;
  isMoniterProcess_ = true;
  // A folder that went away is refreshed through the nearest folder still there.
  Ptr node = findLoadedNode(path);
  if (!node || !files::isDirectory(path)) {
    const Ptr ancestor = findLoadedNode(validPathWithPath(path));
    if (ancestor) node = ancestor;
  }
  // A change that leaves the folder's rows as they are (a file written, the
  // folder the tree itself just made) changes nothing in the tree: rebuilding
  // the rows would close a name editor the user has open and shuffle the rows.
  if (node && node->isExpended() && showsListedChildren(node)) node = nullptr;
  if (node) {
    if (node->isExpended()) {
      // This also closes the open rows below. The reselection further down opens again just those
      // on the way to the selected folder.
      dropChildren(node);
      expendNode(node);
      if (folderOutlineView_) folderOutlineView_->reloadItem(node.get(), true);
    }
    if (folderOutlineView_) folderOutlineView_->deselectAll();
    if (!selectedDirectory_.empty()) {
      selectItemLastQuit(selectedDirectory_);
      // Only a folder that went moves the content area (and the menus'
      // focus) to the nearest one left: a change elsewhere in the tree must
      // not take the menus from the documents the user selected.
      if (selectedDirectory_ != host_.folderPath()) host_.setSelectedDirectory(selectedDirectory_, 1);
    }
  }
  isMoniterProcess_ = false;
}

// ---- menu ----

std::vector<DsTreeMenuItem> DsTreeDSController::rightMouseDownMenu() {
  return {{"NewFolder", "newFolder"},  {"", ""},           {"Cut", "doCut"},
          {"Copy", "doCopy"},          {"Paste", "doPaste"}, {"", ""},
          {"Delete", "doDelete"},      {"Rename", "doRename"}, {"", ""},
          {"RevealInFinder", "openWithFinder"}, {"Properties", "showFolderPropertiesWindow"}};
}

std::vector<DsTreeMenuItem> DsTreeDSController::rightMouseDown(const Ptr& node) {
  if (!node) return {};
  selectedRow_ = node;
  const std::string path = node->fullNodeName();
  if (folderOutlineView_) folderOutlineView_->deselectAll();
  // The row is looked up again by path, so selectedRow_ may end up as a different node from the
  // one clicked.
  selectItemLastQuit(path);
  host_.setSelectedDirectory(path, 1);
  host_.addBackForwardItems(path, 0, 2);
  return rightMouseDownMenu();
}

bool DsTreeDSController::validateMenuItem(const std::string& action) const {
  if (action == "newFolder" || action == "openWithFinder" || action == "showFolderPropertiesWindow") return true;
  // The Desktop and the volumes are not editable, so these four commands are off for them, as they
  // are without a chosen row.
  if (action == "doCut" || action == "doCopy" || action == "doDelete" || action == "doRename")
    return selectedRow_ && selectedRow_->isNodeEditable();
  if (action == "doPaste") return isEanblePaste_;
  return false;
}

void DsTreeDSController::openWithFinder() {
  if (!selectedRow_) return;
  const std::string path = selectedRow_->fullNodeName();
  std::string error;
  if (!suite::launch::revealInFileManager(path, &error))
    suite::events::logLine("Dossimo: cannot show " + path + ": " + error);
}

// ---- drag and drop ----

bool DsTreeDSController::writeItems(const std::vector<Ptr>& nodes) {
  // The shared pointers keep the dragged nodes alive even if their rows are rebuilt during the
  // drag.
  draggedNodes_ = nodes;
  host_.setDraggedNodeListFromFolderTree(nodes);
  return true;
}

// Passes the offered mask through unchanged or answers 0 to refuse. With /a/b dragged, /a/b and
// /a/b/c are refused, while /a/bc is allowed.
int DsTreeDSController::validateDrop(DsDragSource source, const DsTreeNode* target, int sourceMask) const {
  if (!target) return 0;
  switch (source) {
    case DsDragSource::quickLinks:
      return 0;
    case DsDragSource::folderTree:
      if (draggedNodes_.empty()) return 0;
      // Not onto a dragged folder or anywhere inside one (checked by path:
      // the rows may have been read again since the drag began).
      for (const Ptr& n : draggedNodes_)
        if (target->fullNodeName() == n->fullNodeName() || startsWithFolder(target->fullNodeName(), n->fullNodeName()))
          return 0;
      return sourceMask;
    default:
      return sourceMask;
  }
}

bool DsTreeDSController::acceptDrop(DsDragSource source, const Ptr& target, int childIndex, int sourceMask,
                                    const std::vector<std::string>& items) {
  if (!target || !validateDrop(source, target.get(), sourceMask)) return false;
  if (!checkFilePermission(target->fullNodeName())) return false;
  if (source == DsDragSource::thumbnailView || source == DsDragSource::listView) {
    performMoveFilesFromTabViewToTree(target, sourceMask, items);
  } else if (source == DsDragSource::folderTree) {
    // The mask must be exactly copy; one that combines several operations is carried out as a
    // move.
    if (sourceMask == DsDragOperationCopy)
      performCopyDropOnNode(target, childIndex);
    else
      performMoveDropOnNode(target, childIndex);
  }
  return true;
}

void DsTreeDSController::performMoveFilesFromTabViewToTree(const Ptr& target, int sourceMask,
                                                           const std::vector<std::string>& items) {
  // Documents dropped on the folder already on display would stay where they are, so nothing is
  // started.
  if (!target || target->fullNodeName() == host_.folderPath()) return;
  const int flag = sourceMask == DsDragOperationCopy ? DsDragOperationCopy : DsDragOperationMove;
  // The move may end after the controller is gone, so the callback holds its own share of alive_
  // and tests it before using this. An empty list means nothing went, and the selection and focus
  // stay.
  host_.moveDragFilesFromTabView(items, target->fullNodeName(), flag,
                                 [this, alive = alive_](const std::vector<std::string>& went) {
                                   if (!*alive || went.empty()) return;
                                   if (folderOutlineView_) folderOutlineView_->deselectAll();
                                   host_.switchFocus(1);
                                 });
}

void DsTreeDSController::showFolderPropertiesWindow() {
  const std::string path = selectedDirectory_;
  if (path.empty()) return;
  // selectedDirectory_ can be a folder without a row, as selectItemLastQuit allows; the icon of
  // the nearest row must not change in its place.
  const Ptr node = selectedRow_ && selectedRow_->fullNodeName() == path ? selectedRow_ : nullptr;
  const std::optional<bool> inbox = host_.showFolderProperties(path);
  // An empty answer means there is no new inbox state to show, which differs from false: that one
  // clears the flag.
  if (!inbox || !node) return;
  // Clearing touches the icon only if it is the flag, so a drive keeps its own.
  if (*inbox) node->setNodeIcon("flag");
  else if (node->nodeIcon() == "flag") node->setNodeIcon("");
}
