/* Exif data of JPEG and TIFF files: reading the Exif IFD into QX_EXIF_INFO,
 * turning the record into display text, writing a JPEG file that carries it,
 * and the sound recordings a camera attaches to a picture.
 *
 * Counted strings hold a length byte and then the characters. Value blocks
 * (MakerNote, UserComment, ...) are blocks the reader makes; only
 * qxDisposeExifInfo frees them, and the writer asks them for their size, so a
 * record's blocks must come from the reader. */
#ifndef LIBS_ZELCORE_QXEXIF_H
#define LIBS_ZELCORE_QXEXIF_H

#include "libs/zelcore/QxFile.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The answer of the readers for a file without readable Exif data. */
#define QX_EXIF_ERR_NOT_EXIF (-21071)

typedef struct QX_EXIF_RATIONAL {
  uint32_t numerator;
  uint32_t denominator;
} QX_EXIF_RATIONAL;

typedef struct QX_EXIF_SRATIONAL {
  int32_t numerator;
  int32_t denominator;
} QX_EXIF_SRATIONAL;

typedef struct QX_EXIF_SUBJECT_AREA {
  uint16_t count; /* values held, at most 4 */
  uint16_t values[4];
} QX_EXIF_SUBJECT_AREA;

/* One field per Exif tag, then one presence flag per tag (1 present), then
 * the resolution of the first IFD. A field means something only while its
 * flag is 1. Numbers are in host byte order. */
