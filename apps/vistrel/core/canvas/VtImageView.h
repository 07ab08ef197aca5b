// The image canvas without a toolkit: one page of an image file shown
// through the adjustment chain (the file is never changed), its zoom and
// centring in the scroll view, the tool and drawing state, the lists of
// objects drawn on it and the undo of every step. The Qt view only draws
// what render() gives and passes events on.
#pragma once

#include "apps/vistrel/core/canvas/VtCanvasCodes.h"
#include "apps/vistrel/core/canvas/VtCanvasObject.h"
#include "apps/vistrel/core/canvas/VtCanvasTypes.h"
#include "apps/vistrel/core/canvas/VtCurObjectStatus.h"
#include "apps/vistrel/core/canvas/VtImageProcessStatus.h"
#include "apps/vistrel/core/canvas/VtImageRenderer.h"
#include "apps/vistrel/core/canvas/VtPlacedAnnotations.h"
#include "apps/vistrel/core/canvas/VtSharedPanels.h"
#include "apps/vistrel/core/canvas/VtTextObject.h"
#include "apps/vistrel/core/canvas/VtScrollView.h"
#include "apps/vistrel/core/canvas/VtUndoManager.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "platform/imageio/ImageIO.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The notification the page strip answers by renewing the page's thumbnail.
inline constexpr const char* kVtCanvasThumbnailNotification = "QXNavbarUpdateThumbnailNotification";

// Tool codes.
enum VtMouseTool : int {
  kVtToolHand = 0,
  kVtToolArrow = 1,
  kVtToolSelection = 2,
  kVtToolCrop = 3,
  kVtToolEraser = 4,
  kVtToolText = 5,
  kVtToolHighlighter = 6,
  kVtToolFreehand = 7,
  kVtToolStraightLine = 8,
  kVtToolStickyNote = 9,
  kVtToolStamp = 10,
};

// Undo step codes.
enum VtUndoStep : int {
  kVtImageStep = 0,
  kVtSelectionMovedStep = 1,
  kVtCropStep = 3,
  kVtEraserAddedStep = 4,
  kVtHighlightAddedStep = 5,
  kVtHighlightMovedStep = 6,
  kVtCurveLineAddedStep = 7,
  kVtCurveLineMovedStep = 8,
  kVtSLineAddedStep = 9,
  kVtSLineMovedStep = 10,
  kVtStickyNoteAddedStep = 11,
  kVtStickyNoteMovedStep = 12,
  kVtStickyNoteContentStep = 13,
  kVtStampAddedStep = 14,
  kVtStampMovedStep = 15,
  kVtTextAddedStep = 16,
  kVtTextMovedStep = 17,
  kVtTextContentStep = 18,
  kVtAnnotationDeletedStep = 19,
};

// The canvas's object lists.
enum class VtListKind { select, eraser, curveLine, sLine, highlight, stickyNote, stamp, text };

// What the canvas asks of its window (the roads through the window controller).
struct VtImageViewHost {
  // The zoom kept for the current file (negative: none chosen yet) and storing it.
  std::function<double()> currentFileZoomValue;
  std::function<void(double)> setCurrentFileZoomValue;
  // The colour sliders and their fields show a status.
  std::function<void(const VtImageProcessStatus&)> setSliderValue;
  // The shared colour panel shows a colour.
  std::function<void(const VtColor&)> setColorPanelColor;
  // The canvas needs drawing again.
  std::function<void()> needsDisplay;
  // The annotations stored for the path are read into the lists.
  std::function<void(const std::string& path)> readAnnotationsFromDB;
  // Whether the application shows annotations (eraser strokes and
  // selections are drawn either way); shown when not told.
  std::function<bool()> isShowAnnotations;
  // Whether the current file has changes not saved.
  std::function<bool()> currentFileChanged;
  // The crop tool pressed inside its rectangle: the page is cropped.
  std::function<void()> setNewContentForCroppedImage;
  // ---- keeping the work ----
  // The window's database manager (none: annotations are neither read nor written).
  std::function<VtDBManager*()> vtDBMgr;
  // The page strip's selected page: the page the annotations belong to.
  std::function<int()> selectedPageIndex;
  // The viewer's settings file (VistrelSetting.plist, "saveAnnoSetting").
  std::function<std::string()> settingFile;
  // A file's creation and modification dates as the database keeps them.
  std::function<std::pair<std::string, std::string>(const std::string& path)> fileDates;
  // The placed kinds: the expansion of a text stamp's date and time placeholders; the colour panel's colour;
  // the sticky-note dialog run modally; the in-place text editor opened or
  // closed (the view shows or removes its editor).
  std::function<std::string(const std::string&)> timeAndDateStrings;
  std::function<VtColor()> colorPanelColor;
  std::function<void(class VtStickyNoteDialogController&)> runStickyNoteDialog;
  std::function<void()> textFieldChanged;
};

