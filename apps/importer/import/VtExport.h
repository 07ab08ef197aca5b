// Old annotations and stamps into the viewer database VtDataBase.db: the
// conversion of each old record, the built-in stamp table, the viewer
// manager's three operations of the importer, and the per-file writers.
#pragma once

#include "apps/importer/core/AnnoRecords.h"
#include "apps/importer/import/Ds9AnnoInfo.h"
#include "apps/vistrel/db/VtDBManager.h"

#include <memory>
#include <string>
#include <vector>

namespace importer {

// The type that sends a TIFF file of more than one page page by page.
inline constexpr OSType kMultiPageTIFF = Code("MtTF");
// Viewer stamp indexes: the English set starts here; custom stamps after the built-in ones.
inline constexpr int kFirstEnglishStamp = 42;
inline constexpr int kFirstCustomStamp = 68;

std::string ViewerSettingsFolder();

// The viewer stamp index of a built-in old stamp by its name, 0 for none.
std::int16_t convertDsOldStampStyle(const DsStampInfo& stamp);
// The index of the custom stamp with that title, -1 for none.
int customStampIndex(VtDBManager& manager, const std::string& title);

// initWithLanguage: the viewer database of the viewer settings folder.
std::unique_ptr<VtDBManager> VtInitWithLanguage(bool japanese);
// addDBFormOldDB:annoList: one file's (or one page's) annotations, under
// the file's object row, made with the file's own dates when new; an
// annotation already on that page (kind, frame, colours, data) is not
// added again.
void VtAddDBFormOldDB(VtDBManager& manager, const std::string& path, const std::vector<Ds9AnnoInfo>& list);
// The importer's addStampAnno: through the record layer's own calls.
std::int32_t VtAddStampAnno(VtDBManager& manager, std::int32_t fileID, std::int32_t filePage, std::int32_t stampIndex,
                            std::int32_t annoType, const VtRect& stampRect, std::int32_t stampStyle,
                            std::int32_t stampType, const std::string* stampData, const VtFont* stampFont);

// One old annotation converted for a page `height` pixels high.
Ds9AnnoInfo ConvertOldAnnotation(UBAnnoInfo& old, std::uint32_t height, std::int32_t pageIndex);

// Both answer how many of the list's annotations were handed to the viewer
// database (those of pages the file does not have are not).
std::size_t sentAnnoInfoOfFileToVt(AnnoList* list, const FSSpec& file);
std::size_t sentAnnoInfoOfMultiFileToVt(AnnoList* list, const FSSpec& file);

}  // namespace importer
