// Showing a file or folder in the desktop's file manager.
#pragma once

#include <string>

namespace suite::launch {

// Shows the item selected in its folder through the file manager the
// desktop offers on the session bus (org.freedesktop.FileManager1
// ShowItems). Where no file manager serves that (no session bus, nobody
// owns or can start the name), opens the folder that holds the item with
// the folders' default application instead. False with the reason in
// `error` when neither could be done.
bool revealInFileManager(const std::string& path, std::string* error = nullptr);

}  // namespace suite::launch
