#include "apps/vistrel/app/VtAnnotationViews.h"

#include "apps/vistrel/app/VtImagePageView.h"
#include "apps/vistrel/app/VtMainWindow.h"
#include "apps/dossimo/browser/DsImageAndTextCellRules.h"
#include "apps/vistrel/core/VtAppController.h"
#include "apps/vistrel/core/canvas/VtAnnotationObjects.h"
#include "apps/vistrel/core/canvas/VtTextMeasure.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/QtPanels.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString text(const char* key) { return QString::fromStdString(suite::ui::localizedString(key)); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

QPushButton* button(QDialog& d, const char* name, const char* titleKey) {
  auto* b = new QPushButton(text(titleKey), &d);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QLineEdit* line(QDialog& d, const char* name) {
  auto* f = new QLineEdit(&d);
  f->setObjectName(name);
  return f;
}

QFont qtFont(const VtFont& f, double size) {
  QFont font(qs(vtInstalledFamily(f)));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  return font;
}

QColor qtColour(const VtColor& c) { return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha); }

// The rows' icon: a small stamp drawn here.
QPixmap stampIcon() {
  constexpr int kSide = 16;
  QPixmap pm(kSide, kSide);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 40, 40), 1.2));
  p.setBrush(QColor(200, 80, 80));
  p.drawRoundedRect(QRectF(5.5, 1.5, 5, 6), 1.5, 1.5);
  p.drawRect(QRectF(2.5, 8.5, 11, 3));
  p.drawLine(QPointF(2, 14), QPointF(14, 14));
  return pm;
}

// The stamp list's cell: the icon at its own size 3 points from the left,
// centred vertically, the title right of it, as the main application's
// icon-and-name cells are laid out.
class ImageAndTextCell : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QRect cell = option.rect;
    const std::optional<DsSize> icon = o.icon.isNull() ? std::nullopt
                                                       : std::optional<DsSize>(DsSize{static_cast<double>(o.decorationSize.width()),
                                                                                     static_cast<double>(o.decorationSize.height())});
    const DsImageAndTextCellLayout layout = DsImageAndTextCellFrames(
        {static_cast<double>(cell.x()), static_cast<double>(cell.y()), static_cast<double>(cell.width()),
         static_cast<double>(cell.height())},
        icon);
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    // The background first, under the icon too.
    if (selected) painter->fillRect(cell, option.palette.highlight());
    if (layout.image)
      o.icon.paint(painter, QRectF(layout.image->x, layout.image->y, layout.image->width, layout.image->height).toRect());
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(layout.text.x, layout.text.y, layout.text.width, layout.text.height),
                      Qt::AlignLeft | Qt::AlignVCenter, o.text);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const int text = o.fontMetrics.horizontalAdvance(o.text) + 2 * static_cast<int>(Ds_CELL_TEXT_INSET);
    const int icon = o.icon.isNull() ? 0 : o.decorationSize.width();
    return {text + icon + static_cast<int>(Ds_CELL_IMAGE_GAP), std::max(o.fontMetrics.height(), o.decorationSize.height()) + 2};
  }
};

}  // namespace

// ---- the sticky-note dialog ------------------------------------------------------------------

