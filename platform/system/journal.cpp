// The journal: a database of its own beside the registry, in WAL mode and held exclusively by
// the process that opened it (a second copy of the program finds it locked and goes on without).
// The calls that add entries queue them under a short lock; the writer thread commits everything
// waiting in one transaction with a full sync. While the journal holds entries (a race is being
// kept) the writer looks at the queue every kWritePeriod by itself, so adding an entry wakes no
// thread: an entry is on disk within that period and the sync, and the user-interface thread
// neither waits for the disk nor pays for waking the writer. An empty journal's writer sleeps until
// the first entry comes, which wakes it. Opening
// sets aside what is not a journal of ours as the registry does; a write that fails ends the
// writing for the run, and the user is told once, on the error output and to the application.
#include "platform/system/journal.h"

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/api.h"
#include "platform/system/clock.h"
#include "platform/system/database.h"
#include "platform/system/registry.h"

namespace device {
namespace {

// A second copy's start waits this long for the file before it goes on without a journal.
constexpr int64_t kOpenWaitMicros = 500'000;
// How often the writer of a journal that holds entries looks for new ones; with the sync it is the
// most an entry waits for the disk.
constexpr std::chrono::milliseconds kWritePeriod{25};
// Written batches kept for their memory, and the most memory one may hold to be kept.
constexpr size_t kSpareBatches = 16;
constexpr size_t kSpareBytes = 4096;
constexpr size_t kKindChars = 15;
// SQLite's application_id of a journal of ours ("KlvJ"), and the version of its tables.
constexpr int kApplicationId = 0x4B6C764A;
constexpr int kVersion = 1;

const char* const kSchema = R"(
  CREATE TABLE entries(
    seq INTEGER PRIMARY KEY,
    clock INTEGER NOT NULL,
    subject INTEGER NOT NULL,
    kind TEXT NOT NULL,
    data BLOB NOT NULL);
  CREATE TABLE facts(name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
  PRAGMA user_version = 1;
  PRAGMA application_id = 1265399370;
)";
static_assert(kApplicationId == 1265399370 && kVersion == 1, "the schema's pragmas above");

const DatabaseFormat kJournalFormat = {
    kApplicationId, kVersion, kSchema, {"entries(seq,clock,subject,kind,data)", "facts(name,value)"}};

struct Entry {
  DWORD clock;
  LONG subject;
  std::string kind;
  std::vector<BYTE> data;
};

struct Batch {
  bool replace;  // everything held goes first
  std::vector<Entry> entries;
};

struct Statements {
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* clear = nullptr;
  sqlite3_stmt* setBoot = nullptr;
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
};

struct Journal {
  std::mutex lock;                  // the queue, the counts, the flags and the notices
  std::condition_variable wake;     // the writer: something queued, or the end
  std::condition_variable settled;  // the flushes: the writer has caught up
  std::vector<Batch> queue;
  // Written batches: the next entries are copied into their memory, so that once a race is under
  // way an event allocates nothing (its allocations and frees, between the lap list's nodes, would
  // leave the heap ever more broken up). What is not kept is freed by the thread that adds entries,
  // which made it.
  std::vector<Batch> spare;
  std::vector<Batch> discarded;
  uint64_t queued = 0;       // batches queued since the journal opened
  uint64_t settledUpTo = 0;  // of those, the ones written or dropped
  bool stopping = false;
  bool failed = false;    // a write failed: nothing more is written this run
  bool periodic = false;  // the journal holds entries: the writer looks every kWritePeriod
  std::thread writer;     // runs while the journal is open
  NoticeBoard notices;

  std::mutex dbLock;  // the database: the writer's transactions, reads and the close
  sqlite3* db = nullptr;
  Statements sql;
  std::string configuredPath;  // empty: beside the registry
  std::string path;            // the file that is open, or was tried
  std::string boot;            // this boot's id
  std::string storedBoot;      // the id the file holds
  int64_t busyDeadline = 0;

