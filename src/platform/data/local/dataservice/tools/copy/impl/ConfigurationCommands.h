#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/local/dataservice/db/index/IndexApi.h"
#include "platform/data/local/dataservice/db/model/Config.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyStep.h"

// The configuration steps of a copy: the source catalog's description, layers and index definitions stored in the
// local catalog file, and the copy-state section that remembers which configuration version was stored.
namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// The `configuration` section: the source configuration's version at the last store and every subsets
// fingerprint seen by a store of this copy. A record without "subsetsFingerprints" reads as an empty set.
struct CopyConfigurationConfig {
    std::int64_t configurationVersion = 0;
    std::set<std::string> subsetsFingerprints;
    static constexpr const char* sectionKey = CopyStateKeys::Configuration;
    bool operator==(const CopyConfigurationConfig&) const = default;
};
BOOST_DESCRIBE_STRUCT(CopyConfigurationConfig, (), (configurationVersion, subsetsFingerprints))

// Maps the data client's catalog model to the local store's and writes it.
class StoreConfigHelper {
public:
    using IndexDefinitions = std::map<std::string, db::index::IndexApi::Definitions>;
    using InternalConfiguration =
        std::tuple<db::model::Config::CatalogInfo, std::vector<db::model::Config::Layer>, IndexDefinitions>;

    explicit StoreConfigHelper(CopyCommand& context) : context_(context) {}

    // Stores the source configuration (removed layers deleted, new index layers defined; changed definitions of an
    // existing index layer refused before any change with "requirement failed: Indexes update is not supported"),
    // warns when the copy has seen two or more subsets fingerprints, and writes the `configuration` section last.
    void storeConfiguration(const std::optional<CopyConfigurationConfig>& previous);

    // The catalog info, the layers of supported types in source order, and the index definitions per index layer.
    static InternalConfiguration toInternalConfiguration(const client::model::CatalogConfiguration& configuration);
    // Milliseconds: a volatile or stream layer's own TTL, an index layer's TTL period in milliseconds, else nothing.
    static std::optional<std::int64_t> layerTtl(const client::model::LayerType& layerType);
    // Versioned, volatile, stream, index and object-store layers; not interactive-map layers.
    static bool isLayerTypeSupported(const client::model::LayerType& layerType);

    // The source catalog's subsets fingerprint, asked at most once per helper (waiting at most 5 minutes).
    const std::string& subsetsFingerprint();

private:
    CopyCommand& context_;
    std::optional<std::string> subsetsFingerprint_;
};

// `create`: stores the configuration without a previous record, then the schema bundles when asked for.
class ConfigurationInit : public CopyStep {
public:
    using CopyStep::CopyStep;
    void execute() override;
};

// `update`: stores the configuration again when the source version moved, when the source is a local catalog, or
// when its subsets fingerprint is new ("Catalog configuration is up to date" otherwise); then the schema bundles
// when asked for. A file without the `configuration` section fails with std::invalid_argument
// "Database <path> is not initialized.".
class ConfigurationPull : public CopyStep {
public:
    using CopyStep::CopyStep;
    void execute() override;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
