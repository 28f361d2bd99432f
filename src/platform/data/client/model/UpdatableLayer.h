#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/model/Layer.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/ModelSupport.h"

// The layer editors: one immutable record per layer type holding the changeable part of a layer's configuration,
// the closed UpdatableLayer over them and the conversion of a layer into its editor. Every update operation returns
// a new editor and leaves the receiver as it was; an argument given as an empty optional is refused with
// std::invalid_argument "requirement failed: <field> cannot be null".
namespace ostrel::platform::data::client::model {

// The seven update operations that every editor has, for the editor type Self.
template <class Self>
class EditorUpdates {
public:
    Self updateName(std::optional<std::string> value) const { return with(&Self::name, std::move(value), "name"); }
    Self updateSummary(std::optional<std::string> value) const {
        return with(&Self::summary, std::move(value), "summary");
    }
    Self updateDescription(std::optional<std::string> value) const {
        return with(&Self::description, std::move(value), "description");
    }
    Self updateTags(std::optional<std::set<std::string>> value) const {
        return with(&Self::tags, std::move(value), "tags");
    }
    Self updateBillingTags(std::optional<std::set<std::string>> value) const {
        return with(&Self::billingTags, std::move(value), "billingTags");
    }
    Self updateCoverage(std::optional<Coverage> value) const {
        return with(&Self::coverage, std::move(value), "coverage");
    }
    Self updateSchema(std::optional<LayerSchema> value) const {
        return with(&Self::schema, std::move(value), "schema");
    }

    bool operator==(const EditorUpdates&) const = default;

protected:
    // A copy of the receiver with the field present with the value.
    template <class T, class Owner>
    Self with(std::optional<T> Owner::*field, std::optional<T> value, std::string_view fieldName) const {
        require(value.has_value(), std::string(fieldName) + " cannot be null");
        Self next = static_cast<const Self&>(*this);
        next.*field = std::move(value);
        return next;
    }
    // A copy with the digest set; refused once the receiver holds one, whatever its value.
    Self withDigest(std::optional<DigestAlgorithm> value) const {
        require(value.has_value(), "digest cannot be null");
        require(!static_cast<const Self&>(*this).digest.has_value(), "digest cannot be changed");
        return with(&Self::digest, std::move(value), "digest");
    }
};

// The fields every editor holds; each editor's description lists them in its own order among its own fields.
template <class Self>
struct EditorFields : EditorUpdates<Self> {
    std::optional<LayerSchema> schema;
    std::optional<std::string> name;
    std::optional<std::string> summary;
    std::optional<std::string> description;
    std::optional<std::set<std::string>> tags;
    std::optional<std::set<std::string>> billingTags;
    std::optional<Coverage> coverage;

    bool operator==(const EditorFields&) const = default;
};

// What the versioned and the volatile editors add: the digest, which can be given only to an editor that has none
// ("requirement failed: digest cannot be changed"), secure handles and subset restrictions.
template <class Self>
class DurableEditorUpdates : public EditorFields<Self> {
public:
    Self updateDigest(std::optional<DigestAlgorithm> value) const { return this->withDigest(std::move(value)); }
    Self updateSecureHandles(std::optional<bool> value) const {
        return this->with(&Self::secureHandles, value, "secureHandles");
    }
    Self updateSubsetRestrictions(std::optional<bool> value) const {
        return this->with(&Self::subsetRestrictions, value, "subsetRestrictions");
    }

    bool operator==(const DurableEditorUpdates&) const = default;
};

// The fields of the versioned and the volatile editors, which hold the same ones but stay two types.
template <class Self>
struct DurableEditorFields : DurableEditorUpdates<Self> {
    std::optional<DigestAlgorithm> digest;
    std::optional<bool> secureHandles;
    std::optional<bool> subsetRestrictions;

    bool operator==(const DurableEditorFields&) const = default;
};

struct UpdatableVersionLayer : DurableEditorFields<UpdatableVersionLayer> {
    bool operator==(const UpdatableVersionLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdatableVersionLayer, (),
                      (schema, digest, name, summary, description, tags, billingTags, coverage, secureHandles,
                       subsetRestrictions))

struct UpdatableVolatileLayer : DurableEditorFields<UpdatableVolatileLayer> {
    bool operator==(const UpdatableVolatileLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdatableVolatileLayer, (),
                      (schema, digest, name, summary, description, tags, billingTags, coverage, secureHandles,
                       subsetRestrictions))

struct UpdatableIndexLayer : EditorFields<UpdatableIndexLayer> {
    std::optional<Ttl> ttl;
    std::optional<DigestAlgorithm> digest;

    UpdatableIndexLayer updateDigest(std::optional<DigestAlgorithm> value) const {
        return withDigest(std::move(value));
    }
    UpdatableIndexLayer updateTtl(std::optional<Ttl> value) const {
        return with(&UpdatableIndexLayer::ttl, std::move(value), "ttl");
    }
    bool operator==(const UpdatableIndexLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdatableIndexLayer, (),
                      (ttl, schema, digest, name, summary, description, tags, billingTags, coverage))

// Throughputs in KB per second, ttl in milliseconds; no operation tests a range.
struct UpdatableStreamLayer : EditorFields<UpdatableStreamLayer> {
    std::optional<double> dataInThroughputKbps;
    std::optional<double> dataOutThroughputKbps;
    std::optional<std::int64_t> ttl;
    std::optional<std::string> contentType;
    std::optional<ContentEncoding> contentEncoding;