// What the view paints over the page, in canvas coordinates, in order.
struct VtCanvasMark {
  enum Kind { stroke, filledRect, frameRect, picture, text } kind = stroke;
  std::vector<VtPoint> points;  // a stroke's points
  VtRect rect;                  // a rectangle's
  float width = 1;              // a stroke's or frame's width
  VtColor colour;
  // A picture's pixels, drawn scaled into the rectangle.
  std::shared_ptr<const suite::imageio::Bitmap> image;
  // A text's lines drawn from the rectangle's top left in the font at the
  // size given (already scaled where the kind scales it); `wrap`: lines wrap
  // at the rectangle's width and nothing below its bottom shows.
  std::string string;
  VtFont font;
  bool wrap = false;
};

// A rectangle mark (filled, outlined or a picture).
inline VtCanvasMark vtRectMark(VtCanvasMark::Kind kind, const VtRect& r, float width, const VtColor& colour,
                               std::shared_ptr<const suite::imageio::Bitmap> image = nullptr) {
  VtCanvasMark m;
  m.kind = kind;
  m.rect = r;
  m.width = width;
  m.colour = colour;
  m.image = std::move(image);
  return m;
}

// Where a drag of the selected annotation moves or resizes it (canvas
// coordinates), with the cursor the view shows there.
struct VtCursorRect {
  enum Cursor { pointingHand, resizeLeftRight, resizeUpDown, crosshair } cursor = pointingHand;
  VtRect rect;
};

class VtImageView {
 public:
  // Resolutions outside this range (or none) count as 72.
  static constexpr double kDefaultDPI = 72;
  static constexpr double kMinDPI = 1;
  static constexpr double kMaxDPI = 20000;
  static constexpr double kFitMargin = 20;
  static constexpr double kMinZoom = 0.04;
  static constexpr double kZoomStepsBelowOne = 10;
  static constexpr float kDefaultLineWidth = 3.0f;
  static constexpr int kThumbnailSide = 256;

  VtImageView();
  VtImageView(const VtImageView&) = delete;
  VtImageView& operator=(const VtImageView&) = delete;

  void setHost(VtImageViewHost host) { host_ = std::move(host); }
  const VtImageViewHost& host() const { return host_; }
  // The scroll view whose document the canvas is (not owned).
  void setScrollView(VtScrollView* scrollView) { scrollView_ = scrollView; }
  VtScrollView* scrollView() const { return scrollView_; }

  // ---- set-up and loading ----
  // The defaults of a new canvas.
  void awakeFromNib();
  void releaseAllObjects();
  void releaseFiltersObject();
  void setNewImageURL(const std::string& path, bool toCrop);
  void setMultiTiffIndex(int index);
  int multiTiffIndex() const { return vtMultiTiffIndex_; }
  void setOriginalDPI();
  int originalDPI() const { return static_cast<int>(vtOriginalDPI_); }
  // Rebuilds the canvas from the file: the page, its chain, zoom and frame.
  void setNewImage();
  const std::string& vtOriginImagePath() const { return vtOriginImagePath_; }
  // Why the last load showed nothing (empty when it showed the page).
  const std::string& loadError() const { return loadError_; }
  bool hasImage() const { return renderer_.hasPage(); }
  // Whether the page's full pixels are held; a page shown at a fraction of
  // its size holds only a copy of about the view's size until an edit, a
  // save or a zoom asks for them.
  bool holdsWholePage() const { return renderer_.holdsWholePage(); }
  VtSize vtOriginalImageSize() const { return vtOriginalImageSize_; }
  VtSize vtCurrentImageSize() const { return vtCurrentImageSize_; }
  VtSize frameSize() const { return frame_; }

