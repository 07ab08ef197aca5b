/*
 * Reads INI text byte by byte into a tree of heap nodes, lets callers edit and walk it, and writes
 * it back. xini_initial fills a handle's table with the op functions, which share the handle's
 * section list and two cursors. A load frees the old tree, runs the state machine in parse and
 * puts the cursors on the first section and its first key. Editing calls find names by walking the
 * lists. A key cursor that is set belongs to the section under the section cursor. The profile
 * functions at the end load a temporary handle per call, so nothing stays in memory between calls.
 */
#include "apps/dossimo/capture/forms/Xini.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

constexpr int kEndOfFileByte = 0xFF;  // read as the end of the file, and reading goes on

// calloc leaves the links, name and text empty, so a new node can be freed or linked at once. Null
// when memory runs out.
xini_node* newNode(int32_t kind) {
  auto* node = static_cast<xini_node*>(std::calloc(1, sizeof(xini_node)));
  if (node) node->kind = kind;
  return node;
}

// Frees one node and its text but nothing it links to; freeKey and freeSection take care of the
// nodes below.
void freeNode(xini_node* node) {
  if (!node) return;
  std::free(node->text);
  std::free(node);
}

// A key's value hangs from last, and first stays unused in keys.
void freeKey(xini_node* key) {
  if (!key) return;
  freeNode(key->last);
  freeNode(key);
}

void freeSection(xini_node* section) {
  if (!section) return;
  for (xini_node* key = section->first; key;) {
    // The link is read before the key that holds it is freed.
    xini_node* next = key->next;
    freeKey(key);
    key = next;
  }
  freeNode(section);
}

// Names keep their first 31 characters.
void setName(xini_node* node, const char* name) {
  // strncpy adds no NUL when the name fills the 31 characters, so the last byte is set by hand.
  std::strncpy(node->name, name, XINI_NAME_SIZE - 1);
  node->name[XINI_NAME_SIZE - 1] = '\0';
}

// Values keep their first 4,095 characters.
bool setText(xini_node* value, const char* text) {
  size_t length = std::strlen(text);
  if (length > XINI_VALUE_SIZE - 1) length = XINI_VALUE_SIZE - 1;
  // The copy is made before the old text is freed. A failed allocation leaves the old value in
  // place, and text may point into the value being replaced.
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (!copy) return false;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  std::free(value->text);
  value->text = copy;
  return true;
}

// Compares as if name had been cut by setName: a 40-character name finds the node that stored its
// first 31 characters. Case counts.
bool sameName(const xini_node* node, const char* name) {
  return std::strncmp(node->name, name, XINI_NAME_SIZE - 1) == 0 &&
         (std::strlen(name) <= XINI_NAME_SIZE - 1 || node->name[XINI_NAME_SIZE - 2] != '\0');
}

// A linear walk; when two sections have the same name, the earlier one in the list is found.
xini_node* findSection(const xini_handle* h, const char* name) {
  for (xini_node* s = h->first_section; s; s = s->next)
    if (sameName(s, name)) return s;
  return nullptr;
}

xini_node* findKey(const xini_node* section, const char* name) {
  for (xini_node* k = section->first; k; k = k->next)
    if (sameName(k, name)) return k;
  return nullptr;
}

// Sections hang between the handle's first and last section, keys between
// their section's first and last key: one pair of list operations for both.
void appendNode(xini_node*& first, xini_node*& last, xini_node* node) {
  // The ends are passed by reference, so an empty list gets both its first and last set here.
  node->previous = last;
  node->next = nullptr;
  if (last)
    last->next = node;
  else
    first = node;
  last = node;
}

// Takes the node out of the list without freeing it; the caller does that afterwards. Removing a
// sole node leaves both ends null.
void unlinkNode(xini_node*& first, xini_node*& last, xini_node* node) {
  if (node->previous)
    node->previous->next = node->next;
  else
    first = node->next;
  if (node->next)
    node->next->previous = node->previous;
  else
    last = node->previous;
}

