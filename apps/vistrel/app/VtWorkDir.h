// The viewer's settings folder and what it copies there from its resources.
#pragma once

#include <string>

// Creates "<preferences>/Dossimo Preferences/Ds9/VistrelSetting" and its work
// folders when missing, and copies the stamp pictures and the built-in stamp
// list from the program's resources when they are missing. The folder's path.
std::string initVistrelWorkDir();
std::string vistrelSettingFolder();
std::string vistrelTempDir();

// The recognised text of a result file becomes the source file's comment.
void writeSelectionOCRResultToSpotlightComments(const std::string& resultPath, const std::string& sourcePath);
