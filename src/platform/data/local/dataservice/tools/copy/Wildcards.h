#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/client/model/Layer.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

namespace model = ostrel::platform::data::client::model;

// Something a wildcard names, tested against a layer.
class WildcardMatch {
public:
    virtual ~WildcardMatch() = default;
    virtual bool matches(const model::Layer& layer) const = 0;
};

// The entries of one kind of wildcard (Self): singletons compared by identity, each with its text and the value of
// the layer field it matches.
template <class Self, class Value>
class WildcardEntry : public WildcardMatch {
public:
    // By wildcard name, compared in lower case; nothing when no entry has it.
    static const Self* find(std::string_view name);
    // The same, failing with model::NoSuchElementException "<name> is not a member of Enum (<texts in order>)".
    static const Self& withName(std::string_view name);

    std::string_view text() const { return text_; }

    WildcardEntry(const WildcardEntry&) = delete;
    WildcardEntry& operator=(const WildcardEntry&) = delete;

protected:
    constexpr WildcardEntry(std::string_view text, Value value) : text_(text), value_(value) {}

    std::string_view text_;
    Value value_;
};

// The layer-type wildcards: [versioned], [volatile], [stream], [index], [objectstore]; their texts "Versioned", ...,
// "Objectstore".
class ByLayerType final : public WildcardEntry<ByLayerType, model::LayerTypeName> {
public:
    static const ByLayerType Versioned;
    static const ByLayerType Volatile;
    static const ByLayerType Stream;
    static const ByLayerType Index;
    static const ByLayerType Objectstore;
    // In declaration order.
    static const std::vector<const ByLayerType*>& values();

    model::LayerTypeName name() const { return value_; }
    bool matches(const model::Layer& layer) const override;

private:
    using WildcardEntry::WildcardEntry;
};

// The partitioning-scheme wildcards: [generic], [ostreltile].
class ByPartitioningScheme final : public WildcardEntry<ByPartitioningScheme, model::PartitioningScheme> {
public:
    static const ByPartitioningScheme Generic;
    static const ByPartitioningScheme OstrelTile;
    static const std::vector<const ByPartitioningScheme*>& values();

    model::PartitioningScheme scheme() const { return value_; }
    bool matches(const model::Layer& layer) const override;

private:
    using WildcardEntry::WildcardEntry;
};

// A decoded layer text; both entries absent for a plain layer id.
struct DecodedLayerText {
    const ByLayerType* layerType = nullptr;
    const ByPartitioningScheme* scheme = nullptr;

    bool isWildcard() const { return layerType != nullptr || scheme != nullptr; }
    // 0 layer id, 1 [type:scheme], 2 [scheme], 3 [type]: lower is more specific.
    int rank() const;
};

// Layer texts: a layer id, [type], [scheme] or [type:scheme] (lower-case names only, whole text).
struct Wildcards {
    // Fails with model::NoSuchElementException for [a:b] naming no type / no scheme, std::invalid_argument
    // "Invalid wildcard field [a]" for [a] naming neither, and std::invalid_argument
    // "requirement failed: Invalid wildcard or layer ID [<text>]" for any other text that is no valid layer id.
    static DecodedLayerText decode(const std::string& text);
    // True for a wildcard, false for a valid layer id; raises the errors of decode.
    static bool isWildcard(const std::string& text);
    // Whether the text selects the layer (a layer id: exact equality); raises the errors of decode.
    static bool matches(const std::string& text, const model::Layer& layer);
    // Ascending rank (`wildcardsOrdering`): true when a is more specific than b; raises the errors of decode.
    static bool wildcardsOrdering(const std::string& a, const std::string& b);
};

namespace CommandOptions {

// The layer selection of a copy command: an optional include list and an exclude list of layer texts.
class IncludedLayers {
public:
    virtual ~IncludedLayers() = default;

    virtual std::set<std::string> excludedLayers() const = 0;
    // Absent: no include list was given (every layer not excluded is copied).
    virtual std::optional<std::set<std::string>> includedLayers() const = 0;

    // The ids of the given layers that are to be copied: the most specific matching text decides (layer id, then
    // [type:scheme], [scheme], [type]); without an include list every layer not excluded. Fails with
    // std::invalid_argument "requirement failed: Cannot enable and skip layers at the same time" when a text is in
    // both lists, and with the errors of Wildcards::decode.
    std::set<std::string> getIncludedLayers(const std::vector<model::Layer>& layers) const;
    // The ids of the given layers minus getIncludedLayers of them.
    std::set<std::string> getExcludedLayers(const std::vector<model::Layer>& layers) const;

    // The same resolution for lists given directly.
    static std::set<std::string> resolveIncludedLayers(const std::optional<std::set<std::string>>& included,
                                                       const std::set<std::string>& excluded,
                                                       const std::vector<model::Layer>& layers);
};

}  // namespace CommandOptions

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
