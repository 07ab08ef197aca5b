// A small INI file library: a file of [sections] and key=value lines parsed
// into a tree, edited, walked with a section and a key cursor, and written
// back with CR LF line ends. Every operation is reached through the handle's
// table; only xini_initial is called by name.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  XINI_OK = 0,
  XINI_NO_MORE = -9001,        // a cursor moved past either end; "not at end" from the end tests
  XINI_BAD_ARGUMENT = -9002,   // a required argument is missing, or memory ran out
  XINI_CANNOT_OPEN = -9003,    // the file cannot be opened or created
  XINI_SYNTAX = -9004,         // syntax error in the file
  XINI_EXISTS = -9005,         // a section or key of that name already exists
  XINI_NOT_FOUND = -9006,      // the section, key or value asked for does not exist
  XINI_NO_SECTION = -9008,     // there is no current section
};

enum { XINI_SECTION = 1, XINI_KEY = 2, XINI_VALUE = 3 };

// Section and key names keep their first 31 characters; values keep their
// first 4,095, so long file names in an index survive a save and a load.
enum { XINI_NAME_SIZE = 32, XINI_VALUE_SIZE = 4096 };

typedef struct xini_node {
  int32_t kind;
  char name[XINI_NAME_SIZE];
  struct xini_node* next;
  struct xini_node* previous;
  struct xini_node* first;  // section: its first key; value: back to its key
  struct xini_node* last;   // section: its last key; key: its value node
  char* text;               // value: its text (heap); none for sections and keys
} xini_node;

typedef struct xini_handle xini_handle;

struct xini_handle {
  const char* path;  // the caller's string from the last load; saves go there
  xini_node* first_section;
  xini_node* last_section;
  xini_node* section_cursor;
  xini_node* key_cursor;

  int (*load)(xini_handle* h, const char* path);
  int (*reload)(xini_handle* h);
  int (*save)(xini_handle* h);
  int (*save_as)(xini_handle* h, const char* path);
  int (*dispose)(xini_handle* h);
  int (*section_create)(xini_handle* h, const char* section);
  int (*section_remove)(xini_handle* h, const char* section);
  int (*section_modify)(xini_handle* h, const char* section, const char* newName);
  int (*key_create)(xini_handle* h, const char* section, const char* key);
  int (*key_remove)(xini_handle* h, const char* section, const char* key);
  int (*key_modify)(xini_handle* h, const char* section, const char* key, const char* newName);
  int (*data_create)(xini_handle* h, const char* section, const char* key, const char* value);
  int (*data_remove)(xini_handle* h, const char* section, const char* key, const char* value);
  int (*data_modify)(xini_handle* h, const char* section, const char* key, const char* oldValue,
                     const char* newValue);
  int (*section_cursor_eof)(xini_handle* h);
  int (*section_cursor_set)(xini_handle* h, const char* section);
  int (*section_cursor_move_first)(xini_handle* h);
  int (*section_cursor_move_next)(xini_handle* h);
  int (*section_cursor_move_prev)(xini_handle* h);
  int (*section_cursor_move_last)(xini_handle* h);
  const char* (*section_cursor_data)(xini_handle* h);
  int (*key_cursor_eof)(xini_handle* h);
  int (*key_cursor_set)(xini_handle* h, const char* key);
  int (*key_cursor_move_first)(xini_handle* h);
  int (*key_cursor_move_next)(xini_handle* h);
  int (*key_cursor_move_prev)(xini_handle* h);
  int (*key_cursor_move_last)(xini_handle* h);
  const char* (*key_cursor_data)(xini_handle* h);
  const char* (*ptr_data_get)(xini_handle* h, const char* section, const char* key);
};

int xini_initial(xini_handle* h);
// Frees the tree and clears the whole handle, operation table included.
int xini_destroy(xini_handle* h);

// Copies the key's value into buffer when it is at most `size` characters,
// else the default; the NUL goes after the text, so the buffer must hold
// size + 1 bytes. -1 when the file cannot be loaded (buffer untouched), else 0.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultText, char* buffer,
                            int size, const char* path);
// Sets the value and rewrites the whole file from the tree (comments and the
// file's own line ends are not kept). 1 when written, 0 when the file does
// not parse or cannot be written.
int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* path);

#ifdef __cplusplus
}
#endif
