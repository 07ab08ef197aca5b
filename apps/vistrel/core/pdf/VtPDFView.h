// The page view of the PDF page mode, without a toolkit: one page at a time
// at a scale, the tools (text selection, hand, crop, circle, free text,
// note), the mouse state machine that selects, moves and resizes
// annotations and draws rubber bands, editing of an annotation's value,
// deletion, page rotation, zoom and the notes' floating panels. The widget
// on screen draws the page and the overlays this model describes and hands
// it presses, drags and releases at view points (VtPDFGeometry.h).
#pragma once

#include "apps/vistrel/core/pdf/VtAddTextAnnoController.h"
#include "apps/vistrel/core/pdf/VtPDFGeometry.h"
#include "platform/pdf/EditableDocument.h"
#include "platform/ui/NotificationCenter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum VtPDFTool : int {
  kVtPDFToolText = 0,
  kVtPDFToolHand = 1,
  kVtPDFToolCrop = 2,
  kVtPDFToolCircle = 3,
  kVtPDFToolFreeText = 4,
  kVtPDFToolNote = 5,
  kVtPDFToolOnce = 10,
};

enum class VtPDFCursor { arrow, openHand, crop };

inline constexpr const char* kVtNavbarUpdateThumbnailNotification = "QXNavbarUpdateThumbnailNotification";

class VtPDFView {
 public:
  using Document = suite::pdf::EditableDocument;
  using AnnotationId = std::int64_t;

  static constexpr double kResizeHandleSide = 8;
  static constexpr double kRubberBandLineWidth = 2;
  static constexpr double kFreeTextWidth = 200, kFreeTextHeight = 80;
  static constexpr double kNoteSide = 23;
  static constexpr double kAnnotationBorderWidth = 2;
  static constexpr double kZoomRelayoutStep = 0.1;
  static constexpr double kSliderStepsBelowOne = 10;
  // PDFKit's own zoom step, as a factor.
  static constexpr double kZoomStepFactor = 1.4142135623730951;
  static constexpr double kSmallestScale = 0.04, kLargestScale = 32;
  // The note panel sits this far above its note.
  static constexpr double kNotePanelLift = 50;
  // Characters of the date's description a new note carries.
  static constexpr std::size_t kNoteDateLength = 19;
  static constexpr char32_t kDeleteCharacter = 127;
  static constexpr char32_t kForwardDeleteCharacter = 63272;
  static constexpr const char* kFreeTextPlaceholder = "Double-click here to edit text.";

  VtPDFView();
  ~VtPDFView();
  VtPDFView(const VtPDFView&) = delete;
  VtPDFView& operator=(const VtPDFView&) = delete;

  // ---- what the page controller and the window give it ----
  // The document shown (none: an empty view).
  void setDocument(std::shared_ptr<Document> document);
  Document* document() const { return document_.get(); }
  // The page controller's changed flag.
  std::function<void(bool)> setThePDFChanged;
  // The page controller's crop replacement: the page area and the scale before the crop.
  std::function<void(const VtPDFRect& area, double previousScale)> setCroppedPDF;
  // Runs the set-value window modally with the field's text; its buttons
  // answer through setAnnotationValueFromSetWindow.
  std::function<void(const std::string& fieldText)> runSetValueWindow;
  // The main window's zoom slider.
  std::function<void(double value)> setZoomSliderValue;
  // The account's name for new notes (full name, else the login name).
  std::function<std::string()> userName;
  // The current date and time as text ("YYYY-MM-DD HH:MM:SS ±HHMM").
  std::function<std::string()> dateDescription;
  // The rotation question: NSAlertDefaultReturn (every page), Alternate
  // (cancel), Other (this page).
  std::function<int()> askRotation;

  // ---- what the screen gives and is told ----
  // The visible area (the page-mode area) in view points.
  void setAreaSize(double width, double height);
  double areaWidth() const { return areaWidth_; }
  double areaHeight() const { return areaHeight_; }
  std::function<void()> needsDisplay;
  std::function<void(const VtPDFRect& viewRect)> needsDisplayInRect;
  std::function<void(VtPDFCursor)> setCursor;
  // The document, page or scale changed: the scroll range and picture.
  std::function<void()> layoutChanged;
  // Another page is shown (its index), however it was reached.
  std::function<void(int page)> pageChanged;

  // ---- pages and geometry ----
  int currentPageIndex() const { return currentPage_; }
  void goToPage(int index);
  void goToNextPage();
  void goToPreviousPage();
  void goBack();
  void goForward();
  double scaleFactor() const { return scale_; }
  void setScaleFactor(double scale);
  VtPageGeometry geometry() const;
  // The size of the whole scrolled page (at least the area), and where the area shows it.
  double documentWidth() const;
  double documentHeight() const;
  VtPDFPoint scrollOrigin() const { return scroll_; }
  void scrollTo(VtPDFPoint origin);

  // ---- tools ----
  void setAnnotationType(int tool);
  void setAddOnceFlag(int tool);
  int annotationType() const { return annotationType_; }

  // ---- the mouse, at view points ----
  void mouseDown(VtPDFPoint view, int clickCount = 1);
  void mouseDragged(VtPDFPoint view);
  void mouseUp(VtPDFPoint view);
  void mouseEntered();
  void mouseExited();
  // Delete and forward delete delete the selected annotation; false: not ours.
  bool keyDown(char32_t character);
  void deleteSelected();
  bool validateMenuItem(const std::string& action) const;

