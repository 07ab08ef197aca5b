// The menus as the program defines them. Titles are localized keys; what the
// shell relies on is the position and tag of each item.
#include "apps/vistrel/core/VtMenu.h"

// Searches this menu's own items in order, not submenus, and returns the first match or null.
// Separators are skipped because their tag is 0 too. Tags can repeat: in the image Tools menu, tag
// 1 finds RotateRight at position 1, never ToolMove at 14, so image tools are reached by position.
// The pointer goes into the vector and is void once items are added or removed.
VtMenuItem* VtMenu::itemWithTag(int tag) {
  for (VtMenuItem& item : items)
    if (!item.separator && item.tag == tag) return &item;
  return nullptr;
}

// Clears this level only; check marks inside a submenu, such as Stamps, stay.
void VtMenu::uncheckAll() {
  for (VtMenuItem& item : items) item.checked = false;
}

namespace {

using Localized = std::function<std::string(const std::string&)>;

// The title is looked up once, here, and stored as text, so a later change of language does not
// reach it. An item given no tag has 0, the same as one tagged 0 on purpose.
VtMenuItem item(const Localized& l, const std::string& key, const std::string& action, int tag = 0) {
  VtMenuItem i;
  i.title = l(key);
  i.action = action;
  i.tag = tag;
  return i;
}

VtMenuItem sep() { return VtMenuItem::separatorItem(); }

VtMenuRef menu(const Localized& l, const std::string& key, std::vector<VtMenuItem> items) {
  auto m = std::make_shared<VtMenu>();
  m->title = l(key);
  m->items = std::move(items);
  return m;
}

// The item shares the submenu rather than copying it: a change made through any other reference to
// that menu shows here too, and copying the item still points to the same menu.
VtMenuItem sub(const Localized& l, const std::string& key, VtMenuRef submenu, int tag = 0) {
  VtMenuItem i = item(l, key, "", tag);
  i.submenu = std::move(submenu);
  return i;
}

// The order matters: the PDF View menu picks these by index, 0 to hide or show and 1 to customize.
std::vector<VtMenuItem> toolbarItems(const Localized& l) {
  return {item(l, "HideToolbar", "hideOrShowToolbar"), item(l, "CustomizeToolbar", "customizeToolbar")};
}

// The standard text Format menu; its titles are English keys, localized
// when the item is attached (localizeFormatMenu).
VtMenuItem formatItem() {
  // Returns the key itself, so every title below is still its key.
  const Localized same = [](const std::string& k) { return k; };
  // The key also becomes part of the action: "Bold" gives "text:Bold". Translating a title later
  // leaves the action as it is.
  auto textAction = [&](const std::string& key) { return item(same, key, "text:" + key); };
  auto kern = menu(same, "Kern", {textAction("Use Default"), textAction("Use None"), textAction("Tighten"),
                                  textAction("Loosen")});
  auto ligature = menu(same, "Ligature", {textAction("Use Default"), textAction("Use None"), textAction("Use All")});
  auto baseline = menu(same, "Baseline", {textAction("Use Default"), textAction("Superscript"),
                                          textAction("Subscript"), textAction("Raise"), textAction("Lower")});
  // The submenus must exist before this, since each is handed over as a finished menu.
  auto font = menu(same, "Font",
                   {textAction("Show Fonts"), textAction("Bold"), textAction("Italic"), textAction("Underline"), sep(),
                    textAction("Bigger"), textAction("Smaller"), sep(), sub(same, "Kern", kern),
                    sub(same, "Ligature", ligature), sub(same, "Baseline", baseline), sep(), textAction("Show Colors"),
                    sep(), textAction("Copy Style"), textAction("Paste Style")});
  // Copy Style and Paste Style carry the same actions here as in the Font menu.
  auto text = menu(same, "Text", {textAction("Align Left"), textAction("Center"), textAction("Justify"),
                                  textAction("Align Right"), sep(), textAction("Show Ruler"), textAction("Copy Style"),
                                  textAction("Paste Style")});
  // The tag tells this item from the other top-level ones, which all have tag 0.
  return sub(same, "Format", menu(same, "Format", {sub(same, "Font", font), sub(same, "Text", text)}), kVtFormatMenuTag);
}

}  // namespace