  // ---- zoom, centring, scrolling ----
  void setZoomValue();
  double deltaToZoomInZoomOut() const;
  double zoomValue() const { return vtZoomValue_; }
  void adjustImageToCenter();
  void adjustImageToCenter(bool horizontal, double delta);
  VtPoint currentViewPoint() const { return currentViewPoint_; }
  void reSetTrackingRect() {}
  // A wheel event over the canvas: whether it went on to the scroll view.
  bool scrollWheel(double dx, double dy);
  bool imageIsBiggerThanScrollerView() const;

  // ---- the filter chain ----
  void setFiltersDefaultValue();
  void applyFilterToImage(double value, int filterType);
  void receiveToolbarAction(int code);
  void processTheWholeImage(int code);
  void processSelectedImage(int code);
  void setNewSelectedImageForFilter();
  // Mode 0 the canvas's values, 1 the default status, other modes nothing.
  std::optional<VtImageProcessStatus> currentImageProcessStatus(int mode) const;
  void markImageProcessStatus();
  void setCurrentImageProcessStatus();
  void setCurrentImageSelectProcessStatus(const VtImageProcessStatus& status);
  // The colour panel's reset: every value of the page back to its default
  // (turns, flips, inversion and noise removal too) as one step whose undo
  // brings the whole page state back.
  void resetAllFilterValues();
  VtPageAdjustments adjustments() const;
  VtImageProcessStatus sliderValues() const { return currentImageProcessStatus(0).value_or(VtImageProcessStatus{}); }

  // ---- rendering ----
  // The pixels of a rectangle of the canvas (canvas coordinates), rows from
  // the top, through the chain as the last rebuild made it.
  suite::imageio::Bitmap render(const VtRect& area);
  // The page as shown, fitted into a square of `side`.
  suite::imageio::Bitmap thumbnailImage(int side = kThumbnailSide);

  // ---- tools and drawing state ----
  void setCurrentMouseTool(int tool);
  void setColorPanelModeIfNeeded(int tool);
  int currentMouseTool() const { return vtMouseToolIndex_; }
  VtColor vtColor() const { return vtColor_; }
  void setvtColor(const VtColor& c) { vtColor_ = c; }
  float vtLineWidth() const { return vtLineWidth_; }
  void setvtLineWidth(float width);
  VtColor vtTextColor() const { return vtTextColor_; }
  void setvtTextColor(const VtColor& c) { vtTextColor_ = c; }
  VtColor vtStickyNoteBG() const { return vtStickyNoteBG_; }
  void setvtStickyNoteBG(const VtColor& c) { vtStickyNoteBG_ = c; }
  int vtStampType() const { return vtStampType_; }
  // The rubber-band selection (canvas coordinates; zero when there is none).
  VtRect vtCurrentSelectionRect() const { return vtCurrentSelectionRect_; }
  void setCurrentSelectionRect(const VtRect& r) { vtCurrentSelectionRect_ = r; }
  // The rubber band removed; the sliders show the whole page's status again.
  void removeSelectionRect();
  int rotationAngle() const { return vtRotationAngle_; }
  int hFlip() const { return vtHFlip_; }
  int vFlip() const { return vtVFlip_; }
  int isInvert() const { return vtIsInvert_; }
  int isRemoveNoise() const { return vtIsRemoveNoise_; }

