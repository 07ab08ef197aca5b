/*
 * Decides what the main menu's actions do and when they are enabled, without carrying any of them
 * out. route turns an action name and the focused pane into a list of calls on named targets, and
 * validate answers for the same names whether the item is enabled and, for the toolbar item, its
 * title. Both work only from their arguments, so what has to last between calls, such as
 * toolBarShow and the sort ticks, belongs to the caller. The remaining functions work out the sort
 * choice, the items of the open-with menu and the help path.
 */
#include "apps/dossimo/core/DsMenuCommands.h"

#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"
#include "platform/ui/Localizable.h"

#include <algorithm>

namespace {

using T = DsMenuTarget;

// A call without an argument differs from one with the argument 0, which setEanbledPaste: and
// formDispatchingAction: are given.
DsMenuCall call(T target, std::string method, std::optional<int> argument = std::nullopt) {
  return DsMenuCall{target, std::move(method), argument};
}

// Actions that go to the window controller's method of another name, the
// same whatever has the focus.
struct Forward {
  const char* action;
  T target;
  const char* method;
  // Empty when the method is called without a value. The two form dispatching actions share one
  // method and are told apart only by 0 and 1 here.
  std::optional<int> argument;
};

// route looks here only after its own cases, so an action it already handles by name would never
// reach an entry in this table. The action names are unique, so the order of entries affects only
// the order of actions().
const Forward kForwards[] = {
    {"switchToThumbnaillView:", T::windowController, "switchToThumbnaillView:", {}},
    {"switchToFlowView:", T::windowController, "switchToFlowView:", {}},
    {"switchToTileView:", T::windowController, "switchToTileView:", {}},
    {"prefereceSetting:", T::windowController, "preferenceSetting", {}},
    {"goToMyDossimo:", T::windowController, "goToMyDossimoFolder", {}},
    {"tessaly:", T::windowController, "doTessaly", {}},
    {"reelix:", T::windowController, "doReelix", {}},
    {"fotivo:", T::windowController, "doFotivo", {}},
    {"doPrint:", T::windowController, "doPrint:", {}},
    {"selectAll:", T::windowController, "doSelectAll:", {}},
    {"splitePDF:", T::windowController, "splitePDF", {}},
    {"mergePDF:", T::windowController, "mergePDF", {}},
    {"stack:", T::contentArea, "stack", {}},
    {"unStack:", T::contentArea, "unstack", {}},
    {"unStackCurrentPage:", T::contentArea, "unStackCurrentPage", {}},
    {"betchRename:", T::contentArea, "betchRename", {}},
    {"performeOCR:", T::windowController, "doOCR:", {}},
    {"showCustomizeToolBar:", T::windowController, "runToolbarCustomizationPalette:", {}},
    {"wallPaper:", T::windowController, "doWallPaper", {}},
    {"doMergeToMultiTiff:", T::windowController, "doMergeToMultiTiff", {}},
    {"doSplitMultiTiffToTiff:", T::windowController, "doSplitMultiTiffToTiff", {}},
    {"saveFileAsPDF:", T::windowController, "doSaveToPDF:", {}},
    {"saveFileAs:", T::windowController, "doSaveAs:", {}},
    {"acquire:", T::windowController, "doAcquire:", {}},
    {"selectSource:", T::windowController, "seleceSourceTW:", {}},
    {"formDispatchingManager:", T::windowController, "formDispatchingAction:", 0},
    {"automaticFormDispatching:", T::windowController, "formDispatchingAction:", 1},
    {"backup:", T::backupController, "showBackupDialog", {}},
    {"restore:", T::backupController, "showRestoreDialog", {}},
    {"scanSetting:", T::scanSettingController, "showScanSettingDialog", {}},
    {"undo:", T::undoManager, "undo", {}},
    {"redo:", T::undoManager, "redo", {}},
    {"sort:", T::application, "sort:", {}},
    {"sortByAscending:", T::application, "sortByAscending:", {}},
    {"doLauchHelp:", T::application, "doLauchHelp:", {}},
    {"doLinkToCorvaneWebSite:", T::application, "doLinkToCorvaneWebSite:", {}},
};

}  // namespace

// The list is built on the first call and shared afterwards. The names written out are those route
// handles itself, so a new special case there must be added here too; table entries are picked up
// automatically.
const std::vector<std::string>& DsMenuCommands::actions() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> a{"showAbout:", "newFolder:", "properties:", "deleteFiles:", "cutFiles:", "copyFiles:",
                               "pasteFiles:", "rename:", "refresh:", "showHideToolBar:"};
    for (const Forward& f : kForwards) a.push_back(f.action);
    return a;
  }();
  return all;
}

