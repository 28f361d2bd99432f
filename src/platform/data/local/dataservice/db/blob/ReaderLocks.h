#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::local::dataservice::db::blob {

struct LockSpace;

// Who reads which stored rows of a catalog, told to the writers of every process of its folder without a write to
// the catalog: a reader of a run of pieces, or of the parts of a blob by id, holds a shared lock on its key's byte of
// the folder's readers' lock file (ReaderLocks::LockFile, see base::fs::RangeLockFile) from after its layout read
// until its end. The lock file is made with the mode of the catalog file that first needs it, so that whoever may
// write a catalog of the folder may mark its readers. Within the process one lock is kept per key, with a count of its
// readers. A write deletes the rows of a key only while it holds the key exclusively, taken without waiting; a process
// that ends lets go of its locks, however it ends. A catalog in memory is read by this process alone: its keys are the
// counts alone. Where the lock file cannot be opened, readers of other processes cannot be told: a reader holds its key
// here only, and no key is ever taken exclusively. Where it may only be read, readers hold their keys in it, and no
// key is ever taken exclusively either. A lock file that lacks bits of a catalog file of its folder (widened since)
// is given them as the catalog is opened, or the log is told once where this process may not. A mount of a folder of
// catalogs opens the lock file as it opens a catalog (`openBeside`), so that it is there before the readers of users
// who may not make it.
class ReaderLocks {
public:
    // The readers' lock file in a folder of catalog files.
    static constexpr const char* LockFile = ".qev-readers";

    // The byte of a key of one catalog.
    struct Key {
        std::uint64_t byte = 0;
    };

    // A reader's hold of a key: shared with the other readers, until released or destroyed.
    class Hold {
    public:
        ~Hold() { release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // Lets go of the key; whether it was the last hold of this process on it. Nothing once released.
        bool release() noexcept;

    private:
        friend class ReaderLocks;
        Hold(LockSpace& space, Key key) : space_(space), key_(key) {}
        LockSpace& space_;
        Key key_;
        bool held_ = true;
    };

    explicit ReaderLocks(CatalogDatabase& database);

    // Opens the readers' lock file of the folder of the catalog file `catalog` now, making it where this process may,
    // once the catalog file is there (the lock file takes its mode); it stays open until `releaseAll`. A user who may
    // only read the catalog, and may not make files in its folder, opens the catalog only once a writer made its
    // write-ahead log; that writer made the lock file before, so that the user's readers are marked in it from the
    // first. Nothing where the catalog file is missing, is no database file or may not be read by this process (no
    // catalog opens from it), nor on Windows, where a user who may not write the lock file cannot open it anyway.
    // With `opened`, a catalog was just opened from the file.
    static void openBeside(const std::string& catalog, bool opened = false);

    Key ofRun(const std::string& run) const;
    Key ofParts(const std::string& layer, const std::string& id) const;

    // A reader's hold of the key; nothing while a writer holds it to delete its rows.
    std::unique_ptr<Hold> share(Key key);
    // Takes the key to delete its rows, without waiting; false while a reader holds it (or readers of other processes
    // cannot be told). Let go with `release`.
    bool tryDelete(Key key);
    void release(Key key);

    // Many keys taken together to delete their rows: ranges of the lock file, each spanning keys of a batch and the
    // bytes between them, and the keys of a catalog in memory. Let go when destroyed.
    class Taken {
    public:
        ~Taken() { release(); }
        Taken(const Taken&) = delete;
        Taken& operator=(const Taken&) = delete;
        Taken(Taken&&) = delete;
        Taken& operator=(Taken&&) = delete;
        explicit Taken(ReaderLocks& locks) : locks_(locks) {}

        void release() noexcept;

    private:
        friend class ReaderLocks;
        ReaderLocks& locks_;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges_;  // first and last byte
        std::vector<Key> keys_;
    };
    // Takes those of `keys` that it can, as `tryDelete` takes each, in a few system calls however many they are:
    // ranges of the lock file that span them and the bytes between them, split where another opening holds a byte,
    // and never over a byte that this process holds. A reader of any byte of a range, of any catalog of the folder,
    // waits for its release as for a key's. Whether each key was taken (in the order of `keys`), and whether readers
    // of other processes hold some of those not taken.
    std::vector<bool> tryDeleteAll(const std::vector<Key>& keys, Taken& taken, bool& heldElsewhere);
    // Whether this process holds the key to delete its rows.
    bool deleting(Key key) const;
    // After `tryDelete` refused the key: whether a reader of another process holds it (this process holds it neither
    // to read nor to delete, and its lock file takes exclusive locks, so the refusal was another's lock).
    bool heldElsewhere(Key key) const;

    // Lets go of the readers' lock files of this process and removes those that no process holds any more, with the
    // writers' lock files of this process (RunWriters) and their folder when it is left empty: a clean stop, once
    // no catalog is read or written any more.
    static void releaseAll() noexcept;

private:
    std::filesystem::path catalog_;  // the catalog file, whose mode a lock file made for it takes; empty in memory
    std::string prefix_;             // the catalog's name in its space, before every key
    LockSpace& space_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
