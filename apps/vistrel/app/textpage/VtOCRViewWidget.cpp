#include "apps/vistrel/app/textpage/VtOCRViewWidget.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <cmath>
#include <memory>

namespace {

constexpr int kPdfResolution = 72;  // one device unit per point
constexpr std::uint32_t kRgbMask = 0xFFFFFF;

QTextCharFormat charFormat(const VtTextStyle& s) {
  QTextCharFormat f;
  if (!s.fontFamily.empty()) f.setFontFamilies({QString::fromStdString(s.fontFamily)});
  f.setFontPointSize(s.fontSize);
  f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(s.italic);
  f.setFontUnderline(s.underline);
  if (s.color) f.setForeground(QColor::fromRgb(static_cast<QRgb>(*s.color)));
  return f;
}

VtTextStyle styleOf(const QTextCharFormat& f) {
  VtTextStyle s;
  const QStringList families = f.fontFamilies().toStringList();
  if (!families.isEmpty()) s.fontFamily = families.front().toStdString();
  if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0) s.fontSize = f.fontPointSize();
  s.bold = f.fontWeight() >= QFont::Bold;
  s.italic = f.fontItalic();
  s.underline = f.fontUnderline();
  if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
    s.color = static_cast<std::uint32_t>(f.foreground().color().rgb()) & kRgbMask;
  return s;
}

Qt::Alignment qtAlignment(VtTextAlignment a) {
  switch (a) {
    case VtTextAlignment::right: return Qt::AlignRight;
    case VtTextAlignment::center: return Qt::AlignHCenter;
    case VtTextAlignment::justified: return Qt::AlignJustify;
    case VtTextAlignment::left: break;
  }
  return Qt::AlignLeft;
}

VtTextAlignment alignmentOf(Qt::Alignment a) {
  if (a & Qt::AlignJustify) return VtTextAlignment::justified;
  if (a & Qt::AlignHCenter) return VtTextAlignment::center;
  if (a & (Qt::AlignRight | Qt::AlignTrailing)) return VtTextAlignment::right;
  return VtTextAlignment::left;
}

}  // namespace

VtOCRViewWidget::VtOCRViewWidget(QWidget* parent) : QTextEdit(parent) {
  setObjectName("vtOCRView");
  QFont font(kDefaultFontFamily);
  font.setPointSizeF(kDefaultFontSize);
  document()->setDefaultFont(font);
  setUndoRedoEnabled(true);
  // Long lines wrap at the view's width; a horizontal scroller shows only when needed.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void VtOCRViewWidget::setRichText(const VtRichText& text) {
  QTextDocument* doc = document();
  doc->setUndoRedoEnabled(false);
  doc->clear();
  QTextCursor cursor(doc);
  cursor.beginEditBlock();
  bool first = true;
  for (const VtTextParagraph& p : text.paragraphs) {
    QTextBlockFormat block;
    block.setAlignment(qtAlignment(p.alignment));
    if (first) cursor.setBlockFormat(block);
    else cursor.insertBlock(block);
    first = false;
    for (const VtTextRun& r : p.runs)
      cursor.insertText(QString::fromUtf8(r.text.data(), static_cast<qsizetype>(r.text.size())), charFormat(r.style));
  }
  cursor.endEditBlock();
  doc->setUndoRedoEnabled(true);
  doc->setModified(false);
}

VtRichText VtOCRViewWidget::richText() const {
  VtRichText text;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    VtTextParagraph p;
    p.alignment = alignmentOf(b.blockFormat().alignment());
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid()) continue;
      QString s = f.text();
      s.remove(QChar::ObjectReplacementCharacter);  // pictures are not kept
      p.append(s.toStdString(), styleOf(f.charFormat()));
    }
    text.paragraphs.push_back(std::move(p));
  }
  return text;
}

void VtOCRViewWidget::setHtml(const std::string& html, const std::string& baseFolder) {
  QTextDocument* doc = document();
  doc->setUndoRedoEnabled(false);
  // Relative references (pictures) are taken from the document's folder;
  // the toolkit reads markup only and runs no scripts.
  doc->setBaseUrl(QUrl::fromLocalFile(QString::fromStdString(baseFolder) + "/"));
  doc->setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  doc->setUndoRedoEnabled(true);
  doc->setModified(false);
}

std::string VtOCRViewWidget::html() const { return document()->toHtml().toStdString(); }

bool VtOCRViewWidget::printToPDF(const std::string& path) {
  const QString file = QString::fromStdString(path);
  {
    QPdfWriter writer(file);
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kPageWidth, kPageHeight), QPageSize::Point),
                                     QPageLayout::Portrait,
                                     QMarginsF(kPrintMargin, kPrintMargin, kPrintMargin, kPrintMargin),
                                     QPageLayout::Point));
    // The text laid out again at the page's width, cut into pages of its height.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setPageSize(QSizeF(writer.width(), writer.height()));
    copy->print(&writer);
  }
  const QFileInfo written(file);
  return written.exists() && written.size() > 0;
}

bool VtOCRViewWidget::canUndo() const { return document()->isUndoAvailable(); }
bool VtOCRViewWidget::canRedo() const { return document()->isRedoAvailable(); }
void VtOCRViewWidget::undo() { QTextEdit::undo(); }
void VtOCRViewWidget::redo() { QTextEdit::redo(); }
void VtOCRViewWidget::removeAllUndoActions() { document()->clearUndoRedoStacks(); }
