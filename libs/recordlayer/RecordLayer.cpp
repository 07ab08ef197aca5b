// The record layer over SQLite: statements are built from the caller's
// constant table and column names; every value is a bound parameter.
#include "libs/recordlayer/RecordLayer.h"

#include <sqlite3.h>
#include <strings.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace {

// ---- per-connection state --------------------------------------------------------

// What inserts of one column list into one table were built for, so a run
// of them parses the list and prepares their statements once.
struct InsertPlan {
  size_t columnCount = 0;
  sqlite3_stmt* insert = nullptr;  // the key is parameter 1
  sqlite3_stmt* maxRowid = nullptr;
  // The table's largest row id as the plan's last insert left it, good while
  // the same write transaction of the layer runs and nothing else changed.
  int64_t knownMax = 0;
  int64_t knownChanges = -1;
  uint64_t knownTransaction = 0;

  InsertPlan() = default;
  InsertPlan(const InsertPlan&) = delete;
  InsertPlan& operator=(const InsertPlan&) = delete;
  ~InsertPlan() {
    sqlite3_finalize(insert);
    sqlite3_finalize(maxRowid);
  }
};

// Plans a connection keeps at most: callers insert a few constant column
// lists, so more than this are dropped and made again as needed.
constexpr size_t kMaxInsertPlans = 16;

// Prepared statements are kept per connection and SQL text, so a layer call
// costs what a hand-prepared statement costs. A statement in use is taken out
// of the cache, so a callback that calls the layer again gets its own.
struct Connection {
  uint64_t serial = 0;
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> idle;
  std::vector<unsigned char> heldData;  // what qxGetData last handed out
  // By table, key field and column list, each ended by a NUL.
  std::unordered_map<std::string, std::unique_ptr<InsertPlan>> insertPlans;
  uint64_t transaction = 0;  // counts the write transactions the layer began
  int state = 0;             // QX_DB_READONLY, QX_DB_DAMAGED
  int lastError = 0;         // the last failed statement's code, until taken
  int units = 0;             // open qxBeginChanges units
  int readGroups = 0;        // open qxBeginReads groups
  bool readTransaction = false;  // the outermost group opened the transaction now open
};

sqlite3* g_DataBase = nullptr;
// Never destroyed: a program may close its database from another static's
// destructor at exit, after this file's statics would be gone.
auto& g_connections = *new std::unordered_map<sqlite3*, std::unique_ptr<Connection>>();
uint64_t g_nextSerial = 1;
int g_busyTimeout = QX_BUSY_TIMEOUT_MS;
sqlite3* g_lastDb = nullptr;
Connection* g_lastConnection = nullptr;

Connection& stateOf(sqlite3* db) {
  if (db == g_lastDb) return *g_lastConnection;
  auto& slot = g_connections[db];
  if (!slot) {
    slot = std::make_unique<Connection>();
    slot->serial = g_nextSerial++;
  }
  g_lastDb = db;
  g_lastConnection = slot.get();
  return *slot;
}

void forget(sqlite3* db) {
  auto it = g_connections.find(db);
  if (it == g_connections.end()) return;
  for (auto& [sql, stmts] : it->second->idle)
    for (sqlite3_stmt* stmt : stmts) sqlite3_finalize(stmt);
  it->second->insertPlans.clear();
  if (g_lastDb == db) g_lastDb = nullptr, g_lastConnection = nullptr;
  g_connections.erase(it);
}

// Every failure a statement meets is remembered for the caller, and damage
// or a read-only file is remembered for good: changes are refused from then on.
bool isFailure(int rc) { return rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE; }

