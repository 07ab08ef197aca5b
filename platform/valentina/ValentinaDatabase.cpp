// Databases, tables, fields and values of the engine over one SQLite file.
#include "platform/valentina/Valentina.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fbl {

namespace {

bool gRunning = false;
I_Database* gCurrentDatabase = nullptr;
I_Table* gCurrentTable = nullptr;

constexpr const char* kKeyColumn = "\"__RecID\"";
constexpr const char* kSchemaTable = "__schema";
// A busy file (another program writing it) is waited for this long.
constexpr int kBusyTimeoutMs = 5000;

std::string quote(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

const char* sqlType(EFieldType type) {
  switch (type) {
    case EFieldType::kString: return "TEXT";
    case EFieldType::kBLOB: return "BLOB";
    default: return "INTEGER";
  }
}

// One prepared statement, finalised on every path.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    if (db && sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

void bindValue(sqlite3_stmt* stmt, int index, const I_Field& field, const I_Value& value,
               const std::vector<std::uint8_t>* blob) {
  switch (field.get_Type()) {
    case EFieldType::kString: {
      std::string text = Utf16ToStorage(value.text());
      sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    case EFieldType::kBLOB:
      if (blob && !blob->empty())
        sqlite3_bind_blob(stmt, index, blob->data(), static_cast<int>(blob->size()), SQLITE_TRANSIENT);
      else
        sqlite3_bind_zeroblob(stmt, index, 0);
      break;
    default:
      sqlite3_bind_int64(stmt, index, value.number());
  }
}

bool fileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

void ValentinaInit(std::uint32_t) { gRunning = true; }
void ValentinaShutDown() { gRunning = false; }
bool ValentinaIsRunning() { return gRunning; }

const char* FieldTypeName(EFieldType type) {
  switch (type) {
    case EFieldType::kLong: return "long";
    case EFieldType::kULong: return "ulong";
    case EFieldType::kBoolean: return "bool";
    case EFieldType::kString: return "string";
    case EFieldType::kBLOB: return "BLOB";
  }
  return "?";
}

I_Database* CurrentDatabase() { return gCurrentDatabase; }
I_Table* CurrentTable() { return gCurrentTable; }

// ---- sets ----

REC_ID SetIterator::FirstItem() {
  next_ = 0;
  return NextItem();
}

REC_ID SetIterator::NextItem() {
  if (next_ >= set_.ids().size()) return 0;
  return set_.ids()[next_++];
}

// ---- values ----

String I_Value::get_String(std::int32_t length) const {
  if (length < 0 || static_cast<std::size_t>(length) >= text_.size()) return String(text_);
  return String(text_.substr(0, static_cast<std::size_t>(length)));
}

void I_Value::put_Long(std::int32_t v) { number_ = v; }
void I_Value::put_ULong(std::uint32_t v) { number_ = v; }
void I_Value::put_Boolean(bool v) { number_ = v ? 1 : 0; }

void I_Value::put_String(const char16_t* text) {
  std::u16string units;
  if (text)
    for (const char16_t* p = text; *p; ++p) units += *p;
  put_Units(std::move(units));
}

void I_Value::put_String(const char* text) { put_Units(Utf8ToUtf16(text ? text : "")); }

void I_Value::put_Units(std::u16string units) { LoadText(std::move(units)); }

void I_Value::LoadText(std::u16string units) { text_ = CutUnits(std::move(units), maxLength_); }

void I_Value::Reset() {
  number_ = 0;
  text_.clear();
}

std::unique_ptr<I_Value> I_Value::Clone(bool copyData) const {
  auto v = std::make_unique<I_Value>(type_, maxLength_);
  if (copyData) {
    v->number_ = number_;
    v->text_ = text_;
  }
  return v;
}

// ---- fields ----

I_Field::I_Field(I_Table& table, std::string name, EFieldType type, std::uint32_t maxLength, std::uint32_t flags)
    : table_(table), name_(std::move(name)), type_(type), maxLength_(maxLength), flags_(flags),
      value_(type, maxLength) {}

I_Value* I_Field::get_Value(int access) {
  if (access != forRead) changed_ = true;
  return &value_;
}

void I_Field::SetBlank(int) {
  value_.Reset();
  if (type_ == EFieldType::kBLOB) static_cast<I_FldBlob*>(this)->reset();
  changed_ = true;
}

std::unique_ptr<BitSet> I_Field::FindValue(const I_Value& key, const BitSet* selection, int) const {
  sqlite3* db = table_.get_Database().handle();
  if (!db || type_ == EFieldType::kBLOB) return nullptr;
  Statement st(db, "SELECT " + std::string(kKeyColumn) + " FROM " + table_.quotedName() + " WHERE " + quote(name_) +
                       " = ?1 ORDER BY " + kKeyColumn);
  if (!st) return nullptr;
  I_Value cut(type_, maxLength_);
  if (type_ == EFieldType::kString)
    cut.LoadText(key.text());
  else
    cut.LoadNumber(key.number());
  bindValue(st.get(), 1, *this, cut, nullptr);
  auto set = std::make_unique<BitSet>();
  while (st.step() == SQLITE_ROW) {
    REC_ID id = static_cast<REC_ID>(sqlite3_column_int64(st.get(), 0));
    if (selection && !std::binary_search(selection->ids().begin(), selection->ids().end(), id)) continue;
    set->Append(id);
  }
  if (set->get_IsEmpty()) return nullptr;
  return set;
}

I_FldBlob::I_FldBlob(I_Table& table, std::string name, std::uint32_t segmentSize)
    : I_Field(table, std::move(name), EFieldType::kBLOB, 0, 0), segmentSize_(segmentSize) {}

void I_FldBlob::reset() {
  data_.clear();
  loaded_ = true;
}

bool I_FldBlob::load() {
  if (loaded_ || changed_) return true;
  data_.clear();
  REC_ID id = table_.get_CurrentRecordID();
  sqlite3* db = table_.get_Database().handle();
  if (!db || id == 0) return false;
  Statement st(db, "SELECT " + quote(name_) + " FROM " + table_.quotedName() + " WHERE " + kKeyColumn + " = ?1");
  if (!st) return false;
  sqlite3_bind_int64(st.get(), 1, id);
  if (st.step() != SQLITE_ROW) return false;
  const void* bytes = sqlite3_column_blob(st.get(), 0);
  int n = sqlite3_column_bytes(st.get(), 0);
  if (bytes && n > 0) data_.assign(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + n);
  loaded_ = true;
  return true;
}

std::uint32_t I_FldBlob::get_DataSize() {
  load();
  return static_cast<std::uint32_t>(data_.size());
}

std::uint32_t I_FldBlob::ReadData(void* buffer, std::uint32_t size) {
  if (!buffer || !load()) return 0;
  std::uint32_t n = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(data_.size()));
  std::copy_n(data_.data(), n, static_cast<std::uint8_t*>(buffer));
  return n;
}

void I_FldBlob::WriteData(const void* buffer, std::uint32_t size) {
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  data_.assign(p, p + (p ? size : 0));
  loaded_ = true;
  changed_ = true;
}

// ---- tables ----

I_Table::I_Table(I_Database& db, std::string name) : db_(db), name_(std::move(name)) { db_.AddTable(this); }

I_Table::~I_Table() { db_.RemoveTable(this); }

void I_Table::AddField(I_Field* field) {
  fields_.push_back(field);
  field->setPosition(static_cast<std::uint32_t>(fields_.size()));
}

void I_Table::RemoveField(I_Field* field) { std::erase(fields_, field); }

std::string I_Table::quotedName() const { return quote(name_); }

I_Field* I_Table::get_Field(std::uint32_t position) const {
  if (position < 1 || position > fields_.size()) return nullptr;
  return fields_[position - 1];
}

I_Field* I_Table::get_Field(std::string_view name) const {
  for (I_Field* f : fields_)
    if (f->get_Name() == name) return f;
  return nullptr;
}

bool I_Table::get_RecordExists(REC_ID id) const {
  sqlite3* db = db_.handle();
  if (!db || id == 0) return false;
  Statement st(db, "SELECT 1 FROM " + quotedName() + " WHERE " + kKeyColumn + " = ?1");
  if (!st) return false;
  sqlite3_bind_int64(st.get(), 1, id);
  return st.step() == SQLITE_ROW;
}

bool I_Table::GoToRecord(REC_ID id) {
  std::vector<I_Field*> values;
  for (I_Field* f : fields_)
    if (f->get_Type() != EFieldType::kBLOB) values.push_back(f);
  if (!loadRecord(id, values)) return false;
  for (I_Field* f : fields_) {
    f->clearChanged();
    if (f->get_Type() == EFieldType::kBLOB) static_cast<I_FldBlob*>(f)->markStale();
  }
  return true;
}

bool I_Table::GoToRecordFields(REC_ID id, std::span<I_Field* const> fields) {
  std::vector<I_Field*> values;
  for (I_Field* f : fields)
    if (f && f->get_Type() != EFieldType::kBLOB && &f->table_ == this) values.push_back(f);
  if (values.empty() || !loadRecord(id, values)) return false;
  for (I_Field* f : values) f->clearChanged();
  return true;
}

bool I_Table::loadRecord(REC_ID id, const std::vector<I_Field*>& values) {
  sqlite3* db = db_.handle();
  if (!db || id == 0) return false;
  std::string columns;
  for (I_Field* f : values) columns += ", " + quote(f->get_Name());
  Statement st(db, "SELECT " + std::string(kKeyColumn) + columns + " FROM " + quotedName() + " WHERE " + kKeyColumn +
                       " = ?1");
  if (!st) return false;
  sqlite3_bind_int64(st.get(), 1, id);
  if (st.step() != SQLITE_ROW) return false;
  current_ = id;
  int col = 1;
  for (I_Field* f : values) {
    if (f->get_Type() == EFieldType::kString) {
      const unsigned char* text = sqlite3_column_text(st.get(), col);
      int n = sqlite3_column_bytes(st.get(), col);
      f->value_.LoadText(text ? StorageToUtf16(std::string_view(reinterpret_cast<const char*>(text), n)) : u"");
    } else {
      std::int64_t v = sqlite3_column_int64(st.get(), col);
      if (f->get_Type() == EFieldType::kLong)
        v = static_cast<std::int32_t>(v);
      else if (f->get_Type() == EFieldType::kULong)
        v = static_cast<std::uint32_t>(v);
      else
        v = v != 0;
      f->value_.LoadNumber(v);
    }
    ++col;
  }
  return true;
}

std::unique_ptr<BitSet> I_Table::SelectAllRecords() const {
  sqlite3* db = db_.handle();
  if (!db) return nullptr;
  Statement st(db, "SELECT " + std::string(kKeyColumn) + " FROM " + quotedName() + " ORDER BY " + kKeyColumn);
  if (!st) return nullptr;
  auto set = std::make_unique<BitSet>();
  while (st.step() == SQLITE_ROW) set->Append(static_cast<REC_ID>(sqlite3_column_int64(st.get(), 0)));
  return set;
}

std::uint32_t I_Table::get_RecordCount() const {
  auto all = SelectAllRecords();
  return all ? all->get_Count() : 0;
}

void I_Table::SetBlank(int) {
  current_ = 0;
  for (I_Field* f : fields_) {
    f->value_.Reset();
    if (f->get_Type() == EFieldType::kBLOB) static_cast<I_FldBlob*>(f)->reset();
    f->clearChanged();
  }
}

REC_ID I_Table::AddRecord() {
  sqlite3* db = db_.handle();
  if (!db || fields_.empty() || !db_.beginWrite()) return 0;
  std::string names, params;
  int n = 0;
  for (I_Field* f : fields_) {
    names += (n ? ", " : "") + quote(f->get_Name());
    params += (n ? ", ?" : "?") + std::to_string(n + 1);
    ++n;
  }
  Statement st(db, "INSERT INTO " + quotedName() + " (" + names + ") VALUES (" + params + ")");
  if (!st) return 0;
  int i = 1;
  for (I_Field* f : fields_) {
    const std::vector<std::uint8_t>* blob =
        f->get_Type() == EFieldType::kBLOB ? &static_cast<I_FldBlob*>(f)->pending() : nullptr;
    bindValue(st.get(), i++, *f, f->value_, blob);
  }
  if (st.step() != SQLITE_DONE) return 0;
  REC_ID id = static_cast<REC_ID>(sqlite3_last_insert_rowid(db));
  current_ = id;
  for (I_Field* f : fields_) f->clearChanged();
  return id;
}

bool I_Table::UpdateRecord(int) {
  sqlite3* db = db_.handle();
  if (!db || current_ == 0) return false;
  std::vector<I_Field*> changed;
  for (I_Field* f : fields_)
    if (f->changed()) changed.push_back(f);
  if (changed.empty()) return true;  // nothing to write: the file stays as it is
  if (!db_.beginWrite()) return false;
  std::string sets;
  for (std::size_t i = 0; i < changed.size(); ++i)
    sets += (i ? ", " : "") + quote(changed[i]->get_Name()) + " = ?" + std::to_string(i + 1);
  Statement st(db, "UPDATE " + quotedName() + " SET " + sets + " WHERE " + kKeyColumn + " = ?" +
                       std::to_string(changed.size() + 1));
  if (!st) return false;
  int i = 1;
  for (I_Field* f : changed) {
    const std::vector<std::uint8_t>* blob =
        f->get_Type() == EFieldType::kBLOB ? &static_cast<I_FldBlob*>(f)->pending() : nullptr;
    bindValue(st.get(), i++, *f, f->value_, blob);
  }
  sqlite3_bind_int64(st.get(), i, current_);
  if (st.step() != SQLITE_DONE) return false;
  for (I_Field* f : changed) f->clearChanged();
  return true;
}

bool I_Table::DeleteRecord(REC_ID id) {
  sqlite3* db = db_.handle();
  if (!db || !get_RecordExists(id) || !db_.beginWrite()) return false;
  Statement st(db, "DELETE FROM " + quotedName() + " WHERE " + kKeyColumn + " = ?1");
  if (!st) return false;
  sqlite3_bind_int64(st.get(), 1, id);
  if (st.step() != SQLITE_DONE) return false;
  if (current_ == id) current_ = 0;
  return true;
}

ERR_TYPE I_Table::Flush() { return db_.Flush(); }

// ---- databases ----

I_Database::I_Database() = default;

I_Database::~I_Database() { Close(); }

void I_Database::AddTable(I_Table* table) { tables_.push_back(table); }
void I_Database::RemoveTable(I_Table* table) { std::erase(tables_, table); }

I_Table* I_Database::get_Table(std::string_view name) const {
  for (I_Table* t : tables_)
    if (t->get_Name() == name) return t;
  return nullptr;
}

void I_Database::SetLocation(std::string mainFile) { location_ = std::move(mainFile); }

ERR_TYPE I_Database::fail(ERR_TYPE code, std::string message) {
  lastError_ = code;
  lastMessage_ = std::move(message);
  if (db_) {
    sqlite3_close_v2(db_);  // also while a statement of the failed step is still alive
    db_ = nullptr;
  }
  inTransaction_ = false;
  return code;
}

ERR_TYPE I_Database::checkLayout() {
  // What the file says of itself...
  Statement st(db_, std::string("SELECT tbl, pos, name, type, len FROM ") + kSchemaTable + " ORDER BY tbl, pos");
  if (!st) {
    int code = sqlite3_errcode(db_);
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_IOERR)
      return fail(errNotDatabase, sqlite3_errmsg(db_));
    return fail(errSchemaMismatch, "no layout table: " + std::string(sqlite3_errmsg(db_)));
  }
  struct Row {
    std::string table, name, type;
    std::int64_t pos = 0, len = 0;
    bool operator==(const Row&) const = default;
    bool operator<(const Row& o) const { return table != o.table ? table < o.table : pos < o.pos; }
  };
  std::vector<Row> stored;
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    auto text = [&](int c) {
      const unsigned char* t = sqlite3_column_text(st.get(), c);
      return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st.get(), c)) : std::string();
    };
    stored.push_back({text(0), text(2), text(3), sqlite3_column_int64(st.get(), 1), sqlite3_column_int64(st.get(), 4)});
  }
  if (rc != SQLITE_DONE) return fail(errNotDatabase, sqlite3_errmsg(db_));
  // ...against the declaration.
  std::vector<Row> declared;
  for (I_Table* t : tables_)
    for (I_Field* f : t->fields())
      declared.push_back({t->get_Name(), f->get_Name(), FieldTypeName(f->get_Type()), f->get_Position(),
                          f->get_MaxLength()});
  std::sort(declared.begin(), declared.end());
  if (stored != declared) return fail(errSchemaMismatch, "the file's tables or fields differ from the declaration");
  // Each table must really have these columns, in this order.
  for (I_Table* t : tables_) {
    Statement info(db_, "PRAGMA table_info(" + t->quotedName() + ")");
    std::vector<std::string> columns;
    while (info && info.step() == SQLITE_ROW) {
      const unsigned char* n = sqlite3_column_text(info.get(), 1);
      columns.emplace_back(n ? reinterpret_cast<const char*>(n) : "");
    }
    std::vector<std::string> want{"__RecID"};
    for (I_Field* f : t->fields()) want.push_back(f->get_Name());
    if (columns != want) return fail(errSchemaMismatch, "table \"" + t->get_Name() + "\" differs from its layout");
  }
  return errNone;
}

