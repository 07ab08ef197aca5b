// The tables declare themselves by name; their field members follow in order.
#include "apps/importer/core/DsDatabase.h"

namespace importer {

DsObjectTable::DsObjectTable() : fbl::VDK_Table(kObjectTableName) {}
DsAnnoTable::DsAnnoTable() : fbl::VDK_Table(kAnnoTableName) {}
DsStampTable::DsStampTable() : fbl::VDK_Table(kStampTableName) {}
Ds7ObjectTable::Ds7ObjectTable() : fbl::VDK_Table(kObjectTableName) {}
Ds7AnnoTable::Ds7AnnoTable() : fbl::VDK_Table(kAnnoTableName) {}
Ds7StampTable::Ds7StampTable() : fbl::VDK_Table(kStampTableName) {}

}  // namespace importer