int note(sqlite3* db, int rc) {
  if (!db || !isFailure(rc)) return rc;
  Connection& conn = stateOf(db);
  conn.lastError = rc;
  const int primary = rc & 0xff;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) conn.state |= QX_DB_DAMAGED;
  if (primary == SQLITE_READONLY) conn.state |= QX_DB_READONLY;
  return rc;
}

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    Connection& conn = stateOf(db_);
    serial_ = conn.serial;
    auto it = conn.idle.try_emplace(sql).first;
    idle_ = &it->second;
    if (!idle_->empty()) {
      stmt_ = idle_->back();
      idle_->pop_back();
    } else {
      code_ = note(db_, sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr));
      if (code_ != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
      }
    }
  }
  // A statement that could not be built (a refused name).
  explicit Statement(int code) : code_(code) {}
  ~Statement() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    auto it = g_connections.find(db_);
    if (it != g_connections.end() && it->second->serial == serial_)
      idle_->push_back(stmt_);
    else
      sqlite3_finalize(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  int code() const { return code_; }  // why it is not ok
  sqlite3_stmt* get() const { return stmt_; }
  int step() { return note(db_, sqlite3_step(stmt_)); }
  // Steps to the end; 0 when the statement finished, else SQLite's code.
  int run() {
    int rc;
    while ((rc = step()) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  void bind(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  void bind(int i, double v) { sqlite3_bind_double(stmt_, i, v); }
  void bindText(int i, std::string_view v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void bindText(int i, const char* v) {
    if (v)
      sqlite3_bind_text(stmt_, i, v, -1, SQLITE_TRANSIENT);
    else
      sqlite3_bind_null(stmt_, i);
  }
  void bindBlob(int i, const void* bytes, int length) {
    if (bytes && length > 0)
      sqlite3_bind_blob(stmt_, i, bytes, length, SQLITE_TRANSIENT);
    else
      sqlite3_bind_zeroblob(stmt_, i, 0);
  }

 private:
  sqlite3* db_ = nullptr;
  uint64_t serial_ = 0;
  std::vector<sqlite3_stmt*>* idle_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  int code_ = SQLITE_OK;
};

// ---- names and literals ------------------------------------------------------------

// Table and column names are program constants: plain identifiers only.
bool plainName(std::string_view s) {
  if (s.empty() || s.size() > 128) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(s[0])) return false;
  for (char c : s)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}
bool plainName(const char* s) { return s && plainName(std::string_view(s)); }

template <typename... Names>
bool plainNames(Names... names) {
  return (plainName(names) && ...);
}

using Value = std::variant<std::monostate, int64_t, double, std::string>;

void bindValue(Statement& st, int i, const Value& v) {
  if (auto p = std::get_if<int64_t>(&v))
    st.bind(i, *p);
  else if (auto d = std::get_if<double>(&v))
    st.bind(i, *d);
  else if (auto s = std::get_if<std::string>(&v))
    st.bindText(i, std::string_view(*s));
  else
    sqlite3_bind_null(st.get(), i);
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole decimal number, as SQL would read it unquoted.
std::optional<Value> parseNumber(std::string_view s) {
  s = trimmed(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int64_t i = 0;
  auto [iend, iec] = std::from_chars(s.data(), s.data() + s.size(), i);
  if (iec == std::errc() && iend == s.data() + s.size()) return Value(i);
  double d = 0;
  auto [dend, dec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
  if (dec == std::errc() && dend == s.data() + s.size() && s.find_first_of("nN") == std::string_view::npos)
    return Value(d);
  return std::nullopt;
}

// Splits a comma-led list of column names (",A,B").
std::optional<std::vector<std::string>> parseColumns(const char* columns) {
  std::vector<std::string> out;
  std::string_view s = trimmed(columns ? columns : "");
  if (s.empty()) return out;
  if (s.front() != ',') return std::nullopt;
  s.remove_prefix(1);
  while (true) {
    size_t comma = s.find(',');
    std::string_view name = trimmed(s.substr(0, comma));
    if (!plainName(name)) return std::nullopt;
    out.emplace_back(name);
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return out;
}

// Walks a comma-led list of SQL literals: numbers, NULL, and text in single
// quotes with quotes doubled, handing each to `use` (which may refuse it).
// Anything else refuses the whole list. `scratch` holds unquoted text.
template <typename Use>
bool forEachLiteral(std::string_view s, std::string& scratch, Use use) {
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  };
  skipBlanks();
  while (i < s.size()) {
    if (s[i] != ',') return false;
    ++i;
    skipBlanks();
    if (i < s.size() && s[i] == '\'') {
      size_t start = ++i;
      size_t close = s.find('\'', start);
      if (close == std::string_view::npos) return false;
      if (close + 1 >= s.size() || s[close + 1] != '\'') {
        // No doubled quote: the text is used where it stands (in the caller's string).
        if (!use(Value(std::monostate{}), s.substr(start, close - start), true)) return false;
        i = close + 1;
      } else {
        scratch.clear();
        for (size_t pos = start;;) {
          size_t quote = s.find('\'', pos);
          if (quote == std::string_view::npos) return false;  // unterminated
          scratch.append(s.data() + pos, quote - pos);
          if (quote + 1 < s.size() && s[quote + 1] == '\'') {
            scratch += '\'';
            pos = quote + 2;
            continue;
          }
          i = quote + 1;
          break;
        }
        if (!use(Value(std::monostate{}), std::string_view(scratch), true)) return false;
      }
    } else {
      size_t start = i;
      while (i < s.size() && s[i] != ',') ++i;
      std::string_view token = trimmed(s.substr(start, i - start));
      if (token.size() == 4 && strncasecmp(token.data(), "null", 4) == 0) {
        if (!use(Value(std::monostate{}), std::string_view(), false)) return false;
      } else if (auto n = parseNumber(token)) {
        if (!use(*n, std::string_view(), false)) return false;
      } else {
        return false;
      }
    }
    skipBlanks();
  }
  return true;
}

// A LIKE pattern that matches the text literally ('\' escapes).
std::string likeEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// ---- transactions --------------------------------------------------------------

// Changes are collected in one transaction per connection, opened by the first
// change after a commit. IMMEDIATE takes the write lock at once, so two
// programs never deadlock on upgrading a read lock: the second waits (busy
// timeout) instead of failing.
int beginChanges(sqlite3* db) {
  Connection& conn = stateOf(db);
  if (conn.state & QX_DB_DAMAGED) return note(db, SQLITE_CORRUPT);
  if (conn.state & QX_DB_READONLY) return note(db, SQLITE_READONLY);
  // A group's read transaction ends before the write transaction begins (a
  // deferred one would have to win the write lock without waiting).
  if (conn.readTransaction) {
    conn.readTransaction = false;
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr);
  }
  if (!sqlite3_get_autocommit(db)) return SQLITE_OK;
  ++conn.transaction;
  return note(db, sqlite3_exec(db, "BEGIN IMMEDIATE TRANSACTION;", nullptr, nullptr, nullptr));
}

// Deletes may free the top row id; the next insert asks the table again.
void forgetKnownKeys(sqlite3* db) {
  for (auto& [name, plan] : stateOf(db).insertPlans) plan->knownTransaction = 0;
}

// Runs a changing statement inside the open transaction.
int runChange(Statement& st) {
  if (!st.ok()) return st.code();
  return st.run();
}

// ---- id lists ------------------------------------------------------------------

qxIdList* makeList(const std::vector<int32_t>& ids) {
  size_t bytes = sizeof(qxIdList) + ids.size() * sizeof(int32_t);
  auto* list = static_cast<qxIdList*>(std::malloc(bytes));
  if (!list) return nullptr;
  list->count = static_cast<int32_t>(ids.size());
  list->ids = reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(list) + sizeof(qxIdList));
  if (!ids.empty()) std::memcpy(list->ids, ids.data(), ids.size() * sizeof(int32_t));
  return list;
}

qxIdList* collect(Statement& st, const qxIdList* filter) {
  std::vector<int32_t> ids;
  if (st.ok()) {
    while (st.step() == SQLITE_ROW) {
      int32_t v = sqlite3_column_int(st.get(), 0);
      if (!filter) {
        ids.push_back(v);
        continue;
      }
      for (int32_t k = 0; k < filter->count; ++k)
        if (filter->ids[k] == v) ids.push_back(v);
    }
  }
  return makeList(ids);
}

std::string selectWhereKey(const char* table, const char* field, const char* keyField) {
  return std::string("select ") + field + " from " + table + " where " + keyField + " = ?;";
}

// The first row of "select F from T where K = I", stepped and ready to read.
struct KeyRead {
  Statement st;
  int rc;
  KeyRead(sqlite3* db, const char* table, const char* field, const char* keyField, int32_t key)
      : st(plainNames(table, field, keyField) ? Statement(db, selectWhereKey(table, field, keyField))
                                              : Statement(SQLITE_ERROR)),
        rc(SQLITE_ERROR) {
    if (!st.ok()) {
      rc = st.code();
      return;
    }
    st.bind(1, static_cast<int64_t>(key));
    rc = st.step();
  }
  bool row() const { return rc == SQLITE_ROW; }
  // The statement's result: 0 unless it failed.
  int result() const { return (rc == SQLITE_ROW || rc == SQLITE_DONE) ? SQLITE_OK : rc; }
};

int setBlob(sqlite3* db, const void* bytes, int32_t length, const char* table, const char* field, const char* keyField,
            int32_t key) {
  if (!plainNames(table, field, keyField)) return SQLITE_ERROR;
  if (int rc = beginChanges(db); rc != SQLITE_OK) return rc;
  Statement st(db, std::string("update ") + table + " set " + field + " = ? where " + keyField + " = ?");
  if (!st.ok()) return st.code();
  st.bindBlob(1, bytes, length);
  st.bind(2, static_cast<int64_t>(key));
  return st.run();
}

// The plan for inserting rows of `columns` (comma-led names) into the table
// of the current connection, made when missing; nullptr when refused.
InsertPlan* insertPlanFor(sqlite3* db, const char* table, const char* keyField, const char* columns) {
  if (!db || !plainNames(table, keyField)) return nullptr;
  if (!columns) columns = "";
  Connection& conn = stateOf(db);
  std::string name = std::string(table) + '\0' + keyField + '\0' + columns;
  if (auto it = conn.insertPlans.find(name); it != conn.insertPlans.end()) return it->second.get();
  auto names = parseColumns(columns);
  if (!names) return nullptr;
  std::string sql = std::string("insert into ") + table + " (" + keyField;
  for (auto& n : *names) sql += "," + n;
  sql += " ) values (?";
  for (size_t i = 0; i < names->size(); ++i) sql += ",?";
  sql += ");";
  const std::string maxSql = std::string("select max(ROWID) from ") + table;
  auto plan = std::make_unique<InsertPlan>();
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &plan->insert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, maxSql.c_str(), -1, &plan->maxRowid, nullptr) != SQLITE_OK)
    return nullptr;
  plan->columnCount = names->size();
  if (conn.insertPlans.size() >= kMaxInsertPlans) conn.insertPlans.clear();
  return conn.insertPlans.emplace(std::move(name), std::move(plan)).first->second.get();
}

// Inserts one row by the plan with the layer's key: max(ROWID) just before
// the insert (0 for an empty table), so it always equals the new row id minus
// one. `bindValues` binds parameters 2.. of the plan's statement and answers
// false to refuse the row. The new key, or -1.
template <typename Bind>
int insertWithPlan(sqlite3* db, InsertPlan& plan, Bind bindValues) {
  Connection& conn = stateOf(db);
  if (beginChanges(db) != SQLITE_OK) return -1;
  // Inside one write transaction of the layer no other program can change
  // the table, so after an insert of our own the answer is known without
  // asking.
  int64_t key = -1;
  if (plan.knownTransaction == conn.transaction && !sqlite3_get_autocommit(db) &&
      sqlite3_total_changes64(db) == plan.knownChanges) {
    key = plan.knownMax;
  } else {
    const int maxRc = note(db, sqlite3_step(plan.maxRowid));
    if (maxRc == SQLITE_ROW) key = sqlite3_column_int64(plan.maxRowid, 0);
    sqlite3_reset(plan.maxRowid);
    if (isFailure(maxRc)) return -1;
  }
  // Keys are 32-bit: a table whose rows have gone past them takes no more.
  if (key < 0 || key > INT32_MAX) return -1;
  sqlite3_stmt* ins = plan.insert;
  sqlite3_bind_int64(ins, 1, key);
  int rc = bindValues(ins) ? note(db, sqlite3_step(ins)) : SQLITE_MISUSE;
  sqlite3_reset(ins);
  sqlite3_clear_bindings(ins);
  if (rc != SQLITE_DONE) {
    plan.knownTransaction = 0;
    return -1;
  }
  const int64_t rowid = sqlite3_last_insert_rowid(db);
  plan.knownTransaction = rowid == key + 1 ? conn.transaction : 0;
  plan.knownMax = rowid;
  plan.knownChanges = sqlite3_total_changes64(db);
  return static_cast<int32_t>(key);
}

int insertRecord(const char* table, const char* keyField, const char* columns, const char* values) {
  sqlite3* db = g_DataBase;
  InsertPlan* plan = insertPlanFor(db, table, keyField, columns);
  if (!plan) return -1;
  return insertWithPlan(db, *plan, [&](sqlite3_stmt* ins) {
    size_t bound = 0;
    thread_local std::string scratchBuffer;
    std::string& scratch = scratchBuffer;
    const bool parsed = forEachLiteral(values ? values : "", scratch, [&](const Value& v, std::string_view text, bool isText) {
      if (++bound > plan->columnCount) return false;
      int index = static_cast<int>(bound) + 1;
      // Text inside the caller's string stays put until the step is done;
      // unquoted text in the scratch buffer is copied.
      const bool inCaller = text.data() != scratch.data();
      if (isText)
        sqlite3_bind_text(ins, index, text.data(), static_cast<int>(text.size()),
                          inCaller ? SQLITE_STATIC : SQLITE_TRANSIENT);
      else if (auto p = std::get_if<int64_t>(&v))
        sqlite3_bind_int64(ins, index, *p);
      else if (auto d = std::get_if<double>(&v))
        sqlite3_bind_double(ins, index, *d);
      else
        sqlite3_bind_null(ins, index);
      return true;
    });
    return parsed && bound == plan->columnCount;
  });
}

int insertFields(const char* table, const char* keyField, const qxFieldValue* fields, int count) {
  sqlite3* db = g_DataBase;
  if (!db || count < 0 || (count > 0 && !fields)) return -1;
  std::string columns;
  for (int i = 0; i < count; ++i) {
    if (!plainName(fields[i].field)) return -1;
    columns += std::string(",") + fields[i].field;
  }
  InsertPlan* plan = insertPlanFor(db, table, keyField, columns.c_str());
  if (!plan) return -1;
  return insertWithPlan(db, *plan, [&](sqlite3_stmt* ins) {
    for (int i = 0; i < count; ++i) {
      const qxFieldValue& f = fields[i];
      const int at = i + 2;
      switch (f.type) {
        case SQLITE_INTEGER: sqlite3_bind_int64(ins, at, f.integer); break;
        case SQLITE_FLOAT: sqlite3_bind_double(ins, at, f.real); break;
        case SQLITE_TEXT:
          if (f.length < 0 || (f.length > 0 && !f.bytes)) return false;
          sqlite3_bind_text(ins, at, f.length ? static_cast<const char*>(f.bytes) : "", f.length, SQLITE_STATIC);
          break;
        case SQLITE_BLOB:
          if (f.length < 0 || (f.length > 0 && !f.bytes)) return false;
          if (f.length > 0) sqlite3_bind_blob(ins, at, f.bytes, f.length, SQLITE_STATIC);
          else sqlite3_bind_zeroblob(ins, at, 0);
          break;
        case SQLITE_NULL: sqlite3_bind_null(ins, at); break;
        default: return false;
      }
    }
    return true;
  });
}

}  // namespace

// ---- connections -----------------------------------------------------------------

extern "C" sqlite3* qxCreateDataBaseWithResult(const char* path, int* result) {
  int ignored = 0;
  int& rc = result ? *result : ignored;
  rc = SQLITE_MISUSE;
  if (!path) return nullptr;
  sqlite3* db = nullptr;
  rc = sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, g_busyTimeout);
  // Opening is lazy in SQLite: read the schema now, so that a folder, an
  // unreadable file or a file that is no database fails here.
  rc = sqlite3_exec(db, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  // Committed work must survive a crash of the program or of the machine.
  sqlite3_exec(db, "pragma synchronous=full;", nullptr, nullptr, nullptr);
  sqlite3_create_collation(db, "pinyin", SQLITE_UTF16, nullptr, pinyin_cmp);
  Connection& conn = stateOf(db);
  // A file we may not write opens read-only: say so before a change is tried.
  if (sqlite3_db_readonly(db, "main") == 1) conn.state |= QX_DB_READONLY;
  return db;
}

extern "C" sqlite3* qxCreateDataBase(const char* path) { return qxCreateDataBaseWithResult(path, nullptr); }

extern "C" int qxAbandonDataBase(sqlite3* db) {
  if (!db) return -1;
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
  forget(db);
  if (g_DataBase == db) g_DataBase = nullptr;
  return sqlite3_close(db);
}

extern "C" int qxGetDataBaseState(sqlite3* db) { return db ? stateOf(db).state : 0; }

extern "C" int qxCheckDataBase(sqlite3* db) {
  if (!db) return -1;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "pragma quick_check;", -1, &st, nullptr);
  bool sound = false;
  if (rc == SQLITE_OK) {
    // One row "ok" when sound; a list of problems otherwise.
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(st, 0);
      sound = text && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0;
      rc = sqlite3_step(st);
      if (rc != SQLITE_DONE) sound = false;
      if (rc == SQLITE_ROW) rc = SQLITE_CORRUPT;
    }
  }
  sqlite3_finalize(st);
  if (sound) return SQLITE_OK;
  const int primary = rc & 0xff;
  if (rc == SQLITE_DONE || rc == SQLITE_OK || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ||
      primary == SQLITE_ROW)
    rc = SQLITE_CORRUPT;
  return note(db, rc);
}

