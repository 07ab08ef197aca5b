// Small text files of sections and key lines (key=value): the borderless
// printing profile and any other settings file of that form. Lines end with
// a carriage return; line feeds and CR LF pairs are read as line ends too.
//
// Reading: a section header is a line starting with '['; the section's key
// lines follow it until a line without '=' after its first character ends
// it. Names are compared exactly. A line longer than 1,023 bytes is skipped
// (and logged); files of any size are read.
//
// Rewriting builds the whole text anew and replaces the file through a
// temporary file renamed over it, so the file is always whole.
#pragma once

#include "platform/powerplant/LFile.h"

#include <optional>
#include <string>

class QXINIFileIO : public LFile {
 public:
  static constexpr int kInteger = 1;
  static constexpr int kText = 2;
  // Status when there is nothing to write.
  static constexpr short kNothingToWrite = 1000;
  static constexpr std::size_t kMaxLine = 1023;
  static constexpr std::size_t kMaxValue = 255;

  explicit QXINIFileIO(const FSSpec& spec);
  ~QXINIFileIO() override;

  FSSpec* pGetFileInfo() { return &spec_; }
  // False only when the file does not exist.
  bool bHasINIFile() const;

  int GetPrivateProfileInt(const char* section, const char* key, int defaultValue);
  long GetPrivateProfileString(const char* section, const char* key, const char* defaultText, char* buffer, long size);
  long GetPrivateProfile(int kind, const char* section, const char* key, int defaultValue, const char* defaultText,
                         char* buffer, long size);

  // Preloads the file for several edits: 0, or -43 when it does not exist.
  short GetReadWriteFileData();
  long WritePrivateProfileInt(const char* section, const char* key, int value);
  long WritePrivateProfileString(const char* section, const char* key, const char* value);
  long WritePrivateProfile(int kind, const char* section, const char* key, int value, const char* text);
  // Writes the preloaded contents: 0, kNothingToWrite when nothing is preloaded.
  short WriteFileData();
  // Replaces the file with the text less its final line end; kNothingToWrite for none.
  short SaveFile(const std::string& text);

 private:
  std::optional<std::string> ReadText();

  FSSpec spec_;
  std::optional<std::string> preloaded_;
};

bool bExistFile(const FSSpec& spec);
short iStringFind(const char* text, char c, bool ignoreCase);

// One-call forms on a file.
int QX_GetIniProfileInt(const char* section, const char* key, int defaultValue, const FSSpec& spec);
long QX_GetIniProfileString(const char* section, const char* key, const char* defaultText, char* buffer, long size,
                            const FSSpec& spec);
void QX_WriteIniProfileInt(const char* section, const char* key, int value, const FSSpec& spec);
void QX_WriteIniProfileString(const char* section, const char* key, const char* value, const FSSpec& spec);
