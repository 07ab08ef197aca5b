/*
 * Builds a modal dialog in which a file system model feeds a filter proxy, the proxy feeds the
 * tree, and the pop-up's value decides which files the proxy lets through. Changes of selection,
 * format or preview box end in UpdatePreview, which draws a picture or sets the playback buttons
 * from context_ and SelectedPaths. Indexes from the tree belong to the proxy and are mapped back
 * before the file model sees them. Install hooks the dialog into the navigation services, which
 * get the chosen paths once exec returns.
 */
#include "apps/tessaly/qt/QtFileChooser.h"

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxTcm.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"

#include <QAudioOutput>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

namespace nav = qxNavServicesDialogs;

namespace {

// The custom area: 320 x 140, the preview box 120 wide on its right.
constexpr int kAreaWidth = 320, kAreaHeight = 140;

struct FormatItem {
  const char* title;
  short value;
};
// Pop-up items by value; an empty title is a separator (a value that lists
// nothing).
const std::vector<FormatItem> kImageFormats{{"JPEG", 1}, {"TIFF", 2},   {"BMP", 3},      {"PICT", 4}, {"PNG", 5},
                                            {"GIF", 6},  {"TGA", 7},    {"SGI", 8},      {"Photoshop", 9},
                                            {"OpenEXR", 10}, {"JPEG 2000", 11}, {"", 12}, {"All formats", 13}};
// Values 2 and 4 become separators, which still take a row: "All formats" sits at index 4 but
// carries value 5.
const std::vector<FormatItem> kSoundFormats{{"WAVE", 1}, {"", 2}, {"MP3", 3}, {"", 4}, {"All formats", 5}};
const std::vector<FormatItem> kMovieFormats{{"QuickTime", 1}, {"MPEG", 2}, {"AVI", 3}, {"", 4}, {"All formats", 5}};

const std::vector<FormatItem>& formatsOf(nav::ChooserKind kind) {
  switch (kind) {
    case nav::ChooserKind::image: return kImageFormats;
    case nav::ChooserKind::audio: return kSoundFormats;
    default: return kMovieFormats;
  }
}

// An image record as a QImage (through RGB for other modes).
QImage toQImage(QX_ZEL_TAG* image) {
  // A null QImage stands for a missing or empty record and for a failed conversion alike;
  // UpdatePreview then leaves the label blank.
  if (!image || image->width <= 0 || image->height <= 0) return {};
  QX_ZEL_TAG* rgb = image;
  // Stays null when the record is already in mode 8, so that only a record created here is
  // released, not the caller's.
  QX_ZEL_TAG* made = nullptr;
  if (image->mode != 8) {
    if (qxZelCreate(&made, 8, image->width, image->height, image->xResolution, image->yResolution, nullptr) != 0 || !made)
      return {};
    if (qxTcmConvertImg(made, image, 0, 0, nullptr, 0, 100, nullptr) != 0) {
      qxZelRelease(made);
      return {};
    }
    rgb = made;
  }
  QImage out(rgb->width, rgb->height, QImage::Format_RGB888);
  // Copied line by line because QImage pads each line to four bytes: 5 pixels are 15 bytes in a
  // 16-byte line.
  for (int y = 0; y < rgb->height; ++y) qxZelGetTrueHorLine(rgb, 0, rgb->width - 1, y, out.scanLine(y));
  if (made) qxZelRelease(made);
  return out;
}

}  // namespace

// The starting format agrees with the pop-up's last entry, which the dialog selects without
// telling the filter.
ChooserFilterModel::ChooserFilterModel(nav::ChooserKind kind, QObject* parent)
    : QSortFilterProxyModel(parent), kind_(kind),
      format_(kind == nav::ChooserKind::image ? nav::kImageFormatAll : nav::kMediaFormatAll) {}

void ChooserFilterModel::SetFormat(short format) {
  format_ = format;
  // Has the proxy test its rows again; without it the list would keep the rows of the previous
  // format.
  invalidateFilter();
}

bool ChooserFilterModel::filterAcceptsRow(int row, const QModelIndex& parent) const {
  auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
  if (!files) return false;
  // The row and parent come in the source model's terms, so the index is taken from the file model
  // without mapping.
  const QModelIndex index = files->index(row, 0, parent);
  const std::string path = files->filePath(index).toStdString();
  // The folders above the one shown stay, so that the list can reach it.
  if (files->isDir(index)) return suite::files::fileName(path).empty() || suite::files::fileName(path).front() != '.';
  switch (kind_) {
    case nav::ChooserKind::image: return nav::ImageFileFilterProc(path, format_);
    case nav::ChooserKind::audio: return nav::AudioFileFilterProc(path, format_);
    default: return nav::VideoFileFilterProc(path, format_);
  }
}