extern "C" int qxTakeLastError(sqlite3* db) {
  if (!db) return -1;
  Connection& conn = stateOf(db);
  int rc = conn.lastError;
  conn.lastError = 0;
  return rc;
}

extern "C" void qxSetBusyTimeout(sqlite3* db, int milliseconds) {
  if (db)
    sqlite3_busy_timeout(db, milliseconds);
  else
    g_busyTimeout = milliseconds;
}

extern "C" int qxBeginChanges(sqlite3* db) {
  if (!db) return -1;
  if (int rc = beginChanges(db); rc != SQLITE_OK) return rc;
  if (int rc = note(db, sqlite3_exec(db, "SAVEPOINT qx_changes;", nullptr, nullptr, nullptr)); rc != SQLITE_OK)
    return rc;
  ++stateOf(db).units;
  return SQLITE_OK;
}

extern "C" int qxEndChanges(sqlite3* db, int keep) {
  if (!db) return -1;
  Connection& conn = stateOf(db);
  if (conn.units <= 0) return SQLITE_MISUSE;
  --conn.units;
  if (keep) return note(db, sqlite3_exec(db, "RELEASE qx_changes;", nullptr, nullptr, nullptr));
  forgetKnownKeys(db);
  return note(db, sqlite3_exec(db, "ROLLBACK TO qx_changes; RELEASE qx_changes;", nullptr, nullptr, nullptr));
}

