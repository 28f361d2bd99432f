#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Logging.h"
#include "platform/data/local/common/db/Mount.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"

namespace ostrel::platform::data::local::common::db {

// Checks a catalog id; throws std::invalid_argument when it is not valid.
using IdValidator = std::function<void(const std::string&)>;

// A mount whose catalogs are files "<id>.<extension>" in one folder.
template <class Db>
class FileLikeMount : public MapMount<Db> {
public:
    FileLikeMount(engine::Engine engine, std::string path, IdValidator validator, std::string loggerName)
        : engine_(engine), validator_(std::move(validator)), loggerName_(std::move(loggerName)) {
        if (!path.empty() && path.back() == '/') path.pop_back();
        thePath_ = std::move(path);
        const auto& extensions = engine::ProfileConfig::fileExtensions(engine);
        extension_ = extensions.front();
        additionalExtensions_.assign(extensions.begin() + 1, extensions.end());
    }

    const std::string& thePath() const { return thePath_; }
    const std::string& extension() const { return extension_; }
    const std::vector<std::string>& additionalExtensions() const { return additionalExtensions_; }
    engine::Engine engine() const { return engine_; }

    std::string idToPath(const std::string& id, const std::string& extension) const {
        return thePath_ + "/" + id + "." + extension;
    }

    // The id of a catalog file name: one or more characters other than ".", then "." and the extension.
    std::optional<std::string> maybeExtractId(const std::string& name) const {
        const std::string suffix = "." + extension_;
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            return std::nullopt;
        }
        std::string id = name.substr(0, name.size() - suffix.size());
        if (id.find('.') != std::string::npos) return std::nullopt;
        return id;
    }

    virtual bool isValidId(const std::string& id) const {
        try {
            validator_(id);
            return true;
        } catch (const std::invalid_argument&) {
            return false;
        }
    }

    // Mounts the catalog of a found file; logs instead of failing, and keeps the reason of a refusal for `apply`,
    // with the time `now` of the attempt.
    void tryPut(const std::string& id, std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now()) {
        if (!isValidId(id)) {
            logger()->warn("Invalid catalog ID: {}", id);
            return;
        }
        try {
            this->put(id);
            forgetRefusal(id);
            logger()->info("Mounted catalog: {}", id);
        } catch (const std::exception& e) {
            const std::string reason = e.what() + remedy(e);
            {
                std::lock_guard lock(refusedMutex_);
                refused_[id] = Refused{reason, now};
            }
            logger()->warn("Cannot mount catalog {}: {}", id, reason);
        }
    }

    std::optional<std::string> refusal(const std::string& id) override {
        std::lock_guard lock(refusedMutex_);
        const auto found = refused_.find(id);
        if (found == refused_.end()) return std::nullopt;
        return found->second.reason;
    }

    std::map<std::string, std::string> refusals() override {
        std::lock_guard lock(refusedMutex_);
        std::map<std::string, std::string> reasons;
        for (const auto& [id, refused] : refused_) reasons.emplace(id, refused.reason);
        return reasons;
    }

protected:
    void validateId(const std::string& id) const { validator_(id); }
    std::vector<std::string> refusedIds() {
        std::lock_guard lock(refusedMutex_);
        std::vector<std::string> ids;
        for (const auto& entry : refused_) ids.push_back(entry.first);
        return ids;
    }
    // When the file of the id was last refused; nothing when it was not.
    std::optional<std::chrono::steady_clock::time_point> refusedAt(const std::string& id) {
        std::lock_guard lock(refusedMutex_);
        const auto found = refused_.find(id);
        if (found == refused_.end()) return std::nullopt;
        return found->second.at;
    }
    // The file of the id was mounted, or is gone: no refusal of it stands any more.
    void forgetRefusal(const std::string& id) {
        std::lock_guard lock(refusedMutex_);
        refused_.erase(id);
    }
    std::shared_ptr<spdlog::logger> logger() const { return namedLogger(loggerName_); }

private:
    struct Refused {
        std::string reason;
        std::chrono::steady_clock::time_point at;
    };

    // What the user can do about a refusal, after its reason; empty when it says nothing of the kind.
    std::string remedy(const std::exception& failure) const {
        // The engine reads a catalog through its write-ahead log beside it (that the file is in that mode is in
        // the file): a user who may not write the folder cannot make the log, which a process that may write the
        // catalog makes as it opens it and removes as it closes it.
        const auto* database = dynamic_cast<const engine::DatabaseException*>(&failure);
        if (database == nullptr || database->extendedCode() != engine::DatabaseException::ReadOnlyFolder) return {};
        return ". This user may not make the catalog's write-ahead log in " + thePath_ +
               ": a server of the catalog's owner makes it as it opens the catalog, and keeps it while the catalog "
               "is open; start one first, or let this user write to the folder";
    }

    engine::Engine engine_;
    IdValidator validator_;
    std::string loggerName_;
    std::string thePath_;
    std::string extension_;
    std::vector<std::string> additionalExtensions_;
    std::mutex refusedMutex_;
    std::map<std::string, Refused> refused_;
};

}  // namespace ostrel::platform::data::local::common::db