  // ---- mouse and drawing (tools) ----
  // Canvas coordinates; the drag's (dx, dy) is the event's own delta.
  void mouseDown(VtPoint p, int clickCount);
  void mouseDragged(VtPoint p, double dx = 0, double dy = 0);
  void mouseUp(VtPoint p);
  // The marks over the page: image selections' frames, eraser strokes, the
  // crop rectangle, then (while annotations are shown) highlights, freehand
  // and straight lines, the highlight being dragged out.
  std::vector<VtCanvasMark> drawing() const;
  // Placing geometry recorded under another orientation.
  VtPoint adjustTheRightPointWhenRotate(int code, VtPoint p) const;
  VtRect adjustTheRightRectWhenRotate(int code, VtRect r) const;
  // Stored geometry to canvas coordinates: points scaled, turned, mirrored;
  // rectangles scaled, mirrored, turned.
  VtPoint mapPoint(const class VtOrientedObject& object, VtPoint p) const;
  VtRect mapRect(const class VtOrientedObject& object, VtRect r) const;
  VtRect mapRect(int flipH, int flipV, int code, VtRect r) const;
  bool isSelectionToOCR() const;
  // Selection files are this path with ".jpg" (a free name: "-1", "-2", ...).
  void setSelectTempDir(const std::string& path) { vtSelectTempDir_ = path; }
  const std::string& vtSelectTempDir() const { return vtSelectTempDir_; }
  // Writes the pixels under the rubber band (canvas coordinates) as JPEG at
  // the page's resolution and DPI; the path, also when writing failed (logged).
  std::string storeSelectedImage(const VtRect& rubberBand);
  // The page as shown (filters, turn, flips, eraser strokes) under the
  // rubber band (given: the rectangle truncated), cut at the page's own
  // resolution: the rectangle divided by the zoom.
  suite::imageio::Bitmap croppedImage(bool useGiven, const VtRect& given = {});
  // A stroke of round ends and joins painted into a bitmap (rows from the top).
  static void paintStroke(suite::imageio::Bitmap& b, const std::vector<VtPoint>& points, double width, const VtColor& colour);
  // A rectangle (rows from the top) filled, and a picture drawn scaled into one.
  static void fillRect(suite::imageio::Bitmap& b, const VtRect& r, const VtColor& colour);
  static void drawScaled(suite::imageio::Bitmap& b, const suite::imageio::Bitmap& picture, const VtRect& r);
  void removeAllEraseObjects();
  void removeAllCurveLineObjects();
  void removeAllSLineObjects();
  void removeAllHighLightObjects();
  void removeAllSelectObjects();
  void emptyAnnotationsList();
  bool annotationsListIsEmpty() const;
  int vtEraserListCount() const { return static_cast<int>(list(VtListKind::eraser).items.size()); }
  int vtCurveLineListCount() const { return static_cast<int>(list(VtListKind::curveLine).items.size()); }
  int vtSLineListCount() const { return static_cast<int>(list(VtListKind::sLine).items.size()); }
  int vtHighlighterListCount() const { return static_cast<int>(list(VtListKind::highlight).items.size()); }
  int vtSelectListCount() const { return static_cast<int>(list(VtListKind::select).items.size()); }
  void setSelectedStampIndex(int index) { vtStampType_ = index; }
  VtRect vtHighLightRect() const { return vtHighLightRect_; }
  int lastSelectedAnnoObjectType() const { return vtLastSelectedAnnoObjectType_; }
  int lastAddedAnnoObjectIndex() const { return vtLastAddedAnnoObjectIndex_; }
  // Whether the hand tool may scroll (the canvas is larger than its view).
  bool handScrolls() const { return imageIsBiggerThanScrollerView(); }

  // ---- keeping the annotations (VtImageViewStorage.cpp) ----
  // How the next rendering for output was asked for.
  // A print copy always has the annotations drawn in (and leaves the
  // settings of the other modes as they are).
  enum SaveMode : int { kSaveInPlace = 0, kSaveAsImage = 1, kSaveAsPDF = 2, kPrintCopy = 3 };
  // The mode; a path names the file whose page row receives the annotations.
  void setSaveOrSaveAs(int mode, const std::optional<std::string>& path);
  int saveOrSaveAs() const { return saveOrSaveAs_; }
  const std::string& filePathNeedToWriteDB() const { return filePathNeedToWriteDB_; }
  // Replaces the page's stored annotations by the lists' in one unit of the
  // database: true when it was written; false leaves the stored set as it was.
  bool saveAnnotationsToDB();
  // Appends the annotations stored for (path, the selected page) to the lists.
  void readAnnotationsFromDB(const std::string& path);
  // Rows read that no object stands for (an unknown kind, damaged
  // geometry): they are written back unchanged with the page's own.
  std::size_t keptRowCount() const { return keptRows_.size(); }
  // Whether another program changed the file at `path` since it was shown
  // (its modification time or size differ from those it had when loaded).
  bool fileChangedSinceShown(const std::string& path) const;
  // The file as it is now counts as the one shown (after the viewer wrote it).
  void markFileShown(const std::string& path) { shownStamp_ = stampOf(path); }
  // "saveAnnoSetting" / key of the settings file (0 when missing).
  int saveAnnoSetting(const std::string& key) const;