extern "C" int qxBeginReads(sqlite3* db) {
  if (!db) return -1;
  Connection& conn = stateOf(db);
  if (conn.readGroups++ > 0 || !sqlite3_get_autocommit(db)) return SQLITE_OK;
  const int rc = note(db, sqlite3_exec(db, "BEGIN DEFERRED TRANSACTION;", nullptr, nullptr, nullptr));
  conn.readTransaction = rc == SQLITE_OK;
  return rc;
}

extern "C" int qxEndReads(sqlite3* db) {
  if (!db) return -1;
  Connection& conn = stateOf(db);
  if (conn.readGroups <= 0) return SQLITE_MISUSE;
  if (--conn.readGroups > 0 || !conn.readTransaction) return SQLITE_OK;
  conn.readTransaction = false;
  if (sqlite3_get_autocommit(db)) return SQLITE_OK;
  return note(db, sqlite3_exec(db, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr));
}

extern "C" int qxSetCurrentDataBase(sqlite3* db) {
  if (!db) return -1;
  g_DataBase = db;
  return 0;
}

extern "C" sqlite3* qxGetCurrentDataBase(void) { return g_DataBase; }

extern "C" int qxCommitDataBase(sqlite3* db) {
  if (!db) return -1;
  if (sqlite3_get_autocommit(db)) return SQLITE_OK;
  // Nothing more goes into a file found damaged.
  if (stateOf(db).state & QX_DB_DAMAGED) return note(db, SQLITE_CORRUPT);
  stateOf(db).readTransaction = false;  // a group's reads end with the commit
  // A commit that meets another program's lock waits (busy timeout); when it
  // still fails the transaction stays open and the next commit retries.
  return note(db, sqlite3_exec(db, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr));
}