void appendSection(xini_handle* h, xini_node* section) { appendNode(h->first_section, h->last_section, section); }
void appendKey(xini_node* section, xini_node* key) { appendNode(section->first, section->last, key); }

// Gives the key the value node, replacing an earlier one.
void attachValue(xini_node* key, xini_node* value) {
  // The old value goes first, since last is the one link to it. The back link in value->first lets
  // opDataRemove get from a value to its key.
  freeNode(key->last);
  key->last = value;
  value->first = key;
}

// The characters of the name or value being read. After the limit each
// further character overwrites the last position, which is cleared when the
// name ends: the text keeps its first limit - 1 characters.
struct Collector {
  std::string text;
  size_t limit = XINI_NAME_SIZE;

  void start(size_t newLimit) {
    text.clear();
    limit = newLimit;
  }
  void append(char c) {
    // With limit 32 and a 40-character name, 32 characters are stored and the other eight
    // overwrite the 32nd in turn. finish then cuts the text to 31, so memory stays bounded on very
    // long lines.
    if (text.size() < limit)
      text.push_back(c);
    else
      text.back() = c;
  }
  // The pointer refers to the collector's own string and holds until the next start or append. A
  // NUL byte inside the text ends it early for callers that read it as a C string.
  const char* finish() {
    if (text.size() >= limit) text.resize(limit - 1);
    return text.c_str();
  }
};

