// The viewer's menus as plain data: the shell swaps, checks, retitles and
// validates them without a toolkit, and the window draws them from here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct VtMenu;

struct VtMenuItem {
  std::string title;
  std::string action;  // the selector's first keyword, e.g. "selectImageTools"
  int tag = 0;
  bool checked = false;
  bool separator = false;
  std::shared_ptr<VtMenu> submenu;

  static VtMenuItem separatorItem() {
    VtMenuItem item;
    item.separator = true;
    return item;
  }
};

struct VtMenu {
  std::string title;
  std::vector<VtMenuItem> items;

  VtMenuItem* itemAt(std::size_t position) { return position < items.size() ? &items[position] : nullptr; }
  VtMenuItem* itemWithTag(int tag);
  void uncheckAll();
};

using VtMenuRef = std::shared_ptr<VtMenu>;

// The main menu and the per-kind menus the shell attaches (their positions
// and tags are what the shell relies on; the titles are localized keys).
struct VtMenuSet {
  VtMenuRef mainMenu;
  VtMenuRef imgViewMenu, imgToolsMenu, imgAnnoMenu;
  VtMenuRef pdfViewMenu, pdfToolsMenu, pdfAnnoMenu;
  VtMenuRef docuViewMenu, docuToolsMenu;
  VtMenuItem docuFormatMenuItem;
};

// Top-level positions and tags of the main menu.
inline constexpr std::size_t kVtViewMenuPosition = 3;
inline constexpr std::size_t kVtToolsMenuPosition = 4;
inline constexpr std::size_t kVtKindMenuPosition = 5;
inline constexpr int kVtImageAnnoMenuTag = 1001;
inline constexpr int kVtPDFAnnoMenuTag = 1002;
inline constexpr int kVtFormatMenuTag = 1003;
// Image Annotation positions.
inline constexpr std::size_t kVtLinesItem = 0, kVtFontsItem = 1, kVtColorsItem = 2, kVtStampsItem = 9,
                             kVtShowAnnotationsItem = 11;
// PDF Annotation positions.
inline constexpr std::size_t kVtPDFFontsItem = 0, kVtPDFColorsItem = 1;
// Stamps are tagged from here; a tag above kVtLastToolTag is a stamp.
inline constexpr int kVtFirstStampTag = 100;
inline constexpr int kVtLastToolTag = 9;
inline constexpr int kVtStampTool = 10;
inline constexpr int kVtFirstPDFToolTag = 2000;

// Menu positions of image tools 0-9 and PDF tools 0-5: {menu, position}.
enum class VtToolMenu { imageTools, imageAnno, pdfTools, pdfAnno };
struct VtToolPlace {
  VtToolMenu menu;
  std::size_t position;
};
inline constexpr VtToolPlace kVtImageToolPlaces[] = {
    {VtToolMenu::imageTools, 13}, {VtToolMenu::imageTools, 14}, {VtToolMenu::imageTools, 15},
    {VtToolMenu::imageTools, 17}, {VtToolMenu::imageTools, 18}, {VtToolMenu::imageAnno, 4},
    {VtToolMenu::imageAnno, 5},   {VtToolMenu::imageAnno, 6},   {VtToolMenu::imageAnno, 7},
    {VtToolMenu::imageAnno, 8}};
inline constexpr VtToolPlace kVtPDFToolPlaces[] = {{VtToolMenu::pdfTools, 11}, {VtToolMenu::pdfTools, 12},
                                                   {VtToolMenu::pdfTools, 14}, {VtToolMenu::pdfAnno, 3},
                                                   {VtToolMenu::pdfAnno, 4},   {VtToolMenu::pdfAnno, 5}};

// The menus as the program defines them, titles already localized through
// `localized` (a key's text).
VtMenuSet makeVtMenus(const std::function<std::string(const std::string&)>& localized);
