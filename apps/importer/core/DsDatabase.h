// The old libraries' layouts: three tables each, declared in this order,
// their fields in the order the files keep (fields are also read by
// position, so the order is part of the format). Version 8 is DsDatabase,
// version 7 Ds7Database.
#pragma once

#include "platform/valentina/Valentina.h"

namespace importer {

// Segment size given to the BLOB fields: Data in both annotation tables and Stamp Data in both
// stamp tables. It is part of the layout declared for existing files, not a free tuning value.
inline constexpr std::uint32_t kBlobSegment = 512;
// Short name for the library's index flag. The text fields and Is Prefab carry it; the number
// fields do not, so My RecID or File RecID has no index declared here.
inline constexpr std::uint32_t kIndexed = fbl::fIndexed;

// Positions of "Object" fields the importer reads by number.
enum EObjectColumn : std::int32_t {
  // Positions count from 1 in the order of DsObjectTable's members: FileName is 1, FileType 7,
  // AudioName 31. FileFormat (8) and NameEncoding (12) have no constant, hence the gaps. The
  // numbers are written by hand, so a field inserted before SpecName would move it to 12 while
  // kColSpecName still said 11, and the compiler would not notice. The version 7 object table has
  // the matching fields at the same positions, though some of their names differ.
  kColFileName = 1, kColStackIndex = 2, kColMyRecID = 3, kColStackID = 4, kColNextID = 5, kColParID = 6,
  kColFileType = 7, kColObjectRefNum = 9, kColObjectParID = 10, kColSpecName = 11, kColNameLength = 13,
  kColOCRFileName = 30, kColAudioName = 31
};
// "FileType" of a folder and of a stack member.
inline constexpr std::int32_t kFileTypeFolder = 1;
// Compared with the FileType field, position 7 in both versions' object tables.
inline constexpr std::int32_t kFileTypeStackMember = 3;

// Version 8's object table, 36 fields. C++ constructs the base with the table name first and then
// the members from top to bottom, so the order of these lines is the order of the columns. Moving,
// removing or inserting a line changes every later position.
class DsObjectTable : public fbl::VDK_Table {
 public:
  DsObjectTable();
  fbl::VDK_String fileName{"FileName", 256, kIndexed};
  fbl::VDK_Long stackIndex{"StackIndex"};
  fbl::VDK_Long myRecID{"My RecID"};
  fbl::VDK_Long stackID{"StackID"};
  fbl::VDK_Long nextID{"NextID"};
  fbl::VDK_Long parID{"ParID"};
  fbl::VDK_Long fileType{"FileType"};
  fbl::VDK_Long fileFormat{"FileFormat"};
  fbl::VDK_Long objectRefNum{"Object RefNum"};
  fbl::VDK_Long objectParID{"Object ParID"};
  // Position 11 in both versions, but version 7 calls it FileSpecName. A lookup by name has to
  // know the version; a lookup by position does not.
  fbl::VDK_String specName{"SpecName", 64, kIndexed};
  fbl::VDK_Long nameEncoding{"NameEncoding"};
  fbl::VDK_Long nameLength{"NameLength"};
  fbl::VDK_Long imageW{"ImageW"};
  fbl::VDK_Long imageH{"ImageH"};
  fbl::VDK_Long xDPI{"XDPI"};
  fbl::VDK_Long yDPI{"YDPI"};
  fbl::VDK_Long imageType{"ImageType"};
  fbl::VDK_Long imageBitCt{"ImageBitCt"};
  fbl::VDK_String author{"Author", 256, kIndexed};
  fbl::VDK_String keywords{"Keywords", 256, kIndexed};
  fbl::VDK_String memo{"Memo", 256, kIndexed};
  fbl::VDK_ULong modifyDate{"ModifyDate"};
  fbl::VDK_ULong createDate{"CreateDate"};
  fbl::VDK_Long zoomSize{"ZoomSize"};
  fbl::VDK_Boolean hasAnno{"HasAnno"};
  fbl::VDK_Boolean isShowAnnon{"IsShowAnnon"};
  fbl::VDK_String thumbnailName{"ThumbnailName", 256, kIndexed};
  fbl::VDK_ULong thumbCreateDate{"ThumbCreateDate"};
  // Position 30; the same place is named OCRFile in version 7.
  fbl::VDK_String ocrFileName{"OCRFileName", 256, kIndexed};
  fbl::VDK_String audioName{"AudioName", 256, kIndexed};
  // Text here, but a number in version 7 at the same position, 32, so a value cannot be read the
  // same way from both.
  fbl::VDK_String category{"Category", 256, kIndexed};
  // This field and the three after it take positions 33 to 36 and exist only in version 8.
  fbl::VDK_String blankOne{"BlankOne", 256, kIndexed};
  fbl::VDK_String blankTwo{"BlankTwo", 256, kIndexed};
  fbl::VDK_Long blankThree{"BlankThree"};
  fbl::VDK_Long blankFour{"BlankFour"};
};

// Version 8's annotation table, 24 fields. Its positions do not match version 7's: File Page
// stands second here and is absent there, so AnnoIndex is 3 here and 2 there, and the fields down
// to Stamp are likewise one further on.
class DsAnnoTable : public fbl::VDK_Table {
 public:
  DsAnnoTable();
  fbl::VDK_Long fileRecID{"File RecID"};
  fbl::VDK_Long filePage{"File Page"};
  fbl::VDK_Long annoIndex{"AnnoIndex"};
  fbl::VDK_Long annoKind{"AnnoKind"};
  fbl::VDK_Long annoScale{"AnnoScale"};
  fbl::VDK_Long frameTop{"Frame top"};
  fbl::VDK_Long frameLeft{"Frame left"};
  fbl::VDK_Long frameBottom{"Frame bottom"};
  fbl::VDK_Long frameRight{"Frame right"};
  fbl::VDK_Long annoColorR{"AnnoColorR"};
  fbl::VDK_Long annoColorG{"AnnoColorG"};
  fbl::VDK_Long annoColorB{"AnnoColorB"};
  fbl::VDK_Long size{"Size"};
  fbl::VDK_Long style{"Style"};
  fbl::VDK_Long textFont{"Text Font"};
  fbl::VDK_Long textColorR{"Text Color R"};
  fbl::VDK_Long textColorG{"Text Color G"};
  fbl::VDK_Long textColorB{"Text Color B"};
  fbl::VDK_Long textFace{"Text Face"};
  fbl::VDK_Long stamp{"Stamp"};
  // Position 21 in both versions: the extra File Page here is balanced by version 7's Text String,
  // which stands just before Data there.
  fbl::VDK_BLOB data{"Data", kBlobSegment};
  fbl::VDK_Long blankOne{"BlankOne"};
  fbl::VDK_Long blankTwo{"BlankTwo"};
  // Declared 255 long, where the other long text fields in these tables have 256.
  fbl::VDK_String blankThree{"BlankThree", 255, kIndexed};
};

// Version 8's stamp table. Its first 17 fields, Stamp Kind to Stamp Data, have the same names,
// types and order as version 7's; only the two fields at the end are additional.
class DsStampTable : public fbl::VDK_Table {
 public:
  DsStampTable();
  fbl::VDK_Long stampKind{"Stamp Kind"};
  fbl::VDK_String stampName{"Stamp Name", 256, kIndexed};
  fbl::VDK_Long imageRefNum{"ImageRefNum"};
  fbl::VDK_Long imageParID{"ImageParID"};
  fbl::VDK_String imageName{"Image Name", 256, kIndexed};
  fbl::VDK_String specName{"Spec Name", 64, kIndexed};
  fbl::VDK_Long nameEncoding{"NameEncoding"};
  fbl::VDK_Long nameLength{"NameLength"};
  // The one field that is not text and still carries the index flag.
  fbl::VDK_Boolean isPrefab{"Is Prefab", kIndexed};
  fbl::VDK_Long stampScale{"Stamp Scale"};
  fbl::VDK_Long textFont{"Text Font"};
  fbl::VDK_Long textSize{"Text Size"};
  fbl::VDK_Long textColorR{"Text Color R"};
  fbl::VDK_Long textColorG{"Text Color G"};
  fbl::VDK_Long textColorB{"Text Color B"};
  fbl::VDK_Long textFace{"Text Face"};
  fbl::VDK_BLOB stampData{"Stamp Data", kBlobSegment};
  fbl::VDK_String blankOne{"BlankOne", 256, kIndexed};
  fbl::VDK_Long blankTwo{"BlankTwo"};
};

// The tables are members, so constructing the database constructs them in this order, and they
// live exactly as long as it does.
class DsDatabase : public fbl::VDK_Database {
 public:
  DsObjectTable objectTable;
  DsAnnoTable annoTable;
  DsStampTable stampTable;
};

// Version 7's object table, 32 fields. It is a separate class, not a base of the version 8 one, so
// a correction to a shared field has to be made in both.
class Ds7ObjectTable : public fbl::VDK_Table {
 public:
  Ds7ObjectTable();
  fbl::VDK_String fileName{"FileName", 256, kIndexed};
  fbl::VDK_Long stackIndex{"StackIndex"};
  fbl::VDK_Long myRecID{"My RecID"};
  fbl::VDK_Long stackID{"StackID"};
  fbl::VDK_Long nextID{"NextID"};
  fbl::VDK_Long parID{"ParID"};
  fbl::VDK_Long fileType{"FileType"};
  fbl::VDK_Long fileFormat{"FileFormat"};
  fbl::VDK_Long objectRefNum{"Object RefNum"};
  fbl::VDK_Long objectParID{"Object ParID"};
  // Same position and length as version 8's SpecName. TextEncoding below likewise stands where
  // version 8 has NameEncoding.
  fbl::VDK_String fileSpecName{"FileSpecName", 64, kIndexed};
  fbl::VDK_Long textEncoding{"TextEncoding"};
  fbl::VDK_Long nameLength{"NameLength"};
  fbl::VDK_Long imageW{"ImageW"};
  fbl::VDK_Long imageH{"ImageH"};
  fbl::VDK_Long xDPI{"XDPI"};
  fbl::VDK_Long yDPI{"YDPI"};
  fbl::VDK_Long imageType{"ImageType"};
  fbl::VDK_Long imageBitCt{"ImageBitCt"};
  fbl::VDK_String author{"Author", 256, kIndexed};
  fbl::VDK_String keywords{"Keywords", 256, kIndexed};
  fbl::VDK_String memo{"Memo", 256, kIndexed};
  fbl::VDK_ULong modifyDate{"ModifyDate"};
  fbl::VDK_ULong createDate{"CreateDate"};
  fbl::VDK_Long zoomSize{"ZoomSize"};
  fbl::VDK_Boolean hasAnno{"HasAnno"};
  fbl::VDK_Boolean isShowAnnon{"IsShowAnnon"};
  fbl::VDK_String thumbnailName{"ThumbnailName", 256, kIndexed};
  fbl::VDK_ULong thumbCreateDate{"ThumbCreateDate"};
  fbl::VDK_String ocrFile{"OCRFile", 256, kIndexed};
  fbl::VDK_String audioName{"AudioName", 256, kIndexed};
  // The last field of version 7, and a number rather than version 8's text.
  fbl::VDK_Long category{"Category"};
};

// Version 7's annotation table, 21 fields, with no page field: an annotation is tied to its file
// by File RecID alone.
class Ds7AnnoTable : public fbl::VDK_Table {
 public:
  Ds7AnnoTable();
  fbl::VDK_Long fileRecID{"File RecID"};
  fbl::VDK_Long annoIndex{"AnnoIndex"};
  fbl::VDK_Long annoKind{"AnnoKind"};
  fbl::VDK_Long annoScale{"AnnoScale"};
  fbl::VDK_Long frameTop{"Frame top"};
  fbl::VDK_Long frameLeft{"Frame left"};
  fbl::VDK_Long frameBottom{"Frame bottom"};
  fbl::VDK_Long frameRight{"Frame right"};
  fbl::VDK_Long annoColorR{"AnnoColorR"};
  fbl::VDK_Long annoColorG{"AnnoColorG"};
  fbl::VDK_Long annoColorB{"AnnoColorB"};
  fbl::VDK_Long size{"Size"};
  fbl::VDK_Long style{"Style"};
  fbl::VDK_Long textFont{"Text Font"};
  fbl::VDK_Long textColorR{"Text Color R"};
  fbl::VDK_Long textColorG{"Text Color G"};
  fbl::VDK_Long textColorB{"Text Color B"};
  fbl::VDK_Long textFace{"Text Face"};
  fbl::VDK_Long stamp{"Stamp"};
  // Exists only in version 7, at position 20, where version 8 has Stamp. Reading position 20
  // without knowing the version would therefore mix text with a number.
  fbl::VDK_String textString{"Text String", 256, kIndexed};
  fbl::VDK_BLOB data{"Data", kBlobSegment};
};

// Version 7's stamp table, 17 fields; it ends at Stamp Data.
class Ds7StampTable : public fbl::VDK_Table {
 public:
  Ds7StampTable();
  fbl::VDK_Long stampKind{"Stamp Kind"};
  fbl::VDK_String stampName{"Stamp Name", 256, kIndexed};
  fbl::VDK_Long imageRefNum{"ImageRefNum"};
  fbl::VDK_Long imageParID{"ImageParID"};
  fbl::VDK_String imageName{"Image Name", 256, kIndexed};
  fbl::VDK_String specName{"Spec Name", 64, kIndexed};
  fbl::VDK_Long nameEncoding{"NameEncoding"};
  fbl::VDK_Long nameLength{"NameLength"};
  fbl::VDK_Boolean isPrefab{"Is Prefab", kIndexed};
  fbl::VDK_Long stampScale{"Stamp Scale"};
  fbl::VDK_Long textFont{"Text Font"};
  fbl::VDK_Long textSize{"Text Size"};
  fbl::VDK_Long textColorR{"Text Color R"};
  fbl::VDK_Long textColorG{"Text Color G"};
  fbl::VDK_Long textColorB{"Text Color B"};
  fbl::VDK_Long textFace{"Text Face"};
  fbl::VDK_BLOB stampData{"Stamp Data", kBlobSegment};
};

// Has the same member names as DsDatabase, but the table types are unrelated, so code serving both
// must be a template or be written twice.
class Ds7Database : public fbl::VDK_Database {
 public:
  Ds7ObjectTable objectTable;
  Ds7AnnoTable annoTable;
  Ds7StampTable stampTable;
};

// Names of the three tables.
inline constexpr const char* kObjectTableName = "Object";
// Both versions use these same three names, so finding the tables by name does not tell which
// version a file is.
inline constexpr const char* kAnnoTableName = "AnnotationTable";
inline constexpr const char* kStampTableName = "StampTable";

}  // namespace importer