// Parses the file into the handle. Sections and keys are found by name
// through hash tables during the load, so files with very many sections or
// keys read in linear time.
int parse(xini_handle* h, FILE* f) {
  // One state per kind of text being read. Idle stands between items, not just at a line start:
  // after "[a]" the rest of the line is read from Idle, so "[a]b=1" puts key b into section a.
  enum State { Idle, SectionName, KeyName, Value, Comment };
  State state = Idle;
  Collector collector;
  std::unordered_map<std::string, xini_node*> sections;
  std::unordered_map<std::string, xini_node*> keys;  // section address + key name
  xini_node* section = nullptr;
  xini_node* key = nullptr;
  xini_node* pending = nullptr;  // the node being read, not yet linked
  // The address has a fixed width, so the address bytes and the name cannot run together
  // ambiguously, and equal key names in different sections get different entries.
  auto keyOf = [](const xini_node* s, const char* name) {
    return std::string(reinterpret_cast<const char*>(&s), sizeof s) + name;
  };
  // Frees just the unlinked node. Nodes already linked belong to the handle and are freed by its
  // next load or dispose.
  auto fail = [&](int code) {
    freeNode(pending);
    return code;
  };
  // Ends the value being read. An empty one is dropped unless keepEmpty is set, so "a=1" followed
  // by a line "a=" leaves a at 1, while a new key "a=" gets no value node at all.
  auto endValue = [&](bool keepEmpty) {
    const char* text = collector.finish();
    if (*text || keepEmpty) {
      if (!setText(pending, text)) return false;
      attachValue(key, pending);
    } else {
      freeNode(pending);
    }
    pending = nullptr;
    return true;
  };
  auto startKey = [&](char c) {
    // The first character has already been read by Idle, so it is put into the collector here.
    // Spaces are not trimmed: "a = 1" gives key "a " with value " 1".
    pending = newNode(XINI_KEY);
    collector.start(XINI_NAME_SIZE);
    collector.append(c);
    return pending != nullptr;
  };

  for (;;) {
    int c = std::fgetc(f);
    // fgetc returns bytes as 0 to 255 and EOF as a negative number, so c must stay an int to tell
    // byte 0xFF from EOF. Both set end, but just EOF stops the loop.
    bool end = c == EOF || c == kEndOfFileByte;
    // A value may end with the file, so that case goes on to the switch. A half-read section or
    // key name is a syntax error; Idle and Comment end normally.
    if (c == EOF && state != Value) {
      if (state == SectionName || state == KeyName) return fail(XINI_SYNTAX);
      return XINI_OK;
    }
    switch (state) {
      case Idle:
        // Skips blank lines and the LF that follows a CR, as the CR has already ended the line.
        if (end || c == '\r' || c == '\n') break;
        if (c == '[') {
          pending = newNode(XINI_SECTION);
          if (!pending) return XINI_BAD_ARGUMENT;
          collector.start(XINI_NAME_SIZE);
          state = SectionName;
        } else if (c == '=') {
          return XINI_SYNTAX;
        } else if (c == ';') {
          state = Comment;
        } else {
          if (!startKey(static_cast<char>(c))) return XINI_BAD_ARGUMENT;
          state = KeyName;
        }
        break;
      case SectionName:
        if (end || c == '\r' || c == '\n') return fail(XINI_SYNTAX);
        if (c == ']') {
          const char* name = collector.finish();
          auto found = sections.find(name);
          // A section header seen again continues the earlier section: its keys are added there,
          // and the new node is discarded. The name is cut before the lookup, so names alike in
          // their first 31 characters also meet here.
          if (found != sections.end()) {
            freeNode(pending);
            section = found->second;
          } else {
            setName(pending, name);
            appendSection(h, pending);
            sections.emplace(name, pending);
            section = pending;
          }
          // The node is now linked or freed, so a later fail must not free it again.
          pending = nullptr;
          state = Idle;
        } else {
          collector.append(static_cast<char>(c));
        }
        break;
      case KeyName:
        if (end || c == '\r' || c == '\n') return fail(XINI_SYNTAX);
        if (c == '=') {
          // Keys need a section above them. The check comes at the equals sign, once the line has
          // proved to be a key line.
          if (!section) return fail(XINI_SYNTAX);
          const char* name = collector.finish();
          // A name that starts with a NUL byte is empty as text and could
          // never be written back as a key line.
          if (!*name) return fail(XINI_SYNTAX);
          std::string id = keyOf(section, name);
          auto found = keys.find(id);
          // A repeated key keeps its first place in the list, and a later non-empty value replaces
          // the earlier one.
          if (found != keys.end()) {
            freeNode(pending);
            key = found->second;
          } else {
            setName(pending, name);
            appendKey(section, pending);
            keys.emplace(std::move(id), pending);
            key = pending;
          }
          // The key is linked before its value is read, so pending can now hold the value node.
          pending = newNode(XINI_VALUE);
          if (!pending) return XINI_BAD_ARGUMENT;
          collector.start(XINI_VALUE_SIZE);
          state = Value;
        } else {
          collector.append(static_cast<char>(c));
        }
        break;
      case Value:
        if (c == '\r' || c == '\n' || end) {
          // At the end of the file the value is kept even when empty.
          if (!endValue(end)) return fail(XINI_BAD_ARGUMENT);
          state = Idle;
          if (c == EOF) return XINI_OK;
        } else {
          collector.append(static_cast<char>(c));
        }
        break;
      case Comment:
        // Byte 0xFF does not end a comment; just a line end or the real end of the file does.
        if (c == '\r' || c == '\n') state = Idle;
        break;
    }
  }
}

// ---- files ----

int opDispose(xini_handle* h) {
  if (!h) return XINI_BAD_ARGUMENT;
  for (xini_node* s = h->first_section; s;) {
    xini_node* next = s->next;
    freeSection(s);
    s = next;
  }
  h->first_section = h->last_section = nullptr;
  h->section_cursor = h->key_cursor = nullptr;
  return XINI_OK;
}

// The old tree is freed before the file is opened, so it is gone even when the load fails. After a
// syntax error the nodes read so far stay in the handle while the cursors remain null.
int opLoad(xini_handle* h, const char* path) {
  if (!h || !path) return XINI_CANNOT_OPEN;
  opDispose(h);
  // The pointer is kept, not a copy of the text: the caller's string must outlive later reload and
  // save calls.
  h->path = path;
  // Binary mode, so the parser sees CR and LF as they are on every platform.
  FILE* f = std::fopen(path, "rb");
  if (!f) return XINI_CANNOT_OPEN;
  int result = parse(h, f);
  std::fclose(f);
  if (result != XINI_OK) return result;
  h->section_cursor = h->first_section;
  h->key_cursor = h->section_cursor ? h->section_cursor->first : nullptr;
  return XINI_OK;
}

