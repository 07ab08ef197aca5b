// A window for the test kit's own real-key tests: a menu bar whose items
// take their keys from the shortcut table, a text field and a plain area
// below it. When it quits it writes what reached it to standard output.
#include "platform/ui/QtShortcuts.h"
#include "platform/ui/Shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <cstdio>
#include <map>
#include <string>

namespace c = suite::ui::command;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("X11 Probe");
  std::map<std::string, int> ran;

  QMenu* file = window.menuBar()->addMenu("File");
  QMenu* edit = window.menuBar()->addMenu("Edit");
  QObject::connect(suite::ui::addCommand(file, "Quit", c::kQuit), &QAction::triggered, &app, &QApplication::quit);
  for (std::string_view cmd : {c::kUndo, c::kSelectAll, c::kDelete}) {
    QAction* a = suite::ui::addCommand(edit, QString::fromUtf8(cmd.data(), cmd.size()), cmd);
    QObject::connect(a, &QAction::triggered, [&ran, name = std::string(cmd)] { ++ran[name]; });
  }

  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  auto* field = new QLineEdit;
  field->setObjectName("field");
  auto* area = new QWidget;
  area->setMinimumSize(400, 300);
  area->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(field);
  layout->addWidget(area, 1);
  window.setCentralWidget(body);
  window.resize(640, 480);
  window.show();
  field->setFocus();

  const int rc = app.exec();
  std::printf("text=%s\n", field->text().toStdString().c_str());
  for (const auto& [name, n] : ran) std::printf("%s=%d\n", name.c_str(), n);
  return rc;
}