  // ---- output (VtImageViewOutput.cpp) ----
  // The page through the chain at its own resolution (rows from the top).
  suite::imageio::Bitmap currentCGImageRef();
  // That page with eraser strokes and selections burnt in, and the
  // annotations burnt in or stored as the save mode and settings say.
  suite::imageio::Bitmap currentNSImage();
  // Burns in or stores the annotations by the save mode; false when they
  // were to be stored and could not be.
  bool saveAnnotationsAccordingToSaveMode(suite::imageio::Bitmap& image);
  // Draws every annotation into a full-size page picture.
  void saveAnnotationsToFile(suite::imageio::Bitmap& image);
  // Whether the page's pixels differ from those of the file at `path`: an
  // adjustment (turn, flip, colours), an eraser stroke or a selection worked
  // on, or a crop shown in the file's place. Annotations alone never do.
  bool pixelsChanged(const std::string& path) const;
  // Whether the page is the file's own turned or mirrored, nothing else done to its pixels.
  bool onlyTurnedOrMirrored(const std::string& path) const;
  // currentNSImage for a PDF page and its resolution: the file's own, so
  // that an A4 scan makes an A4 page; for a file that states none, one that
  // makes it 595 points wide (landscape) or 770 high. Its pixels are kept.
  std::pair<suite::imageio::Bitmap, double> fitToPageSizeCGImageRef();
  // A selection's picture through the page's colour chain and turned or
  // mirrored where the page differs from it.
  suite::imageio::Bitmap processedImageThroughTheWholeImageFilters(const suite::imageio::Bitmap& image, int flipH, int flipV);
  // The rubber band cut from the page as read (no filters) at the canvas's
  // page, written as JPEG "<name>-selectionOCR.jpg" (a free name) in the
  // folder; the path written to.
  std::string saveSelectedImageToOCR(const std::string& pagePath, const std::string& folder);
  // Draws text into a picture (the toolkit's fonts); none: texts are not drawn.
  std::function<void(suite::imageio::Bitmap& image, const VtRect& rect, const std::string& text, const VtFont& font,
                     const VtColor& colour)>
      drawText;
  // ---- placed kinds and editing (stamps, sticky notes, texts; tool 0) ----
  // Stamps: placed at the point with the chosen catalogue position; false
  // (nothing placed) when the position names no catalogue row.
  bool addOneStampObjectAnnotation();
  void removeAllStampObjects();
  int vtStampListCount() const { return static_cast<int>(list(VtListKind::stamp).items.size()); }
  // Sticky notes: the dialog runs; true when it ended with OK.
  bool addStickyNote();
  void updateStickyNote();
  VtSize StickyNoteTextSize(const std::string& text, const VtFont& font, const VtColor& colour) const;
  void removeAllStickyNoteObjects();
  int vtStickyNoteListCount() const { return static_cast<int>(list(VtListKind::stickyNote).items.size()); }
  bool vtIsAddStickyNoteOK() const { return vtIsAddStickyNoteOK_; }
  // Texts: the open editor committed as a new text, then (open-new) a new
  // editor at the last mouse-down point.
  void addTextAnnotation(bool openNew);
  void updateCurrentEditableTextAnnotation();
  void removeAllTextObjects();
  int vtTextAnnotationListCount() const { return static_cast<int>(list(VtListKind::text).items.size()); }
  // The open in-place editor (null when none).
  TextObject* vtTextField() { return vtTextField_.get(); }
  const TextObject* vtTextField() const { return vtTextField_.get(); }
  VtFont vtFont() const { return vtFont_; }
  void setvtFont(const VtFont& f) { vtFont_ = f; }
  VtColor vtStickyNoteTextColor() const { return vtStickyNoteTextColor_; }
  // The shared font panel (what the user picked in it).
  VtFontPanel& fontPanel() { return fontPanel_; }
  // Selection, moving, resizing, deleting (tool 0).
  void markSelectedAnnotation();
  bool isClickedInLastAnnotationRect() const;
  void setLastSelectedAnnoRect();
  void mouseDragToMoveAnnotations(VtPoint pointer);
  VtRect adjustCurrentSelectedRect(double dx, double dy, const VtRect& lastRect, VtPoint currentLocation) const;
  void adjustSLineLengthAndPositioin(VtPoint pointer);
  void updateCurrentSelectedAnnotationObject();
  void deleteSelectedAnnotation();
  void editSelectedAnnotation();
  void setSelectedIndexToNegative();
  void removeFrameOfSelectedAnnotation();
  void adjustSelectedAnnoRectWhenZoom();
  int vtSelectedAnnoObjectIndex() const { return vtSelectedAnnoObjectIndex_; }
  int vtCurrentSelectedAnnotationType() const { return vtCurrentSelectedAnnotationType_; }
  int vtEditableTextIndex() const { return vtEditableTextIndex_; }
  // The frame of the selected annotation (view coordinates; zero: none).
  VtRect selectedFrame() const;
  VtPoint vtSLineAnnoLeftPoint() const { return vtSLineAnnoLeftPoint_; }
  VtPoint vtSLineAnnoRightPoint() const { return vtSLineAnnoRightPoint_; }
  const std::vector<VtCursorRect>& cursorRects() const { return cursorRects_; }

