// The picture and page layout window (view 131), the hub of a print job: the
// current layout as a page preview, a strip of four thumbnails of the print
// list, the stored layouts of the job's category in a pop-up, orientation and
// crop marks, the title, pages added and removed, and Print. It opens the
// layout chooser at once and listens to every window it opens, taking over
// their result when they report their end.
#pragma once

#include "apps/tessaly/core/CPagePreview.h"
#include "apps/tessaly/core/PaperStyle.h"
#include "apps/tessaly/core/PictureCheck.h"
#include "platform/powerplant/LBroadcaster.h"
#include "platform/powerplant/LControls.h"
#include "platform/powerplant/LWindow.h"
#include "platform/quickdraw/QuickDraw.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class CIconSelectPane;
class CPictSelectPane;
class CSelectStyleD;
class CSetOptionDlg;
class CSetPaperDlg;

// Messages of the windows this one opens.
inline constexpr MessageT msg_OptionsClosed = 105;
inline constexpr MessageT msg_OptionsThisPicture = 106;
inline constexpr MessageT msg_OptionsAllPictures = 107;
inline constexpr MessageT msg_PaperEditCancelled = 108;
inline constexpr MessageT msg_PaperEditConfirmed = 109;
inline constexpr MessageT msg_PictureSelected = 1201;
inline constexpr MessageT msg_NoPictureSelected = 1202;

class CSetPictureDlg : public LWindow, public LListener, public LBroadcaster, public CPagePreviewHost {
 public:
  static constexpr ClassIDT class_ID = PP_Code("WDmn");
  static constexpr ResIDT res_ID = 131;
  static constexpr int kStripSlots = 4;
  // Longest side of the thumbnail a picture added here gets.
  static constexpr std::int32_t SIZE_PREVIEW_PIC = 180;

  // One thumbnail of the strip: what it shows of the print list.
  struct StripSlot {
    short listIndex = 0;  // print-list position, from 1
    FSSpec file{};
    std::uint8_t filled = 0;
    short printCount = 0;
    QX_ZEL_TAG* previewImage = nullptr;  // the print list's
  };

  explicit CSetPictureDlg(const SPaneSpec& spec);
  ~CSetPictureDlg() override;

