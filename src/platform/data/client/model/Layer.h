#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <set>
#include <string>

#include "base/json/EnumFormat.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/Partitioning.h"
#include "platform/data/client/model/Volume.h"
#include "platform/data/client/model/ZonedDateTime.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::model {

// The encoding in which a layer's data is stored; JSON carries "gzip" and reads it in any case.
enum class ContentEncoding { gzip };
BOOST_DESCRIBE_ENUM(ContentEncoding, gzip)
constexpr base::json::EnumSerializer<ContentEncoding> jsonFormat(base::json::FormatTag<ContentEncoding>) {
    return base::json::EnumSerializer<ContentEncoding>("com.ostrel.platform.data.client.model.ContentEncoding");
}

// The schema of a layer's data, by resource name.
struct LayerSchema {
    zri::ZRI zri;
    bool operator==(const LayerSchema&) const = default;

    class Builder {
    public:
        Builder& withZri(zri::ZRI value);
        // "zri is a required property." without a resource name.
        LayerSchema build() const;

    private:
        std::optional<zri::ZRI> zri_;
    };
};
BOOST_DESCRIBE_STRUCT(LayerSchema, (), (zri))

// One layer of a catalog as the configuration service describes it. A layer is compressed exactly when it has a
// content encoding.
struct Layer {
    std::string id;
    std::string name;
    std::string summary;
    std::string description;
    LayerType layerType;
    PartitioningType partitioning;
    Volume volume;
    std::optional<LayerSchema> schema;
    std::string contentType;
    std::optional<ContentEncoding> contentEncoding;
    std::set<std::string> tags;
    std::optional<Owner> owner;
    std::set<std::string> billingTags;
    std::optional<Coverage> coverage;
    ZonedDateTime created;
    std::optional<DigestAlgorithm> digest;
    std::optional<CrcAlgorithm> crc;

    bool operator==(const Layer&) const = default;
};
BOOST_DESCRIBE_STRUCT(Layer, (),
                      (id, name, summary, description, layerType, partitioning, volume, schema, contentType,
                       contentEncoding, tags, owner, billingTags, coverage, created, digest, crc))

}  // namespace ostrel::platform::data::client::model