  // ---- annotations ----
  std::optional<AnnotationId> vtActivedAnnotation() const { return active_; }
  void setActiveAnnotation(std::optional<AnnotationId> id);
  void removeVtActivedAnnotation() { active_.reset(); }
  // Applies (OK) or drops the set-value window's value.
  void setAnnotationValueFromSetWindow(bool ok, const std::string& value);
  // Re-reads the note at the panel's index from the panel and marks the change.
  void setTextAnnotationValues(int index);
  void annotationSettingDialogSelected(int index);
  void dropTextAnnotationAndSettingList();

  // ---- the OCR and crop selections (page space of the current page) ----
  // Supplied from outside or by a release with tool 10; none is made by the other tools.
  void setOCRSelection(const VtPDFRect& rect);
  void removeOCRSelection();
  bool canDoOCR() const { return ocrSelection_.has_value(); }
  VtPDFRect OCRSelectionAnnotationRect() const { return ocrSelection_.value_or(VtPDFRect{}); }
  VtPDFRect cropSelectionAnnotationRect() const;
  std::optional<AnnotationId> cropSelection() const { return cropSelection_; }
  void removeCropSelection();

  // ---- rotation and zoom ----
  void setRotateStates(int direction);
  int rotateState() const { return rotateState_; }
  void setZoomScales(double scale) { setScaleFactor(scale); }
  void zoomIn();
  void zoomOut();
  void adjustToFitWindow();
  void adjustSliderPosition(double scale);
  static double sliderValueForScale(double scale);

  // ---- what the widget draws over the page ----
  struct Overlay {
    std::optional<VtPDFRect> rubberBand;  // page space
    bool rubberBandOval = false;       // circle tool: an oval in it
    std::optional<VtPDFRect> selection;   // page space, the selected annotation
    std::optional<VtPDFRect> handle;      // page space, its resize handle
  };
  // Runs the drawing-time steps (rubber band, note list, panels) and answers what to draw.
  Overlay drawPage();
  // The 8 x 8 resize handle of a rectangle for a page turn.
  static VtPDFRect resizeHandle(const VtPDFRect& bounds, int rotation);
  // The dragged rectangle of a resize for a page turn (made integral).
  static VtPDFRect resizedRect(const VtPDFRect& was, double dx, double dy, int rotation);

  // ---- note panels ----
  const std::vector<std::unique_ptr<VtAddTextAnnoController>>& textAnnoSettingList() const { return panels_; }
  const std::vector<AnnotationId>& textAnnotationList() const { return notes_; }
  int textAnnoIndex() const { return textAnnoIndex_; }
  bool needRefresh() const { return needRefresh_; }
  // A panel was made or dropped (the screen shows or removes its window).
  std::function<void()> panelsChanged;

  // ---- state, as the Part names it ----
  bool mouseDownInAnnotation() const { return mouseDownInAnnotation_; }
  bool dragging() const { return dragging_; }
  bool resizing() const { return resizing_; }
  bool mouseDownLocInCurrentPage() const { return mouseDownLocInCurrentPage_; }
  VtPDFRect annotationBorderRect() const { return annotationBorderRect_; }

 private:
  void showPage(int page);
  std::optional<suite::pdf::AnnotationInfo> info(AnnotationId id) const;
  void hitTest(VtPDFPoint pagePoint);
  void addCustomAnnotation(VtPDFPoint pagePoint);
  void cropPDFSelection();
  void updateAnnotationAttributes();
  void dragForMove(VtPDFPoint view);
  void annotationChanged(AnnotationId id);
  void updateTextAnnotationSetting();
  void setTextAnnoSettingColor(int index);
  void rePositionSettingWindow();
  std::unique_ptr<VtAddTextAnnoController> makePanel(const std::string& text, int index);
  void rebuildNoteList();
  void changed();
  void display();
  void displayPageRect(const VtPDFRect& pageRect);
  void showCursor(VtPDFCursor c);
  void relayout();

  std::shared_ptr<Document> document_;
  int currentPage_ = 0;
  std::vector<int> history_;
  std::size_t historyAt_ = 0;
  double scale_ = 1;
  double areaWidth_ = 0, areaHeight_ = 0;
  VtPDFPoint scroll_;

  std::optional<AnnotationId> active_;
  std::optional<VtPDFRect> ocrSelection_;
  int ocrSelectionPage_ = -1;
  std::optional<AnnotationId> cropSelection_;
  bool cropCursor_ = false;
  VtPDFPoint mouseDownLoc_;
  VtPDFPoint clickDelta_;
  VtPDFRect wasBounds_;
  bool mouseDownInAnnotation_ = false;
  bool dragging_ = false;
  bool resizing_ = false;
  int annotationType_ = kVtPDFToolText;
  int rotateState_ = 0;
  bool mouseDownLocInCurrentPage_ = false;
  VtPDFPoint mouseDownPoint_;
  VtPDFPoint mouseDragPoint_;
  VtPDFPoint oldClipViewPoint_;
  VtPDFRect annotationBorderRect_;
  std::optional<AnnotationId> hit_;
  std::vector<AnnotationId> notes_;
  std::vector<std::unique_ptr<VtAddTextAnnoController>> panels_;
  int textAnnoIndex_ = -1;
  bool needRefresh_ = true;
  std::vector<suite::ui::ObserverRegistration> observers_;
};
