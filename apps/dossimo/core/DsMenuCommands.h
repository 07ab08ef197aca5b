// The main menu's commands: which controller each action goes to, when each
// item is enabled, the Sort submenu's ticks and the Open With submenu's
// items. Kept free of any toolkit: the browser binds the actions to its
// controllers and asks these tables; the application delegate owns the
// state they read (AppController's toHilightMenus, toolBarShow, undo queues).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which outline view has the main window's focus.
enum class DsMenuFocus { content, tree, links };

// What menu validation asks of the main window and its controllers. The
// named queries are those of the window controller ("canPrint", "canEdit",
// "canSaveAs", "isScanning", ...), the tree controller ("isEanblePaste"),
// the selected tree node ("isNodeEditable") and the content area
// ("canUnstack").
class DsMenuState {
 public:
  virtual ~DsMenuState() = default;
  virtual DsMenuFocus focus() const = 0;
  // The toolbar's customisation palette is running.
  virtual bool isCustomizingToolbar() const = 0;
  virtual bool isToolbarVisible() const = 0;
  virtual int currentViewIndex() const = 0;
  virtual int selectedItemCount() const = 0;
  virtual int selectedItemPathCount() const = 0;
  virtual bool query(std::string_view name) const = 0;
};

// Where an action goes: the object and its method (with an argument where
// the action passes one). `none` does nothing.
enum class DsMenuTarget { none, application, windowController, treeController, linkController, contentArea,
                          aboutController, backupController, scanSettingController, undoManager };

// One call of a method on a target, with an argument where the action
// passes one (YES/NO as 1/0, or a number).
struct DsMenuCall {
  DsMenuTarget target = DsMenuTarget::none;
  std::string method;
  std::optional<int> argument;
  bool operator==(const DsMenuCall&) const = default;
};

// The calls an action makes, in order (empty: it does nothing).
using DsMenuRoute = std::vector<DsMenuCall>;

struct DsMenuValidation {
  bool enabled = false;
  std::optional<std::string> title;  // a new title for the item (the toolbar item)
};

// One item of the rebuilt Open With submenu.
struct DsOpenWithMenuItem {
  bool separator = false;
  std::string title;
  std::string action;    // "openFileWith:", "openFileWithNone:", "openFileWithOther:"
  std::string iconPath;  // the application whose icon is shown (16 x 16), for openFileWith:
  bool operator==(const DsOpenWithMenuItem&) const = default;
};

// The Sort submenu: keys at items 0..4, Ascending at 6, Descending at 7.
struct DsSortMenu {
  static constexpr int kAscendingItem = 6;
  static constexpr int kDescendingItem = 7;
  bool ascendingTicked = true;
  bool descendingTicked = false;
};

// What a sort command asks for.
struct DsSortRequest {
  int key = 0;
  bool ascending = true;
  bool byListView = false;  // the list view controller sorts (views 2 and 3), else the content area
};

class DsMenuCommands {
 public:
  // Every action the main menu sends, in menu order.
  static const std::vector<std::string>& actions();
  // Where the action goes with the focus as given; treeEnablesPaste is the
  // tree controller's isEanblePaste.
  static DsMenuRoute route(std::string_view action, DsMenuFocus focus, bool treeEnablesPaste = false);
  // Whether the item is enabled: never while the menus are dimmed
  // (toHilightMenus NO). Validating "showHideToolBar:" also updates
  // toolBarShow and the item's title.
  static DsMenuValidation validate(std::string_view action, const DsMenuState& state, bool toHilightMenus,
                                   bool undoQueueEmpty, bool redoQueueEmpty, bool& toolBarShow);
  // The Sort submenu: ticking Ascending or Descending (the other is
  // unticked; ascendingIndex becomes 0 or 1); nothing when already ticked.
  static void sortByAscending(DsSortMenu& menu, int item, int& ascendingIndex);
  // Sorting by a key: the ascending flag is Ascending's tick.
  static DsSortRequest sort(const DsSortMenu& menu, int key, int currentViewIndex, int& ascendingIndex);
  // The Open With submenu from the content area's items ("-" a separator)
  // and its title-to-application table.
  static std::vector<DsOpenWithMenuItem> openWithMenu(
      const std::vector<std::string>& contentTitles,
      const std::vector<std::pair<std::string, std::string>>& openWithAppsDict);
  // The help page: the resources folder with the localized "currentLanguage"
  // appended as plain text.
  static std::string helpPath();
};
