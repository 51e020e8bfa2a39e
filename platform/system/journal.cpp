// The journal: a database of its own beside the registry, in WAL mode and held exclusively by
// the process that opened it (a second copy of the program finds it locked and goes on without).
// The calls that add entries queue them under a short lock; the writer thread commits everything
// waiting in one transaction with a full sync. Adding an entry wakes no thread: the wake is owed
// and given when the user-interface thread is about to wait anyway (wakeJournalWriterIfOwed, which
// the journal adds to the message loop's wait hooks when it opens), or by the next entry once one
// has waited kLongestOwed, should the loop be busy that long. So a press neither waits for the
// disk nor pays for the wake, an entry is on disk within a few milliseconds of the loop's next
// wait and the sync, and a writer with nothing to write sleeps. Opening sets aside what is not a
// journal of ours as the registry does; a write that fails ends the writing for the run, and the
// user is told once, on the error output and to the application.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/api.h"
#include "platform/system/clock.h"
#include "platform/system/database.h"
#include "platform/system/journal_testing.h"
#include "platform/system/loop_wait.h"
#include "platform/system/registry.h"

namespace device {
namespace {

// A second copy's start waits this long for the file before it goes on without a journal.
constexpr int64_t kOpenWaitMicros = 500'000;
// The longest a queued entry waits for its wake while the loop is busy; with the sync, well
// inside the 100 ms an entry may wait for the disk.
constexpr std::chrono::milliseconds kLongestOwed{40};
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
  bool reopen;   // the file was found gone: it is made anew before this batch (a replace) is written
  std::vector<Entry> entries;
};

// The journal's statements, by their place in its statement table and in kStatements.
enum JournalStatement : size_t { kInsert, kClear, kSetBoot, kRead, kBegin, kCommit, kRollback };
const char* const kStatements[] = {
    "INSERT INTO entries(clock, subject, kind, data) VALUES(?1, ?2, ?3, ?4)",
    "DELETE FROM entries",
    ("INSERT INTO facts(name, value) VALUES('boot', ?1) "
     "ON CONFLICT(name) DO UPDATE SET value = excluded.value"),
    "SELECT clock, subject, kind, data FROM entries ORDER BY seq",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};
static_assert(std::size(kStatements) == kRollback + 1, "a text for every statement");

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
  bool failed = false;  // a write failed: nothing more is written this run
  // The writer's wake for what was queued since it last took the queue, not yet given; read
  // without the lock by the loop's check, which must cost next to nothing.
  std::atomic<bool> wakeOwed{false};
  // When the first entry behind the owed wake was queued: real time, as the disk's bound is.
  std::chrono::steady_clock::time_point owedSince;
  std::thread writer;  // runs while the journal is open
  NoticeBoard notices;

  std::mutex dbLock;  // the database: the writer's transactions, reads and the close
  sqlite3* db = nullptr;
  StatementTable sql;
  std::string configuredPath;  // empty: beside the registry
  std::string path;            // the file that is open, or was tried
  std::string boot;            // this boot's id
  std::string storedBoot;      // the id the file holds
  int64_t busyDeadline = 0;
  // The file that was opened, held open to see that it is still linked (under lock): a file
  // deleted from its folder is no longer the journal, however well the open one takes its writes.
  int watched = -1;
  bool lost = false;  // under lock: found gone; appends are refused until the whole race comes again
  // A write that fails ends the writing for the run, and what the file holds then is moved to
  // partialPathOf(path) at once: a start after a kill offers it as a race that missed writes, a
  // close sets it aside (by renames, which need no space on a full disk).
  bool madePartial = false;
  // At the start, a partial journal of an earlier run, whose entries are read instead of this
  // file's (which has none), until a replacement written here supersedes it.
  std::string partialRead;
  std::string partialBoot;

  ~Journal();
};

Journal& journal() {
  static Journal instance;
  return instance;
}

std::string pathOf(const Journal& j) {
  return j.configuredPath.empty() ? folderOf(registryPath()) + "/journal.db" : j.configuredPath;
}

std::string partialPathOf(const std::string& path) {
  return path + ".partial";
}

