#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/DateTimeText.h"
#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// SAML identity provider configurations of a realm and the templates of the provider kinds.
namespace ostrel::platform::cli::aaa::authentication::model {

using records::jsonFormat;

// Body of createIdpConfig; `metadataContent` is the provider's metadata XML in Base64.
struct SamlIdpConfigRequest {
    static constexpr std::string_view className = "SamlIdpConfigRequest";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name", "identityProviderTemplateId", "metadataContent"};
    std::optional<std::string> name;
    std::optional<std::string> identityProviderTemplateId;  // "okta", "entra", "generic", ...
    std::optional<std::string> metadataContent;
    std::optional<std::string> metadataSource;  // a file path or a URL
    std::optional<std::string> entityId;        // taken from the metadata when absent
    std::optional<std::string> ssoLoginUrl;     // taken from the metadata when absent
    bool operator==(const SamlIdpConfigRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(SamlIdpConfigRequest, (),
                      (name, identityProviderTemplateId, metadataContent, metadataSource, entityId, ssoLoginUrl))

// The name, template and endpoints of a provider, which an update and the answer of a creation begin with.
struct SamlIdpFields {
    using FieldSetOf = SamlIdpFields;
    std::optional<std::string> name;
    std::optional<std::string> identityProviderTemplateId;
    std::optional<std::string> entityId;
    std::optional<std::string> ssoLoginUrl;
    bool operator==(const SamlIdpFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(SamlIdpFields, (), (name, identityProviderTemplateId, entityId, ssoLoginUrl))

// Body of updateIdpConfig: only the fields that hold a value are sent.
struct SamlIdpUpdateRequest : SamlIdpFields {
    static constexpr std::string_view className = "SamlIdpUpdateRequest";
    std::optional<std::string> metadataSource;
    std::optional<std::string> metadataContent;
    bool operator==(const SamlIdpUpdateRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(SamlIdpUpdateRequest, (SamlIdpFields), (metadataSource, metadataContent))

// One stored provider configuration.
struct SamlIdpConfigResponse {
    static constexpr std::string_view className = "SamlIdpConfigResponse";
    std::optional<std::string> samlIdentityProviderZri;
    std::optional<std::string> name;
    std::optional<std::string> identityProviderTemplateId;
    std::optional<std::string> entityId;
    std::optional<std::string> ssoLoginUrl;
    std::optional<base::json::ZonedDateTime> created;
    std::optional<bool> enabled;
    std::optional<std::string> callback;
    std::optional<std::string> spMetadataUrl;
    std::optional<std::string> spCertificateUrl;
    bool operator==(const SamlIdpConfigResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(SamlIdpConfigResponse, (),
                      (samlIdentityProviderZri, name, identityProviderTemplateId, entityId, ssoLoginUrl, created,
                       enabled, callback, spMetadataUrl, spCertificateUrl))

// Answer of createIdpConfig.
using SamlIdpConfigValidateOnlyResponse = records::NamedRecord<SamlIdpFields, "SamlIdpConfigValidateOnlyResponse">;

using SamlIdpConfigResponseWithPageToken =
    records::LimitedPage<SamlIdpConfigResponse, "SamlIdpConfigResponseWithPageToken",
                         records::AbsentFields::WRITTEN_AS_NULL>;

struct IdentityProviderTemplate {
    static constexpr std::string_view className = "IdentityProviderTemplate";
    std::optional<std::string> id;  // the value of identityProviderTemplateId
    std::optional<std::string> name;
    bool operator==(const IdentityProviderTemplate&) const = default;
};
BOOST_DESCRIBE_STRUCT(IdentityProviderTemplate, (), (id, name))

using IdpTemplateResponseWithPageToken =
    records::LimitedPage<IdentityProviderTemplate, "IdpTemplateResponseWithPageToken",
                         records::AbsentFields::WRITTEN_AS_NULL>;

}  // namespace ostrel::platform::cli::aaa::authentication::model
