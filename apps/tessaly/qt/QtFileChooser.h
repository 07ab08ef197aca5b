// The program's own file chooser on screen: a folder list filtered by the
// format chosen in its pop-up (pictures by extension, sound and movies by
// file type), dot files never listed, folders always; a preview box on the
// right with a show-preview box, and Play and Stop for sound and movies.
#pragma once

#include "apps/tessaly/core/qxNavServicesDialogs.h"

#include <QDialog>
#include <QSortFilterProxyModel>

#include <memory>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QMediaPlayer;
class QAudioOutput;
class QPushButton;
class QTreeView;

// The list's filter: the chooser's own filter procedures on each item.
class ChooserFilterModel : public QSortFilterProxyModel {
 public:
  ChooserFilterModel(qxNavServicesDialogs::ChooserKind kind, QObject* parent);
  void SetFormat(short format);
  short Format() const { return format_; }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  qxNavServicesDialogs::ChooserKind kind_;
  short format_;
};

class QtFileChooser : public QDialog {
 public:
  QtFileChooser(const qxNavServicesDialogs::ChooserRequest& request, const QString& folder, QWidget* parent = nullptr);
  ~QtFileChooser() override;

  // The chosen files (after exec), in selection order.
  std::vector<std::string> SelectedPaths() const;
  ChooserFilterModel* Filter() const { return filter_; }
  QTreeView* List() const { return list_; }
  QComboBox* FormatPopup() const { return popup_; }
  QCheckBox* PreviewBox() const { return previewBox_; }
  QLabel* PreviewLabel() const { return preview_; }
  const qxNavServicesDialogs::ImageChooserContext& Context() const { return *context_; }
  void UpdatePreview();

  // Installs the chooser as the program's presenter (an application with a
  // display); answers the one it replaces.
  static qxNavServicesDialogs::ChooserPresenter Install();

 private:
  void Play();
  void StopPlaying();

  qxNavServicesDialogs::ChooserRequest request_;
  QFileSystemModel* files_ = nullptr;
  ChooserFilterModel* filter_ = nullptr;
  QTreeView* list_ = nullptr;
  QComboBox* popup_ = nullptr;
  QCheckBox* previewBox_ = nullptr;
  QLabel* preview_ = nullptr;
  QPushButton* play_ = nullptr;
  QPushButton* stop_ = nullptr;
  std::unique_ptr<qxNavServicesDialogs::ImageChooserContext> context_;
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
};