extern "C" int qxRollbackDataBase(sqlite3* db) {
  if (!db) return -1;
  Connection& conn = stateOf(db);
  if (conn.units > 0) return SQLITE_MISUSE;
  conn.readTransaction = false;
  forgetKnownKeys(db);
  // A failed commit may have been rolled back by SQLite already.
  if (sqlite3_get_autocommit(db)) return SQLITE_OK;
  return note(db, sqlite3_exec(db, "ROLLBACK TRANSACTION;", nullptr, nullptr, nullptr));
}

extern "C" int qxLastSystemError(sqlite3* db) {
  if (!db) return 0;
  // A failed write is kept by the file it failed on (SQLite's connection
  // keeps the errno only for some failures): the database's own, then its
  // journal's while the transaction is open.
  int err = 0;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &err) == SQLITE_OK && err != 0) return err;
  sqlite3_file* journal = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal &&
      journal->pMethods && journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &err) == SQLITE_OK &&
      err != 0)
    return err;
  return sqlite3_system_errno(db);
}

extern "C" int qxCloseDataBase(sqlite3* db) {
  if (!db) return -1;
  if (int rc = qxCommitDataBase(db); rc != SQLITE_OK) return rc;
  forget(db);
  if (g_DataBase == db) g_DataBase = nullptr;
  return sqlite3_close(db);
}

// ---- tables and records -------------------------------------------------------------