    UpdatableStreamLayer updateDataInThroughputKbps(std::optional<double> value) const {
        return with(&UpdatableStreamLayer::dataInThroughputKbps, value, "dataInThroughputKbps");
    }
    UpdatableStreamLayer updateDataOutThroughputKbps(std::optional<double> value) const {
        return with(&UpdatableStreamLayer::dataOutThroughputKbps, value, "dataOutThroughputKbps");
    }
    UpdatableStreamLayer updateTtl(std::optional<std::int64_t> value) const {
        return with(&UpdatableStreamLayer::ttl, value, "ttl");
    }
    UpdatableStreamLayer updateContentType(std::optional<std::string> value) const {
        return with(&UpdatableStreamLayer::contentType, std::move(value), "contentType");
    }
    UpdatableStreamLayer updateContentEncoding(std::optional<ContentEncoding> value) const {
        return with(&UpdatableStreamLayer::contentEncoding, value, "contentEncoding");
    }
    bool operator==(const UpdatableStreamLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdatableStreamLayer, (),
                      (dataInThroughputKbps, dataOutThroughputKbps, ttl, contentType, contentEncoding, schema, name,
                       summary, description, tags, billingTags, coverage))

// versionsToKeep keeps the value the editor was made with: no operation changes it.
struct UpdatableInteractiveMapLayer : EditorFields<UpdatableInteractiveMapLayer> {
    std::optional<std::vector<std::string>> searchableProperties;
    std::optional<std::int64_t> versionsToKeep;

    // The names in the caller's order, repeats included.
    UpdatableInteractiveMapLayer updateSearchableProperties(std::optional<std::vector<std::string>> value) const {
        return with(&UpdatableInteractiveMapLayer::searchableProperties, std::move(value), "searchableProperties");
    }
    bool operator==(const UpdatableInteractiveMapLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdatableInteractiveMapLayer, (),
                      (searchableProperties, versionsToKeep, name, summary, description, tags, billingTags, coverage,
                       schema))

struct UpdatableObjectStoreLayer : EditorFields<UpdatableObjectStoreLayer> {
    std::optional<ObjectStoreLayerTtl> ttl;

    UpdatableObjectStoreLayer updateTtl(std::optional<ObjectStoreLayerTtl> value) const {
        return with(&UpdatableObjectStoreLayer::ttl, std::move(value), "ttl");
    }
    bool operator==(const UpdatableObjectStoreLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdatableObjectStoreLayer, (),
                      (ttl, name, summary, description, tags, billingTags, coverage, schema))

// The editor of one layer: exactly one of the six. Narrowing to the held editor returns that object; narrowing to
// another fails with TypeCastException "Type com.ostrel.platform.data.client.model.<held> can not be cast into
// com.ostrel.platform.data.client.model.<requested>". Two editors of different types are never equal.
class UpdatableLayer : public OneKindOf<UpdatableVersionLayer, UpdatableVolatileLayer, UpdatableIndexLayer,
                                        UpdatableStreamLayer, UpdatableInteractiveMapLayer, UpdatableObjectStoreLayer> {
public:
    using OneKindOf::OneKindOf;

    const UpdatableIndexLayer& asIndex() const { return as<UpdatableIndexLayer>(); }
    const UpdatableInteractiveMapLayer& asInteractiveMap() const { return as<UpdatableInteractiveMapLayer>(); }
    const UpdatableObjectStoreLayer& asObjectStore() const { return as<UpdatableObjectStoreLayer>(); }
    const UpdatableStreamLayer& asStream() const { return as<UpdatableStreamLayer>(); }
    const UpdatableVersionLayer& asVersion() const { return as<UpdatableVersionLayer>(); }
    const UpdatableVolatileLayer& asVolatile() const { return as<UpdatableVolatileLayer>(); }

    // The common fields of the held editor.
    const std::optional<std::string>& name() const {
        return std::visit([](const auto& e) -> const std::optional<std::string>& { return e.name; }, value());
    }
    const std::optional<std::string>& summary() const {
        return std::visit([](const auto& e) -> const std::optional<std::string>& { return e.summary; }, value());
    }
    const std::optional<std::string>& description() const {
        return std::visit([](const auto& e) -> const std::optional<std::string>& { return e.description; }, value());
    }
    const std::optional<std::set<std::string>>& tags() const {
        return std::visit([](const auto& e) -> const std::optional<std::set<std::string>>& { return e.tags; }, value());
    }
    const std::optional<std::set<std::string>>& billingTags() const {
        return std::visit([](const auto& e) -> const std::optional<std::set<std::string>>& { return e.billingTags; },
                          value());
    }
    const std::optional<Coverage>& coverage() const {
        return std::visit([](const auto& e) -> const std::optional<Coverage>& { return e.coverage; }, value());
    }
};

// The editor of the layer's type filled with the layer's current values: name, summary, description, tags and
// billing tags always present (empty sets too), coverage and schema as the layer has them; the layer's id, crc,
// partitioning, volume, owner and created never reach an editor. A stream layer's throughputs below 0 (the
// placeholder of a layer configured by parallelization only) and its content type "unsupported" or empty are left
// absent, so that an update never writes them back. Unknown index and object-store TTL texts are copied as they are.
UpdatableLayer asUpdatableLayer(const Layer& layer);

}  // namespace ostrel::platform::data::client::model
