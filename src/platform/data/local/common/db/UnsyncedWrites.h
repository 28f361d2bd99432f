#pragma once

namespace ostrel::platform::data::local::common::db {

// While an object of this class lives, the group-commit writes of this thread need no sync of their own: a group
// made of such writes only commits without syncing the write-ahead log. Meant for bytes that become part of the
// store only through a later write that does sync (it syncs the log with all that came before it), so that
// durability is unchanged: a write is acknowledged only after a synced commit. Scopes nest.
class UnsyncedWrites {
public:
    UnsyncedWrites();
    ~UnsyncedWrites();
    UnsyncedWrites(const UnsyncedWrites&) = delete;
    UnsyncedWrites& operator=(const UnsyncedWrites&) = delete;

    // Whether the writes of this thread need no sync of their own now.
    static bool active();
};

}  // namespace ostrel::platform::data::local::common::db
