#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Access keys and API keys of an app. Times are milliseconds since 1970. The text forms mask the access key's secret
// and the API key's value; the JSON forms carry them.
namespace ostrel::platform::cli::aaa::authentication::model {

using records::jsonFormat;
using records::ReadOnly;

// One access key, as a listing returns it; it has no field for the secret.
struct AccessKey {
    static constexpr std::string_view className = "AccessKey";
    ReadOnly<std::string> accessKeyId;
    ReadOnly<std::string> accessKeyZri;
    ReadOnly<std::string> clientId;
    ReadOnly<std::string> clientZri;
    std::optional<bool> enabled;
    ReadOnly<std::int64_t> createdTime;
    ReadOnly<std::int64_t> lastTimeUsed;  // precise to one minute
    bool operator==(const AccessKey&) const = default;
};
BOOST_DESCRIBE_STRUCT(AccessKey, (),
                      (accessKeyId, accessKeyZri, clientId, clientZri, enabled, createdTime, lastTimeUsed))

// The answer to the creation of an access key: the only record that carries its secret.
struct CreateAccessKeyResponse {
    static constexpr std::string_view className = "CreateAccessKeyResponse";
    static constexpr std::string_view textMasked[] = {"accessKeySecret"};
    std::optional<std::string> accessKeyId;
    std::optional<std::string> accessKeyZri;
    std::optional<std::string> accessKeySecret;
    ReadOnly<std::string> clientId;
    std::optional<std::string> clientZri;
    std::optional<std::string> tokenEndpointUrl;
    std::optional<bool> enabled;
    std::optional<std::int64_t> createdTime;
    bool operator==(const CreateAccessKeyResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(CreateAccessKeyResponse, (),
                      (accessKeyId, accessKeyZri, accessKeySecret, clientId, clientZri, tokenEndpointUrl, enabled,
                       createdTime))

using AccessKeyPageWithToken =
    records::LimitedPage<AccessKey, "AccessKeyPageWithToken", records::AbsentFields::WRITTEN_AS_NULL>;

// One API key. `apiKeyId` is the key value itself; `apiKey` is its resource name, which never holds the plain value.
struct ApiKey {
    static constexpr std::string_view className = "ApiKey";
    static constexpr std::string_view textMasked[] = {"apiKeyId"};
    static constexpr std::string_view jsonDefaults[] = {"enabled", "expiresAt"};
    std::optional<std::string> apiKeyId;
    std::optional<std::string> apiKey;
    std::optional<std::string> identity;
    std::optional<std::string> realm;
    std::optional<std::string> name;
    std::optional<bool> enabled = true;
    std::optional<std::int64_t> createdTime;
    std::optional<std::int64_t> expiresAt = -1;  // -1: never
    bool operator==(const ApiKey&) const = default;
};
BOOST_DESCRIBE_STRUCT(ApiKey, (), (apiKeyId, apiKey, identity, realm, name, enabled, createdTime, expiresAt))

using ApiKeyPageWToken = records::LimitedPage<ApiKey, "ApiKeyPageWToken", records::AbsentFields::WRITTEN_AS_NULL>;

// Body of the creation of an API key; the service takes -1 (never) for an absent expiry.
struct APIKeyGenerateRequest {
    static constexpr std::string_view className = "APIKeyGenerateRequest";
    static constexpr std::string_view jsonDefaults[] = {"enabled"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"name"};
    std::optional<std::string> name;
    std::optional<std::int64_t> expiresAt;
    std::optional<bool> enabled = true;
    bool operator==(const APIKeyGenerateRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(APIKeyGenerateRequest, (), (name, expiresAt, enabled))

struct APIKeyUpdateRequest {
    static constexpr std::string_view className = "APIKeyUpdateRequest";
    std::optional<std::string> name;
    std::optional<std::int64_t> expiresAt;  // -1: never
    bool operator==(const APIKeyUpdateRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(APIKeyUpdateRequest, (), (name, expiresAt))

}  // namespace ostrel::platform::cli::aaa::authentication::model
