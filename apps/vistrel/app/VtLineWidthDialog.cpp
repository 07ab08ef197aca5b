/*
 * Runs a modal dialog whose slider and text field show one line width held by the controller. An
 * edit in either goes to the controller first, and both widgets are then refilled from it, so they
 * show what it made of the input. The OK and Cancel buttons tell the controller before the dialog
 * ends.
 */
#include "apps/vistrel/app/VtLineWidthDialog.h"

#include "platform/ui/Localizable.h"
#include "platform/ui/QtPanels.h"

#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {
constexpr int kMaxLineWidth = 50;
}

void vtRunLinePropertyDialog(VtLinePropertyController& controller, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName("lineSettingWid");
  dialog.setWindowTitle(QString::fromStdString(suite::ui::localizedString("LineWidth")));
  auto* grid = new QGridLayout(&dialog);
  auto* slider = new QSlider(Qt::Horizontal, &dialog);
  slider->setObjectName("widthSlider");
  slider->setRange(0, kMaxLineWidth);
  auto* field = new QLineEdit(&dialog);
  field->setObjectName("widthField");
  auto* ok = new QPushButton(QString::fromStdString(suite::ui::localizedString("OK")), &dialog);
  ok->setObjectName("okButton");
  auto* cancel = new QPushButton(QString::fromStdString(suite::ui::localizedString("CancelButton")), &dialog);
  cancel->setObjectName("cancelButton");
  grid->addWidget(slider, 0, 0, 1, 2);
  grid->addWidget(field, 0, 2);
  grid->addWidget(cancel, 1, 1);
  grid->addWidget(ok, 1, 2);
  auto follow = [&] {
    // Without the blocker, setValue would emit valueChanged and send the controller's own value
    // back to it through sliderChanged.
    const QSignalBlocker a(slider), b(field);
    slider->setValue(controller.sliderValue());
    // setText moves the cursor to the end, so text that already matches is left alone and typing
    // in the middle of it is not disturbed.
    if (field->text().toStdString() != controller.fieldText()) field->setText(QString::fromStdString(controller.fieldText()));
  };
  QObject::connect(slider, &QSlider::valueChanged, &dialog, [&](int v) {
    controller.sliderChanged(v);
    follow();
  });
  QObject::connect(field, &QLineEdit::textEdited, &dialog, [&](const QString& t) {
    controller.controlTextDidChange(t.toStdString());
    follow();
  });
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    controller.okOrCancelButtonAction(true);
    dialog.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] {
    controller.okOrCancelButtonAction(false);
    dialog.reject();
  });
  // Fills both widgets before the dialog is first seen.
  follow();
  suite::ui::runModal(dialog);
}
