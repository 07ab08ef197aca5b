// The text page's view on screen: a rich-text editor over a QTextDocument
// with an undo history of its own (apart from the window's and the image
// canvas's). It turns the page's rich text into the document and back,
// reads and writes HTML through the toolkit, and prints into PDF files.
#pragma once

#include "apps/vistrel/core/textpage/VtOCRView.h"

#include <QTextEdit>

class VtOCRViewWidget : public QTextEdit, public VtOCRView {
 public:
  // The document's font where the text names none.
  static constexpr const char* kDefaultFontFamily = "Helvetica";
  static constexpr double kDefaultFontSize = VtTextStyle::kDefaultFontSize;
  // Blank around the text on printed pages, in points.
  static constexpr double kPrintMargin = 36;

  explicit VtOCRViewWidget(QWidget* parent = nullptr);

  void setRichText(const VtRichText& text) override;
  VtRichText richText() const override;
  void setHtml(const std::string& html, const std::string& baseFolder) override;
  std::string html() const override;
  bool printToPDF(const std::string& path) override;
  bool canUndo() const override;
  bool canRedo() const override;
  void undo() override;
  void redo() override;
  void removeAllUndoActions() override;
};