extern "C" int qxCreateOneTable(const char* table, const char* const* specs, int n) {
  sqlite3* db = g_DataBase;
  if (!db) return -1;
  if (!plainName(table) || !specs || n <= 0) return SQLITE_ERROR;
  std::string sql = std::string("create table ") + table + "( ";
  for (int i = 0; i < n; ++i) {
    char name[256] = {0}, type[256] = {0};
    if (!specs[i] || GetFieldInfo(specs[i], name, sizeof name, type, sizeof type) != 0) return SQLITE_ERROR;
    // One of the two may be empty (":Name:Type" names the column by its type part).
    if ((*name && !plainName(name)) || (*type && !plainName(type)) || (!*name && !*type)) return SQLITE_ERROR;
    if (i > 0) sql += ", ";
    sql += std::string(name) + " " + type;
  }
  sql += " );";
  if (int rc = beginChanges(db); rc != SQLITE_OK) return rc;
  forgetKnownKeys(db);
  return note(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
}

extern "C" int qxCreateIndex(const char* table, const char* field) {
  sqlite3* db = g_DataBase;
  if (!db) return -1;
  if (!plainNames(table, field)) return SQLITE_ERROR;
  const std::string name = std::string(table) + "_" + field;
  {
    Statement known(db, "select count(*) from sqlite_master where type = 'index' and name = ?;");
    if (!known.ok()) return known.code();
    known.bindText(1, std::string_view(name));
    const int rc = known.step();
    if (rc != SQLITE_ROW) return rc;
    if (sqlite3_column_int(known.get(), 0) > 0) return SQLITE_OK;
  }
  if (int rc = beginChanges(db); rc != SQLITE_OK) return rc;
  const std::string sql = "create index if not exists " + name + " on " + table + " (" + field + ");";
  return note(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
}

extern "C" int qxInsertOneRecord(const char* table, const char* keyField, const char* columns, const char* values) {
  return insertRecord(table, keyField, columns, values);
}

extern "C" int qxBuildOneRecord(const char* table, const char* keyField) {
  return insertRecord(table, keyField, "", "");
}

extern "C" int qxInsertRecordWithFields(const char* table, const char* keyField, const qxFieldValue* fields, int count) {
  return insertFields(table, keyField, fields, count);
}

namespace {
template <typename Bind>
int updateField(const char* table, const char* field, const char* keyField, int32_t key, Bind bindValueTo) {
  sqlite3* db = g_DataBase;
  if (!db) return -1;
  if (!plainNames(table, field, keyField)) return SQLITE_ERROR;
  if (int rc = beginChanges(db); rc != SQLITE_OK) return rc;
  Statement st(db, std::string("update ") + table + " set " + field + " = ? where " + keyField + " = ?");
  if (!st.ok()) return st.code();
  bindValueTo(st);
  st.bind(2, static_cast<int64_t>(key));
  return runChange(st);
}
}  // namespace

extern "C" int qxUpdateRecordForInt(const char* table, const char* field, int32_t value, const char* keyField,
                                    int32_t key) {
  return updateField(table, field, keyField, key, [&](Statement& st) { st.bind(1, static_cast<int64_t>(value)); });
}

extern "C" int qxUpdateRecordForDouble(const char* table, const char* field, double value, const char* keyField,
                                       int32_t key) {
  return updateField(table, field, keyField, key, [&](Statement& st) { st.bind(1, value); });
}

extern "C" int qxUpdateRecordForString(const char* table, const char* field, const char* text, const char* keyField,
                                       int32_t key) {
  return updateField(table, field, keyField, key, [&](Statement& st) { st.bindText(1, text ? text : ""); });
}

extern "C" int qxDeleteRecord(const char* table, const char* keyField, double key) {
  sqlite3* db = g_DataBase;
  if (!db) return -1;
  if (!plainNames(table, keyField)) return SQLITE_ERROR;
  if (int rc = beginChanges(db); rc != SQLITE_OK) return rc;
  Statement st(db, std::string("delete from ") + table + " where " + keyField + " = ?");
  if (!st.ok()) return st.code();
  st.bind(1, key);
  forgetKnownKeys(db);
  return runChange(st);
}

extern "C" int qxDeleteAllRecords(const char* table) {
  sqlite3* db = g_DataBase;
  if (!db) return -1;
  if (!plainName(table)) return SQLITE_ERROR;
  if (int rc = beginChanges(db); rc != SQLITE_OK) return rc;
  Statement st(db, std::string("delete from ") + table);
  forgetKnownKeys(db);
  return runChange(st);
}

// ---- reading fields ------------------------------------------------------------------

extern "C" int32_t qxGetValueForInt(const char* table, const char* field, const char* keyField, int32_t key) {
  if (!g_DataBase) return -1;
  KeyRead r(g_DataBase, table, field, keyField, key);
  return r.row() ? sqlite3_column_int(r.st.get(), 0) : -1;
}

extern "C" double qxGetValueForDouble(const char* table, const char* field, const char* keyField, int32_t key) {
  if (!g_DataBase) return -1.0;
  KeyRead r(g_DataBase, table, field, keyField, key);
  return r.row() ? sqlite3_column_double(r.st.get(), 0) : -1.0;
}

extern "C" int qxGetValueForString(const char* table, const char* field, const char* keyField, int32_t key,
                                   char* buffer, size_t bufferSize) {
  if (!g_DataBase) return -1;
  KeyRead r(g_DataBase, table, field, keyField, key);
  if (r.row() && buffer && bufferSize > 0) {
    const unsigned char* text = sqlite3_column_text(r.st.get(), 0);
    if (text) {
      size_t n = static_cast<size_t>(sqlite3_column_bytes(r.st.get(), 0));
      if (n > bufferSize - 1) n = bufferSize - 1;
      std::memcpy(buffer, text, n);
      buffer[n] = '\0';
    }
  }
  return r.result();
}

extern "C" int qxGetData1(const char* table, const char* field, const char* keyField, int32_t key,
                          unsigned char** bytes, int32_t* length) {
  if (!g_DataBase) return -1;
  KeyRead r(g_DataBase, table, field, keyField, key);
  if (r.row() && bytes && length) {
    const void* blob = sqlite3_column_blob(r.st.get(), 0);
    int n = sqlite3_column_bytes(r.st.get(), 0);
    unsigned char* copy = nullptr;
    if (blob && n > 0) {
      copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(n)));
      if (!copy) return SQLITE_NOMEM;
      std::memcpy(copy, blob, static_cast<size_t>(n));
    }
    *bytes = copy;
    *length = copy ? n : 0;
  }
  return r.result();
}

