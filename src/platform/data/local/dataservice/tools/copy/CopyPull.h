#pragma once

#include <optional>
#include <string>

#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

// Base of the update command: source and selection come from the copy state stored in an existing file. `execute`
// runs the steps and nothing else (no garbage collection, no deletion).
class AbstractCopyPull : public CopyCommand {
public:
    zri::ZRI zri() override { return existingState().zri; }
    std::string id() override { return id_; }
    Filters filters() override { return existingState().filters; }
    std::optional<LayerTexts> includedLayers() override { return existingState().includedLayers; }
    LayerTexts excludedLayers() override { return existingState().excludedLayers; }
    // The existing file ("File <path> does not exist." when missing; never created).
    std::shared_ptr<db::CatalogDatabase> catalogDatabase() override;
    // (once) The stored `state` section; std::invalid_argument
    // "Catalog database <path> was not initialized for copy" when absent.
    const impl::CopyStateConfig& existingState();

    // LogConfiguration, ConfigurationPull, then the 5 pulls; only the first 2 with `configurationOnly`.
    Commands subCommands() override;

    using CopyCommand::withMessageCount;
    using CopyCommand::withTimeWindow;
    using CopyCommand::withToVersion;
    void setConfigurationOnly(bool configurationOnly) { configurationOnly_ = configurationOnly; }

protected:
    AbstractCopyPull(std::string id, base::runtime::Runtime& runtime);

private:
    std::string id_;
    std::shared_ptr<db::CatalogDatabase> catalogDatabase_;
    std::optional<impl::CopyStateConfig> existingState_;
};

class CopyPull : public AbstractCopyPull {
public:
    CopyPull(std::string id, base::runtime::Runtime& runtime) : AbstractCopyPull(std::move(id), runtime) {}
    // The id of a local catalog's resource name (see `extractId`).
    CopyPull(const zri::ZRI& zri, base::runtime::Runtime& runtime) : AbstractCopyPull(extractId(zri), runtime) {}

    // The resource part of a name of the partition "local"; otherwise std::invalid_argument
    // "requirement failed: <name> is not a local catalog".
    static std::string extractId(const zri::ZRI& zri);
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
