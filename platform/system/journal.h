// The journal's file: where it lives. The application's calls are in platform/api.h.
#pragma once

#include <string>

namespace device {

// Where the journal lives from now on; empty means journal.db beside the registry's file. Closes
// an open journal first.
void setJournalPath(const std::string& path);
// The file the journal is in, or would be opened from.
std::string journalPath();
// Waits until everything handed to the journal so far is on disk, without hurrying the writer as
// DeviceFlushJournal does: how long an entry waits for the disk. False when the journal is not open
// or a write failed.
bool awaitJournalWriter();

}  // namespace device