bool holdsEntries(sqlite3* db) {
  int64_t any = 0;
  int rc = SQLITE_OK;
  return queryInt(db, "SELECT EXISTS(SELECT 1 FROM entries)", any, rc) && any == 1;
}

void closeDatabase(Journal& j) {
  j.sql.finalize();
  sqlite3_close_v2(j.db);
  j.db = nullptr;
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

void tellMovedAside(Journal& j, const std::string& path, const std::string& reason,
                    const std::string& movedTo) {
  std::lock_guard guard(j.lock);
  // Every move is told, even to a name an earlier one had.
  j.notices.tell("aside:" + std::to_string(j.notices.told.size()) + movedTo,
                 "kalvora could not use its race journal " + path + ": " + reason + "; it was moved to " +
                     movedTo + " and a new journal was started.");
}

// ---------------------------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------------------------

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
  j.busyDeadline = steadyMicros() + kOpenWaitMicros;
  StoreFileRules rules;
  rules.format = &kJournalFormat;
  rules.busyDeadline = &j.busyDeadline;
  rules.exclusive = true;
  rules.notOurs = "it is not a kalvora race journal";
  rules.makeReady = [&j](sqlite3* db, Kind kind, bool) {
    int rc = prepareFile(db, kind == Kind::Fresh);
    return rc == SQLITE_OK ? j.sql.prepare(db, kStatements) : rc;
  };
  rules.tellNotOpened = [&j, &path](const std::string& reason) { tellNotOpened(j, path, reason); };
  rules.tellMovedAside = [&j, &path](const std::string& reason, const std::string& movedTo) {
    tellMovedAside(j, path, reason, movedTo);
  };
  StoreFile file = openStoreFile(path, rules);
  if (!file.db) return false;
  j.db = file.db;
  j.storedBoot = storedBootOf(j.db);
  const int watched = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::lock_guard guard(j.lock);
  if (j.watched >= 0) close(j.watched);
  j.watched = watched;
  return true;
}

// A partial journal of ours, opened to be read; null when it is not one (told, and set aside).
sqlite3* openPartial(Journal& j, const std::string& partial) {
  int rc = SQLITE_OK;
  sqlite3* db = openDatabaseFile(partial, false, false, &j.busyDeadline, rc);
  if (db) sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
  if (db && checkHealth(db, rc) == Health::Good && classify(db, kJournalFormat, rc) == Kind::Ours) return db;
  sqlite3_close_v2(db);
  if (std::optional<std::string> moved = setAside(partial))
    tellMovedAside(j, partial, "it is not a whole kalvora race journal", *moved);
  return nullptr;
}

// At the opening: a partial journal left by a run killed after a failed write is what a start
// offers, unless this file holds a race of its own, which came later.
void findPartial(Journal& j) {
  const std::string partial = partialPathOf(j.path);
  j.partialRead.clear();
  if (!pathExists(partial)) return;
  if (holdsEntries(j.db)) {
    if (std::optional<std::string> moved = setAside(partial, "unfinished", j.path))
      tellMovedAside(j, partial, "a later race journal is beside it", *moved);
    return;
  }
  if (sqlite3* db = openPartial(j, partial)) {
    j.partialRead = partial;
    j.partialBoot = storedBootOf(db);
    sqlite3_close_v2(db);
  }
}

// After a failed write: what the file holds is moved to the partial journal's name. Without the
// database lock's owner: the writer, with nothing held.
void movePartial(Journal& j) {
  std::lock_guard db(j.dbLock);
  if (!j.db || !holdsEntries(j.db)) return;
  closeDatabase(j);
  j.madePartial = moveDatabaseFiles(j.path, partialPathOf(j.path));
}

