// The icon buttons of the cell under the pointer: drawn over the cell, and
// a click on one runs its action instead of selecting.
#include "apps/dossimo/browser/DsThumbnailCellButtons.h"
#include "apps/dossimo/browser/views/DsThumbnailView.h"

#include "apps/dossimo/browser/DsAudioMemoController.h"
#include "apps/dossimo/browser/views/DsViewResources.h"

#include <QPainter>

#include <algorithm>

// An index past the last item counts as no cell: with 3 items, 3 becomes -1.
void DsThumbnailView::hoverCell(int index) {
  if (index >= static_cast<int>(model_.items().size())) index = -1;
  if (index == hoveredCell_) return;
  // The old cell must be repainted while hoveredCell_ still names it; otherwise its buttons would
  // stay on screen.
  if (hoveredCell_ >= 0) update(cellRect(hoveredCell_));
  hoveredCell_ = index;
  if (hoveredCell_ >= 0) update(cellRect(hoveredCell_));
}

void DsThumbnailView::drawCellButtons(QPainter& painter, int index) const {
  const DsRect f = model_.cellFrame(index);
  const DsSize t = titleSize(index);
  // Frames come in model coordinates, y upwards, and are turned over for painting. pressCellButton
  // tests the same frames, so a button is hit exactly where it is drawn.
  for (DsCellButton b : DsThumbnailCellButtons::iconButtons(model_.items()[index])) {
    const QRect r = toWidget(DsThumbnailCellButtons::buttonFrame(b, f, t));
    painter.drawImage(r, dsNamedImage(DsThumbnailCellButtons::buttonImage(b)));
  }
}

bool DsThumbnailView::pressCellButton(DsPoint p) {
  // The list may have shrunk since the hover was recorded, so the index is checked again.
  if (hoveredCell_ < 0 || hoveredCell_ >= static_cast<int>(model_.items().size())) return false;
  const DsSourceItemPtr item = model_.items()[hoveredCell_];
  const DsRect f = model_.cellFrame(hoveredCell_);
  const DsSize t = titleSize(hoveredCell_);
  for (DsCellButton b : DsThumbnailCellButtons::iconButtons(item)) {
    // The point is compared unconverted, so callers pass model coordinates.
    if (!DsRectContainsPoint(DsThumbnailCellButtons::buttonFrame(b, f, t), p.x, p.y)) continue;
    if (DsThumbnailCellButtons::perform(b, item)) {
      if (auto* present = dynamic_cast<DsSourceItemPresent*>(item.get())) {
        // The movie plays over this cell, inside this view; a file that
        // could not be opened has alerted and plays nothing.
        present->setPresentView(this);
        // The view and rectangle are set before play() so that the movie has its place when it
        // starts. The rectangle stays in model coordinates; presentRect turns it over.
        present->updateShowRect(f);
        present->play();
        if (present->isPlaying())
          suite::ui::NotificationCenter::defaultCenter().post(kDsVideoItemPlayNotification, item.get());
      }
    }
    update();
    // The click is used up even when perform answers false, so it never selects the cell as well.
    return true;
  }
  return false;
}

// The object is only compared by address, never dereferenced, so a pointer to an item of another
// grid is simply not found.
void DsThumbnailView::videoItemPlay(const void* object) {
  const auto& items = model_.items();
  const auto it = std::find_if(items.begin(), items.end(), [object](const DsSourceItemPtr& i) { return i.get() == object; });
  if (it == items.end()) return;
  // One cell plays at a time.
  if (playingItem_ && playingItem_ != *it) videoItemStop();
  // Assigned after the stop, because videoItemStop clears playingItem_.
  playingItem_ = *it;
}

void DsThumbnailView::showPlayAudioDialogForCell(int index) {
  if (index < 0 || index >= static_cast<int>(model_.items().size())) return;
  const std::string memo = model_.items()[index]->audioFile();
  if (memo.empty()) return;
  DsAudioMemoController audio;
  audio.setAudioFile(memo);
  audio.showPlayAudio();
}

// The item is found by pointer, not by a kept index: one that moved from cell 2 to cell 5 gets the
// frame of cell 5. If it has left the list, its rectangle stays as last set.
void DsThumbnailView::followPlayingCell() {
  if (!playingItem_) return;
  const auto& items = model_.items();
  const auto it = std::find(items.begin(), items.end(), playingItem_);
  if (it == items.end()) return;
  if (auto* present = dynamic_cast<DsSourceItemPresent*>(playingItem_.get()))
    present->updateShowRect(model_.cellFrame(static_cast<int>(it - items.begin())));
}

void DsThumbnailView::videoItemStop() {
  // With nothing playing the cast gives null and only the repaint remains.
  if (auto* present = dynamic_cast<DsSourceItemPresent*>(playingItem_.get())) present->stop();
  playingItem_.reset();
  update();
}
