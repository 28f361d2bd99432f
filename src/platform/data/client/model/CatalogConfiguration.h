#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/model/Layer.h"
#include "platform/data/client/model/ZonedDateTime.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::model {

// One catalog as the configuration service describes it. `replication` is never absent: a catalog without
// replication has no regions.
struct CatalogConfiguration {
    std::string id;
    zri::ZRI zri;
    std::string name;
    std::string summary;
    std::string description;
    std::vector<Layer> layers;
    std::set<std::string> tags;
    std::optional<Owner> owner;
    bool notificationsEnabled = false;
    std::set<std::string> billingTags;
    ZonedDateTime created;
    std::int64_t version = 0;
    Replication replication;
    std::optional<bool> marketplaceReady;
    std::optional<AutomaticVersionDeletion> automaticVersionDeletion;
    std::optional<zri::ZRI> areaScheme;
    std::optional<bool> subsetRestrictions;

    // The layers by id, built anew on every call; of two layers with the same id the later one is kept.
    std::map<std::string, Layer> layersById() const;

    bool operator==(const CatalogConfiguration&) const = default;
};
BOOST_DESCRIBE_STRUCT(CatalogConfiguration, (),
                      (id, zri, name, summary, description, layers, tags, owner, notificationsEnabled, billingTags,
                       created, version, replication, marketplaceReady, automaticVersionDeletion, areaScheme,
                       subsetRestrictions))

}  // namespace ostrel::platform::data::client::model