// Builds a new set on each call, with nothing checked. The per-kind menus are separate from the
// main menu, and copying the set shares the menus instead of duplicating them.
VtMenuSet makeVtMenus(const Localized& l) {
  VtMenuSet s;
  s.imgViewMenu = menu(l, "ViewMenuTitle", toolbarItems(l));
  // Separators count as positions: Crop is tool 3 but sits at 17, because a separator takes 16.
  // Adding or removing an entry before a tool means changing kVtImageToolPlaces as well.
  s.imgToolsMenu = menu(l, "ToolsMenuTitle",
                        {item(l, "RotateLeft", "rotateFile", 0), item(l, "RotateRight", "rotateFile", 1),
                         item(l, "FlipHorizontal", "flipFile", 0), item(l, "FlipVertical", "flipFile", 1), sep(),
                         item(l, "Invert", "invertFile"), item(l, "RemoveNoise", "removeFileNoise"),
                         item(l, "ColorAdjust", "fileColorAdjust"), sep(), item(l, "OCR", "fileOCR"),
                         item(l, "OCRLanguage", "setOCRLanguage"), item(l, "SwitchToOriginal", "switchToOriginalFile"),
                         item(l, "SwitchToOCRResult", "switchToOCRResult"),
                         // 13, 14, 15, 17, 18: image tools 0 to 4, each titled by its tool
                         item(l, "ToolSelect", "selectImageTools", 0), item(l, "ToolMove", "selectImageTools", 1),
                         item(l, "ToolRectangle", "selectImageTools", 2), sep(), item(l, "ToolCrop", "selectImageTools", 3),
                         item(l, "ToolEraser", "selectImageTools", 4), sep(),
                         item(l, "SplitPages", "fileSplitOrMerge", 0), item(l, "MergeFiles", "fileSplitOrMerge", 1)});
  // Each tool's tag is its position plus one, so tool 5 sits at 4. Stamps, at 9, starts with an
  // empty submenu. The kVt...Item constants name positions 0, 1, 2, 9 and 11, so those must not
  // move.
  s.imgAnnoMenu = menu(l, "AnnoMenuTitle",
                       {item(l, "ShowLines", "lineSetting"), item(l, "ShowFonts", "fontSetting"),
                        item(l, "ShowColors", "colorSetting"), sep(),
                        // 4 to 8: image tools 5 to 9 (text, highlighter, freehand, straight line, sticky note)
                        item(l, "ToolText", "selectImageTools", 5), item(l, "ToolHighlighter", "selectImageTools", 6),
                        item(l, "ToolLine", "selectImageTools", 7), item(l, "ToolStraightLine", "selectImageTools", 8),
                        item(l, "ToolNote", "selectImageTools", 9), sub(l, "Stamps", menu(l, "Stamps", {})), sep(),
                        item(l, "ShowAnnotations", "showAnnotations"), sep(),
                        item(l, "AnnotationSetting", "annotationSetting")});
  // The two pairs number their directions in opposite ways: Backward is 0 and Forward 1, while the
  // previous page is 1 and the next 0.
  s.pdfViewMenu = menu(l, "ViewMenuTitle",
                       {item(l, "Backward", "backwardOrForwardPDFFile", 0), item(l, "Forward", "backwardOrForwardPDFFile", 1),
                        // The page command's tags: 0 next, 1 previous (as the toolbar's).
                        item(l, "PreviousPage", "nextOrPreviousPDFFile", 1), item(l, "NextPage", "nextOrPreviousPDFFile", 0),
                        sep(), toolbarItems(l)[0], toolbarItems(l)[1]});
  // A tag is kVtFirstPDFToolTag plus the tool's number: 2002 is tool 2, which kVtPDFToolPlaces
  // puts at 14 here. These tags do not clash with the 0 and 1 of the rotate and split items.
  s.pdfToolsMenu = menu(l, "ToolsMenuTitle",
                        {item(l, "RotateLeft", "rotateFile", 0), item(l, "RotateRight", "rotateFile", 1), sep(),
                         item(l, "OCR", "fileOCR"), item(l, "OCRLanguage", "setOCRLanguage"),
                         item(l, "SwitchToOriginal", "switchToOriginalFile"),
                         item(l, "SwitchToOCRResult", "switchToOCRResult"), sep(),
                         item(l, "SplitPages", "fileSplitOrMerge", 0), item(l, "MergeFiles", "fileSplitOrMerge", 1), sep(),
                         // 11, 12, 14: PDF tools 0 to 2
                         item(l, "ToolSelect", "selectPDFTools", 2000), item(l, "ToolMove", "selectPDFTools", 2001), sep(),
                         item(l, "ToolText", "selectPDFTools", 2002)});
  // The numbering runs on from the PDF Tools menu, so the choice of one PDF tool spans two menus.
  // Without a line-width entry, fonts and colours sit at 0 and 1, one less than in the image menu.
  s.pdfAnnoMenu = menu(l, "AnnoMenuTitle",
                       {item(l, "ShowFonts", "fontSetting"), item(l, "ShowColors", "colorSetting"), sep(),
                        // 3 to 5: PDF tools 3 to 5
                        item(l, "ToolNote", "selectPDFTools", 2003), item(l, "ToolHighlighter", "selectPDFTools", 2004),
                        item(l, "ToolLink", "selectPDFTools", 2005), sep(),
                        item(l, "AnnotationSetting", "annotationSetting")});
  s.docuViewMenu = menu(l, "ViewMenuTitle", toolbarItems(l));
  // Merge keeps tag 1 although no split item stands beside it, so its action and tag match those
  // in the other Tools menus.
  s.docuToolsMenu = menu(l, "ToolsMenuTitle",
                         {item(l, "OCRLanguage", "setOCRLanguage"), item(l, "SwitchToOriginal", "switchToOriginalFile"),
                          item(l, "SwitchToOCRResult", "switchToOCRResult"), sep(),
                          item(l, "MergeFiles", "fileSplitOrMerge", 1)});
  // Kept as a whole item with its submenu, unlike the other per-kind entries, which are bare
  // menus.
  s.docuFormatMenuItem = formatItem();

  // The second menu starts with four items of the standard document menu
  // that the viewer takes out when it wakes.
  auto file = menu(l, "FileMenuTitle",
                   {item(l, "New", "newDocument"), item(l, "Open", "openDocument"), item(l, "OpenRecent", ""), sep(),
                    item(l, "OpenFiles", "openFiles"), sep(), item(l, "Save", "fileSave"), item(l, "SaveAs", "fileSaveAs"),
                    item(l, "SaveAsPDF", "fileSaveAsPDF"), sep(), item(l, "Print", "filePrint")});
  auto app = menu(l, "Vistrel", {item(l, "QuitVistrel", "quitApp")});
  auto edit = menu(l, "EditMenuTitle",
                   {item(l, "Undo", "undo"), item(l, "Redo", "redo"), sep(), item(l, "Delete", "deleteSelected"),
                    item(l, "SelectAll", "selectAll")});
  auto help = menu(l, "HelpMenuTitle", {item(l, "VistrelHelp", "openHelpFiles"), item(l, "Support", "LinkeToCorvane")});
  // View and Tools are empty placeholders at 3 and 4, matching kVtViewMenuPosition and
  // kVtToolsMenuPosition. Help starts at 5, which is also kVtKindMenuPosition, so an item inserted
  // there moves Help to 6.
  s.mainMenu = menu(l, "MainMenu",
                    {sub(l, "Vistrel", app), sub(l, "FileMenuTitle", file), sub(l, "EditMenuTitle", edit),
                     sub(l, "ViewMenuTitle", menu(l, "ViewMenuTitle", {})),
                     sub(l, "ToolsMenuTitle", menu(l, "ToolsMenuTitle", {})), sub(l, "HelpMenuTitle", help)});
  return s;
}
