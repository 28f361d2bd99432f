#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/data/local/dataservice/tools/IOException.h"
#include "platform/data/local/dataservice/tools/copy/CheckExistingDatabase.h"
#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyStep.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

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
class CopyStateInit : public CopyStep, public CheckExistingDatabase {
public:
    using CopyStep::CopyStep;
    void execute() override;
    // No state: `Yes` for a file without layers, else No("database is not initialized for copy"); with a state, the
    // first of "different ZRI", "different filters configuration", "different included layers",
    // "different excluded layers", else `Yes`.
    CanUse canUseExistingDatabase(db::CatalogDatabase& database) override;
    // True only when a state is stored and names the command's source catalog.
    bool canSoftResetExistingDatabase(db::CatalogDatabase& database) override;
};

// The `stream` section: the consumer group of the source's stream layers.
struct CopyStreamConfig {
    std::string groupId;
    static constexpr const char* sectionKey = CopyStateKeys::Stream;
};
BOOST_DESCRIBE_STRUCT(CopyStreamConfig, (), (groupId))

// Stores a `stream` section with the group "local-data-tools-copy-stream-<zri>-<random UUID>" unless one is stored.
class StreamInit : public CopyStep {
public:
    using CopyStep::CopyStep;
    void execute() override;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