extern "C" int qxGetData(const char* table, const char* field, const char* keyField, int32_t key, const void** bytes) {
  if (!g_DataBase) return -1;
  KeyRead r(g_DataBase, table, field, keyField, key);
  if (!r.st.ok()) return -1;
  if (r.row() && bytes) {
    // Kept by the connection, so the bytes outlive the statement.
    auto& held = stateOf(g_DataBase).heldData;
    const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(r.st.get(), 0));
    int n = sqlite3_column_bytes(r.st.get(), 0);
    held.assign(blob, blob + (blob ? n : 0));
    held.push_back(0);  // a text blob read as a C string stays terminated
    *bytes = held.data();
  }
  return r.result() == SQLITE_OK ? 0 : -1;
}

// ---- writing blobs --------------------------------------------------------------------

extern "C" int qxSetData(const void* bytes, int32_t length, const char* table, const char* field, const char* keyField,
                         int32_t key) {
  if (!g_DataBase) return -1;
  return setBlob(g_DataBase, bytes, length, table, field, keyField, key);
}

extern "C" int qxSaveDBFile(const char* filePath, const char* table, const char* field, const char* keyField,
                            int32_t key) {
  if (!g_DataBase || !filePath) return -1;
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return -1;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return -1;
  return setBlob(g_DataBase, bytes.data(), static_cast<int32_t>(bytes.size()), table, field, keyField, key);
}

extern "C" int qxLoadDBFile(const char* table, const char* field, const char* keyField, int32_t key,
                            const char* filePath) {
  if (!g_DataBase || !filePath) return -1;
  KeyRead r(g_DataBase, table, field, keyField, key);
  if (!r.st.ok() || r.result() != SQLITE_OK) return -1;
  if (!r.row()) return 0;
  const void* blob = sqlite3_column_blob(r.st.get(), 0);
  int n = sqlite3_column_bytes(r.st.get(), 0);
  if (!blob || n <= 0) return 0;
  std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
  if (!out) return -1;
  out.write(static_cast<const char*>(blob), n);
  out.close();
  return out ? 0 : -1;
}

// ---- counting and listing --------------------------------------------------------------

extern "C" int qxGetRecorcdCount(const char* table) {
  if (!g_DataBase || !plainName(table)) return 0;
  Statement st(g_DataBase, std::string("select count(*) from ") + table);
  if (!st.ok() || st.step() != SQLITE_ROW) return 0;
  return sqlite3_column_int(st.get(), 0);
}

extern "C" qxIdList* qxGetAllIDArrayInOneTable(const char* table, const char* resultField) {
  if (!g_DataBase) return nullptr;
  if (!plainNames(table, resultField)) return makeList({});
  Statement st(g_DataBase, std::string("select ") + resultField + " from " + table);
  return collect(st, nullptr);
}

// ---- searches ---------------------------------------------------------------------------

extern "C" qxIdList* qxSearchAllRecordsInTableForInt(const char* table, const char* field, int32_t value,
                                                     const char* resultField, const qxIdList* filter) {
  if (!g_DataBase) return nullptr;
  if (!plainNames(table, field, resultField)) return makeList({});
  Statement st(g_DataBase, std::string("select ") + resultField + " from " + table + " where " + field + " = ?");
  if (st.ok()) st.bind(1, static_cast<int64_t>(value));
  return collect(st, filter);
}

extern "C" qxIdList* qxSearchAllRecordsInTableForDouble(const char* table, const char* field, double value,
                                                        const char* resultField, const qxIdList* filter) {
  if (!g_DataBase) return nullptr;
  if (!plainNames(table, field, resultField)) return makeList({});
  Statement st(g_DataBase, std::string("select ") + resultField + " from " + table + " where " + field + " = ?");
  if (st.ok()) st.bind(1, value);
  return collect(st, filter);
}

extern "C" qxIdList* qxSearchAllRecordsInTableForString(const char* table, const char* field, const char* text,
                                                        const char* resultField, int matchType,
                                                        const qxIdList* filter) {
  if (!g_DataBase || !text) return nullptr;
  if (!plainNames(table, field, resultField)) return makeList({});
  std::string sql = std::string("select ") + resultField + " from " + table + " where " + field;
  std::string value;
  if (matchType == QX_MATCH_EXACT) {
    sql += " = ?";
    value = text;
  } else if (matchType == QX_MATCH_PREFIX) {
    sql += " like ? escape '\\'";
    value = likeEscaped(text) + "%";
  } else {
    sql += " like ? escape '\\'";
    value = "%" + likeEscaped(text) + "%";
  }
  Statement st(g_DataBase, sql);
  if (st.ok()) st.bindText(1, std::string_view(value));
  return collect(st, filter);
}

