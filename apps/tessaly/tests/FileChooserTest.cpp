// The program's own file chooser on screen (offscreen): its list by format,
// dot files never, folders always, names that are not UTF-8 or entries that
// cannot be read skipped, a large folder listed; the preview box.
#include "apps/tessaly/qt/QtFileChooser.h"
#include "apps/tessaly/tests/PrintedSheet.h"
#include "platform/files/Files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QLabel>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessaly::test;
namespace nav = qxNavServicesDialogs;

namespace {

// Opens a chooser on a sandbox folder and reads back what its list would show. A test fills the
// folder before it makes the chooser, then calls waitForFolder, which waits for the source model
// and roots the view there. From then on listed() reads through the filter, so its answer follows
// the format picked with choose(). Calling listed() before waitForFolder would read whatever root
// the view had until then.
class FileChooserTest : public QtPrintTest {
 protected:
  // The names the chooser lists in its folder once the folder is read.
  static std::set<std::string> listed(QtFileChooser& chooser) {
    std::set<std::string> names;
    const QModelIndex root = chooser.List()->rootIndex();
    // Rows are counted in the filter, not the source model, so an entry that is filtered out is
    // absent from the set.
    for (int r = 0; r < chooser.Filter()->rowCount(root); ++r)
      names.insert(chooser.Filter()->index(r, 0, root).data().toString().toStdString());
    return names;
  }
  // QFileSystemModel reads folders in a background thread, so the rows arrive later. `files` is
  // the number of source rows at which no wait is needed; it is not the number expected in the
  // list.
  static void waitForFolder(QtFileChooser& chooser, const std::string& folder, int files) {
    auto* model = qobject_cast<QFileSystemModel*>(chooser.Filter()->sourceModel());
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With the loop as context object the connection ends together with it, so the lambda cannot
    // run on references that are gone.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &loop, [&](const QString& path) {
      if (path.toStdString() == folder) loop.quit();
    });
    // After 60 s the loop ends even without the signal, and the test goes on to fail on its
    // expectations instead of hanging.
    guard.start(60000);
    const QModelIndex index = model->index(QString::fromStdString(folder));
    if (model->rowCount(index) < files) loop.exec();
    // The view shows the filter, so its root has to be an index of the filter; the source index is
    // mapped first.
    chooser.List()->setRootIndex(chooser.Filter()->mapFromSource(index));
  }
  // Finds the format by the value stored with the entry, so the order of the popup does not
  // matter.
  static void choose(QtFileChooser& chooser, short value) {
    chooser.FormatPopup()->setCurrentIndex(chooser.FormatPopup()->findData(value));
  }
};

}  // namespace

TEST_F(FileChooserTest, ListsByFormat) {
  const std::string folder = sandbox.path("c");
  writePicture(folder + "/Photo.JPG", 40, 30, Qt::red);
  // The last suffix decides: .jpeg in the middle of the name does not make this a picture.
  sandbox.write("c/Photo.jpeg.txt", "x");
  sandbox.write("c/.hidden.jpg", "x");
  sandbox.write("c/scan.tif", "x");  // listed by its name alone
  sandbox.write("c/notes.txt", "x");
  suite::files::makeFolders(folder + "/sub");
  sandbox.write("c/bad\xff\xfe.png", "x");  // not UTF-8 (nor ASCII): never listed
  QtFileChooser chooser({nav::ChooserKind::image, false}, QString::fromStdString(folder));
  // Seven entries are on disk, counting the folder, the dot file and the name that is not UTF-8.
  waitForFolder(chooser, folder, 7);
  EXPECT_EQ(listed(chooser), (std::set<std::string>{"Photo.JPG", "scan.tif", "sub"}));
  choose(chooser, 1);
  EXPECT_EQ(listed(chooser), (std::set<std::string>{"Photo.JPG", "sub"}));
  choose(chooser, 2);
  EXPECT_EQ(listed(chooser), (std::set<std::string>{"scan.tif", "sub"}));
  choose(chooser, 13);
  EXPECT_EQ(listed(chooser).size(), 3u);
}

TEST_F(FileChooserTest, ALargeFolderIsListed) {
  const std::string folder = sandbox.path("many");
  suite::files::makeFolders(folder);
  constexpr int kFiles = 10000;
  // The files stay empty, since the list goes by name. Odd numbers become .png and even ones .dat:
  // p0.dat, p1.png, up to p9999.png, which makes 5000 of each.
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = folder + "/p" + std::to_string(i) + (i % 2 ? ".png" : ".dat");
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  QtFileChooser chooser({nav::ChooserKind::image, true}, QString::fromStdString(folder));
  waitForFolder(chooser, folder, kFiles);
  EXPECT_EQ(listed(chooser).size(), static_cast<std::size_t>(kFiles / 2));
}

TEST_F(FileChooserTest, PreviewOfOneSelectedPicture) {
  const std::string folder = sandbox.path("c");
  writePicture(folder + "/a.png", 300, 150, Qt::red);
  writePicture(folder + "/b.png", 50, 100, Qt::blue);
  QtFileChooser chooser({nav::ChooserKind::image, true}, QString::fromStdString(folder));
  waitForFolder(chooser, folder, 2);
  chooser.PreviewBox()->setChecked(true);
  // Clears the selection, then adds the named rows one by one. The Select flag adds to what is
  // selected, so a second name does not replace the first.
  auto select = [&](std::initializer_list<const char*> names) {
    chooser.List()->clearSelection();
    const QModelIndex root = chooser.List()->rootIndex();
    for (int r = 0; r < chooser.Filter()->rowCount(root); ++r) {
      const QModelIndex i = chooser.Filter()->index(r, 0, root);
      for (const char* n : names)
        if (i.data().toString() == n)
          chooser.List()->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  };
  select({"a.png"});
  ASSERT_FALSE(chooser.PreviewLabel()->pixmap().isNull());
  // 300 x 150 is scaled to a width of 118 with its proportions kept: 150 * 118 / 300 = 59.
  EXPECT_EQ(chooser.PreviewLabel()->pixmap().width(), 118);
  EXPECT_EQ(chooser.PreviewLabel()->pixmap().height(), 59);
  select({"a.png", "b.png"});
  EXPECT_TRUE(chooser.PreviewLabel()->pixmap().isNull());  // the empty framed box
  select({"a.png"});
  EXPECT_EQ(chooser.Context().thumbnailsMade, 1);  // the cached thumbnail again
  EXPECT_EQ(chooser.SelectedPaths(), std::vector<std::string>{folder + "/a.png"});
}