// At a close after a failed write, what the journal holds stopped with that write: it must not
// be offered as the race. The file is emptied, a partial journal (this run's, or the earlier one
// this run took its race from) removed, both without needing space on the disk; what cannot be
// emptied or removed is set aside, and the user told.
void emptyUnfinished(Journal& j) {
  std::vector<std::string> left;
  if (j.db && sqlite3_exec(j.db, "DELETE FROM entries", nullptr, nullptr, nullptr) != SQLITE_OK) {
    closeDatabase(j);
    left.push_back(j.path);
  } else if (!j.db && !j.madePartial && pathExists(j.path)) {
    left.push_back(j.path);  // it could be neither read for entries nor moved at the failure
  }
  const std::string partial = partialPathOf(j.path);
  if ((j.madePartial || !j.partialRead.empty()) && pathExists(partial)) {
    removeDatabaseFiles(partial);
    if (pathExists(partial)) left.push_back(partial);
  }
  for (const std::string& path : left) {
    std::optional<std::string> moved = setAside(path, "unfinished", j.path);
    std::lock_guard guard(j.lock);
    j.notices.tell("unfinished:" + path,
                   moved
                       ? "kalvora could not write its race journal to the end, nor empty it, so it was moved "
                         "to " +
                             *moved + " lest the next start offer it as the race."
                       : "kalvora could not write its race journal " + path +
                             " to the end, nor empty it or move it aside: the next start may offer the race "
                             "as it was when the writing stopped.");
  }
  j.madePartial = false;
  j.partialRead.clear();
}

// The journal's file made anew where it was found gone (its folder too), for a replacement of
// everything; the writer, under the database lock.
int reopen(Journal& j) {
  if (j.db) closeDatabase(j);
  j.storedBoot.clear();
  return openAt(j, j.path) ? SQLITE_OK : SQLITE_CANTOPEN;
}

// ---------------------------------------------------------------------------------------------
// The writer
// ---------------------------------------------------------------------------------------------