  // ---- the object lists ----
  VtObjectList& list(VtListKind kind);
  const VtObjectList& list(VtListKind kind) const;
  // The list of an annotation selection type code (5 text ... 10 stamp).
  VtObjectList* listForSelectionType(int type);
  const VtObjectList* listForSelectionType(int type) const;

  // ---- undo and redo ----
  VtUndoManager& undoManager() { return undoManager_; }
  const VtUndoManager& undoManager() const { return undoManager_; }
  int undoStackCount() const { return static_cast<int>(undoStack_.size()); }
  const std::vector<int>& undoStack() const { return undoStack_; }
  const std::vector<int>& redoStack() const { return redoStack_; }
  const std::vector<VtImageProcessStatus>& imageProcessUndoStack() const { return imageProcessUndoStack_; }
  const std::vector<VtImageProcessStatus>& imageProcessRedoStack() const { return imageProcessRedoStack_; }
  // An annotation-kind step (codes 1, 4-18) on the object at `index` of its
  // list: recorded and made undoable through the one handler.
  void recordAnnotationStep(int code, int index);
  // A deleted annotation (code 19): its index, selection type and the object.
  void recordDeletionStep(int index, int selectionType, VtCanvasObjectPtr object);
  void undoRedoProcessForAnnotations();
  void undoRedoProcessForDeleteAnnotations();
  void undoRedoProcessForImageProcess();
  void undoRedoProcessForImageSelectProcess();
  void undoRedoProcessForCropProcess();
  void emptyUndoStack();
  void emptyRedoStack(bool keepActions);
  void saveCurrentImageStatusForCrop();
  void setvtCurrentObject();
  void restoreAllListData();
  void setIndexRedoUndoStack() {}
  void emptyAllListContents();
  const std::optional<VtCurObjectStatus>& vtCurrentObject() const { return vtCurrentObject_; }

 private:
  void needsDisplay();
  void postThumbnailNotification();
  void applyAdjustments(const VtPageAdjustments& a);
  void undoRedoProcessForReset(VtPageAdjustments before, VtPageAdjustments after);
  std::shared_ptr<VtSelectionObject> lastSelection() const;
  std::shared_ptr<VtSelectionObject> selectionAt(int index) const;
  bool selectionIsTarget() const;
  // Moves one code between the code stacks for an undo (true) or redo.
  void moveCode(bool undoing);

  VtImageViewHost host_;
  VtScrollView* scrollView_ = nullptr;
  VtImageRenderer renderer_;

  // Source.
  std::string vtOriginImagePath_;
  std::string loadedPath_;
  int loadedIndex_ = -1;
  int vtMultiTiffIndex_ = 0;
  double vtOriginalDPI_ = kDefaultDPI;
  bool dpiStated_ = false;  // the file states the resolution
  VtSize vtOriginalImageSize_;
  VtSize vtCurrentImageSize_;
  VtSize vtOriginSize_;
  VtSize frame_;
  std::string loadError_;

  // The values the chain was last built from.
  VtPageAdjustments builtAdjustments_;
  double builtZoom_ = 1;

  // Filter values.
  double vtZoomValue_ = 1;
  float vtSaturationValue_ = 1, vtBrightnessValue_ = 0, vtContrastValue_ = 1;
  float vtNoiseLevel_ = 0, vtNoiseSharpness_ = 0, vtHueValue_ = 0, vtExposureValue_ = 0;
  int vtIsInvert_ = 0, vtIsRemoveNoise_ = 0, vtHFlip_ = 0, vtVFlip_ = 0, vtRotationAngle_ = 0;

