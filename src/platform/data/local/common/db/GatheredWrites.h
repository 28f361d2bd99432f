#pragma once

#include <cstdint>
#include <string>

namespace ostrel::platform::data::local::common::db {

// The name of the engine's file layer that catalog files are opened with, registered on first use: the default one,
// except that the frames of the write-ahead log and the pages a checkpoint copies into the database file are
// gathered into writes of up to `gatheredWriteBytes` (the engine writes each page of 4 KiB in two system calls).
// Gathered bytes reach the file before anything else is done with it, and before this thread does anything else
// with any file of the layer: the frames of a commit before its commit is published, the pages of a checkpoint
// before it records them as copied. Until a sync they are no less durable than the bytes of the operating system's
// file cache. Runs of pages that the engine took from its mapping of a file and let go of are unmapped (their page
// table entries only), so that a connection that read a large value keeps little of the file mapped.
const char* gatheringFileLayer();

// Whether this process may read `file` (UTF-8) and it begins as a database file of the engine does. A plain read: for
// a file that no connection of this process holds (closing a descriptor of a file lets go of every lock of the
// process on it, and one read through the engine's own layer stays open beside its connections and slows their
// locks).
bool readsAsDatabase(const std::string& file);

// Whether a file of the layer failed to open on this thread because no file descriptor was left (the process's
// limit or the system's), since the last call; the call clears it.
bool takeFilesRanOut();

// The default layer writes at most 128 KiB - 1 bytes in one call.
inline constexpr int gatheredWriteBytes = (1 << 17) - 1;

// The size that a write-ahead log shorter than `end` bytes is grown to with zeros ahead of a write that ends there:
// 64 KiB, doubled up to 1 MiB, then the next multiple of 1 MiB.
std::int64_t grownLogSize(std::int64_t end);

}  // namespace ostrel::platform::data::local::common::db