int opReload(xini_handle* h) {
  if (!h) return XINI_BAD_ARGUMENT;
  return h->load(h, h->path);
}

// Opening empties an existing file before writing starts. Section a with x=1 comes out as "[a]",
// "x=1" and a blank line. The handle's path is unchanged, so save still goes to the loaded file.
int opSaveAs(xini_handle* h, const char* path) {
  if (!h) return XINI_BAD_ARGUMENT;
  if (!path) return XINI_CANNOT_OPEN;
  FILE* f = std::fopen(path, "wb");
  if (!f) return XINI_CANNOT_OPEN;
  for (const xini_node* s = h->first_section; s; s = s->next) {
    std::fprintf(f, "[%s]\r\n", s->name);
    for (const xini_node* k = s->first; k; k = k->next) {
      if (k->last && k->last->text)
        std::fprintf(f, "%s=%s\r\n", k->name, k->last->text);
      else
        std::fprintf(f, "%s=\r\n", k->name);
    }
    std::fputs("\r\n", f);
  }
  bool failed = std::ferror(f) != 0;
  // Buffered output may fail to reach the disk until fclose, so its result counts as well as
  // ferror.
  if (std::fclose(f) != 0) failed = true;
  return failed ? XINI_CANNOT_OPEN : XINI_OK;
}

int opSave(xini_handle* h) {
  if (!h) return XINI_BAD_ARGUMENT;
  return h->save_as(h, h->path);
}

// ---- editing ----

int opSectionCreate(xini_handle* h, const char* section) {
  if (!h || !section) return XINI_BAD_ARGUMENT;
  if (findSection(h, section)) return XINI_EXISTS;
  xini_node* node = newNode(XINI_SECTION);
  if (!node) return XINI_BAD_ARGUMENT;
  setName(node, section);
  appendSection(h, node);
  return XINI_OK;
}

int opSectionRemove(xini_handle* h, const char* section) {
  if (!h || !section) return XINI_BAD_ARGUMENT;
  xini_node* node = findSection(h, section);
  if (!node) return XINI_NOT_FOUND;
  // Unlinking reads the node's neighbours, so it must come before freeSection.
  unlinkNode(h->first_section, h->last_section, node);
  // A cursor on what goes away would point at freed memory: it is emptied.
  if (h->section_cursor == node) h->section_cursor = h->key_cursor = nullptr;
  freeSection(node);
  return XINI_OK;
}

int opSectionModify(xini_handle* h, const char* section, const char* newName) {
  if (!h || !section || !newName) return XINI_BAD_ARGUMENT;
  xini_node* node = findSection(h, section);
  if (!node) return XINI_NOT_FOUND;
  setName(node, newName);
  return XINI_OK;
}

// The section of that name, created at the end when missing.
xini_node* sectionFor(xini_handle* h, const char* section) {
  xini_node* node = findSection(h, section);
  if (node) return node;
  node = newNode(XINI_SECTION);
  if (!node) return nullptr;
  setName(node, section);
  appendSection(h, node);
  return node;
}

xini_node* appendNewKey(xini_node* section, const char* key) {
  xini_node* node = newNode(XINI_KEY);
  if (!node) return nullptr;
  setName(node, key);
  appendKey(section, node);
  return node;
}

// A missing section is created on the way, and stays even if making the key then fails.
int opKeyCreate(xini_handle* h, const char* section, const char* key) {
  if (!h || !section || !key) return XINI_BAD_ARGUMENT;
  xini_node* s = sectionFor(h, section);
  if (!s) return XINI_BAD_ARGUMENT;
  if (findKey(s, key)) return XINI_EXISTS;
  return appendNewKey(s, key) ? XINI_OK : XINI_BAD_ARGUMENT;
}