extern "C" qxIdList* qxSearchAllRecordsBetweenRange(const char* table, const char* field, const char* low,
                                                    const char* high, const char* resultField, const qxIdList* filter) {
  if (!g_DataBase) return nullptr;
  if (!plainNames(table, field, resultField) || !low || !high) return makeList({});
  Statement st(g_DataBase, std::string("select ") + resultField + " from " + table + " where " + field + " <= ? and " +
                               field + " >= ?");
  if (st.ok()) {
    // Bounds are numbers as text; anything else compares as text.
    auto asValue = [](const char* s) { return parseNumber(s).value_or(Value(std::string(s))); };
    bindValue(st, 1, asValue(high));
    bindValue(st, 2, asValue(low));
  }
  return collect(st, filter);
}

namespace {
// "Field:Value" split at the first colon.
bool splitCondition(const char* condition, std::string& field, std::string& value) {
  if (!condition) return false;
  std::string_view s(condition);
  size_t colon = s.find(':');
  if (colon == std::string_view::npos) return false;
  field = s.substr(0, colon);
  value = s.substr(colon + 1);
  return plainName(field);
}

template <typename MakeTerm>
qxIdList* multiCondition(const char* table, const char* resultField, const char* const* conditions, int count,
                         int joinFlag, MakeTerm makeTerm) {
  if (!g_DataBase || !conditions || count <= 0) return nullptr;
  if (!plainNames(table, resultField)) return makeList({});
  std::string sql = std::string("select ") + resultField + " from " + table + " where ";
  std::vector<Value> values;
  for (int i = 0; i < count; ++i) {
    std::string field, text;
    if (!splitCondition(conditions[i], field, text)) return makeList({});
    auto term = makeTerm(text);
    if (!term) return makeList({});
    if (i > 0) sql += joinFlag == 1 ? " and " : " or ";
    sql += field + term->first;
    values.push_back(std::move(term->second));
  }
  Statement st(g_DataBase, sql);
  if (st.ok())
    for (size_t i = 0; i < values.size(); ++i) bindValue(st, static_cast<int>(i) + 1, values[i]);
  return collect(st, nullptr);
}
}  // namespace

extern "C" qxIdList* qxSearchAllRecordsForMultiConditionForNumber(const char* table, const char* resultField,
                                                                  const char* const* conditions, int count,
                                                                  int joinFlag) {
  return multiCondition(table, resultField, conditions, count, joinFlag,
                        [](const std::string& text) -> std::optional<std::pair<std::string, Value>> {
                          auto n = parseNumber(text);
                          if (!n) return std::nullopt;
                          return std::make_pair(std::string(" = ?"), *n);
                        });
}

extern "C" qxIdList* qxSearchAllRecordsForMultiCondition(const char* table, const char* resultField,
                                                         const char* const* conditions, int count, int joinFlag) {
  return multiCondition(table, resultField, conditions, count, joinFlag,
                        [](const std::string& text) -> std::optional<std::pair<std::string, Value>> {
                          return std::make_pair(std::string(" like ? escape '\\'"),
                                                Value("%" + likeEscaped(text) + "%"));
                        });
}

extern "C" qxIdList* qxSortRecordInTable(const char* table, const char* field, int ascending, const qxIdList* filter,
                                         const char* resultField) {
  if (!g_DataBase) return nullptr;
  if (!plainNames(table, field, resultField)) return makeList({});
  Statement st(g_DataBase, std::string("select ") + resultField + " from " + table + " order by " + field +
                               " collate pinyin" + (ascending ? " ASC" : " DESC"));
  return collect(st, filter);
}

extern "C" int qxSearchRecordInTable(const char* table, const char* field, const char* text, qxRowCallback callback,
                                     void* context) {
  if (!g_DataBase) return -1;
  if (!plainNames(table, field)) return SQLITE_ERROR;
  Statement st(g_DataBase, std::string("select * from ") + table + " where " + field + " = ?");
  if (!st.ok()) return st.code();
  st.bindText(1, text);
  const int columns = sqlite3_column_count(st.get());
  std::vector<char*> names(static_cast<size_t>(columns)), values(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) names[c] = const_cast<char*>(sqlite3_column_name(st.get(), c));
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    if (!callback) continue;
    for (int c = 0; c < columns; ++c)
      values[c] = reinterpret_cast<char*>(const_cast<unsigned char*>(sqlite3_column_text(st.get(), c)));
    if (callback(context, columns, values.data(), names.data()) != 0) return SQLITE_ABORT;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// ---- support ----------------------------------------------------------------------------

extern "C" int GetFieldInfo(const char* spec, char* name, size_t nameSize, char* type, size_t typeSize) {
  if (!spec || !name || !type || nameSize == 0 || typeSize == 0) return -1;
  std::string_view s(spec);
  size_t first = s.find(':');
  std::string_view n = s.substr(0, first), t;
  if (first != std::string_view::npos) {
    std::string_view rest = s.substr(first + 1);
    t = rest.substr(0, rest.find(':'));
  }
  if (n.size() >= nameSize || t.size() >= typeSize) {
    name[0] = type[0] = '\0';
    return -1;
  }
  n.copy(name, n.size());
  name[n.size()] = '\0';
  t.copy(type, t.size());
  type[t.size()] = '\0';
  return 0;
}

extern "C" int getAvailableString(const char* text, char* out, size_t outSize) {
  if (!out || outSize == 0) return -1;
  std::string quoted;
  for (const char* p = text ? text : ""; *p; ++p) {
    quoted += *p;
    if (*p == '\'') quoted += '\'';
  }
  if (quoted.size() >= outSize) {
    out[0] = '\0';
    return -1;
  }
  std::memcpy(out, quoted.c_str(), quoted.size() + 1);
  return 0;
}