// The answer lists the calls in order and does not check whether the action is enabled; that is
// left to validate. An empty list means there is nothing to call, either because the action is
// unknown or because it has no meaning while the links pane has the focus.
DsMenuRoute DsMenuCommands::route(std::string_view action, DsMenuFocus focus, bool treeEnablesPaste) {
  const bool tree = focus == DsMenuFocus::tree;
  const bool links = focus == DsMenuFocus::links;
  if (action == "showAbout:") return {call(T::aboutController, "initWindow"), call(T::aboutController, "showAboutWindow")};
  // The focus plays no part here: the tree controller gets these calls even when the content area
  // or the links pane is active.
  if (action == "newFolder:")
    return {call(T::treeController, "deselectAll"), call(T::treeController, "selectItemLastQuit:"),
            call(T::treeController, "newFolder")};
  if (action == "properties:") {
    if (tree) return {call(T::treeController, "showFolderPropertiesWindow")};
    if (links) return {};
    return {call(T::windowController, "showProperties")};
  }
  if (action == "deleteFiles:") {
    if (tree) return {call(T::treeController, "doDelete")};
    if (links) return {};
    return {call(T::contentArea, "deleteItems")};
  }
  if (action == "cutFiles:" || action == "copyFiles:") {
    // The content area has one method for both actions and takes 1 for cut and 0 for copy, while
    // the tree has a method for each.
    const bool cut = action == "cutFiles:";
    if (tree) return {call(T::treeController, cut ? "doCut" : "doCopy")};
    if (links) return {};
    // A following paste then goes to the content area.
    return {call(T::contentArea, "copyItems:", cut ? 1 : 0), call(T::treeController, "setEanbledPaste:", 0)};
  }
  if (action == "pasteFiles:") {
    // The tree takes the paste only if it has the focus and its paste is enabled. All other cases
    // go to the content area, including the links pane, which has no empty answer here as it has
    // for cut and copy.
    if (tree && treeEnablesPaste) return {call(T::treeController, "doPaste")};
    return {call(T::contentArea, "pasteItems")};
  }
  if (action == "rename:") {
    if (tree) return {call(T::treeController, "doRename")};
    if (links) return {};
    return {call(T::contentArea, "renameByMainMenu")};
  }
  // The same as the content area's context menu item: the shown folder is read again.
  if (action == "refresh:") return {call(T::windowController, "refresh")};
  if (action == "showHideToolBar:")
    return {call(T::application, "showHideToolBar:"), call(T::windowController, "toggleToolbarShown:")};
  // The comparison is by text and must match exactly, including case and the trailing colon.
  for (const Forward& f : kForwards)
    if (action == f.action) return {call(f.target, f.method, f.argument)};
  return {};
}

// Exactly one branch applies to an action, and a name that no branch knows keeps the defaults of
// DsMenuValidation. toolBarShow is both input and output: the showHideToolBar: branch writes it
// and the showCustomizeToolBar: branch reads it.
DsMenuValidation DsMenuCommands::validate(std::string_view action, const DsMenuState& state, bool toHilightMenus,
                                          bool undoQueueEmpty, bool redoQueueEmpty, bool& toolBarShow) {
  DsMenuValidation v;
  // With highlighting off, the state is not asked at all and toolBarShow keeps its value.
  if (!toHilightMenus) return v;
  const bool palette = state.isCustomizingToolbar();
  const bool tree = state.focus() == DsMenuFocus::tree;
  const bool links = state.focus() == DsMenuFocus::links;
  // Asked only from the branch that matches. Where a branch tests the palette first, an open
  // palette settles the answer without a query.
  const auto q = [&](std::string_view name) { return state.query(name); };
  const auto a = [&](std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), action) != names.end();
  };

  // These depend on neither focus, selection nor palette. Further down, the item of the view
  // already shown is disabled (1 thumbnail, 2 tile, 3 flow). With the focus on the links pane,
  // properties, cut, copy, delete and rename are disabled, matching the empty lists route gives
  // for them; a change to one side needs the same change to the other.
  if (a({"showAbout:", "prefereceSetting:", "sort:", "sortByAscending:", "refresh:", "formDispatchingManager:",
         "doLauchHelp:", "doLinkToCorvaneWebSite:"}))
    v.enabled = true;
  // The new folder goes into the folder shown, whichever pane has the focus.
  else if (action == "newFolder:") v.enabled = true;
  else if (action == "switchToThumbnaillView:") v.enabled = state.currentViewIndex() != 1;
  else if (action == "switchToTileView:") v.enabled = state.currentViewIndex() != 2;
  else if (action == "switchToFlowView:") v.enabled = state.currentViewIndex() != 3;
  else if (action == "goToMyDossimo:") v.enabled = q("canGoToMyDossimo");
  else if (action == "doPrint:") v.enabled = q("canPrint");
  else if (action == "tessaly:") v.enabled = q("canTessaly");
  else if (action == "reelix:") v.enabled = q("canReelix");
  else if (action == "fotivo:") v.enabled = q("canFotivo");
  else if (action == "properties:") v.enabled = tree ? true : links ? false : q("canShowProperties");
  else if (action == "undo:") v.enabled = !undoQueueEmpty;
  else if (action == "redo:") v.enabled = !redoQueueEmpty;
  else if (a({"cutFiles:", "copyFiles:", "deleteFiles:"})) v.enabled = tree ? q("isNodeEditable") : links ? false : q("canEdit");
  else if (action == "pasteFiles:") v.enabled = tree ? q("isEanblePaste") : q("canPaste");
  else if (a({"saveFileAsPDF:", "saveFileAs:"})) v.enabled = !palette && q("canSaveAs");
  else if (action == "scanSetting:") v.enabled = !q("isScanning");
  else if (a({"acquire:", "selectSource:"})) v.enabled = !palette && q("canAcquire") && !q("isScanning");
  else if (action == "splitePDF:") v.enabled = q("canSplite");
  else if (action == "mergePDF:") v.enabled = !palette && q("canMerge");
  else if (action == "stack:") v.enabled = state.selectedItemCount() >= 2;
  else if (a({"unStack:", "unStackCurrentPage:"})) v.enabled = q("canUnstack");
  else if (action == "rename:") v.enabled = !palette && (tree ? q("isNodeEditable") : links ? false : q("canRename"));
  else if (action == "betchRename:") v.enabled = !palette && q("canBetchRename");
  else if (action == "performeOCR:") v.enabled = !palette && q("canOCR");
  else if (action == "showHideToolBar:") {
    v.enabled = !palette;
    // Stored for the caller as well as for the title: showCustomizeToolBar: is enabled from this
    // value and does not ask the window itself, so it follows the last validation of this item.
    toolBarShow = state.isToolbarVisible();
    // The title names what the click will do, so a visible toolbar gives the "HideToolbar" text.
    v.title = suite::ui::localizedString(toolBarShow ? "HideToolbar" : "ShowToolbar");
  } else if (action == "showCustomizeToolBar:") v.enabled = !palette && toolBarShow;
  else if (action == "automaticFormDispatching:") v.enabled = state.selectedItemPathCount() > 0;
  else if (action == "selectAll:") v.enabled = q("canSelectAll");
  else if (action == "doMergeToMultiTiff:") v.enabled = !palette && q("canMergeToMultiTiff");
  else if (action == "doSplitMultiTiffToTiff:") v.enabled = q("canSplitToTiff");
  else if (a({"backup:", "restore:"})) v.enabled = !palette;
  else if (action == "wallPaper:") v.enabled = !palette && q("canWallPaper");
  return v;
}