typedef struct QX_EXIF_INFO {
  unsigned char SubSecTime[256];          /* counted, up to 62 */
  unsigned char SubSecTimeOriginal[256];
  unsigned char SubSecTimeDigitized[256];
  unsigned char ExifVersion[16];          /* counted, length 4 */
  unsigned char DateTimeOriginal[28];     /* counted, length 19 */
  unsigned char DateTimeDigitized[28];
  QX_EXIF_SRATIONAL ShutterSpeedValue;
  QX_EXIF_RATIONAL ApertureValue;
  QX_EXIF_SRATIONAL BrightnessValue;
  QX_EXIF_SRATIONAL ExposureBiasValue;
  QX_EXIF_RATIONAL MaxApertureValue;
  QX_EXIF_RATIONAL SubjectDistance;
  uint16_t MeteringMode;
  uint16_t LightSource;
  uint16_t Flash;
  QX_EXIF_RATIONAL FocalLength;
  QX_EXIF_RATIONAL ExposureTime;
  QX_EXIF_RATIONAL FNumber;
  uint8_t ComponentsConfiguration[4];
  QX_EXIF_RATIONAL CompressedBitsPerPixel;
  uint8_t* MakerNote;                     /* value block */
  uint8_t* UserComment;                   /* value block */
  uint16_t* ISOSpeedRatings;              /* value block: count n, then n values */
  unsigned char FlashpixVersion[16];      /* the four characters from [1]; length byte 0 */
  uint16_t ColorSpace;
  uint32_t PixelXDimension;
  uint32_t PixelYDimension;
  unsigned char RelatedSoundFile[16];     /* counted, length 12 */
  uint8_t* SpatialFrequencyResponse;      /* value block */
  uint16_t SubjectLocation[2];            /* x, y */
  uint8_t FileSource;
  uint32_t InteroperabilityIFD;
  uint8_t* CFAPattern;                    /* value block */
  QX_EXIF_SUBJECT_AREA SubjectArea;
  uint16_t CustomRendered;
  uint16_t ExposureMode;
  uint16_t WhiteBalance;
  QX_EXIF_RATIONAL DigitalZoomRatio;
  uint16_t SceneCaptureType;
  uint16_t GainControl;
  uint16_t Contrast;
  uint16_t Saturation;
  uint16_t Sharpness;
  uint16_t SubjectDistanceRange;
  uint16_t ExposureProgram;
  uint8_t* SpectralSensitivity;           /* value block (ASCII) */
  uint8_t* OECF;                          /* value block */
  QX_EXIF_RATIONAL FlashEnergy;
  QX_EXIF_RATIONAL FocalPlaneXResolution;
  QX_EXIF_RATIONAL FocalPlaneYResolution;
  uint16_t FocalPlaneResolutionUnit;
  QX_EXIF_RATIONAL ExposureIndex;
  uint16_t SensingMethod;
  uint8_t SceneType;
  uint16_t FocalLengthIn35mmFilm;
  uint8_t* DeviceSettingDescription;      /* value block */
  unsigned char ImageUniqueID[64];        /* counted, up to 63 */

  uint8_t hasImageUniqueID;
  uint8_t hasDeviceSettingDescription;
  uint8_t hasFocalLengthIn35mmFilm;
  uint8_t hasCFAPattern;
  uint8_t hasSceneType;
  uint8_t hasSensingMethod;
  uint8_t hasExposureIndex;
  uint8_t hasSubjectLocation;
  uint8_t hasFocalPlaneResolutionUnit;
  uint8_t hasFocalPlaneYResolution;
  uint8_t hasFocalPlaneXResolution;
  uint8_t hasSpatialFrequencyResponse;
  uint8_t hasFlashEnergy;
  uint8_t hasSubSecTimeDigitized;
  uint8_t hasSubSecTimeOriginal;
  uint8_t hasSubSecTime;
  uint8_t hasOECF;
  uint8_t hasISOSpeedRatings;
  uint8_t hasSpectralSensitivity;
  uint8_t hasExposureProgram;
  uint8_t hasSubjectDistanceRange;
  uint8_t hasSharpness;
  uint8_t hasSaturation;
  uint8_t hasContrast;
  uint8_t hasGainControl;
  uint8_t hasSceneCaptureType;
  uint8_t hasDigitalZoomRatio;
  uint8_t hasWhiteBalance;
  uint8_t hasExposureMode;
  uint8_t hasCustomRendered;
  uint8_t hasSubjectArea;
  uint8_t hasExifVersion;
  uint8_t hasDateTimeOriginal;
  uint8_t hasDateTimeDigitized;
  uint8_t hasShutterSpeedValue;
  uint8_t hasApertureValue;
  uint8_t hasBrightnessValue;
  uint8_t hasExposureBiasValue;
  uint8_t hasMaxApertureValue;
  uint8_t hasSubjectDistance;
  uint8_t hasMeteringMode;
  uint8_t hasLightSource;
  uint8_t hasFlash;
  uint8_t hasFocalLength;
  uint8_t hasExposureTime;
  uint8_t hasFNumber;
  uint8_t hasComponentsConfiguration;
  uint8_t hasCompressedBitsPerPixel;
  uint8_t hasMakerNote;
  uint8_t hasUserComment;
  uint8_t hasFlashpixVersion;
  uint8_t hasColorSpace;
  uint8_t hasPixelXDimension;
  uint8_t hasPixelYDimension;
  uint8_t hasRelatedSoundFile;
  uint8_t hasFileSource;
  uint8_t hasInteroperabilityIFD;

  QX_EXIF_RATIONAL XResolution;
  QX_EXIF_RATIONAL YResolution;
  uint16_t ResolutionUnit;
  uint8_t hasXResolution;
  uint8_t hasYResolution;
  uint8_t hasResolutionUnit;
} QX_EXIF_INFO;

/* True when the file is a JPEG or TIFF file whose Exif IFD holds ExifVersion. */
QX_API uint8_t qxIsExif(FSSpec* spec);
/* Clears the Exif fields and flags, then fills them from the Exif IFD. 0, or
 * QX_EXIF_ERR_NOT_EXIF. Value blocks the record still holds from an earlier
 * read are freed first; any other pointer in them (an uninitialised record)
 * is only cleared. An entry whose value does not lie in the file or does not fit its field
 * is passed over. */
QX_API int16_t qxGetExifInfo(FSSpec* spec, QX_EXIF_INFO* info);
/* Frees the record's value blocks and nulls their pointers (pointers that are
 * not live blocks of the reader are only nulled). Answers 0. */
