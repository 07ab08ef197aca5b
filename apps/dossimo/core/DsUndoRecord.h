// What an undoable command touched, kept in the application delegate's undo
// and redo queues: a path (or a name), a library item, or a record object
// of the command itself (the folder tree's edits keep their own records).
// The one level of undo reads back what it finds here.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

class DsSourceItem;

// The base of a command's own record objects.
class DsUndoObject {
 public:
  virtual ~DsUndoObject() = default;
};

class DsUndoRecord {
 public:
  DsUndoRecord(std::string path) : value_(std::move(path)) {}
  DsUndoRecord(const char* path) : value_(std::string(path)) {}
  DsUndoRecord(std::shared_ptr<DsSourceItem> item) : value_(std::move(item)) {}
  DsUndoRecord(std::shared_ptr<DsUndoObject> object) : value_(std::move(object)) {}

  // The path or name; nullptr for an item or an object.
  const std::string* path() const { return std::get_if<std::string>(&value_); }
  // The item; empty for a path or an object.
  std::shared_ptr<DsSourceItem> item() const {
    const auto* p = std::get_if<std::shared_ptr<DsSourceItem>>(&value_);
    return p ? *p : nullptr;
  }
  // The object when it is of that class; empty otherwise.
  template <class T>
  std::shared_ptr<T> object() const {
    const auto* p = std::get_if<std::shared_ptr<DsUndoObject>>(&value_);
    return p ? std::dynamic_pointer_cast<T>(*p) : nullptr;
  }

  // Paths by text, items and objects by identity.
  bool operator==(const DsUndoRecord&) const = default;

 private:
  std::variant<std::string, std::shared_ptr<DsSourceItem>, std::shared_ptr<DsUndoObject>> value_;
};

using DsUndoQueue = std::vector<DsUndoRecord>;
