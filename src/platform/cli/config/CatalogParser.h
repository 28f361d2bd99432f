#pragma once

#include <boost/json.hpp>
#include <istream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/exception/NamedFailure.h"
#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/Partitioning.h"
#include "platform/data/client/model/Volume.h"
#include "platform/data/client/model/WritableCatalogConfiguration.h"

namespace ostrel::platform::cli::config {

// A fault of a definition file found while reading it (bad JSON, a missing key, a value of the wrong kind or an
// unknown word). The catalog reader wraps it into "Couldn't parse the catalog configuration <path>\r\n<message>".
using JsonReadException = Failure<"config::JsonReadException">;

// An array element of the wrong kind (a region or layer that is no object, a tile level that is no 32-bit whole
// number); not wrapped.
using TypeMismatchException = Failure<"config::TypeMismatchException">;

// A required array that is missing or is no array (tags, billing tags, admin areas, searchable properties); not
// wrapped.
using MissingValueException = Failure<"config::MissingValueException">;

// The reader of a catalog definition file: one JSON object with the catalog-level keys and the layer objects.
class CatalogParser {
public:
    // The catalog description of a definition file, or of the command-line values laid over it. A field that was not
    // given is none (or an empty optional).
    struct Catalog {
        std::optional<std::string> name;
        std::optional<std::string> summary;
        std::optional<std::string> description;
        std::optional<std::vector<data::client::model::WritableLayer::Builder>> layers;
        std::optional<std::set<std::string>> tags;
        std::optional<bool> notificationsEnabled;
        std::optional<bool> marketplaceReady;
        std::optional<data::client::model::AutomaticVersionDeletion> automaticVersionDeletion;
        std::optional<data::client::model::Replication> replication;
    };

    explicit CatalogParser(boost::json::object document) : document_(std::move(document)) {}

    // Reads the file at `path` ("-" is standard input); none gives the empty description. A missing file fails with
    // "File <absolute path> does not exist"; a JSON reading fault with "Couldn't parse the catalog configuration " +
    // path + "\r\n" + its message (a std::runtime_error); the other faults leave unchanged.
    static Catalog getCatalogDataFromConfig(const std::optional<std::string>& path);

    // Reads one JSON object from the stream (a key given twice refused): JsonReadException.
    static CatalogParser fromStream(std::istream& stream);

    // The catalog-level keys of the document, in the order name, summary, description, replication, notifications,
    // marketplaceReady, automaticVersionDeletion, layers, tags; the first fault stops the reading.
    Catalog getCatalog() const;

    // No regions or an empty list gives none; three or more fail with std::invalid_argument "No more than 2 values
    // (regions) can be passed for replication parameter".
    static std::optional<data::client::model::Replication> parseReplication(const boost::json::object& replication);

    // numberOfVersionsToKeep first, else ttlDays; each a whole number of at least 1.
    data::client::model::AutomaticVersionDeletion parseAutomaticVersionDeletion() const;

    // The element texts of an array of strings.
    static std::set<std::string> parseStringArray(const boost::json::array& array);

    // One unbuilt layer builder per element, in order.
    static std::vector<data::client::model::WritableLayer::Builder> parseLayers(const boost::json::array& layers);

    // The layer reader: one layer object into an unbuilt layer builder.
    static data::client::model::WritableLayer::Builder parseLayer(const boost::json::object& layer);
    static data::client::model::LayerType parseLayerType(const boost::json::object& layer);
    static data::client::model::Volume parseVolume(const boost::json::object& volume);
    static data::client::model::PartitioningType parsePartitioning(const boost::json::object& partitioning);
    static data::client::model::LayerSchema parseSchema(const boost::json::object& schema);
    // "gzip" in any letter case; any other word is refused (JsonReadException).
    static std::optional<data::client::model::ContentEncoding> parseContentEncoding(const boost::json::value& value);
    static data::client::model::StreamProperties parseStreamProperties(const boost::json::object& properties);
    static data::client::model::VolatileProperties parseVolatileProperties(const boost::json::object& properties);
    static data::client::model::InteractiveMapProperties parseInteractiveMapProperties(
        const boost::json::object& properties);
    // The index definitions of an `indexProperties` object, in file order, equal ones once.
    static std::vector<data::client::model::IndexDefinition> parseIndexDefinition(
        const boost::json::object& indexProperties);

    // Lays the command-line values over the file's: each given one replaces the file's; the layers stay the file's.
    // Changes `fromFile` in place and returns it.
    static Catalog& updateCatalogData(Catalog& fromFile, const Catalog& fromCommandLine);

    const boost::json::object& document() const { return document_; }

private:
    boost::json::object document_;
};

}  // namespace ostrel::platform::cli::config
