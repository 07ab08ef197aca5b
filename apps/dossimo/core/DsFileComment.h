// The comment of a document or folder that the file manager shows and edits
// (platform/files/Comments.h keeps it with the entry).
#pragma once

#include <cstddef>
#include <string>

class DsFileComment {
 public:
  // The longest comment plus name, counted in UTF-16 units.
  static constexpr std::size_t kMaxCommentAndNameLength = 1012;

  // The entry's comment; "" when there is no entry or no comment.
  static std::string spotlightCommentAtPath(const std::string& path);
  // Sets the comment of the entry itself (a symbolic link's own comment, not
  // its target's). NO when there is no entry, when the comment and the
  // entry's name together exceed 1012 UTF-16 units, or when it cannot be kept.
  static bool changeFileSpotlightComment(const std::string& comment, const std::string& atPath);
  // The request form that names the entry: the folder form ("cfol") for a
  // plain folder, the file form ("file") for a file, a package document or an
  // unreadable entry; the write form when isModify.
  static std::string eventFormatWithPath(const std::string& path, bool isModify);
};
