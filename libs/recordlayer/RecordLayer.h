// The SQLite record layer: plain functions over one current connection per
// process. A caller opens a file, makes it current, then creates tables, adds,
// reads, searches, sorts and deletes records through it, and closes it.
//
// Table and column names are constants of the calling program; they must be
// plain identifiers (letters, digits, '_'), and a statement naming anything
// else is refused as if it did not compile. Every value goes to SQLite as a
// bound parameter, never as SQL text.
//
// Changes are collected in a transaction that the first change opens. It is
// committed by qxCommitDataBase, which callers run whenever their data is
// consistent (after each user command), and by qxCloseDataBase. A connection
// waits up to QX_BUSY_TIMEOUT_MS for another program that holds the file.
// The layer owns the transactions: callers never run BEGIN, COMMIT or
// ROLLBACK on its connections themselves.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct sqlite3 sqlite3;

// An ordered list of record ids. Lists returned by the layer are one block of
// memory that the caller releases with free(); ids points inside that block.
// A caller builds a filter on its own storage: qxIdList f = {2, ids};
typedef struct qxIdList {
  int32_t count;
  int32_t* ids;
} qxIdList;

// How long a statement waits for another connection's lock before it fails.
#define QX_BUSY_TIMEOUT_MS 5000
// The buffer size every caller of qxGetValueForString passes.
#define QX_STRING_BUFFER_SIZE 2048

// Match types of qxSearchAllRecordsInTableForString.
#define QX_MATCH_PREFIX 1
#define QX_MATCH_EXACT 2
#define QX_MATCH_CONTAINS 0

// Row callback of qxSearchRecordInTable, the same as sqlite3_exec's.
typedef int (*qxRowCallback)(void* context, int columnCount, char** values, char** names);

// ---- connections -------------------------------------------------------------

// Opens the file (creating it when missing) and registers the "pinyin"
// collation. Returns NULL when the file cannot be opened. Does not make the
// connection current.
sqlite3* qxCreateDataBase(const char* path);
// The same, telling why an open failed: SQLite's code in *result (for
// example SQLITE_NOTADB for a file that is no database, SQLITE_BUSY for one
// that another program keeps locked past the busy time-out), 0 on success.
sqlite3* qxCreateDataBaseWithResult(const char* path, int* result);
// Rolls back what is pending and closes, for a connection whose file is
// damaged or is being replaced. -1 when given none, else SQLite's result.
int qxAbandonDataBase(sqlite3* db);

// What the layer knows of a connection's file, a bit set. A read-only file
// refuses every change with SQLITE_READONLY; once a check or any statement
// has met damage (SQLITE_CORRUPT, SQLITE_NOTADB), every change and commit is
// refused with SQLITE_CORRUPT, so that nothing more is written into it.
#define QX_DB_READONLY 1
#define QX_DB_DAMAGED 2
int qxGetDataBaseState(sqlite3* db);
// Runs "pragma quick_check". 0 when sound, SQLITE_CORRUPT when damaged (the
// connection is then marked so), else SQLite's code (SQLITE_BUSY, ...).
int qxCheckDataBase(sqlite3* db);
// The code of the last statement of the layer that failed on the
// connection since the previous call (0 for none), and forgets it. Reads
// answer -1 or an empty list both for "nothing there" and for a failure;
// this tells the two apart.
int qxTakeLastError(sqlite3* db);
// How long statements on the connection wait for another program's lock;
// with no connection, the wait of connections opened from then on.
void qxSetBusyTimeout(sqlite3* db, int milliseconds);

// Groups the changes that follow on the connection into one unit. It opens
// the write transaction when none is open (waiting up to the busy time-out);
// 0, or the code of that failure (nothing is changed then).
// qxEndChanges(db, 1) keeps the unit's changes for the next commit;
// qxEndChanges(db, 0) takes back all of them and nothing else.
int qxBeginChanges(sqlite3* db);
int qxEndChanges(sqlite3* db, int keep);
// Groups the reads that follow on the connection into one read transaction,
// so that a long run of reads takes the file's lock once instead of once
// per read. Groups nest; the outermost qxEndReads ends the transaction when
// qxBeginReads opened it (none is opened inside a write transaction). A
// change begun inside a group ends the group's transaction first and is
// committed as usual. 0, or SQLite's code (the reads then run one by one);
// qxEndReads without a group answers SQLITE_MISUSE.
int qxBeginReads(sqlite3* db);
int qxEndReads(sqlite3* db);
// 0, or -1 when given none (the current connection is then unchanged).
int qxSetCurrentDataBase(sqlite3* db);
// The current connection (NULL for none), so that a component working on a
// file of its own can hand the connection back to its caller afterwards.
sqlite3* qxGetCurrentDataBase(void);
// Commits the connection's open transaction, if any. 0, or SQLite's code of
// the failed commit; the changes then stay pending and a later commit retries.
int qxCommitDataBase(sqlite3* db);
// Takes back the connection's open transaction whole, with the changes a
// failed commit left pending, for a caller whose changes must land together
// with something else or not at all. 0 (also when none is open),
// SQLITE_MISUSE inside a qxBeginChanges unit, else SQLite's code.
int qxRollbackDataBase(sqlite3* db);
// The errno of the write that last failed on the connection's file or its
// journal (what a SQLITE_IOERR came from: EFBIG past a file-size limit), or
// 0; read before the transaction is taken back, which closes the journal.
int qxLastSystemError(sqlite3* db);
// Commits, then closes. -1 when given none; when the commit fails its code is
// returned and the connection stays open, so nothing is dropped silently.
// Otherwise SQLite's result of closing.
int qxCloseDataBase(sqlite3* db);

// ---- tables and records (-1 without a current connection) --------------------

