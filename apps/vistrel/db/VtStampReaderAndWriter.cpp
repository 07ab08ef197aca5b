/*
 * Turns rows of the stamp catalogue into nodes for display and edited nodes back into rows,
 * reading the manager afresh on each call instead of keeping a copy. Listings walk the record ids
 * of the manager's language, while updates and removals find their row by stamp index, the number
 * callers hold. The two adders take that number from uniqueStampIndex() inside the same unit as
 * the insert. The manager is held by reference and must outlive this object.
 */
#include "apps/vistrel/db/VtStampReaderAndWriter.h"

VtStampReaderAndWriter::VtStampReaderAndWriter(VtDBManager& manager,
                                               std::function<bool(const std::string&)> fontInstalled)
    : db_(manager), fontInstalled_(std::move(fontInstalled)), isJpStamps_(manager.isJPStamp()) {}

std::vector<VtAnnotationTableNode> VtStampReaderAndWriter::createStampAnnotationListFromDB() {
  std::vector<VtAnnotationTableNode> nodes;
  for (int32_t recID : db_.wholeRecIDList()) {
    VtAnnotationTableNode node;
    node.nodeName = "Empty";
    node.nodeTitleName = db_.fieldStampTitleName(recID);
    node.canModified = db_.fieldStampCanModify(recID) == 1;
    node.isJapanese = isJpStamps_;
    node.stampIndex = db_.fieldStampTableStampIndex(recID);
    node.stampType = db_.fieldStampType(recID);
    node.nodeIcon = kStampIcon;
    // Type 0 is a picture stamp; any other value, a negative one included, is read as a text
    // stamp.
    if (node.stampType != 0) {
      node.textContent = db_.fielStampTextContents(recID);
      const VtFont font = db_.fieldStampTextFont(recID);
      // A font that is not installed gives no font: no name, size 0.
      if (!fontInstalled_ || fontInstalled_(font.name)) {
        node.fontName = font.name;
        node.fontSize = font.size;
      }
      node.textColor = db_.fieldStampTextColor(recID);
    } else {
      node.imagePath = db_.fieldStampImagePath(recID);
    }
    nodes.push_back(std::move(node));
  }
  return nodes;
}

std::vector<std::string> VtStampReaderAndWriter::createStampTitleNameListFromDB() {
  std::vector<std::string> titles;
  for (int32_t recID : db_.wholeRecIDList()) titles.push_back(db_.fieldStampTitleName(recID));
  return titles;
}

int VtStampReaderAndWriter::addNewCustomImageStampInDB(const VtAnnotationTableNode& node) {
  // Bracketed so that the number search and the insert form one unit, written by the commit below.
  db_.beginChanges();
  const int index = uniqueStampIndex();
  const int32_t recID = db_.addCustomImageStamp(node.nodeTitleName, index, node.imagePath);
  db_.commitChanges();
  // Answers the stamp index, not the record id, because updates and removals look rows up by
  // index.
  return recID < 0 ? -1 : index;
}

void VtStampReaderAndWriter::updateCustomImageStampInDB(const VtAnnotationTableNode& node) {
  const int32_t recID = db_.recordIDWithStampIndex(node.stampIndex);
  // An index without a row changes nothing; no stamp is added for it.
  if (recID < 0) return;
  db_.updateCustomImageStamp(recID, node.nodeTitleName, node.imagePath);
}

int VtStampReaderAndWriter::addNewCustomTextStampInDB(const VtAnnotationTableNode& node) {
  db_.beginChanges();
  const int index = uniqueStampIndex();
  const int32_t recID = db_.addCustomTextStamp(node.nodeTitleName, index, node.textContent,
                                               VtFont{node.fontName, node.fontSize}, node.textColor);
  db_.commitChanges();
  return recID < 0 ? -1 : index;
}

void VtStampReaderAndWriter::updateCustomTextStampInDB(const VtAnnotationTableNode& node) {
  const int32_t recID = db_.recordIDWithStampIndex(node.stampIndex);
  if (recID < 0) return;
  db_.updateCustomTextStamp(recID, node.nodeTitleName, node.textContent, VtFont{node.fontName, node.fontSize},
                            node.textColor);
}

void VtStampReaderAndWriter::removeCustomStampWithStampIndex(const std::vector<int>& stampIndexes) {
  db_.beginChanges();
  // Indexes without a row are skipped, and the rest are still removed.
  for (int index : stampIndexes)
    if (const int32_t recID = db_.recordIDWithStampIndex(index); recID >= 0) db_.removeStampTableRecord(recID);
  db_.commitChanges();
}

int VtStampReaderAndWriter::uniqueStampIndex() {
  // Takes the first gap: with 68, 69 and 71 in use the answer is 70, so a removed stamp's number
  // is given out again.
  int index = kFirstCustomStampIndex;
  while (db_.recordIDWithStampIndex(index) >= 0) ++index;
  return index;
}

// An exact, case-sensitive match within the current language's set; titles of the other set do not
// count.
bool VtStampReaderAndWriter::newAddedStampNameExists(const std::string& title) {
  for (int32_t recID : db_.wholeRecIDList())
    if (db_.fieldStampTitleName(recID) == title) return true;
  return false;
}