QX_API int16_t qxDisposeExifInfo(QX_EXIF_INFO* info);

/* Display text of the record: for each listed tag the record holds, the
 * label (string k of the string list `listID`, k the tag's first position in
 * `tags`), " = " and the value, lines separated by carriage returns. `*text`
 * gets a malloc block (free it) with the text, not terminated, and 128 bytes
 * to spare; `*length` the text's length. Answers 0, 4021 for a null
 * argument, 4004 when memory runs out. Labels: string k of list `listID` is
 * line k of share/<program>/StringLists/<listID>.txt. */
QX_API int16_t qxGetExifInfoStr(QX_EXIF_INFO* info, int16_t listID, uint32_t* tags, uint16_t count, char** text,
                                int32_t* length);

/* An entry of an IFD as the writer keeps it: the value's bytes in `bytes`
 * when they take at most four, otherwise a block of them in `block`. */
typedef struct QX_IFD_ENTRY {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  union {
    uint8_t bytes[4];
    uint32_t value;
    void* block;
  } value;
} QX_IFD_ENTRY;

/* An IFD: its entries (a malloc block of count entries), owning their value
 * blocks except MakerNote, UserComment, the IFD pointers and the
 * print-matching data (tags 37500, 37510, 34665, 34853, 40965, 50341). */
typedef struct QX_IFD_ATTRI {
  uint16_t count;
  QX_IFD_ENTRY* entries;
} QX_IFD_ATTRI;

/* An entry of the print-matching data: tags 3, 11 and 14 hold a malloc block. */
typedef struct QX_QTF_ENTRY {
  uint16_t tag;
  union {
    uint32_t value;
    void* block;
  } value;
} QX_QTF_ENTRY;

typedef struct QX_QTF_ATTRI {
  uint8_t header[14];
  uint16_t count;
  QX_QTF_ENTRY* entries;
} QX_QTF_ATTRI;

/* The Exif data of one file. Every record and block here comes from malloc. */
typedef struct QX_EXIF_ATTRI {
  QX_IFD_ATTRI* exifIFD;
  QX_IFD_ATTRI* thumbnailIFD;
  uint8_t* thumbnail;        /* the thumbnail's JPEG bytes */
  QX_QTF_ATTRI* printMatching;
} QX_EXIF_ATTRI;

/* Saves `image` as a JPEG file whose APP1 segment carries the record that
 * options->exifInfo points to (a plain JPEG file through qxSaveJPGFile when
 * it is null). 0; 4015 null spec; 4021 null options; 4013 Exif data too large
 * for one segment; 4011 the file cannot be created; 4007 it cannot be opened
 * for writing; 4014 a write failed; or the JPEG writer's status. The file
 * already there is kept until the compressed picture exists. */
QX_API int16_t qxSaveExifFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC proc,
                              int32_t start, int32_t end, char* userData);
/* 1 for a null record, else 0. */
QX_API int16_t DisposeExifAttri(QX_EXIF_ATTRI* attri);
/* 0, also for a null record. */
QX_API int16_t DisposeIFDAttri(QX_IFD_ATTRI* attri);
/* 1 for a null record, else 0. */
QX_API int16_t DisposeQTFAttri(QX_QTF_ATTRI* attri);

/* Sound recordings of pictures: embedded as a WAVE file in the stream-data
 * APP2 segments of a JPEG file, or named by the Exif RelatedSoundFile tag.
 * New sound files get type 'WAVE' and creator '????'; an existing file is
 * never replaced. */
QX_API uint8_t qxHasAudioInside(FSSpec* spec);
QX_API uint8_t qxCopyAudioToFile(FSSpec* picture, FSSpec* sound);
QX_API uint8_t qxHasParalellAudioFile(FSSpec* spec, StringPtr name);
QX_API uint8_t qxGetRelatedAudioFile(FSSpec* picture, FSSpec* sound);

#ifdef __cplusplus
}
#endif

#endif