// Everything taken from the queue, in one transaction; SQLITE_DONE when it is on disk.
int writeBatches(Journal& j, const std::vector<Batch>& work) {
  std::lock_guard db(j.dbLock);
  for (const Batch& batch : work)
    if (batch.reopen) {
      if (int rc = reopen(j); rc != SQLITE_OK) return rc;
      break;
    }
  if (!j.db) return SQLITE_CANTOPEN;
  bool replaced = false;
  int rc = stepOnce(j.sql[kBegin]);
  sqlite3_stmt* insert = j.sql[kInsert];
  for (auto batch = work.begin(); rc == SQLITE_DONE && batch != work.end(); ++batch) {
    if (batch->replace) rc = stepOnce(j.sql[kClear]);
    replaced = replaced || batch->replace;
    for (auto e = batch->entries.begin(); rc == SQLITE_DONE && e != batch->entries.end(); ++e) {
      sqlite3_bind_int64(insert, 1, e->clock);
      sqlite3_bind_int64(insert, 2, e->subject);
      sqlite3_bind_text(insert, 3, e->kind.data(), int(e->kind.size()), SQLITE_STATIC);
      bindBytes(insert, 4, e->data.data(), e->data.size(), SQLITE_STATIC);
      rc = stepOnce(insert);
    }
  }
  // The clock readings of the entries count from this boot's origin.
  if (rc == SQLITE_DONE && j.storedBoot != j.boot) {
    sqlite3_bind_text(j.sql[kSetBoot], 1, j.boot.data(), int(j.boot.size()), SQLITE_STATIC);
    rc = stepOnce(j.sql[kSetBoot]);
  }
  if (rc == SQLITE_DONE) rc = stepOnce(j.sql[kCommit]);
  if (rc != SQLITE_DONE) {
    stepOnce(j.sql[kRollback]);
    return rc;
  }
  j.storedBoot = j.boot;
  // What this file holds now takes the place of the earlier run's partial journal.
  if (replaced && !j.partialRead.empty()) {
    removeDatabaseFiles(j.partialRead);
    j.partialRead.clear();
  }
  return rc;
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
    j.wake.wait(guard, [&j] { return j.stopping || !j.queue.empty(); });
    if (j.queue.empty()) return;  // stopping, and everything is written
    work.swap(j.queue);
    j.wakeOwed.store(false, std::memory_order_relaxed);
    uint64_t upTo = j.queued;
    guard.unlock();
    int rc = writeBatches(j, work);
    guard.lock();
    if (rc != SQLITE_DONE) {
      j.failed = true;
      std::move(j.queue.begin(), j.queue.end(), std::back_inserter(work));
      j.queue.clear();
      upTo = j.queued;
      j.notices.tell("write:" + j.path,
                     "kalvora could not write its race journal " + j.path + ": " +
                         failureReason(rc, j.path, "") +
                         ". The race goes on, but from now on it is not kept if kalvora stops unexpectedly.");
      guard.unlock();
      movePartial(j);
      guard.lock();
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
  if (j.failed) emptyUnfinished(j);
  if (j.db) closeDatabase(j);
  std::lock_guard guard(j.lock);
  j.stopping = false;
  j.failed = false;
  j.lost = false;
  if (j.watched >= 0) close(j.watched);
  j.watched = -1;
  j.madePartial = false;
  j.partialRead.clear();
  j.wakeOwed.store(false, std::memory_order_relaxed);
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
  batch.reopen = false;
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
// Every row of the statement reading the entries to proc, until it returns FALSE: SQLITE_DONE, or
// the failure.
int readEntries(sqlite3_stmt* read, DEVICEJOURNALPROC proc, LPARAM param) {
  int rc;
  while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
    DEVICEJOURNALENTRY entry{};
    entry.clock = static_cast<DWORD>(sqlite3_column_int64(read, 0));
    entry.subject = static_cast<LONG>(sqlite3_column_int64(read, 1));
    entry.kind = reinterpret_cast<LPCSTR>(sqlite3_column_text(read, 2));
    entry.data = static_cast<const BYTE*>(sqlite3_column_blob(read, 3));
    entry.size = static_cast<DWORD>(sqlite3_column_bytes(read, 3));
    if (!entry.kind) entry.kind = "";
    if (!proc(&entry, param)) return SQLITE_DONE;
  }
  return rc;
}

// Whether the file opened is still in its folder: a look at its inode, no path, no disk.
bool stillThere(const Journal& j) {
  struct stat info;
  return j.watched < 0 || fstat(j.watched, &info) != 0 || info.st_nlink > 0;
}

BOOL queue(bool replace, const DEVICEJOURNALENTRY* entries, UINT count) {
  SetLastError(ERROR_WRITE_FAULT);
  if (!present(entries, count)) return FALSE;
  Journal& j = journal();
  bool wake;
  {
    std::lock_guard guard(j.lock);
    j.discarded.clear();
    if (!isOpen(j) || j.failed) return FALSE;
    if (!replace && !count) return TRUE;
    // Deleted while the race was timed (its folder too, say): a kill would lose the race. The file
    // is made again with the whole race, which the caller is asked for.
    if (!j.lost && !stillThere(j)) {
      j.lost = true;
      j.notices.tell("gone:" + j.path, "kalvora's race journal " + j.path +
                                           " was deleted while kalvora ran; it is made again, with the whole "
                                           "race.");
    }
    if (j.lost && !replace) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
    Batch batch;
    if (!j.spare.empty()) {
      batch = std::move(j.spare.back());
      j.spare.pop_back();
    }
    copyInto(batch, replace, entries, count);
    batch.reopen = j.lost;
    j.lost = false;
    j.queue.push_back(std::move(batch));
    ++j.queued;
    auto now = std::chrono::steady_clock::now();
    if (!j.wakeOwed.exchange(true, std::memory_order_relaxed)) j.owedSince = now;
    wake = now - j.owedSince >= kLongestOwed;  // the loop has been busy that long
    if (wake) j.wakeOwed.store(false, std::memory_order_relaxed);
  }
  if (wake) j.wake.notify_one();
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// Until everything queued so far is written or dropped, for at most bound (none: as long as it
// takes); false when it was not by then, the journal is not open or a write failed.
bool settle(std::optional<std::chrono::milliseconds> bound) {
  Journal& j = journal();
  std::unique_lock guard(j.lock);
  if (!isOpen(j)) return false;
  const uint64_t target = j.queued;
  auto done = [&j, target] { return j.settledUpTo >= target; };
  if (!bound)
    j.settled.wait(guard, done);
  else if (!j.settled.wait_for(guard, *bound, done))
    return false;
  return !j.failed;
}

}  // namespace

void wakeJournalWriterIfOwed() {
  Journal& j = journal();
  if (!j.wakeOwed.load(std::memory_order_relaxed)) return;
  {
    std::lock_guard guard(j.lock);
    if (!j.wakeOwed.exchange(false, std::memory_order_relaxed)) return;
  }
  j.wake.notify_one();
}

bool awaitJournalWriter(std::chrono::milliseconds bound) {
  return settle(bound);
}

void setJournalPath(const std::string& path) {
  Journal& j = journal();
  closeJournal(j);
  j.configuredPath = path;
}

std::string journalPath() {
  return pathOf(journal());
}

size_t journalBufferBytes() {
  Journal& j = journal();
  std::lock_guard guard(j.lock);
  size_t bytes = 0;
  for (const std::vector<Batch>* list : {&j.queue, &j.spare, &j.discarded}) {
    bytes += list->capacity() * sizeof(Batch);
    for (const Batch& batch : *list) bytes += bytesHeld(batch);
  }
  return bytes;
}

}  // namespace device

