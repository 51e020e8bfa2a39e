// The tests' hold on the journal: where it lives, its writer's wake and its memory. The application's
// calls are in platform/api.h; the program uses nothing of this.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace device {

// Where the journal lives from now on; empty means journal.db beside the registry's file. Closes
// an open journal first.
void setJournalPath(const std::string& path);
// The file the journal is in, or would be opened from.
std::string journalPath();
// Gives the writer the wake that entries queued since it last looked are owed: the message loop,
// about to wait, runs it once the journal is open (loop_wait.h); a test without a loop gives it
// itself. Costs a load when nothing is owed.
void wakeJournalWriterIfOwed();
// Waits until everything handed to the journal so far is on disk, without waking the writer as
// DeviceFlushJournal does: how long an entry waits for the disk. False when the journal is not
// open, a write failed, or nothing had the writer write it within the bound.
bool awaitJournalWriter(std::chrono::milliseconds bound = std::chrono::seconds(10));

// The memory the journal's queue and its batches kept for reuse hold: they fill once, as far as
// the writer falls behind (further on a loaded machine), so a check of the race's memory leaves
// them out. After a flush, every batch is in them.
size_t journalBufferBytes();

}  // namespace device