int opKeyRemove(xini_handle* h, const char* section, const char* key) {
  if (!h || !section || !key) return XINI_BAD_ARGUMENT;
  xini_node* s = findSection(h, section);
  xini_node* k = s ? findKey(s, key) : nullptr;
  if (!k) return XINI_NOT_FOUND;
  unlinkNode(s->first, s->last, k);
  if (h->key_cursor == k) h->key_cursor = nullptr;
  freeKey(k);
  return XINI_OK;
}

int opKeyModify(xini_handle* h, const char* section, const char* key, const char* newName) {
  if (!h || !section || !key || !newName) return XINI_BAD_ARGUMENT;
  xini_node* s = findSection(h, section);
  xini_node* k = s ? findKey(s, key) : nullptr;
  if (!k) return XINI_NOT_FOUND;
  setName(k, newName);
  return XINI_OK;
}

// Sets a value whether or not the section, key and value exist yet, creating what is missing; an
// existing value is overwritten without an error.
int opDataCreate(xini_handle* h, const char* section, const char* key, const char* value) {
  if (!h || !section || !key || !value) return XINI_BAD_ARGUMENT;
  xini_node* s = sectionFor(h, section);
  if (!s) return XINI_BAD_ARGUMENT;
  xini_node* k = findKey(s, key);
  if (!k) k = appendNewKey(s, key);
  if (!k) return XINI_BAD_ARGUMENT;
  if (!k->last) {
    xini_node* v = newNode(XINI_VALUE);
    if (!v) return XINI_BAD_ARGUMENT;
    attachValue(k, v);
  }
  // If this allocation fails, a new value node stays without text, which readers and saves treat
  // as empty.
  return setText(k->last, value) ? XINI_OK : XINI_BAD_ARGUMENT;
}

// The key's value node when the key has one and either no old value is given
// or the present value equals it.
xini_node* matchingValue(xini_handle* h, const char* section, const char* key, const char* value) {
  xini_node* s = findSection(h, section);
  xini_node* k = s ? findKey(s, key) : nullptr;
  if (!k || !k->last) return nullptr;
  // A null value accepts whatever is stored, and a node without text compares as "".
  if (value && std::strcmp(k->last->text ? k->last->text : "", value) != 0) return nullptr;
  return k->last;
}

int opDataModify(xini_handle* h, const char* section, const char* key, const char* oldValue,
                 const char* newValue) {
  if (!h || !section || !key || !newValue) return XINI_BAD_ARGUMENT;
  xini_node* v = matchingValue(h, section, key, oldValue);
  if (!v) return XINI_NOT_FOUND;
  return setText(v, newValue) ? XINI_OK : XINI_BAD_ARGUMENT;
}

int opDataRemove(xini_handle* h, const char* section, const char* key, const char* value) {
  if (!h || !section || !key) return XINI_BAD_ARGUMENT;
  xini_node* v = matchingValue(h, section, key, value);
  if (!v) return XINI_NOT_FOUND;
  // The key is reached through the back link and let go before the node is freed. The key itself
  // stays and saves as "key=".
  v->first->last = nullptr;
  freeNode(v);
  return XINI_OK;
}

// Null means no value node, "" an empty value. The pointer is into the tree and ends with the next
// change to that value or the next load.
const char* opPtrDataGet(xini_handle* h, const char* section, const char* key) {
  if (!h || !section || !key) return nullptr;
  xini_node* s = findSection(h, section);
  xini_node* k = s ? findKey(s, key) : nullptr;
  if (!k || !k->last) return nullptr;
  return k->last->text ? k->last->text : "";
}

// ---- cursors ----

void placeSectionCursor(xini_handle* h, xini_node* section) {
  h->section_cursor = section;
  h->key_cursor = section ? section->first : nullptr;
}