// specs[0..n-1] are the column specs "Name:Type" of keys "1".."n".
int qxCreateOneTable(const char* table, const char* const* specs, int n);
// columns: comma-led names (",A,B"); values: the comma-led SQL literals in the
// same order (numbers, NULL, or text in single quotes with quotes doubled).
// Returns the new key, or -1.
int qxInsertOneRecord(const char* table, const char* keyField, const char* columns, const char* values);
int qxBuildOneRecord(const char* table, const char* keyField);
// One field's value for qxInsertRecordWithFields. `type` is SQLite's
// fundamental type (SQLITE_INTEGER 1, SQLITE_FLOAT 2, SQLITE_TEXT 3,
// SQLITE_BLOB 4, SQLITE_NULL 5); text and blobs are `length` bytes at `bytes`.
typedef struct qxFieldValue {
  const char* field;
  int type;
  int64_t integer;
  double real;
  const void* bytes;
  int32_t length;
} qxFieldValue;
// Inserts one record with all of its fields at once, each bound as given and
// the key allocated as by qxInsertOneRecord. The new key, or -1 (nothing is
// inserted then: a refused name or type, or a failed statement).
int qxInsertRecordWithFields(const char* table, const char* keyField, const qxFieldValue* fields, int count);
int qxUpdateRecordForInt(const char* table, const char* field, int32_t value, const char* keyField, int32_t key);
int qxUpdateRecordForDouble(const char* table, const char* field, double value, const char* keyField, int32_t key);
int qxUpdateRecordForString(const char* table, const char* field, const char* text, const char* keyField, int32_t key);
int qxDeleteRecord(const char* table, const char* keyField, double key);
int qxDeleteAllRecords(const char* table);
// An index on one column, made when the table has none of that name
// ("<table>_<field>"). 0, or SQLite's code.
int qxCreateIndex(const char* table, const char* field);

// ---- reading fields -----------------------------------------------------------

int32_t qxGetValueForInt(const char* table, const char* field, const char* keyField, int32_t key);
double qxGetValueForDouble(const char* table, const char* field, const char* keyField, int32_t key);
// Copies at most bufferSize - 1 bytes of the field's text and terminates them.
// A missing row or a NULL field leaves the buffer unchanged.
int qxGetValueForString(const char* table, const char* field, const char* keyField, int32_t key, char* buffer,
                        size_t bufferSize);
// A new copy of the blob (released with free()) and its length.
int qxGetData1(const char* table, const char* field, const char* keyField, int32_t key, unsigned char** bytes,
               int32_t* length);
// The blob's bytes without a copy for the caller. They stay valid until the
// next qxGetData on the same connection or until that connection is closed.
int qxGetData(const char* table, const char* field, const char* keyField, int32_t key, const void** bytes);

// ---- writing blobs ------------------------------------------------------------

int qxSetData(const void* bytes, int32_t length, const char* table, const char* field, const char* keyField,
              int32_t key);
int qxSaveDBFile(const char* filePath, const char* table, const char* field, const char* keyField, int32_t key);
int qxLoadDBFile(const char* table, const char* field, const char* keyField, int32_t key, const char* filePath);

// ---- counting, listing and searching -------------------------------------------
// Lists: NULL is "no list" (no current connection, absent input); a statement
// that cannot run gives an empty list. A filter of NULL means none.

int qxGetRecorcdCount(const char* table);
qxIdList* qxGetAllIDArrayInOneTable(const char* table, const char* resultField);
qxIdList* qxSearchAllRecordsInTableForInt(const char* table, const char* field, int32_t value, const char* resultField,
                                          const qxIdList* filter);
qxIdList* qxSearchAllRecordsInTableForDouble(const char* table, const char* field, double value,
                                             const char* resultField, const qxIdList* filter);
// LIKE matches (prefix, contains) take the text literally: '%' and '_' in it
// match only themselves. ASCII letters match either case.
qxIdList* qxSearchAllRecordsInTableForString(const char* table, const char* field, const char* text,
                                             const char* resultField, int matchType, const qxIdList* filter);
qxIdList* qxSearchAllRecordsBetweenRange(const char* table, const char* field, const char* low, const char* high,
                                         const char* resultField, const qxIdList* filter);
// conditions[0..count-1] are "Field:Value"; joinFlag 1 joins with AND, else OR.
qxIdList* qxSearchAllRecordsForMultiConditionForNumber(const char* table, const char* resultField,
                                                       const char* const* conditions, int count, int joinFlag);
qxIdList* qxSearchAllRecordsForMultiCondition(const char* table, const char* resultField, const char* const* conditions,
                                              int count, int joinFlag);
qxIdList* qxSortRecordInTable(const char* table, const char* field, int ascending, const qxIdList* filter,
                              const char* resultField);
int qxSearchRecordInTable(const char* table, const char* field, const char* text, qxRowCallback callback,
                          void* context);

// ---- support ------------------------------------------------------------------

// Splits "Name:Type[:ignored]". 0, or -1 when an output is too small.
int GetFieldInfo(const char* spec, char* name, size_t nameSize, char* type, size_t typeSize);
// Copies text with every single quote doubled. 0, or -1 when it does not fit
// (the output is then the empty string).
int getAvailableString(const char* text, char* out, size_t outSize);
// The pinyin place of U+4E00 + i, for i in 0..20900 (a permutation of 0..20900).
extern const uint16_t pinyinsort[20901];
// Compares two NUL-terminated UTF-16 strings over at most n units: ideographs
// U+4E00..U+9FA4 by pinyin place, every other unit by its value.
int pinyin_strncmp(const uint16_t* a, const uint16_t* b, int n);
int pinyin_cmp(void* context, int lengthA, const void* a, int lengthB, const void* b);

#ifdef __cplusplus
}
#endif
