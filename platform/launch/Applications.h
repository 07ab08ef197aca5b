// The desktop's applications (freedesktop desktop entries found through GIO
// and shared-mime-info). An application is named by the full path of its
// desktop entry file, the counterpart of an application bundle's path.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace suite::launch {

// The content type of a file, from its name and, when it can be read, its
// first bytes ("application/octet-stream" when nothing is known).
std::string contentTypeOfFile(const std::string& path);
// The type the file's name alone says (its extension or glob), without
// opening it: for looks at many files at once. "application/octet-stream"
// when the name says nothing.
std::string contentTypeOfName(const std::string& path);
// What the desktop calls that type ("PNG image"); empty when it has no name.
std::string contentTypeDescription(const std::string& contentType);
// The icon names of that type, most specific first (for the icon theme).
std::vector<std::string> contentTypeIconNames(const std::string& contentType);

// Every application that says it opens files of that file's type, in the
// order the desktop gives (default first when there is one).
std::vector<std::string> applicationsForFile(const std::string& path);
// The default application for that file's type, if any.
std::optional<std::string> defaultApplicationForFile(const std::string& path);
// The default application for a content type ("message/rfc822"), if any;
// only a program whose entry names this type (not a parent type's program).
std::optional<std::string> defaultApplicationForType(const std::string& contentType);

// The application's version as its desktop entry states it in the key
// "X-AppVersion"; empty when it states none or cannot be read.
std::string applicationVersion(const std::string& applicationPath);
// The name the desktop shows for the application ("Name"); empty when the
// entry cannot be read.
std::string applicationDisplayName(const std::string& applicationPath);
// The icon the entry names ("Icon": a theme icon name or a file path); empty
// when it names none or cannot be read.
std::string applicationIconName(const std::string& applicationPath);

// The desktop entry file of an application identifier ("org.example.Mail"
// names org.example.Mail.desktop), when such an application is installed.
std::optional<std::string> applicationPathForIdentifier(const std::string& identifier);

// Opens the files with the application of that desktop entry (one launch
// with all of them, as its Exec line takes them). False with the reason in
// `error` when the entry cannot be read or the launch fails.
bool openFilesWithApplication(const std::vector<std::string>& paths, const std::string& applicationPath,
                              std::string* error = nullptr);

}  // namespace suite::launch
