/*
 * Decodes layer texts into a layer id or a type and scheme wildcard, and uses them to decide which
 * layers a copy takes. Decoding looks names up in two fixed sets of singleton entries, and the
 * entries found then test a layer's type and partitioning. The selection turns both lists into
 * include and exclude rules, sorts them from specific to general and lets the first matching rule
 * decide for each layer.
 */
#include "platform/data/local/dataservice/tools/copy/Wildcards.h"

#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/local/dataservice/db/model/Validators.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

namespace {

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

const RE2& wildcardRegex() {
    // Both names are lower-case letters only, so "[Stream]" does not match and is treated as a
    // layer id. For "[stream]" the optional second group stays empty, which is how decode tells
    // the one-name form from the two-name form.
    static const RE2 pattern("\\[([a-z]+)(?::([a-z]+))?\\]");
    return pattern;
}

}  // namespace

template <class Self, class Value>
const Self* WildcardEntry<Self, Value>::find(std::string_view name) {
    const std::string wanted = lowerCase(name);
    for (const Self* entry : Self::values()) {
        if (lowerCase(entry->text()) == wanted) {
            return entry;
        }
    }
    return nullptr;
}

template <class Self, class Value>
const Self& WildcardEntry<Self, Value>::withName(std::string_view name) {
    if (const Self* entry = find(name)) {
        return *entry;
    }
    std::string texts;
    for (const Self* entry : Self::values()) {
        texts += (texts.empty() ? "" : ", ") + std::string(entry->text());
    }
    throw model::NoSuchElementException(std::string(name) + " is not a member of Enum (" + texts + ")");
}

const ByLayerType ByLayerType::Versioned("Versioned", model::LayerTypeName::Versioned);
const ByLayerType ByLayerType::Volatile("Volatile", model::LayerTypeName::Volatile);
const ByLayerType ByLayerType::Stream("Stream", model::LayerTypeName::Stream);
const ByLayerType ByLayerType::Index("Index", model::LayerTypeName::Index);
// The text is spelled differently from the enumerator and is what error messages list; lookup
// ignores case, so [objectstore] finds it.
const ByLayerType ByLayerType::Objectstore("Objectstore", model::LayerTypeName::ObjectStore);

const std::vector<const ByLayerType*>& ByLayerType::values() {
    static const std::vector<const ByLayerType*> entries = {&Versioned, &Volatile, &Stream, &Index, &Objectstore};
    return entries;
}

bool ByLayerType::matches(const model::Layer& layer) const {
    return layer.layerType.layerType() == value_;
}

const ByPartitioningScheme ByPartitioningScheme::Generic("Generic", model::PartitioningScheme::Generic);
const ByPartitioningScheme ByPartitioningScheme::OstrelTile("OstrelTile", model::PartitioningScheme::OstrelTile);

const std::vector<const ByPartitioningScheme*>& ByPartitioningScheme::values() {
    static const std::vector<const ByPartitioningScheme*> entries = {&Generic, &OstrelTile};
    return entries;
}

bool ByPartitioningScheme::matches(const model::Layer& layer) const {
    return layer.partitioning.scheme() == value_;
}

// The bodies of find and withName are visible only here, so other translation units link against
// these instantiations. A further kind of wildcard needs its own line.
template class WildcardEntry<ByLayerType, model::LayerTypeName>;
template class WildcardEntry<ByPartitioningScheme, model::PartitioningScheme>;

// The pair is tested first because each later test looks at one pointer only: [stream:generic]
// gives 1, [generic] gives 2, [stream] gives 3.
int DecodedLayerText::rank() const {
    if (layerType != nullptr && scheme != nullptr) {
        return 1;
    }
    if (scheme != nullptr) {
        return 2;
    }
    if (layerType != nullptr) {
        return 3;
    }
    return 0;
}