int opSectionCursorEof(xini_handle* h) {
  if (!h || !h->section_cursor) return XINI_NO_SECTION;
  // XINI_OK means the cursor is on the last section; XINI_NO_MORE means others follow.
  return h->section_cursor->next ? XINI_NO_MORE : XINI_OK;
}

int opSectionCursorSet(xini_handle* h, const char* section) {
  if (!h || !section) return XINI_BAD_ARGUMENT;
  // Setting the current section again leaves the key cursor where it is. A name that is not found
  // clears both cursors.
  if (h->section_cursor && sameName(h->section_cursor, section)) return XINI_OK;
  xini_node* s = findSection(h, section);
  placeSectionCursor(h, s);
  return s ? XINI_OK : XINI_NOT_FOUND;
}

int opSectionCursorMoveFirst(xini_handle* h) {
  if (!h) return XINI_BAD_ARGUMENT;
  placeSectionCursor(h, h->first_section);
  return XINI_OK;
}

int opSectionCursorMoveLast(xini_handle* h) {
  if (!h) return XINI_BAD_ARGUMENT;
  placeSectionCursor(h, h->last_section);
  return XINI_OK;
}

int opSectionCursorMoveNext(xini_handle* h) {
  if (!h) return XINI_BAD_ARGUMENT;
  // At the end the cursor stays on the last section, so a loop can stop on XINI_NO_MORE and still
  // read it.
  if (!h->section_cursor || !h->section_cursor->next) return XINI_NO_MORE;
  placeSectionCursor(h, h->section_cursor->next);
  return XINI_OK;
}

int opSectionCursorMovePrev(xini_handle* h) {
  if (!h) return XINI_BAD_ARGUMENT;
  if (!h->section_cursor || !h->section_cursor->previous) return XINI_NO_MORE;
  placeSectionCursor(h, h->section_cursor->previous);
  return XINI_OK;
}

const char* opSectionCursorData(xini_handle* h) {
  return h && h->section_cursor ? h->section_cursor->name : nullptr;
}

int opKeyCursorEof(xini_handle* h) {
  if (!h || !h->section_cursor || !h->key_cursor) return XINI_NO_SECTION;
  return h->key_cursor->next ? XINI_NO_MORE : XINI_OK;
}

int opKeyCursorSet(xini_handle* h, const char* key) {
  if (!h || !h->section_cursor) return XINI_NO_SECTION;
  if (!key) return XINI_BAD_ARGUMENT;
  // A failed search clears the key cursor instead of leaving it on the old key.
  h->key_cursor = findKey(h->section_cursor, key);
  return h->key_cursor ? XINI_OK : XINI_NOT_FOUND;
}

int opKeyCursorMoveFirst(xini_handle* h) {
  if (!h || !h->section_cursor) return XINI_NO_SECTION;
  // In a section without keys this gives a null cursor and still returns XINI_OK.
  h->key_cursor = h->section_cursor->first;
  return XINI_OK;
}

int opKeyCursorMoveLast(xini_handle* h) {
  if (!h || !h->section_cursor) return XINI_NO_SECTION;
  h->key_cursor = h->section_cursor->last;
  return XINI_OK;
}

int opKeyCursorMoveNext(xini_handle* h) {
  if (!h || !h->section_cursor) return XINI_NO_SECTION;
  if (!h->key_cursor || !h->key_cursor->next) return XINI_NO_MORE;
  h->key_cursor = h->key_cursor->next;
  return XINI_OK;
}

int opKeyCursorMovePrev(xini_handle* h) {
  if (!h || !h->section_cursor) return XINI_NO_SECTION;
  if (!h->key_cursor || !h->key_cursor->previous) return XINI_NO_MORE;
  h->key_cursor = h->key_cursor->previous;
  return XINI_OK;
}

const char* opKeyCursorData(xini_handle* h) {
  return h && h->key_cursor ? h->key_cursor->name : nullptr;
}

