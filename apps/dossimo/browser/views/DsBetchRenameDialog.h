// The batch rename windows on Qt: the rename dialog ("betchRenameWindow")
// and the replace alert ("betchRenameAlert"), installed as the rename
// controller's presenter.
#pragma once

#include "apps/dossimo/browser/DsBetchRenameController.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class DsBetchRenameDialog : public QDialog {
 public:
  explicit DsBetchRenameDialog(DsBetchRenameController& controller, QWidget* parent = nullptr);
  QLineEdit* prefixField() const { return prefixField_; }
  QLineEdit* startNumberField() const { return startNumberField_; }
  QPushButton* okButton() const { return okButton_; }

 private:
  DsBetchRenameController& controller_;
  QLineEdit* prefixField_;
  QLineEdit* startNumberField_;
  QPushButton* okButton_;
};

// Installs the Qt windows as the batch rename presenter.
void installBetchRenamePresenter();
