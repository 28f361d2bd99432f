/*
 * Defines the catalog and layer configuration and the wire texts of its enums. A caller fills a
 * plain LayerFields and passes it to the Layer constructor, which checks it and keeps it behind
 * const accessors. Equality compares the fields directly, while hashing goes through the text
 * form.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/text/EnumText.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::local::dataservice::db::model {

// Configuration types stored in the catalog tables by their wire texts.
struct Config {
    // An enumerator is named in three places that must stay in step: here, in the describe macro
    // and in the wire text table.
    enum class LayerType { Versioned, Volatile, Stream, Index, Objectstore };
    BOOST_DESCRIBE_NESTED_ENUM(LayerType, Versioned, Volatile, Stream, Index, Objectstore)
    friend constexpr auto enumWireTexts(LayerType) {
        using T = LayerType;
        // The catalog tables hold these texts, so changing one affects how rows already stored are
        // read. The friend function is found by argument-dependent lookup, because Config is the
        // associated class of its nested enum.
        return base::text::wireTexts<T>({{T::Versioned, "versioned"},
                                         {T::Volatile, "volatile"},
                                         {T::Stream, "stream"},
                                         {T::Index, "index"},
                                         {T::Objectstore, "objectstore"}});
    }

    enum class Partitioning { Generic, OstrelTile };
    BOOST_DESCRIBE_NESTED_ENUM(Partitioning, Generic, OstrelTile)
    friend constexpr auto enumWireTexts(Partitioning) {
        using P = Partitioning;
        return base::text::wireTexts<P>({{P::Generic, "generic"}, {P::OstrelTile, "ostreltile"}});
    }

    // The catalog-wide information; not validated.
    struct CatalogInfo {
        std::string name;
        std::string summary;
        std::string description;
        // Absent tags and an empty list are different values: they compare unequal and show as
        // "None" and "[]".
        std::optional<std::vector<std::string>> tags;

        bool operator==(const CatalogInfo&) const = default;
        // "CatalogInfo(<name>,<summary>,<description>,<tags>)".
        std::string toString() const;
        // The members are public and can be changed, and a change alters the hash, so an object
        // must not be edited while it serves as a key in a hash container.
        std::size_t hash() const;
    };

    // The fields of a layer, in their stored order; a Layer is built from them.
    struct LayerFields {
        std::string id;
        std::string name;
        std::string summary;
        std::string description;
        // Each code in the list is checked when a Layer is built; an absent or empty list leaves
        // nothing to check.
        std::optional<std::vector<std::string>> coverage;
        std::optional<zri::ZRI> schema;
        std::string contentType;
        std::optional<std::string> contentEncoding;
        std::optional<Partitioning> partitioning;
        std::optional<std::vector<std::int32_t>> levels;
        // Fields that never set a type describe a versioned layer, for which the ttl is not
        // checked.
        LayerType layerType = LayerType::Versioned;
        std::optional<std::string> digest;
        std::optional<std::string> crc;
        std::optional<std::vector<std::string>> tags;
        std::optional<std::vector<std::string>> billingTags;
        std::optional<std::int64_t> ttl;  // milliseconds

        bool operator==(const LayerFields&) const = default;
    };

    // The configuration of one layer. Every Layer satisfies its checks: the id by Validators::validateLayerId,
    // each coverage code by Validators::validateIsoCode, and a volatile layer's ttl, when given, above 0 (a ttl of
    // 0 or less would expire every partition at once).
    class Layer {
    public:
        // Takes the fields by value, so a caller can move them in. Declaring this constructor also
        // means there is no default one: a Layer cannot exist without fields that went through the
        // checks.
        explicit Layer(LayerFields fields);

        // The reference points into this Layer and must not outlive it. To change a field, copy
        // the fields, edit the copy and build a new Layer from it, which runs the checks again.
        const LayerFields& fields() const { return fields_; }
        const std::string& id() const { return fields_.id; }
        const std::string& name() const { return fields_.name; }
        const std::string& summary() const { return fields_.summary; }
        const std::string& description() const { return fields_.description; }
        const std::optional<std::vector<std::string>>& coverage() const { return fields_.coverage; }
        const std::optional<zri::ZRI>& schema() const { return fields_.schema; }
        const std::string& contentType() const { return fields_.contentType; }
        const std::optional<std::string>& contentEncoding() const { return fields_.contentEncoding; }
        const std::optional<Partitioning>& partitioning() const { return fields_.partitioning; }
        const std::optional<std::vector<std::int32_t>>& levels() const { return fields_.levels; }
        LayerType layerType() const { return fields_.layerType; }
        const std::optional<std::string>& digest() const { return fields_.digest; }
        const std::optional<std::string>& crc() const { return fields_.crc; }
        const std::optional<std::vector<std::string>>& tags() const { return fields_.tags; }
        const std::optional<std::vector<std::string>>& billingTags() const { return fields_.billingTags; }
        const std::optional<std::int64_t>& ttl() const { return fields_.ttl; }

        // A field added to LayerFields joins this comparison by itself, but enters the text and
        // the hash only once it is also added to toString.
        bool operator==(const Layer& other) const { return fields_ == other.fields_; }
        // "Layer(<id>,<name>,...)" with the sixteen fields in order.
        std::string toString() const;
        // Builds the whole text on each call; nothing is cached.
        std::size_t hash() const;

    private:
        // No method edits a single field, so the constructor's checks are not undone piece by
        // piece.
        LayerFields fields_;
    };
};

}  // namespace ostrel::platform::data::local::dataservice::db::model
