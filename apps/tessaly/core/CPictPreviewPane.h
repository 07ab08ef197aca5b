// Panes that show the pictures of the print job: a thumbnail in a grey box
// (CPictPreviewPane), its clickable form for the layout window's strip
// (CPictSelectPane, class ID 'Slvp'), and a picture by ID that shows the
// next picture while selected (CIconSelectPane, class ID 'Slpt').
#pragma once

#include "libs/zelcore/QxTypes.h"
#include "platform/powerplant/LBroadcaster.h"
#include "platform/powerplant/LControls.h"
#include "platform/powerplant/URegistrar.h"

inline constexpr CommandT cmd_PreviewMade = 1258;
// Longest side of a thumbnail the panes make.
inline constexpr std::int32_t kPaneThumbSize = 180;

struct PPColor {
  std::uint16_t red, green, blue;
};

class CPictPreviewPane : public LPane {
 public:
  static constexpr std::int32_t kBorderWidth = 1;

  explicit CPictPreviewPane(const SPaneInfo& info);
  explicit CPictPreviewPane(const SPaneSpec& spec) : CPictPreviewPane(spec.info) {}
  ~CPictPreviewPane() override;

  void SetFileSpec(FSSpec* spec) { file_ = spec; }
  const FSSpec* GetFileSpec() const { return file_; }
  // The image now belongs to the print list.
  void SetQxImage(QX_ZEL_TAG* image);
  QX_ZEL_TAG* GetQxImage() const { return image_; }
  void SetIndex(short index) { index_ = index; }
  short GetIndex() const { return index_; }
  void SetSelect(unsigned char selected) { selected_ = selected; }
  unsigned char GetSelect() const { return selected_; }
  void SetBackgroundColor(std::uint16_t red, std::uint16_t green, std::uint16_t blue);
  bool OwnsImage() const { return ownImage_ != 0; }

  void DrawSelf(qd::GWorld& port) override;

 protected:
  std::int32_t borderWidth_ = kBorderWidth;

 private:
  void MakeThumbnail();

  short index_ = -1;
  unsigned char selected_ = 0;
  QX_ZEL_TAG* image_ = nullptr;
  PPColor background_{51200, 51200, 51200};
  FSSpec* file_ = nullptr;
  unsigned char ownImage_ = 0;
};

class CPictSelectPane : public CPictPreviewPane, public LBroadcaster {
 public:
  static constexpr ClassIDT class_ID = PP_Code("Slvp");
  static constexpr std::int32_t kBorderWidth = 3;

  explicit CPictSelectPane(const SPaneInfo& info);
  explicit CPictSelectPane(const SPaneSpec& spec) : CPictSelectPane(spec.info) {}
  // With a file: selects itself, broadcasts its user constant with itself
  // as parameter and redraws. Without one, nothing.
  void Click() override;
};

class CIconSelectPane : public LPicture, public LBroadcaster {
 public:
  static constexpr ClassIDT class_ID = PP_Code("Slpt");

  CIconSelectPane(const SPaneInfo& info, ResIDT pictureID);
  explicit CIconSelectPane(const SPaneSpec& spec);
  // Shows the base picture + 1 while selected, the base picture otherwise.
  void SetSelect(bool selected);
  bool GetSelect() const { return selected_ != 0; }
  ResIDT GetBasePictureID() const { return baseID_; }
  void Click() override;

 private:
  unsigned char selected_ = 0;
  std::uint16_t baseID_;
};