using device::journal;

BOOL DeviceOpenJournal(BOOL* sameBoot) {
  device::Journal& j = journal();
  if (!device::isOpen(j)) {
    j.boot = device::bootId();
    if (!device::openAt(j, device::pathOf(j))) return FALSE;
    device::findPartial(j);
    j.writer = std::thread(device::writerLoop, std::ref(j));
    device::addLoopWaitHook(device::wakeJournalWriterIfOwed);
  }
  const std::string& stored = j.partialRead.empty() ? j.storedBoot : j.partialBoot;
  if (sameBoot) *sameBoot = !j.boot.empty() && stored == j.boot;
  return TRUE;
}

BOOL DeviceJournalMissedWrites(SYSTEMTIME* lastKept) {
  device::Journal& j = journal();
  std::lock_guard db(j.dbLock);
  if (j.partialRead.empty()) return FALSE;
  SYSTEMTIME when{};
  device::lastWritten(j.partialRead, when);
  if (lastKept) *lastKept = when;
  return TRUE;
}

BOOL DeviceSetAsideJournal(LPCSTR reason) {
  device::Journal& j = journal();
  if (!device::isOpen(j)) return FALSE;
  const std::string path = j.path;
  device::closeJournal(j);
  const std::string why = reason && *reason ? reason : "what it holds cannot be used";
  if (std::optional<std::string> moved = device::setAside(path)) {
    device::tellMovedAside(j, path, why, *moved);
  } else {
    device::tellNotOpened(j, path, why + " and could not be moved aside");
    return FALSE;
  }
  return DeviceOpenJournal(nullptr);
}

BOOL DeviceReadJournal(DEVICEJOURNALPROC proc, LPARAM param) {
  device::Journal& j = journal();
  if (!proc || !DeviceFlushJournal()) return FALSE;
  std::lock_guard db(j.dbLock);
  if (!j.partialRead.empty()) {
    sqlite3* partial = device::openPartial(j, j.partialRead);
    sqlite3_stmt* read = nullptr;
    int rc = partial ? sqlite3_prepare_v2(partial, device::kStatements[device::kRead], -1, &read, nullptr)
                     : SQLITE_CANTOPEN;
    if (rc == SQLITE_OK) rc = device::readEntries(read, proc, param);
    sqlite3_finalize(read);
    sqlite3_close_v2(partial);
    if (rc == SQLITE_DONE) return TRUE;
    j.partialRead.clear();  // set aside as not whole, or unreadable: this file's entries, none, are read
  }
  if (!j.db) return FALSE;
  sqlite3_stmt* read = j.sql[device::kRead];
  const int rc = device::readEntries(read, proc, param);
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
  // Whatever the writer has not taken yet is owed a wake.
  device::wakeJournalWriterIfOwed();
  return device::settle(std::nullopt);
}

void DeviceCloseJournal(void) {
  device::closeJournal(journal());
}

BOOL DeviceTakeJournalNotice(LPWSTR text, int units) {
  device::Journal& j = journal();
  std::lock_guard guard(j.lock);
  return j.notices.take(text, units);
}
