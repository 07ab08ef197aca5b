// The batch rename dialog on Qt: OK follows the controller's rule as the
// prefix is typed, the number field refuses what the formatter refuses.
#include "apps/dossimo/browser/views/DsBetchRenameDialog.h"

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"

#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <gtest/gtest.h>

namespace {

TEST(DsBetchRenameDialogTest, OkFollowsThePrefixAndTheNumberFieldRefusesBadEdits) {
  ensureQtApplication();
  DsBetchRenameController controller({"a.jpg"});
  DsBetchRenameDialog dialog(controller);
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  dialog.prefixField()->setText("scan");
  EXPECT_TRUE(dialog.okButton()->isEnabled());
  dialog.prefixField()->setText(".scan");
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  dialog.prefixField()->setText("");
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  QLineEdit* number = dialog.startNumberField();
  EXPECT_EQ(number->text(), "0");
  for (const char* typed : {"12", "1001", "1a", "-"}) {
    QString text = typed;
    int pos = 0;
    EXPECT_EQ(number->validator()->validate(text, pos) == QValidator::Acceptable,
              IntNumFormatter::isPartialStringValid(typed))
        << typed;
  }
  dialog.prefixField()->setText("p");
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