ERR_TYPE I_Database::Open() {
  Close();
  lastError_ = errNone;
  lastMessage_.clear();
  if (location_.empty()) return fail(errNoLocation, "no location");
  struct stat st{};
  if (::stat(location_.c_str(), &st) != 0) return fail(errFileNotFound, "no database at " + location_);
  if (!S_ISREG(st.st_mode)) return fail(errNotDatabase, location_ + " is not a file");
  for (const char* ending : kCompanionEndings)
    if (!fileExists(location_ + ending)) return fail(errCompanionMissing, "missing " + location_ + ending);
  for (I_Table* t : tables_)
    if (t->fields().empty()) return fail(errBadDeclaration, "table without fields");
  // Never creates: a file that is not there stays absent.
  if (sqlite3_open_v2(location_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    return fail(errNotDatabase, db_ ? sqlite3_errmsg(db_) : "cannot open");
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (ERR_TYPE err = checkLayout(); err != errNone) return err;
  return errNone;
}

ERR_TYPE I_Database::Create() {
  Close();
  lastError_ = errNone;
  lastMessage_.clear();
  if (location_.empty()) return fail(errNoLocation, "no location");
  if (fileExists(location_)) return fail(errFileExists, location_ + " exists");
  for (I_Table* t : tables_) {
    if (t->fields().empty()) return fail(errBadDeclaration, "table without fields");
    for (I_Field* f : t->fields())
      if (t->get_Field(f->get_Name()) != f) return fail(errBadDeclaration, "two fields named " + f->get_Name());
  }
  if (sqlite3_open_v2(location_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return fail(errIO, db_ ? sqlite3_errmsg(db_) : "cannot create");
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  std::string sql = "BEGIN; CREATE TABLE " + std::string(kSchemaTable) +
                    " (tbl TEXT NOT NULL, pos INTEGER NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL, len INTEGER NOT "
                    "NULL, flags INTEGER NOT NULL, PRIMARY KEY (tbl, pos));";
  for (I_Table* t : tables_) {
    sql += "CREATE TABLE " + t->quotedName() + " (" + kKeyColumn + " INTEGER PRIMARY KEY AUTOINCREMENT";
    for (I_Field* f : t->fields()) sql += ", " + quote(f->get_Name()) + " " + sqlType(f->get_Type());
    sql += ");";
  }
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string why = sqlite3_errmsg(db_);
    fail(errIO, why);
    ::unlink(location_.c_str());
    return lastError_;
  }
  Statement ins(db_, std::string("INSERT INTO ") + kSchemaTable + " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  for (I_Table* t : tables_)
    for (I_Field* f : t->fields()) {
      sqlite3_reset(ins.get());
      sqlite3_bind_text(ins.get(), 1, t->get_Name().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(ins.get(), 2, f->get_Position());
      sqlite3_bind_text(ins.get(), 3, f->get_Name().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins.get(), 4, FieldTypeName(f->get_Type()), -1, SQLITE_STATIC);
      sqlite3_bind_int64(ins.get(), 5, f->get_MaxLength());
      sqlite3_bind_int64(ins.get(), 6, f->get_Flags());
      if (ins.step() != SQLITE_DONE) {
        fail(errIO, "cannot write the layout");
        ::unlink(location_.c_str());
        return lastError_;
      }
    }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    fail(errIO, "cannot write the layout");
    ::unlink(location_.c_str());
    return lastError_;
  }
  for (const char* ending : kCompanionEndings) {
    std::string companion = location_ + ending;
    int fd = ::open(companion.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
    else if (errno != EEXIST) return fail(errIO, "cannot make " + companion);
  }
  return errNone;
}

bool I_Database::beginWrite() {
  if (!db_) return false;
  if (inTransaction_) return true;
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  inTransaction_ = true;
  return true;
}

ERR_TYPE I_Database::Flush() {
  if (!db_) return errNotOpen;
  if (!inTransaction_) return errNone;
  inTransaction_ = false;
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return errIO;
  }
  return errNone;
}

void I_Database::Close() {
  if (!db_) return;
  Flush();
  sqlite3_close_v2(db_);  // the connection goes once no statement is left
  db_ = nullptr;
}

// ---- declaring objects ----

VDK_Database::VDK_Database() { gCurrentDatabase = this; }

VDK_Database::~VDK_Database() {
  Close();
  if (gCurrentDatabase == this) gCurrentDatabase = nullptr;
}

namespace {
I_Database& currentDatabaseOrThrow() {
  if (!gCurrentDatabase) throw std::logic_error("a table declared without a database");
  return *gCurrentDatabase;
}
I_Table& currentTableOrThrow() {
  if (!gCurrentTable) throw std::logic_error("a field declared without a table");
  return *gCurrentTable;
}
}  // namespace

VDK_Table::VDK_Table(const char* name) : I_Table(currentDatabaseOrThrow(), name ? name : "") { gCurrentTable = this; }

VDK_Table::~VDK_Table() {
  if (gCurrentTable == this) gCurrentTable = nullptr;
}

#define FBL_FIELD_CLASS(Class, Type)                                                                            \
  Class::Class(const char* name, std::uint32_t flags) : I_Field(currentTableOrThrow(), name, Type, 0, flags) { \
    table_.AddField(this);                                                                                    \
  }                                                                                                           \
  Class::~Class() { table_.RemoveField(this); }

FBL_FIELD_CLASS(VDK_Long, EFieldType::kLong)
FBL_FIELD_CLASS(VDK_ULong, EFieldType::kULong)
FBL_FIELD_CLASS(VDK_Boolean, EFieldType::kBoolean)
#undef FBL_FIELD_CLASS

VDK_String::VDK_String(const char* name, std::uint32_t maxLength, std::uint32_t flags)
    : I_Field(currentTableOrThrow(), name, EFieldType::kString, maxLength, flags) {
  table_.AddField(this);
}
VDK_String::~VDK_String() { table_.RemoveField(this); }

VDK_BLOB::VDK_BLOB(const char* name, std::uint32_t segmentSize) : I_FldBlob(currentTableOrThrow(), name, segmentSize) {
  table_.AddField(this);
}
VDK_BLOB::~VDK_BLOB() { table_.RemoveField(this); }

}  // namespace fbl