// The two ticks exclude each other, so setting one clears the other. Choosing the item already
// ticked returns before anything is written, and an item that is neither of the two is ignored.
void DsMenuCommands::sortByAscending(DsSortMenu& menu, int item, int& ascendingIndex) {
  if (item == DsSortMenu::kAscendingItem) {
    if (menu.ascendingTicked) return;
    menu.ascendingTicked = true;
    menu.descendingTicked = false;
    ascendingIndex = 0;
  } else if (item == DsSortMenu::kDescendingItem) {
    if (menu.descendingTicked) return;
    menu.descendingTicked = true;
    menu.ascendingTicked = false;
    ascendingIndex = 1;
  }
}

DsSortRequest DsMenuCommands::sort(const DsSortMenu& menu, int key, int currentViewIndex, int& ascendingIndex) {
  ascendingIndex = menu.ascendingTicked ? 1 : 0;
  // The direction comes from the tick alone. The last value is true in the tile view (2) and the
  // flow view (3): key 4 with ascending ticked in view 1 gives 4, true, false.
  return DsSortRequest{key, menu.ascendingTicked, currentViewIndex == 2 || currentViewIndex == 3};
}

// Gives one item for each title, in the same order. The entries for none and other are recognised
// by their localized text, so the titles must have been made with the same language strings.
std::vector<DsOpenWithMenuItem> DsMenuCommands::openWithMenu(
    const std::vector<std::string>& contentTitles,
    const std::vector<std::pair<std::string, std::string>>& openWithAppsDict) {
  const std::string none = suite::ui::localizedString("None");
  const std::string other = suite::ui::localizedString("Other");
  std::vector<DsOpenWithMenuItem> items;
  for (const std::string& title : contentTitles) {
    DsOpenWithMenuItem item;
    if (title == "-") {
      // A separator gets neither title nor action.
      item.separator = true;
    } else if (title == none) {
      item.title = title;
      item.action = "openFileWithNone:";
    } else if (title == other) {
      item.title = title;
      item.action = "openFileWithOther:";
    } else {
      item.title = title;
      item.action = "openFileWith:";
      // The search runs to the end, so the last of several applications with the same title
      // supplies the icon. A title without an entry still becomes an item, with iconPath left at
      // its default.
      for (const auto& [t, path] : openWithAppsDict)
        if (t == title) item.iconPath = path;
    }
    items.push_back(item);
  }
  return items;
}

// The last part of the path is itself a localized string, so the language in use selects the help.
// The two parts are joined as they are, with no separator added here.
std::string DsMenuCommands::helpPath() {
  return suite::bundle::resourcesFolder("Dossimo") + suite::ui::localizedString("currentLanguage");
}