  // Tools and drawing state.
  int vtMouseToolIndex_ = 0;
  VtRect vtCurrentSelectionRect_;
  bool vtIsReDrawSelectionRect_ = false;
  VtColor vtColor_ = kVtRed;
  float vtLineWidth_ = kDefaultLineWidth;
  VtColor vtTextColor_ = kVtBlack;
  VtColor vtStickyNoteBG_ = kVtWhite;
  int vtStampType_ = 0;
  VtPoint currentViewPoint_;

  // Mouse state.
  std::string vtSelectTempDir_;
  VtPoint vtCurrentHitPosition_;
  bool vtIsInCurrentSelectonRect_ = false;
  VtRect vtHighLightRect_;
  bool highlightDragging_ = false;
  std::shared_ptr<class EraserObject> vtOneWholeEraser_;
  std::shared_ptr<class AnnotationLineObject> vtCurveLineObj_, vtSLineObj_;
  int vtLastSelectedAnnoObjectType_ = -1, vtLastAddedAnnoObjectIndex_ = -1;
  bool dragged_ = false;
  void mouseDragToMove(double dx, double dy);
  void mouseDragToSelectRect(VtPoint p);
  template <class T>
  std::shared_ptr<T> newOriented();
  void recordLastAdded(int type, VtListKind kind);

  // Keeping the work.
  class FullSizePlacement;
  VtSize fullPageSize() const;
  int saveOrSaveAs_ = kSaveInPlace;
  std::string filePathNeedToWriteDB_;
  std::vector<VtDBManager::StoredRow> keptRows_;
  struct FileStamp {
    std::string path;
    long long modified = 0, size = -1;
  };
  FileStamp shownStamp_;
  static FileStamp stampOf(const std::string& path);
  bool writeRows(VtDBManager& db, int32_t fileID, int page);
  // Placed kinds and editing.
  void clearFrames();
  void setFrameOf(int type, int index);
  bool hitTest(int type, int index, VtPoint p) const;
  VtRect rectOf(int type, int index) const;
  void adjustCurrentMouseCursor(const VtRect& frame);
  void adjustCurrentCursorForSLine();
  void createFrameForSelectedAnnotation(std::vector<VtCanvasMark>& marks) const;
  void drawPlacedKinds(std::vector<VtCanvasMark>& marks) const;
  void drawStamp(const AnnotationStampObject& s, std::vector<VtCanvasMark>& marks) const;
  void drawStickyNote(const AnnotationStickyNoteObject& n, std::vector<VtCanvasMark>& marks) const;
  void selectClickedAnnoToTopLayer(std::vector<VtCanvasMark>& marks) const;
  void closeTextField();
  int vtSelectedAnnoObjectIndex_ = -1, vtCurrentSelectedAnnotationType_ = -1, vtEditableTextIndex_ = -1;
  double annoDeltaX_ = 0, annoDeltaY_ = 0;
  bool annoMarkFrameFlag_ = false;
  VtRect vtTextRect_, vtCurrentSelectedAnnotationRect_, vtStickyNoteRect_, vtStampRect_;
  VtPoint vtSLineAnnoLeftPoint_, vtSLineAnnoRightPoint_;
  std::vector<VtCursorRect> cursorRects_;
  std::unique_ptr<TextObject> vtTextField_;
  VtRect addedNewTextRect_;
  VtFont vtFont_ = vtSystemFont();
  VtColor vtStickyNoteTextColor_ = kVtBlack;
  bool vtIsAddStickyNoteOK_ = false;
  std::shared_ptr<AnnotationStampObject> vtStampObj_;
  std::shared_ptr<AnnotationStickyNoteObject> vtStickyNoteObj_;
  std::shared_ptr<AnnotationTextObject> vtTextObj_;
  VtFontPanel fontPanel_;

  // Lists.
  std::map<VtListKind, VtObjectList> lists_;
  std::vector<VtCanvasObjectPtr> removedObjList_;

  // Undo.
  VtUndoManager undoManager_;
  std::vector<int> undoStack_, redoStack_;
  std::vector<int> indexUndoStack_, indexRedoStack_;
  std::vector<int> removedObjTypeUndoStack_, removedObjTypeRedoStack_;
  std::vector<VtImageProcessStatus> imageProcessUndoStack_, imageProcessRedoStack_;
  std::vector<int> selectedObjectUndoStack_, selectedObjectRedoStack_;
  std::vector<VtCurObjectStatus> imageCropUndoStack_, imageCropRedoStack_;
  std::optional<VtCurObjectStatus> vtCurrentObject_;
};
