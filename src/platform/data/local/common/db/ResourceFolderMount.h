#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/fs/Utf8Path.h"
#include "platform/data/local/common/db/FileLikeMount.h"
#include "platform/data/local/common/db/ResourceLocator.h"
#include "platform/data/local/common/db/TemporaryFiles.h"

namespace ostrel::platform::data::local::common::db {

// "/" in front unless there, "/" at the end unless there.
std::string ensureAbsoluteFolderPath(const std::string& path);

// The entry names of a resource folder; "Resource folder [<folder>] does not exist." when no resource has that
// path, "Cannot load catalogs from resource folder [<location>]" for a resource that is no folder.
std::vector<std::string> listResourceFolder(const ResourceLocator& locator, const std::string& path);

// The catalogs of a resource folder, each opened from its own temporary copy; fixed when the mount is built.
template <class Db>
class ResourceFolderMount : public FileLikeMount<Db> {
public:
    using typename Mount<Db>::DbPtr;
    using Factory = std::function<DbPtr(std::shared_ptr<const engine::ProfileConfig>)>;

    ResourceFolderMount(Factory apply, engine::Engine engine, const std::string& path, IdValidator validator,
                        ResourceLocator locator = ResourceLocator::global(), engine::DatabaseSettings settings = {},
                        std::string loggerName = "ResourceFolderMount")
        : FileLikeMount<Db>(engine, ensureAbsoluteFolderPath(path), std::move(validator), std::move(loggerName)),
          apply_(std::move(apply)),
          path_(path),
          locator_(std::move(locator)),
          settings_(std::move(settings)) {
        for (const auto& name : listResourceFolder(locator_, path_)) {
            if (auto id = this->maybeExtractId(name)) this->tryPut(*id);
        }
    }

    const std::string& path() const { return path_; }

protected:
    DbPtr create(const std::string& id) override {
        this->validateId(id);
        const auto resource = this->idToPath(id, this->extension());
        const auto file = createTemporaryFile(id, "." + this->extension());
        locator_.copyTo(resource, file);
        this->logger()->debug("Resource [{}] was copied to temporary file [{}]", resource,
                              base::fs::utf8FromPath(file));
        return apply_(engine::ProfileConfig::apply(
            this->engine(), engine::FileEngineConfig{base::fs::utf8FromPath(file), true}, settings_));
    }

private:
    Factory apply_;
    std::string path_;
    ResourceLocator locator_;
    engine::DatabaseSettings settings_;
};

}  // namespace ostrel::platform::data::local::common::db
