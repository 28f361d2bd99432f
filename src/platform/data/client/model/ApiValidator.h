#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/VersionInfo.h"

namespace ostrel::platform::data::client::model {

// The data client's checks of caller-supplied arguments, run before a request is sent. Each returns nothing or fails
// with std::invalid_argument "requirement failed: <rule>" (only the missing-layer message has no prefix). Lengths
// count UTF-16 code units.
namespace ApiValidator {

// 3 to 63 characters of a-z, 0-9 and '-'.
void validateCatalogId(const std::string& catalogId);
// The same rule with its own wording of the character message (followed by the id).
void validateCatalogId(const std::string& catalogId, std::string_view forbiddenCharactersMessage);
// 1 to 51 characters of a-z, 0-9, '_' and '-'.
void validateLayerId(const std::string& layerId);
// 3 to 63 characters matching ^[a-z0-9][a-z0-9\-]{1,61}[a-z0-9]$.
void validateSubscriptionId(const std::string& subscriptionId);
// Given, not empty, at most 1000 characters (a name of exactly 1000 passes).
void validateConsumerGroupName(const std::optional<std::string>& groupName);
// Letters, digits, '-' and '.', not empty and not made of full stops only (a handle is a segment of blob URLs).
// `context` follows the handle in the message (" for layer [l] and partition [p].").
void validateDataHandle(const std::string& dataHandle, std::string_view context);
// Whether validateDataHandle accepts the handle.
bool validDataHandle(std::string_view dataHandle);
// The layer exists in the configuration ("layer <id> is not defined in catalog <zri>", no prefix) and has the
// expected type ("layer type must be <Name>").
void validateLayerType(const CatalogConfiguration& configuration, const std::string& layerId, LayerTypeName expected);
void validateVersionFromZero(std::int64_t version);
// An absent version passes.
void validateVersionFromMinusOne(std::optional<std::int64_t> version);
// Start at least -1, end at least 0 and not below the start (an end equal to the start passes).
void validateVersions(std::int64_t startVersion, std::int64_t endVersion);
// Every dependency's version at least 0; the first offending one is named.
void validateDependencies(const std::vector<VersionDependency>& dependencies);

}  // namespace ApiValidator

}  // namespace ostrel::platform::data::client::model

namespace ostrel::platform::data::client {
namespace ApiValidator = model::ApiValidator;
}  // namespace ostrel::platform::data::client