// Loads the file into a fresh handle that is disposed when it goes away.
class LoadedIni {
 public:
  LoadedIni() { xini_initial(&h_); }
  ~LoadedIni() { h_.dispose(&h_); }
  LoadedIni(const LoadedIni&) = delete;
  LoadedIni& operator=(const LoadedIni&) = delete;
  xini_handle* operator->() { return &h_; }
  xini_handle* get() { return &h_; }

 private:
  xini_handle h_{};
};

}  // namespace

extern "C" {

// Overwrites the handle without freeing a tree, so a loaded handle must go through xini_destroy
// first.
int xini_initial(xini_handle* h) {
  if (!h) return XINI_BAD_ARGUMENT;
  *h = xini_handle{};
  h->load = opLoad;
  h->reload = opReload;
  h->save = opSave;
  h->save_as = opSaveAs;
  h->dispose = opDispose;
  h->section_create = opSectionCreate;
  h->section_remove = opSectionRemove;
  h->section_modify = opSectionModify;
  h->key_create = opKeyCreate;
  h->key_remove = opKeyRemove;
  h->key_modify = opKeyModify;
  h->data_create = opDataCreate;
  h->data_remove = opDataRemove;
  h->data_modify = opDataModify;
  h->section_cursor_eof = opSectionCursorEof;
  h->section_cursor_set = opSectionCursorSet;
  h->section_cursor_move_first = opSectionCursorMoveFirst;
  h->section_cursor_move_next = opSectionCursorMoveNext;
  h->section_cursor_move_prev = opSectionCursorMovePrev;
  h->section_cursor_move_last = opSectionCursorMoveLast;
  h->section_cursor_data = opSectionCursorData;
  h->key_cursor_eof = opKeyCursorEof;
  h->key_cursor_set = opKeyCursorSet;
  h->key_cursor_move_first = opKeyCursorMoveFirst;
  h->key_cursor_move_next = opKeyCursorMoveNext;
  h->key_cursor_move_prev = opKeyCursorMovePrev;
  h->key_cursor_move_last = opKeyCursorMoveLast;
  h->key_cursor_data = opKeyCursorData;
  h->ptr_data_get = opPtrDataGet;
  return XINI_OK;
}

// The tree is freed before the handle is cleared, as its pointers are the one way to reach the
// nodes. The handle needs xini_initial before further use.
int xini_destroy(xini_handle* h) {
  if (!h) return XINI_BAD_ARGUMENT;
  opDispose(h);
  *h = xini_handle{};
  return XINI_OK;
}

int GetPrivateProfileString(const char* section, const char* key, const char* defaultText, char* buffer,
                            int size, const char* path) {
  LoadedIni ini;
  if (ini->load(ini.get(), path) != XINI_OK) return -1;
  if (!buffer || size < 0) return 0;
  const char* value = ini->ptr_data_get(ini.get(), section, key);
  const size_t limit = static_cast<size_t>(size);
  // A value that is too long is replaced by the default, not cut: with size 3, "abcd" gives the
  // default and "abc" fits. A null default counts as "".
  const char* chosen = value && std::strlen(value) <= limit ? value : (defaultText ? defaultText : "");
  // A default longer than the buffer is cut rather than written past its end.
  size_t length = std::strlen(chosen);
  if (length > limit) length = limit;
  std::memcpy(buffer, chosen, length);
  buffer[length] = '\0';
  return 0;
}

int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* path) {
  if (!path) return 0;
  // Opening for reading tests that the file is there; otherwise an empty one is created, which
  // parses as a tree without sections.
  FILE* f = std::fopen(path, "rb");
  if (!f) f = std::fopen(path, "wb");
  if (!f) return 0;
  std::fclose(f);
  LoadedIni ini;
  if (ini->load(ini.get(), path) != XINI_OK) return 0;
  // A null section, key or value is refused here, before the file is rewritten.
  if (ini->data_create(ini.get(), section, key, value) != XINI_OK) return 0;
  return ini->save_as(ini.get(), path) == XINI_OK ? 1 : 0;
}

}  // extern "C"