DecodedLayerText Wildcards::decode(const std::string& text) {
    std::string first;
    std::string second;
    if (RE2::FullMatch(text, wildcardRegex(), &first, &second)) {
        if (!second.empty()) {
            // The order is fixed as type, then scheme, so [generic:stream] fails here because
            // "generic" names no type.
            const ByLayerType& type = ByLayerType::withName(first);
            const ByPartitioningScheme& scheme = ByPartitioningScheme::withName(second);
            return {&type, &scheme};
        }
        // Types are tried before schemes. The two sets share no name today; if they did, the type
        // would win.
        if (const ByLayerType* type = ByLayerType::find(first)) {
            return {type, nullptr};
        }
        if (const ByPartitioningScheme* scheme = ByPartitioningScheme::find(first)) {
            return {nullptr, scheme};
        }
        throw std::invalid_argument("Invalid wildcard field [" + first + "]");
    }
    // Whatever the validator throws is replaced by one message that covers both readings of the
    // text.
    try {
        db::model::Validators::validateLayerId(text);
    } catch (const std::exception&) {
        throw std::invalid_argument("requirement failed: Invalid wildcard or layer ID [" + text + "]");
    }
    return {};
}

bool Wildcards::isWildcard(const std::string& text) {
    return decode(text).isWildcard();
}

bool Wildcards::matches(const std::string& text, const model::Layer& layer) {
    const DecodedLayerText decoded = decode(text);
    if (decoded.layerType != nullptr && decoded.scheme != nullptr) {
        return decoded.layerType->matches(layer) && decoded.scheme->matches(layer);
    }
    if (decoded.layerType != nullptr) {
        return decoded.layerType->matches(layer);
    }
    if (decoded.scheme != nullptr) {
        return decoded.scheme->matches(layer);
    }
    return layer.id == text;
}

// Texts of equal rank compare as equivalent, which keeps this a strict weak ordering fit for
// sorting.
bool Wildcards::wildcardsOrdering(const std::string& a, const std::string& b) {
    return decode(a).rank() < decode(b).rank();
}

namespace CommandOptions {

std::set<std::string> IncludedLayers::getIncludedLayers(const std::vector<model::Layer>& layers) const {
    return resolveIncludedLayers(includedLayers(), excludedLayers(), layers);
}

std::set<std::string> IncludedLayers::getExcludedLayers(const std::vector<model::Layer>& layers) const {
    const std::set<std::string> included = getIncludedLayers(layers);
    std::set<std::string> excluded;
    for (const auto& layer : layers) {
        if (!included.contains(layer.id)) {
            excluded.insert(layer.id);
        }
    }
    return excluded;
}

std::set<std::string> IncludedLayers::resolveIncludedLayers(const std::optional<std::set<std::string>>& included,
                                                            const std::set<std::string>& excluded,
                                                            const std::vector<model::Layer>& layers) {
    // The texts are compared literally, so a layer id in one list and a wildcard covering it in
    // the other is no conflict; rank settles that below.
    if (included) {
        for (const auto& text : *included) {
            if (excluded.contains(text)) {
                throw std::invalid_argument("requirement failed: Cannot enable and skip layers at the same time");
            }
        }
    }
    std::vector<std::pair<std::string, bool>> rules;
    if (included) {
        for (const auto& text : *included) {
            rules.emplace_back(text, true);
        }
    }
    for (const auto& text : excluded) {
        rules.emplace_back(text, false);
    }
    // Ties do not affect the result: two different texts of equal rank cannot match the same
    // layer, since a layer has one id, one type and one scheme.
    std::stable_sort(rules.begin(), rules.end(),
                     [](const auto& a, const auto& b) { return Wildcards::wildcardsOrdering(a.first, b.first); });
    // These catch-all rules must be added after the sort. A layer id has rank 0, so sorted in they
    // would come before every excluded wildcard, and excluding [stream] would no longer drop a
    // stream layer. A present but empty include list adds none and therefore selects nothing.
    if (!included) {
        for (const auto& layer : layers) {
            rules.emplace_back(layer.id, true);
        }
    }
    std::set<std::string> selected;
    for (const auto& layer : layers) {
        for (const auto& [text, include] : rules) {
            if (Wildcards::matches(text, layer)) {
                if (include) {
                    selected.insert(layer.id);
                }
                // Stops at an exclude rule as well, so a more general include cannot bring the
                // layer back. With [stream] included and the stream layer "a" excluded, "a" meets
                // its own rule first and stays out, while a stream layer "b" is selected. A layer
                // that no rule matches is not selected.
                break;
            }
        }
    }
    return selected;
}

}  // namespace CommandOptions

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
