#pragma once

namespace ostrel::platform::data::local::common::db {

// A scope of this thread's group-commit writes: active while an object of it lives. Scopes nest.
template <typename Kind>
class WriteScope {
public:
    WriteScope() { ++depth; }
    ~WriteScope() { --depth; }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    // Whether a scope of this kind is open on this thread.
    static bool active() { return depth > 0; }

private:
    static inline thread_local int depth = 0;
};

// The writes need no sync of their own: a group made of such writes only commits without syncing the write-ahead
// log. Meant for bytes that become part of the store only through a later write that does sync (it syncs the log
// with all that came before it), so that durability is unchanged: a write is acknowledged only after a synced commit.
using UnsyncedWrites = WriteScope<struct UnsyncedWritesKind>;

// The writes store large values (the pieces of a blob) that are not read again soon: a group of them that commits
// without a sync keeps none of their pages cached. A group of small writes without a sync of its own (the record of
// a reader, say) keeps its cache, which holds the pages of the keys that the next groups look up.
using LargeWrites = WriteScope<struct LargeWritesKind>;

// Each write changes the store with at most one statement, after reads and checks that change nothing. The engine
// undoes a failed statement by itself, so a group gives such a write no savepoint of its own to roll back to: a
// failure still leaves the group's other writes as they were.
using SingleStatementWrites = WriteScope<struct SingleStatementWritesKind>;

// The writes may leave rows whose foreign key names no row (the parts of a deleted layer, retired in place until a
// collection deletes them): each commits in a group of its own, on a connection that does not enforce foreign keys
// for that group.
using UncheckedForeignKeys = WriteScope<struct UncheckedForeignKeysKind>;

}  // namespace ostrel::platform::data::local::common::db