void vtRunStickyNoteDialog(VtStickyNoteDialogController& c, QWidget* parent) {
  QDialog d(parent);
  d.setObjectName("StickyNoteDialog");
  d.setWindowTitle(text("StickyNote"));
  auto* field = new QPlainTextEdit(&d);
  field->setObjectName("vtTextField");
  field->setPlainText(qs(c.oldContents()));
  auto* autoSize = new QCheckBox(text("StickyNoteAutoSize"), &d);
  autoSize->setObjectName("vtAutoSize");
  auto show = [&] {
    field->setFont(qtFont(c.stickyNoteTextFont(), c.stickyNoteTextFont().size));
    QPalette p = field->palette();
    p.setColor(QPalette::Text, qtColour(c.textViewColor()));
    p.setColor(QPalette::Base, qtColour(c.stickyNoteBGColor()));
    field->setPalette(p);
  };
  show();
  QObject::connect(field, &QPlainTextEdit::textChanged, &d, [&] {
    c.textDidChange(field->toPlainText().toStdString());
    show();
  });
  QObject::connect(autoSize, &QCheckBox::toggled, &d, [&](bool on) { c.setAutoSize(on); });
  auto* font = button(d, "vtFontButton", "StickyNoteFont");
  auto* fill = button(d, "vtBgButton", "StickyNoteBackground");
  auto* cancel = button(d, "vtCancelButton", "Cancel");
  auto* ok = button(d, "vtOKButton", "OK");
  QObject::connect(font, &QPushButton::clicked, &d, [&] { c.changeStickNoteFont(); });
  QObject::connect(fill, &QPushButton::clicked, &d, [&] { c.changeStickNoteBGColor(); });
  QObject::connect(ok, &QPushButton::clicked, &d, [&] {
    c.textDidChange(field->toPlainText().toStdString());
    c.stickyNoteOKOrCancel(true);
    d.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &d, [&] {
    c.stickyNoteOKOrCancel(false);
    d.reject();
  });
  auto* row = new QHBoxLayout;
  row->addWidget(font);
  row->addWidget(fill);
  row->addWidget(autoSize);
  row->addStretch();
  row->addWidget(cancel);
  row->addWidget(ok);
  auto* layout = new QVBoxLayout(&d);
  layout->addWidget(field);
  layout->addLayout(row);
  d.resize(360, 220);
  if (suite::ui::runModal(d) != QDialog::Accepted && c.hitOkOrCancel()) c.stickyNoteOKOrCancel(false);
}

// ---- the stamp settings dialog ---------------------------------------------------------------

namespace {

void runImageSubDialog(VtAnnotationSettingController& c, QWidget* parent) {
  QDialog d(parent);
  d.setObjectName("AddImageStampDialog");
  d.setWindowTitle(text("AddImageStamp"));
  QLineEdit* name = line(d, "imageStampNameField");
  QLineEdit* path = line(d, "imageStampPathField");
  name->setText(qs(c.imageStampNameField));
  path->setText(qs(c.imageStampPathField));
  auto* preview = new QLabel(&d);
  preview->setObjectName("addImageStampPreview");
  preview->setFixedSize(160, 100);
  preview->setAlignment(Qt::AlignCenter);
  auto* browse = button(d, "browerImageButton", "Browse");
  auto* cancel = button(d, "addImageCancelButton", "Cancel");
  auto* ok = button(d, "addImageOKButton", "OK");
  auto follow = [&] {
    c.imageStampNameField = name->text().toStdString();
    c.imageStampPathField = path->text().toStdString();
    c.updateOKButtons();
    ok->setEnabled(c.imageOKEnabled());
    const QPixmap pm(path->text());
    preview->setPixmap(pm.isNull() ? QPixmap() : pm.scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  };
  follow();
  QObject::connect(name, &QLineEdit::textChanged, &d, follow);
  QObject::connect(path, &QLineEdit::textChanged, &d, follow);
  QObject::connect(browse, &QPushButton::clicked, &d, [&] {
    c.browerImageStamps();
    path->setText(qs(c.imageStampPathField));
  });
  QObject::connect(ok, &QPushButton::clicked, &d, [&] {
    follow();
    if (c.addImageStampOKOrCancel(true)) d.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &d, [&] {
    c.addImageStampOKOrCancel(false);
    d.reject();
  });
  auto* form = new QFormLayout;
  form->addRow(text("StampName"), name);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(path);
  pathRow->addWidget(browse);
  form->addRow(text("StampImage"), pathRow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(&d);
  layout->addLayout(form);
  layout->addWidget(preview);
  layout->addLayout(buttons);
  suite::ui::runModal(d);
}

void runTextSubDialog(VtAnnotationSettingController& c, QWidget* parent) {
  QDialog d(parent);
  d.setObjectName("AddTextStampDialog");
  d.setWindowTitle(text("AddTextStamp"));
  QLineEdit* name = line(d, "textStampNameField");
  QLineEdit* content = line(d, "textStampContentField");
  QLineEdit* preview = line(d, "textStampPreviewField");
  preview->setReadOnly(true);
  name->setText(qs(c.textStampNameField));
  content->setText(qs(c.textStampContentField));
  preview->setText(qs(c.textStampPreviewField));
  auto* font = button(d, "addTextFontButton", "StampFont");
  auto* time = button(d, "addTextTimeButton", "StampTime");
  auto* date = button(d, "addTextDateButton", "StampDate");
  auto* cancel = button(d, "addTextCancelButton", "Cancel");
  auto* ok = button(d, "addTextOKButton", "OK");
  auto follow = [&] {
    c.textStampNameField = name->text().toStdString();
    c.textStampContentField = content->text().toStdString();
    c.controlTextDidChange();
    preview->setText(qs(c.textStampPreviewField));
    ok->setEnabled(c.textOKEnabled());
  };
  follow();
  QObject::connect(name, &QLineEdit::textChanged, &d, follow);
  QObject::connect(content, &QLineEdit::textChanged, &d, follow);
  auto placeholder = [&](int which) {
    c.textStampContentField = content->text().toStdString();
    c.fontTimeDateChanged(which);
    content->setText(qs(c.textStampContentField));
  };
  QObject::connect(time, &QPushButton::clicked, &d, [placeholder] { placeholder(0); });
  QObject::connect(date, &QPushButton::clicked, &d, [placeholder] { placeholder(1); });
  QObject::connect(font, &QPushButton::clicked, &d, [&] { c.changeFont(); });
  QObject::connect(ok, &QPushButton::clicked, &d, [&] {
    follow();
    if (c.addTextStampOKOrCancel(true)) d.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &d, [&] {
    c.addTextStampOKOrCancel(false);
    d.reject();
  });
  auto* form = new QFormLayout;
  form->addRow(text("StampName"), name);
  form->addRow(text("StampText"), content);
  form->addRow(text("StampPreview"), preview);
  auto* tools = new QHBoxLayout;
  tools->addWidget(font);
  tools->addWidget(time);
  tools->addWidget(date);
  tools->addStretch();
  tools->addWidget(cancel);
  tools->addWidget(ok);
  auto* layout = new QVBoxLayout(&d);
  layout->addLayout(form);
  layout->addLayout(tools);
  suite::ui::runModal(d);
}

}  // namespace

void vtRunAnnoSettingDialog(VtAnnotationSettingController& c, QWidget* parent) {
  QDialog d(parent);
  d.setObjectName("AnnoSettingDialog");
  d.setWindowTitle(text("StampsSettings"));
  auto* table = new QListWidget(&d);
  table->setObjectName("vtAnnoTable");
  table->setIconSize(QSize(16, 16));
  table->setItemDelegate(new ImageAndTextCell(table));
  auto* imagePreview = new QLabel(&d);
  imagePreview->setObjectName("vtAnnoPreview");
  imagePreview->setFixedSize(200, 120);
  imagePreview->setAlignment(Qt::AlignCenter);
  auto* textPreview = new QLabel(&d);
  textPreview->setObjectName("vtAnnoTextPreview");
  textPreview->setWordWrap(true);
  auto* addImage = button(d, "vtAddImageButton", "AddImageStamp");
  auto* addText = button(d, "vtAddTextButton", "AddTextStamp");
  auto* remove = button(d, "vtDeleteButton", "DeleteStamp");
  auto* modify = button(d, "vtModifyButton", "ModifyStamp");
  auto* cancel = button(d, "vtCancel", "Cancel");
  auto* ok = button(d, "vtOK", "OK");
  const QPixmap icon = stampIcon();
  bool filling = false;
  auto showState = [&] {
    remove->setEnabled(c.deleteEnabled());
    modify->setEnabled(c.modifyEnabled());
    const bool row = c.vtAnnoIndex() >= 0 && c.vtAnnoIndex() < c.numberOfRowsInTableView();
    imagePreview->setVisible(row && !c.previewIsText());
    textPreview->setVisible(row && c.previewIsText());
    if (row && c.previewIsText()) {
      textPreview->setText(qs(c.previewText()));
      textPreview->setFont(qtFont(c.previewFont(), c.previewFont().size > 0 ? c.previewFont().size : 12));
      QPalette p = textPreview->palette();
      p.setColor(QPalette::WindowText, qtColour(c.previewColor()));
      textPreview->setPalette(p);
    } else if (row) {
      const QPixmap pm(qs(c.previewImagePath()));
      imagePreview->setPixmap(pm.isNull() ? QPixmap()
                                          : pm.scaled(imagePreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
  };
  auto reload = [&] {
    filling = true;
    table->clear();
    for (const VtAnnotationTableNode& n : c.vtAnnoList()) table->addItem(new QListWidgetItem(QIcon(icon), qs(n.nodeTitleName)));
    if (c.vtAnnoIndex() >= 0 && c.vtAnnoIndex() < table->count()) table->setCurrentRow(c.vtAnnoIndex());
    filling = false;
    showState();
  };
  c.reloadData = reload;
  c.runImageSubDialog = [&d](VtAnnotationSettingController& s) { runImageSubDialog(s, &d); };
  c.runTextSubDialog = [&d](VtAnnotationSettingController& s) { runTextSubDialog(s, &d); };
  reload();
  QObject::connect(table, &QListWidget::currentRowChanged, &d, [&](int row) {
    if (filling || row < 0) return;
    c.tableViewShouldSelectRow(row);
  });
  QObject::connect(addImage, &QPushButton::clicked, &d, [&] { c.annoActions(VtAnnotationSettingController::addImage); });
  QObject::connect(addText, &QPushButton::clicked, &d, [&] { c.annoActions(VtAnnotationSettingController::addText); });
  QObject::connect(remove, &QPushButton::clicked, &d, [&] { c.annoActions(VtAnnotationSettingController::remove); });
  QObject::connect(modify, &QPushButton::clicked, &d, [&] { c.annoActions(VtAnnotationSettingController::modify); });
  QObject::connect(ok, &QPushButton::clicked, &d, [&] {
    c.annoSettingOKOrCancel(true);
    d.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &d, [&] {
    c.annoSettingOKOrCancel(false);
    d.reject();
  });
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {addImage, addText, remove, modify}) side->addWidget(b);
  side->addStretch();
  side->addWidget(imagePreview);
  side->addWidget(textPreview);
  auto* top = new QHBoxLayout;
  top->addWidget(table, 1);
  top->addLayout(side);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(cancel);
  bottom->addWidget(ok);
  auto* layout = new QVBoxLayout(&d);
  layout->addLayout(top);
  layout->addLayout(bottom);
  d.resize(480, 360);
  suite::ui::runModal(d);
  c.reloadData = nullptr;
  c.runImageSubDialog = nullptr;
  c.runTextSubDialog = nullptr;
}

// ---- the in-place editor ---------------------------------------------------------------------

VtTextFieldWidget::VtTextFieldWidget(VtImagePageController& page, QWidget* canvasView)
    : QPlainTextEdit(canvasView), page_(page), canvasView_(canvasView) {
  setObjectName("vtTextField");
  setFrameStyle(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  document()->setDocumentMargin(0);
  // Edits that come without a key (a paste from the menu, input methods)
  // reach the canvas's editor too; keys go through keyDown for its rules.
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (TextObject* t = page_.vtImageView().vtTextField(); t && !inKey_) t->setText(toPlainText().toStdString());
  });
  hide();
}

void VtTextFieldWidget::follow() {
  const TextObject* t = page_.vtImageView().vtTextField();
  if (!t) {
    hide();
    return;
  }
  const VtScrollView& s = page_.vtScrollView();
  const VtPoint o = s.clipOrigin();
  const VtRect f = t->frame();
  // The frame in canvas coordinates (y upward) placed in the view.
  setGeometry(QRectF(f.x - o.x, s.clipSize().height - (f.y + f.height - o.y), f.width, f.height).toRect());
  setFont(qtFont(t->font(), t->font().size));
  QPalette p = palette();
  p.setColor(QPalette::Text, qtColour(t->textColor()));
  setPalette(p);
  if (toPlainText().toStdString() != t->text()) {
    setPlainText(qs(t->text()));
    moveCursor(QTextCursor::End);
  }
  if (!isVisible()) {
    show();
    setFocus();
  }
}

void VtTextFieldWidget::keyPressEvent(QKeyEvent* event) {
  TextObject* t = page_.vtImageView().vtTextField();
  inKey_ = true;
  QPlainTextEdit::keyPressEvent(event);
  inKey_ = false;
  if (!t) return;
  char32_t key = 0;
  switch (event->key()) {
    case Qt::Key_Return: key = TextObject::kReturn; break;
    case Qt::Key_Enter: key = TextObject::kEnter; break;
    case Qt::Key_Backspace: key = TextObject::kDelete; break;
    default:
      if (!event->text().isEmpty()) key = event->text().toUcs4().value(0);
      break;
  }
  t->keyDown(key, toPlainText().toStdString());
  follow();
}

void VtTextFieldWidget::paintEvent(QPaintEvent* event) {
  QPlainTextEdit::paintEvent(event);
  // The editor's outline in blue, 2 points wide.
  QPainter p(viewport());
  p.setPen(QPen(QColor(0, 0, 255), 2));
  p.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

// ---- the font panel --------------------------------------------------------------------------

void vtShowFontPanel(VtFontPanel& panel, QWidget* parent) {
  auto* dialog = parent->findChild<QFontDialog*>("fontPanel");
  if (!dialog) {
    dialog = new QFontDialog(parent);
    dialog->setObjectName("fontPanel");
    dialog->setOption(QFontDialog::NoButtons);
    dialog->setModal(false);
    QObject::connect(dialog, &QFontDialog::currentFontChanged, dialog, [&panel](const QFont& f) {
      panel.pick({f.family().toStdString(), f.pixelSize() > 0 ? static_cast<double>(f.pixelSize()) : f.pointSizeF()});
    });
  }
  const VtFont f = panel.selectedFont();
  dialog->blockSignals(true);
  dialog->setCurrentFont(qtFont(f, f.size > 0 ? f.size : 12));
  dialog->blockSignals(false);
  dialog->show();
  dialog->raise();
}

// ---- installing ------------------------------------------------------------------------------

void installVtAnnotationViews(VtAppController& app, VtWindowController& controller, VtMainWindow& window) {
  controller.imagePageView.runStickyNoteDialog = [&window](VtStickyNoteDialogController& d) { vtRunStickyNoteDialog(d, &window); };
  controller.imagePageView.runAnnoSettingDialog = [&window](VtAnnotationSettingController& d) {
    vtRunAnnoSettingDialog(d, &window);
  };
  // The shared font and colour panels of the Annotation menu's items.
  app.showPanel = [&controller, &window](const std::string& panel, bool show) {
    if (panel == "fonts") {
      if (VtImagePageController* page = controller.imagePageController(); page && show)
        vtShowFontPanel(page->vtImageView().fontPanel(), &window);
      else if (auto* d = window.findChild<QFontDialog*>("fontPanel"))
        d->hide();
      return;
    }
    auto* colours = window.findChild<QColorDialog*>("colorPanel");
    if (!colours && show) {
      colours = new QColorDialog(&window);
      colours->setObjectName("colorPanel");
      colours->setOption(QColorDialog::NoButtons);
      colours->setModal(false);
      QObject::connect(colours, &QColorDialog::currentColorChanged, colours, [&controller](const QColor& c) {
        controller.changeColor({c.redF(), c.greenF(), c.blueF(), 1});
      });
    }
    if (!colours) return;
    if (!show) {
      colours->hide();
      return;
    }
    colours->blockSignals(true);
    colours->setCurrentColor(qtColour(controller.colorPanelColor()));
    colours->blockSignals(false);
    colours->show();
    colours->raise();
  };
  controller.updateImageStampsMenu = [&app] {
    app.updateImageStampsMenu();
    if (app.menusChanged) app.menusChanged();
  };
  auto previous = controller.createPageController;
  controller.createPageController = [&controller, &window, previous](const std::string& identifier) {
    if (previous) previous(identifier);
    VtImagePageController* page = controller.imagePageController();
    if (identifier != kVtImagePage || !page || window.findChild<VtTextFieldWidget*>("vtTextField")) return;
    auto* view = window.findChild<QWidget*>("vtImageView");
    if (!view) return;
    auto* editor = new VtTextFieldWidget(*page, view);
    controller.imagePageView.textFieldChanged = [editor] { editor->follow(); };
    page->vtImageView().fontPanel().show = [page, &window] { vtShowFontPanel(page->vtImageView().fontPanel(), &window); };
    auto repaint = controller.imagePageView.canvasChanged;
    controller.imagePageView.canvasChanged = [repaint, editor] {
      if (repaint) repaint();
      editor->follow();
    };
  };
}
