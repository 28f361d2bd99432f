#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/data/local/dataservice/tools/IOException.h"
#include "platform/data/local/dataservice/tools/copy/CheckExistingDatabase.h"
#include "platform/data/local/dataservice/tools/copy/Command.h"
#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// Keys of the copy-state sections in the custom properties of a local catalog file. Each section is written only
// after the work it describes is stored (in the same transaction where the store allows).
struct CopyStateKeys {
    static constexpr const char* Prefix = "ostrel.platform.local-dataservice.copy.";
    static constexpr const char* State = "ostrel.platform.local-dataservice.copy.state";
    static constexpr const char* Configuration = "ostrel.platform.local-dataservice.copy.configuration";
    static constexpr const char* Versioned = "ostrel.platform.local-dataservice.copy.versioned";
    static constexpr const char* Volatile = "ostrel.platform.local-dataservice.copy.volatile";
    static constexpr const char* Stream = "ostrel.platform.local-dataservice.copy.stream";
    static constexpr const char* Index = "ostrel.platform.local-dataservice.copy.index";
    static constexpr const char* Objectstore = "ostrel.platform.local-dataservice.copy.objectstore";
};

// An existing file that may not be reused; a kind of the file system's already-exists failure.
// Message: "File <path> exists with a different configuration: <reason>. Use `force` to overwrite it."
class DatabaseFileAlreadyExistsException : public FileAlreadyExistsException {
public:
    DatabaseFileAlreadyExistsException(std::string path, std::string reason);
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_, reason_;
};

// The `state` section: source and selection of a copy. JSON: "zri" (object form), "filters" (member per layer text,
// each filter in the filters' JSON form with "jsonClass"), "includedLayers" (left out when absent),
// "excludedLayers".
struct CopyStateConfig {
    zri::ZRI zri;
    Filters filters;
    std::optional<LayerTexts> includedLayers;
    LayerTexts excludedLayers;
};

boost::json::value toJson(const CopyStateConfig& config);
// Fails with the JSON reader's failure on a value that is not a state record.
CopyStateConfig copyStateConfigFromJson(const boost::json::value& json);
// The stored `state` section of a file, nothing when absent.
std::optional<CopyStateConfig> readCopyState(db::CatalogDatabase& database);
void writeCopyState(db::CatalogDatabase& database, const CopyStateConfig& config);

// Writes the `state` section on a file that has none, after checking that the filters fit the source layers.
class CopyStateInit : public Command, public CheckExistingDatabase {
public:
    explicit CopyStateInit(CopyCommand& command) : command_(command) {}
    void execute() override;
    // No state: `Yes` for a file without layers, else No("database is not initialized for copy"); with a state, the
    // first of "different ZRI", "different filters configuration", "different included layers",
    // "different excluded layers", else `Yes`.
    CanUse canUseExistingDatabase(db::CatalogDatabase& database) override;
    // True only when a state is stored and names the command's source catalog.
    bool canSoftResetExistingDatabase(db::CatalogDatabase& database) override;

private:
    CopyCommand& command_;
};

// The `stream` section: the consumer group of the source's stream layers.
struct CopyStreamConfig {
    std::string groupId;
};
BOOST_DESCRIBE_STRUCT(CopyStreamConfig, (), (groupId))

std::optional<CopyStreamConfig> readCopyStreamConfig(db::CatalogDatabase& database);

// Stores a `stream` section with the group "local-data-tools-copy-stream-<zri>-<random UUID>" unless one is stored.
class StreamInit : public Command {
public:
    explicit StreamInit(CopyCommand& command) : command_(command) {}
    void execute() override;

private:
    CopyCommand& command_;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
