// Internal services of the utilities: the table of open files behind the
// 16-bit reference numbers, positioned reads and writes, the program's
// creator code and the type/creator attributes of files.
#pragma once

#include "libs/zelcore/QxTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zel::util {

// The file descriptor behind a reference number, -1 when none is open.
int descriptorOf(int16_t refNum);
// Registers an open descriptor; 0 when the table is full (the descriptor is
// then closed).
int16_t registerDescriptor(int fd);
// Closes the file and frees its number; false when it was not open or
// closing reported an error.
bool closeRef(int16_t refNum);

// Whole-range reads and writes at an absolute position (EINTR and short
// transfers retried). A read that meets the end of the file fails.
bool readAt(int16_t refNum, int64_t position, std::size_t count, void* buffer);
bool writeAt(int16_t refNum, int64_t position, std::size_t count, const void* data);
int64_t fileLength(int16_t refNum);  // -1 on error
bool setLength(int16_t refNum, int64_t length);

// The running program's name and creator code.
std::string programName();
OSType programCreator();

// Type and creator live in extended attributes. `supported` tells whether the
// file system keeps such attributes at all.
bool setTypeCreator(const std::string& path, OSType creator, OSType type);
bool readCreator(const std::string& path, OSType* creator, bool* supported);

// Counted strings.
std::string fromPascal(const unsigned char* name);
bool toPascal(const std::string& text, unsigned char* out);

// The folder that holds the temp folder when the caller names none.
std::string defaultTempBase();
// The stand-in for the application's folder: the library's resources folder.
std::string applicationFolder();

}  // namespace zel::util