  void FinishCreateSelf() override;
  bool ObeyCommand(CommandT command, void* param) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, std::uint16_t& mark, Str255 name) override;
  void ListenToMessage(MessageT message, void* param) override;
  void DrawSelf(qd::GWorld& port) override;

  // What the page preview asks of its host.
  short GetSelectMode() override { return selectMode_; }
  PrintObject* GetSelectObject() override;
  bool GetPrintTombo() override;

  void SetLayout() {}
  void GetAllPaperObject();
  static void SwapPaper(PaperStyleObject* layout);
  void SetAutoRotation();
  void SetPageText();
  void SwapPrintObjectArray(PaperStyleObject layout);

  // The picture strip.
  short GetListToArray(unsigned short start);
  // Appends the picture to the print list. With the program's way to hand
  // work to the window thread, the picture is opened and its thumbnail made
  // on a worker thread and it joins the list when it is ready (pictures added
  // one after another join in that order); without one, before this returns.
  void AddPicture(const FSSpec& file);
  // Whether pictures added are still being opened. Print (the button and
  // the command) waits for them: it is unavailable until they have joined
  // the list or failed to open.
  bool PicturesArriving() const { return !additions_.empty(); }
  short RemovePicture();

  // State, for the program's hooks and the tests.
  const PaperStyleObject& GetCurrentLayout() const { return layout_; }
  CPagePreview* GetPagePreview() const { return preview_; }
  const TitleTextFont& GetTitle() const { return title_; }
  short GetSelectedSlot() const { return selectedSlot_; }
  short GetStripStart() const { return stripStart_; }
  const StripSlot& GetSlot(int i) const { return slots_.at(static_cast<std::size_t>(i)); }
  bool GetAutoRotation() const { return autoRotation_ != 0; }
  std::uint8_t GetCategory() const { return category_; }
  LPopupButton* GetLayoutPopup() const { return popup_; }
  // Resets the strip's memory of its last start (a new program run).
  static void ResetStripMemory();

 private:
  enum class Rebuild { full, plain };
  void RebuildPreview(Rebuild kind);
  // The page text: the current page from 1, "/", the total pages.
  void ShowPageCount();
  void SetRadiosAfterChooser();
  void SetRadiosAfterPopup();
  void FillLayoutPopup();
  void TakePopupLayout();
  void Print();
  // Print can be pressed only when no added picture is still arriving.
  void ShowPrintAvailability();
  void OpenChooser();
  void SetTitle();
  void GreyFrame();
  void ScrollAction(const SScrollMessage& scroll);
  void StripScrolled(std::int32_t value);
  void SelectThumbnail(void* pane);
  void SelectNoPicture(void* pane);
  void SelectMode(int mode);
  void AddPictureByChooser();
  void AdditionArrived(std::uint64_t id, CheckedPicture&& checked);
  void AddCheckedPicture(const FSSpec& file, CheckedPicture checked);
  void ResetStripBar();
  void RedrawThumbnails();
  void PositionOnSelected();
  void OpenOptions();
  void TakeOptions(bool allPictures);
  void OpenEditor();

  LRadioButton* portrait_ = nullptr;
  LRadioButton* landscape_ = nullptr;
  LPane* radioGroupView_ = nullptr;
  LPushButton* titleButton_ = nullptr;
  LPushButton* printButton_ = nullptr;
  LPushButton* button152_ = nullptr;
  LPushButton* optionsButton_ = nullptr;
  LPushButton* customButton_ = nullptr;
  LPushButton* chooserButton_ = nullptr;
  std::array<LPushButton*, 4> pageButtons_{};  // add and remove picture, add and remove page
  LStaticText* pageText_ = nullptr;
  LScrollBar* stripBar_ = nullptr;
  LScrollBar* pageBar_ = nullptr;
  LPopupButton* popup_ = nullptr;
  LCheckBox* cropMarks_ = nullptr;
  CIconSelectPane* noPicture_ = nullptr;
  CPagePreview* preview_ = nullptr;
  std::array<CPictSelectPane*, kStripSlots> thumbs_{};
  std::array<StripSlot, kStripSlots> slots_{};
  std::array<CIconSelectPane*, 3> modeIcons_{};
  CSelectStyleD* chooser_ = nullptr;
  CSetOptionDlg* options_ = nullptr;
  // The print-list position (from 1) of the picture the options window is
  // open for.
  long optionsFor_ = 0;
  CSetPaperDlg* editor_ = nullptr;
  TitleTextFont title_{};
  PaperStyleObject layout_{};
  short stripStart_ = 0;
  short selectMode_ = 0;
  std::uint8_t autoRotation_ = 1;
  std::uint8_t category_ = 0;
  // The category the layout pop-up lists (the job's, until a confirmed
  // chooser of another category).
  short popupCategory_ = 0;
  short selectedSlot_ = 0;
  float cellWidth_ = 0, cellHeight_ = 0;
  std::uint8_t chooserConfirmed_ = 0;
  // The window's frame: drawn with the pen as it was, the pen then left as
  // the page text and page changes leave it.
  struct FramePen {
    qd::RGBColor colour{0, 0, 0};
    std::int32_t size = 1;
  };
  FramePen pen_{}, framed_{};
  bool hasFrame_ = false;
  // Pictures added and still being opened, in the order they were added.
  struct Addition {
    std::uint64_t id = 0;
    FSSpec file{};
    std::optional<CheckedPicture> checked;
  };
  std::deque<Addition> additions_;
  std::uint64_t nextAddition_ = 0;
  std::vector<std::unique_ptr<PictureChecker>> readings_;
};
