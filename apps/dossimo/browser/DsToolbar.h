// The main window's toolbar: its items (a stored format: the identifiers
// of a saved configuration), the allowed and default sets, and which items
// are enabled. Kept free of the toolkit; the Qt window builds its tool bar
// from this table and asks `validateToolbarItem` before showing it.
#pragma once

#include "apps/dossimo/browser/DsThumbnailLayout.h"
#include "apps/dossimo/core/DsMenuCommands.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DsToolbarItem {
  const char* identifier;
  const char* labelKey;     // localised label (also the palette label)
  const char* image;        // named image; nullptr for the view items
  const char* toolTipKey;   // localised tool tip
  const char* action;       // the window controller's action; nullptr: the view's own
  double minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;  // view items only
};

// A menu form of a view item: what a text-only or overflowing toolbar shows.
struct DsToolbarMenuForm {
  std::string title;  // the item's label, or "Search"
  std::optional<std::string> action;
  // Submenu entries: title and action (titles of "Back"/"Forward" are not localised).
  std::vector<std::pair<std::string, std::string>> submenu;
};

class DsToolbar {
 public:
  static constexpr const char* kIdentifier = "mainToolbar";
  static constexpr const char* kFlexibleSpace = "NSToolbarFlexibleSpaceItem";
  static constexpr const char* kSpace = "NSToolbarSpaceItem";

  // The item of an identifier; nothing for any other (a bare item).
  static const DsToolbarItem* itemForItemIdentifier(std::string_view identifier);
  static const std::vector<std::string>& toolbarAllowedItemIdentifiers();
  static const std::vector<std::string>& toolbarDefaultItemIdentifiers();
  // The menu form of "BackForwardView", "SwitchView" or "SearchByName"; titles localised where the table says.
  static std::optional<DsToolbarMenuForm> menuFormRepresentation(std::string_view identifier);

  // Whether the item is enabled, asked of the window's "can" questions.
  static bool validateToolbarItem(std::string_view identifier, const DsMenuState& state, bool canUnstack);

  // The size slider: a value less than 0.02 below the maximum keeps the
  // thumbnails at their size (the last step of a drag must not rescale).
  static bool sliderScalesTo(double value, double maximum) { return !((maximum - value) * 100 < 2); }
};

// The thumbnail-size slider as the window controller keeps it (the thumbnail
// view reports its maximum and value; the buttons jump to the ends).
// The window's size slider; it starts as the thumbnail slider does, so that
// the first view switch, which puts it on the toolbar, keeps the cells' size.
struct DsScaleSlider {
  double minimum = Ds_SLIDER_MIN_VALUE;
  double maximum = Ds_SLIDER_MAX_VALUE;
  double value = Ds_SLIDER_DEFAULT_VALUE;
  bool operator==(const DsScaleSlider&) const = default;
};
