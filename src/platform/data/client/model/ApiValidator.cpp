#include "platform/data/client/model/ApiValidator.h"

#include <algorithm>
#include <stdexcept>

#include "base/text/Utf8.h"
#include "platform/data/client/model/ModelSupport.h"

namespace ostrel::platform::data::client::model {

namespace {

using base::text::utf16Length;

bool isLowerOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isCatalogIdCharacter(char c) {
    return isLowerOrDigit(c) || c == '-';
}

bool isLayerIdCharacter(char c) {
    return isLowerOrDigit(c) || c == '_' || c == '-';
}

bool isDataHandleCharacter(char c) {
    return isLowerOrDigit(c) || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
}

template <class Allowed>
bool onlyOf(std::string_view text, Allowed allowed) {
    for (const char c : text) {
        if (!allowed(c)) return false;
    }
    return true;
}

}  // namespace

void ApiValidator::validateCatalogId(const std::string& catalogId) {
    validateCatalogId(catalogId, "Catalog ID may only contain a-z, 0-9 and '-' characters, catalog ID given: ");
}

void ApiValidator::validateCatalogId(const std::string& catalogId, std::string_view forbiddenCharactersMessage) {
    require(!catalogId.empty(), "Empty catalog ID is not allowed");
    const std::size_t length = utf16Length(catalogId);
    require(length >= 3 && length <= 63,
            "Catalog ID must be at least 3 characters long and 63 characters maximum, catalog ID given: " + catalogId);
    require(onlyOf(catalogId, isCatalogIdCharacter), std::string(forbiddenCharactersMessage) + catalogId);
}

void ApiValidator::validateLayerId(const std::string& layerId) {
    require(!layerId.empty(), "Empty layer ID is not allowed");
    const std::size_t length = utf16Length(layerId);
    require(length >= 1 && length <= 51,
            "Layer ID must be at least 1 characters long and 51 characters maximum, layer ID given: " + layerId);
    require(onlyOf(layerId, isLayerIdCharacter),
            "Layer ID may only contain a-z, 0-9, '_' and '-' characters, layer ID given: " + layerId);
}

void ApiValidator::validateSubscriptionId(const std::string& subscriptionId) {
    require(!subscriptionId.empty(), "Empty subscription ID is not allowed");
    const std::size_t length = utf16Length(subscriptionId);
    require(length >= 3 && length <= 63,
            "Subscription ID must be at least 3 characters long and 63 characters maximum, subscription ID given: " +
                subscriptionId);
    // The length is 3 to 63 here, so the pattern reduces to: a-z0-9 at both ends, a-z0-9 and '-' between.
    const bool matches = onlyOf(subscriptionId, isCatalogIdCharacter) && isLowerOrDigit(subscriptionId.front()) &&
                         isLowerOrDigit(subscriptionId.back());
    require(matches,
            "Subscription ID must comply with pattern {^[a-z0-9][a-z0-9\\-]{1,61}[a-z0-9]$}, subscription ID "
            "given: " +
                subscriptionId);
}

void ApiValidator::validateConsumerGroupName(const std::optional<std::string>& groupName) {
    require(groupName.has_value(), "Null groupName is not allowed");
    require(!groupName->empty(), "Empty groupName is not allowed");
    require(utf16Length(*groupName) <= 1000, "groupName '" + *groupName + "' needs to be less than 1000 characters.");
}

bool ApiValidator::validDataHandle(std::string_view dataHandle) {
    return !dataHandle.empty() && onlyOf(dataHandle, isDataHandleCharacter) &&
           !onlyOf(dataHandle, [](char c) { return c == '.'; });
}

void ApiValidator::validateDataHandle(const std::string& dataHandle, std::string_view context) {
    if (validDataHandle(dataHandle)) return;  // no message is made
    require(onlyOf(dataHandle, isDataHandleCharacter),
            "DataHandle may only contain a-z, A-Z-, 0-9, . and '-' characters on [" + dataHandle + "]" +
                std::string(context));
    require(!dataHandle.empty(), "Empty DataHandle is not allowed" + std::string(context));
    require(!onlyOf(dataHandle, [](char c) { return c == '.'; }),
            "DataHandle may not consist of full stops only on [" + dataHandle + "]" + std::string(context));
}

void ApiValidator::validateLayerType(const CatalogConfiguration& configuration, const std::string& layerId,
                                     LayerTypeName expected) {
    // The last layer with the id, as layersById keeps it, without copying every layer into a map.
    const auto& layers = configuration.layers;
    const auto found = std::find_if(layers.rbegin(), layers.rend(), [&](const Layer& l) { return l.id == layerId; });
    if (found == layers.rend()) {
        throw std::invalid_argument("layer " + layerId + " is not defined in catalog " + configuration.zri.toString());
    }
    require(found->layerType.layerType() == expected,
            "layer type must be " + std::string(base::text::enumName(expected)));
}

void ApiValidator::validateVersionFromZero(std::int64_t version) {
    require(version >= 0, "version should be >= 0, version: " + std::to_string(version));
}

void ApiValidator::validateVersionFromMinusOne(std::optional<std::int64_t> version) {
    if (version) require(*version >= -1, "version must be >= -1, version: " + std::to_string(*version));
}

void ApiValidator::validateVersions(std::int64_t startVersion, std::int64_t endVersion) {
    require(startVersion >= -1, "start version should be >= -1, start version: " + std::to_string(startVersion));
    require(endVersion >= 0, "end version should be >= 0, end version: " + std::to_string(endVersion));
    require(endVersion >= startVersion,
            "end version should be more than start version, start version: " + std::to_string(startVersion) +
                ", end version: " + std::to_string(endVersion));
}

void ApiValidator::validateDependencies(const std::vector<VersionDependency>& dependencies) {
    for (const auto& dependency : dependencies) {
        require(dependency.version >= 0,
                "Dependency version must be non-negative, dependency: " + dependency.zri.toString() +
                    ", version: " + std::to_string(dependency.version));
    }
}

}  // namespace ostrel::platform::data::client::model