  ~Journal();
};

Journal& journal() {
  static Journal instance;
  return instance;
}

std::string pathOf(const Journal& j) {
  return j.configuredPath.empty() ? folderOf(registryPath()) + "/journal.db" : j.configuredPath;
}

int step(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

// ---------------------------------------------------------------------------------------------
// What the user is told
// ---------------------------------------------------------------------------------------------

void tellNotOpened(Journal& j, const std::string& path, const std::string& reason) {
  std::lock_guard guard(j.lock);
  j.notices.tell("open:" + path + ":" + reason,
                 "kalvora cannot keep its race journal in " + path + ": " + reason +
                     ". The race goes on, but it is not kept if kalvora stops unexpectedly.");
}

bool moveAside(Journal& j, const std::string& path, const std::string& reason) {
  std::optional<std::string> moved = setAside(path);
  if (!moved) {
    tellNotOpened(j, path, reason + " and could not be moved aside");
    return false;
  }
  std::lock_guard guard(j.lock);
  // Every move is told, even to a name an earlier one had.
  j.notices.tell("aside:" + std::to_string(j.notices.told.size()) + *moved,
                 "kalvora could not use its race journal " + path + ": " + reason + "; it was moved to " +
                     *moved + " and a new journal was started.");
  return true;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------------------------

void finalizeAll(Journal& j) {
  finalizeStatements({&j.sql.insert, &j.sql.clear, &j.sql.setBoot, &j.sql.read, &j.sql.begin, &j.sql.commit,
                      &j.sql.rollback});
}

int prepareAll(Journal& j) {
  const StatementText texts[] = {
      {&j.sql.insert, "INSERT INTO entries(clock, subject, kind, data) VALUES(?1, ?2, ?3, ?4)"},
      {&j.sql.clear, "DELETE FROM entries"},
      {&j.sql.setBoot,
       "INSERT INTO facts(name, value) VALUES('boot', ?1) ON CONFLICT(name) DO UPDATE SET value = "
       "excluded.value"},
      {&j.sql.read, "SELECT clock, subject, kind, data FROM entries ORDER BY seq"},
      {&j.sql.begin, "BEGIN IMMEDIATE"},
      {&j.sql.commit, "COMMIT"},
      {&j.sql.rollback, "ROLLBACK"},
  };
  return prepareStatements(j.db, texts);
}

std::string storedBootOf(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  std::string id;
  if (sqlite3_prepare_v2(db, "SELECT value FROM facts WHERE name = 'boot'", -1, &stmt, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    if (const unsigned char* text = sqlite3_column_text(stmt, 0)) id = reinterpret_cast<const char*>(text);
  sqlite3_finalize(stmt);
  return id;
}

// WAL, held exclusively from now on, every commit synced; the WAL is folded back into the file
// often and kept short, so the journal stays small however long the race.
int prepareFile(sqlite3* db, bool fresh) {
  int rc = SQLITE_OK;
  if (fresh && (rc = sqlite3_exec(db, "PRAGMA page_size = 1024; PRAGMA auto_vacuum = FULL", nullptr, nullptr,
                                  nullptr)) != SQLITE_OK)
    return rc;
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &stmt, nullptr);
  if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* mode = sqlite3_column_text(stmt, 0);
    rc = mode && std::strcmp(reinterpret_cast<const char*>(mode), "wal") == 0 ? SQLITE_OK : SQLITE_CANTOPEN;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_OK) return rc;
  if (fresh && (rc = createSchema(db, kSchema)) != SQLITE_OK) return rc;
  if ((rc = sqlite3_exec(db, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
  return sqlite3_exec(db,
                      "PRAGMA synchronous = FULL; PRAGMA cache_size = 10; PRAGMA wal_autocheckpoint = 64; "
                      "PRAGMA journal_size_limit = 262144",
                      nullptr, nullptr, nullptr);
}

// Opens the file at path as the journal, or tells the user why it could not be had.
bool openAt(Journal& j, const std::string& path) {
  j.path = path;
  std::error_code error;
  std::filesystem::create_directories(folderOf(path), error);
  j.busyDeadline = steadyMicros() + kOpenWaitMicros;
  // Each round either opens the file or moves something aside and starts again, at most twice.
  for (int round = 0; round < 3; ++round) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      if (!moveAside(j, path, "it is not a file")) return false;
      continue;
    }
    std::string reason = notWritableReason(path);
    if (!reason.empty()) {
      tellNotOpened(j, path, reason);
      return false;
    }
    int rc = SQLITE_OK;
    sqlite3* db = openDatabaseFile(path, false, false, &j.busyDeadline, rc);
    if (db) rc = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    Health health = db && rc == SQLITE_OK ? checkHealth(db, rc) : Health::Unusable;
    Kind kind = health == Health::Good      ? classify(db, kJournalFormat, rc)
                : health == Health::Damaged ? Kind::Damaged
                                            : Kind::Unreadable;
    if (kind == Kind::Fresh || kind == Kind::Ours) {
      rc = prepareFile(db, kind == Kind::Fresh);
      j.db = db;
      if (rc == SQLITE_OK) rc = prepareAll(j);
      if (rc == SQLITE_OK) {
        j.storedBoot = storedBootOf(db);
        return true;
      }
      finalizeAll(j);
      j.db = nullptr;
      kind = Kind::Unreadable;
    }
    sqlite3_close_v2(db);
    if (kind == Kind::Unreadable) {
      tellNotOpened(j, path, failureReason(rc, path, ""));
      return false;
    }
    const char* why = kind == Kind::Newer     ? "it was written by a newer version of kalvora"
                      : kind == Kind::Damaged ? "it is damaged"
                                              : "it is not a kalvora race journal";
    if (!moveAside(j, path, why)) return false;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The writer
// ---------------------------------------------------------------------------------------------

// Everything taken from the queue, in one transaction; SQLITE_DONE when it is on disk.
int writeBatches(Journal& j, const std::vector<Batch>& work) {
  std::lock_guard db(j.dbLock);
  int rc = step(j.sql.begin);
  for (auto batch = work.begin(); rc == SQLITE_DONE && batch != work.end(); ++batch) {
    if (batch->replace) rc = step(j.sql.clear);
    for (auto e = batch->entries.begin(); rc == SQLITE_DONE && e != batch->entries.end(); ++e) {
      sqlite3_bind_int64(j.sql.insert, 1, e->clock);
      sqlite3_bind_int64(j.sql.insert, 2, e->subject);
      sqlite3_bind_text(j.sql.insert, 3, e->kind.data(), int(e->kind.size()), SQLITE_STATIC);
      static const BYTE none = 0;  // an empty blob, not NULL
      sqlite3_bind_blob(j.sql.insert, 4, e->data.empty() ? &none : e->data.data(), int(e->data.size()),
                        SQLITE_STATIC);
      rc = step(j.sql.insert);
    }
  }
  // The clock readings of the entries count from this boot's origin.
  if (rc == SQLITE_DONE && j.storedBoot != j.boot) {
    sqlite3_bind_text(j.sql.setBoot, 1, j.boot.data(), int(j.boot.size()), SQLITE_STATIC);
    rc = step(j.sql.setBoot);
  }
  if (rc == SQLITE_DONE) rc = step(j.sql.commit);
  if (rc != SQLITE_DONE) {
    step(j.sql.rollback);
    return rc;
  }
  j.storedBoot = j.boot;
  return rc;
}

// Whether the journal holds entries once work is written, when it did before.
bool holdsEntriesAfter(const std::vector<Batch>& work, bool before) {
  for (const Batch& batch : work) {
    if (batch.replace) before = false;
    if (!batch.entries.empty()) before = true;
  }
  return before;
}

size_t bytesHeld(const Batch& batch) {
  size_t bytes = batch.entries.capacity() * sizeof(Entry);
  for (const Entry& entry : batch.entries) bytes += entry.data.capacity();
  return bytes;
}

void writerLoop(Journal& j) {
  // Woken, the writer never takes the processor from the thread that woke it (a press).
  sched_param batch{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
  std::vector<Batch> work;
  std::unique_lock guard(j.lock);
  for (;;) {
    if (j.queue.empty() && !j.stopping) {
      if (j.periodic)
        j.wake.wait_for(guard, kWritePeriod);
      else
        j.wake.wait(guard, [&j] { return j.stopping || !j.queue.empty(); });
    }
    if (j.queue.empty()) {
      if (j.stopping) return;  // everything is written
      continue;
    }
    work.swap(j.queue);
    uint64_t upTo = j.queued;
    guard.unlock();
    int rc = writeBatches(j, work);
    guard.lock();
    j.periodic = holdsEntriesAfter(work, j.periodic);
    if (rc != SQLITE_DONE) {
      j.failed = true;
      std::move(j.queue.begin(), j.queue.end(), std::back_inserter(work));
      j.queue.clear();
      upTo = j.queued;
      j.notices.tell("write:" + j.path,
                     "kalvora could not write its race journal " + j.path + ": " +
                         failureReason(rc, j.path, "") +
                         ". The race goes on, but from now on it is not kept if kalvora stops unexpectedly.");
    }
    for (Batch& written : work)
      (j.spare.size() < kSpareBatches && bytesHeld(written) <= kSpareBytes ? j.spare : j.discarded)
          .push_back(std::move(written));
    work.clear();  // only what was moved out: nothing is freed here
    j.settledUpTo = upTo;
    j.settled.notify_all();
  }
}

void closeJournal(Journal& j) {
  {
    std::lock_guard guard(j.lock);
    if (!j.writer.joinable()) return;
    j.stopping = true;
  }
  j.wake.notify_all();
  j.writer.join();
  std::lock_guard db(j.dbLock);
  // What it holds stopped with the failed write: it must not be offered as the race.
  if (j.failed) sqlite3_exec(j.db, "DELETE FROM entries", nullptr, nullptr, nullptr);
  finalizeAll(j);
  sqlite3_close_v2(j.db);
  j.db = nullptr;
  std::lock_guard guard(j.lock);
  j.stopping = false;
  j.failed = false;
  j.periodic = false;
  j.queue.clear();
  j.spare.clear();
  j.discarded.clear();
  j.queued = j.settledUpTo = 0;
}

Journal::~Journal() {
  closeJournal(*this);
}

bool isOpen(Journal& j) {
  return j.writer.joinable();
}

// The caller's entries, with every entry's bytes there to copy.
bool present(const DEVICEJOURNALENTRY* entries, UINT count) {
  if (!entries && count) return false;
  for (UINT i = 0; i < count; ++i)
    if (!entries[i].data && entries[i].size) return false;
  return true;
}

void copyInto(Batch& batch, bool replace, const DEVICEJOURNALENTRY* entries, UINT count) {
  batch.replace = replace;
  batch.entries.resize(count);
  for (UINT i = 0; i < count; ++i) {
    const DEVICEJOURNALENTRY& e = entries[i];
    Entry& copy = batch.entries[i];
    copy.clock = e.clock;
    copy.subject = e.subject;
    copy.kind.assign(e.kind ? e.kind : "", e.kind ? strnlen(e.kind, kKindChars) : 0);
    copy.data.assign(e.data, e.data + e.size);
  }
}

// Copies the entries into a batch of the queue; with replace they take the place of everything.
BOOL queue(bool replace, const DEVICEJOURNALENTRY* entries, UINT count) {
  if (!present(entries, count)) return FALSE;
  Journal& j = journal();
  bool wake;
  {
    std::lock_guard guard(j.lock);
    j.discarded.clear();
    if (!isOpen(j) || j.failed) return FALSE;
    if (!replace && !count) return TRUE;
    Batch batch;
    if (!j.spare.empty()) {
      batch = std::move(j.spare.back());
      j.spare.pop_back();
    }
    copyInto(batch, replace, entries, count);
    j.queue.push_back(std::move(batch));
    ++j.queued;
    wake = !j.periodic;  // else the writer comes by itself within kWritePeriod
  }
  if (wake) j.wake.notify_one();
  return TRUE;
}

// Until everything queued so far is written or dropped; with hurry the writer starts at once.
bool settle(bool hurry) {
  Journal& j = journal();
  std::unique_lock guard(j.lock);
  if (!isOpen(j)) return false;
  const uint64_t target = j.queued;
  if (hurry) j.wake.notify_one();
  j.settled.wait(guard, [&j, target] { return j.settledUpTo >= target; });
  return !j.failed;
}

}  // namespace

bool awaitJournalWriter() {
  return settle(false);
}

void setJournalPath(const std::string& path) {
  Journal& j = journal();
  closeJournal(j);
  j.configuredPath = path;
}

std::string journalPath() {
  return pathOf(journal());
}

}  // namespace device

using device::journal;

BOOL DeviceOpenJournal(BOOL* sameBoot) {
  device::Journal& j = journal();
  if (!device::isOpen(j)) {
    j.boot = device::bootId();
    if (!device::openAt(j, device::pathOf(j))) return FALSE;
    j.writer = std::thread(device::writerLoop, std::ref(j));
  }
  if (sameBoot) *sameBoot = !j.boot.empty() && j.storedBoot == j.boot;
  return TRUE;
}

BOOL DeviceReadJournal(DEVICEJOURNALPROC proc, LPARAM param) {
  device::Journal& j = journal();
  if (!proc || !DeviceFlushJournal()) return FALSE;
  std::lock_guard db(j.dbLock);
  if (!j.db) return FALSE;
  sqlite3_stmt* read = j.sql.read;
  int rc;
  while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
    DEVICEJOURNALENTRY entry{};
    entry.clock = static_cast<DWORD>(sqlite3_column_int64(read, 0));
    entry.subject = static_cast<LONG>(sqlite3_column_int64(read, 1));
    entry.kind = reinterpret_cast<LPCSTR>(sqlite3_column_text(read, 2));
    entry.data = static_cast<const BYTE*>(sqlite3_column_blob(read, 3));
    entry.size = static_cast<DWORD>(sqlite3_column_bytes(read, 3));
    if (!entry.kind) entry.kind = "";
    if (!proc(&entry, param)) {
      rc = SQLITE_DONE;
      break;
    }
  }
  sqlite3_reset(read);
  return rc == SQLITE_DONE;
}

BOOL DeviceAppendJournal(const DEVICEJOURNALENTRY* entries, UINT count) {
  return device::queue(false, entries, count);
}

BOOL DeviceReplaceJournal(const DEVICEJOURNALENTRY* entries, UINT count) {
  return device::queue(true, entries, count);
}

BOOL DeviceFlushJournal(void) {
  return device::settle(true);
}

void DeviceCloseJournal(void) {
  device::closeJournal(journal());
}

BOOL DeviceTakeJournalNotice(LPWSTR text, int units) {
  device::Journal& j = journal();
  std::lock_guard guard(j.lock);
  return j.notices.take(text, units);
}
