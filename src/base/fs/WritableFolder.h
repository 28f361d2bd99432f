#pragma once

#include <filesystem>

namespace base::fs {

// Whether this process can create files in `folder`: a new file of a random name is created there exclusively and
// removed again, so that access lists, read-only drives and mounts count as the system applies them. False when
// the folder is missing or is no folder.
bool canWriteInFolder(const std::filesystem::path& folder);

// Makes `folder` (its parent must exist) when missing, for the lock files beside `served` (see RangeLockFile): with
// the permission bits of `served` whatever the umask, searchable by whoever may read it, and for its owner when made
// by root; on Windows with its parent's access list. Whether `folder` is a folder now.
bool makeFolderFor(const std::filesystem::path& folder, const std::filesystem::path& served);

}  // namespace base::fs