QtFileChooser::QtFileChooser(const nav::ChooserRequest& request, const QString& folder, QWidget* parent)
    : QDialog(parent), request_(request), context_(std::make_unique<nav::ImageChooserContext>()) {
  setWindowTitle(request.kind == nav::ChooserKind::image ? "Choose a Picture"
                 : request.kind == nav::ChooserKind::audio ? "Choose a Sound"
                                                            : "Choose a Movie");
  files_ = new QFileSystemModel(this);
  files_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
  files_->setRootPath(folder);
  filter_ = new ChooserFilterModel(request.kind, this);
  filter_->setSourceModel(files_);
  filter_->setRecursiveFilteringEnabled(false);
  list_ = new QTreeView(this);
  list_->setModel(filter_);
  // Mapping needs the source model set and the folder accepted by the filter; an invalid root
  // index would make the tree show the top of the file system instead.
  list_->setRootIndex(filter_->mapFromSource(files_->index(folder)));
  list_->setSelectionMode(request.multipleSelection ? QAbstractItemView::ExtendedSelection
                                                    : QAbstractItemView::SingleSelection);
  list_->header()->setStretchLastSection(true);

  popup_ = new QComboBox(this);
  for (const FormatItem& f : formatsOf(request.kind)) {
    // The value travels as item data, so the change handler need not derive it from the row.
    if (*f.title) popup_->addItem(f.title, f.value);
    else popup_->insertSeparator(popup_->count());
  }
  // Selects "All formats" before the change handler is connected, so nothing is filtered again or
  // previewed while the dialog is half built.
  popup_->setCurrentIndex(popup_->count() - 1);
  previewBox_ = new QCheckBox("Show Preview", this);
  preview_ = new QLabel(this);
  preview_->setFixedSize(kAreaWidth - 200, kAreaHeight - 20);
  preview_->setFrameShape(QFrame::Box);
  preview_->setAlignment(Qt::AlignCenter);
  qd::Rect area{};
  nav::Customize(*context_, area);  // the preview box's place within the area
  auto* custom = new QHBoxLayout;
  auto* controls = new QVBoxLayout;
  controls->addWidget(popup_);
  controls->addWidget(previewBox_);
  // For pictures the buttons and the player stay null, which is why the other methods test them
  // before use.
  if (request.kind != nav::ChooserKind::image) {
    play_ = new QPushButton("Play", this);
    stop_ = new QPushButton("Stop", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(play_);
    buttons->addWidget(stop_);
    controls->addLayout(buttons);
    play_->hide();
    stop_->hide();
    player_ = new QMediaPlayer(this);
    audio_ = new QAudioOutput(this);
    player_->setAudioOutput(audio_);
    connect(play_, &QPushButton::clicked, this, [this] { Play(); });
    connect(stop_, &QPushButton::clicked, this, [this] { StopPlaying(); });
  }
  custom->addLayout(controls);
  custom->addStretch();
  custom->addWidget(preview_);
  auto* ok = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
  connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ok, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* all = new QVBoxLayout(this);
  all->addWidget(list_, 1);
  all->addLayout(custom);
  all->addWidget(ok);

  connect(popup_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // A changed format lists the folder again, with nothing selected.
    filter_->SetFormat(static_cast<short>(popup_->itemData(index).toInt()));
    list_->clearSelection();
    UpdatePreview();
  });
  connect(previewBox_, &QCheckBox::toggled, this, [this](bool on) {
    // Set first, since UpdatePreview reads the flag to decide whether Play is enabled or a picture
    // is shown.
    context_->previewFlag = on;
    if (play_) {
      if (!on) StopPlaying();
      play_->setVisible(on);
      stop_->setVisible(on);
    }
    UpdatePreview();
  });
  // Must follow setModel, which gives the tree a new selection model; a connection to an earlier
  // one would miss the changes.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdatePreview(); });
  resize(640, 480);
}

// The child widgets are deleted later, by the base class, so the player and buttons StopPlaying
// touches still exist here.
QtFileChooser::~QtFileChooser() { StopPlaying(); }

std::vector<std::string> QtFileChooser::SelectedPaths() const {
  std::vector<std::string> out;
  // selectedRows gives one index per row, so a file is not repeated for its size and date columns.
  // Folders are dropped: a folder and two files give two paths, a folder alone gives none.
  for (const QModelIndex& i : list_->selectionModel()->selectedRows()) {
    const QModelIndex source = filter_->mapToSource(i);
    if (!files_->isDir(source)) out.push_back(files_->filePath(source).toStdString());
  }
  return out;
}

void QtFileChooser::UpdatePreview() {
  // Cleared first, so that each early return below leaves an empty box rather than the previous
  // picture.
  preview_->clear();
  if (request_.kind != nav::ChooserKind::image) {
    if (play_) play_->setEnabled(context_->previewFlag && SelectedPaths().size() == 1);
    if (stop_) stop_->setEnabled(false);
    return;
  }
  const nav::ImagePreviewResult shown = nav::ImagePreview(*context_, SelectedPaths());
  if (!shown.framed || !shown.picture) return;
  const QImage picture = toQImage(shown.picture);
  if (picture.isNull()) return;
  // The aspect ratio is ignored because the drawn rectangle already sets both sides of the result.
  preview_->setPixmap(QPixmap::fromImage(
      picture.scaled(shown.drawn.width(), shown.drawn.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void QtFileChooser::Play() {
  const auto paths = SelectedPaths();
  if (!player_ || paths.size() != 1) return;
  player_->setSource(QUrl::fromLocalFile(QString::fromStdString(paths.front())));
  // Starts from the beginning even when the same file is already loaded.
  player_->setPosition(0);
  player_->play();
  play_->setEnabled(true);
  stop_->setEnabled(true);
}

void QtFileChooser::StopPlaying() {
  // Does nothing for pictures or when nothing is playing, so callers need not check first.
  if (!player_ || player_->playbackState() != QMediaPlayer::PlayingState) return;
  player_->stop();
  play_->setEnabled(true);
  stop_->setEnabled(false);
}

nav::ChooserPresenter QtFileChooser::Install() {
  return nav::SetChooserPresenter([](const nav::ChooserRequest& request) {
    QtFileChooser chooser(request, QString::fromStdString(suite::files::documentsFolder()));
    suite::ui::PanelResult result;
    if (chooser.exec() == QDialog::Accepted) {
      result.paths = chooser.SelectedPaths();
      // Open pressed with nothing but folders selected, or with no selection, gives no paths and
      // so counts as not ok.
      result.ok = !result.paths.empty();
    }
    return result;
  });
}
