#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/aaa/authentication/api/QueryParams.h"
#include "platform/cli/aaa/authentication/model/SamlIdpRecords.h"
#include "platform/cli/apiclient/NamedInterface.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// The two identifiers every SAML call sends; an absent one leaves its header out.
struct CallIds {
    std::optional<std::string> xCorrelationID;
    std::optional<std::string> xRequestID;
};

// The parameter of the two identifiers: the "X-Correlation-ID" and "X-Request-ID" headers.
struct CallIdsParam {
    using Arg = CallIds;
    static constexpr bool IN_QUERY = false;
    void addTypes(std::vector<std::string>& types) const { types.insert(types.end(), {"String", "String"}); }
    void apply(apiclient::RestArgs& args, const CallIds& ids) const {
        args.header("xCorrelationID", ids.xCorrelationID).header("xRequestID", ids.xRequestID);
    }
};

// What the SAML interfaces share: the identifiers' headers on every call.
struct SamlInterface : apiclient::RestInterface {
    static constexpr CallIdsParam ids() { return {}; }
    static inline const Headers& READ = READ_WITH_CALL_IDS;
    static inline const Headers& WRITE = WRITE_WITH_CALL_IDS;
};

// The SAML identity provider configurations of a realm (built with AuthenticationClientFactory). The realm and the
// provider are resource names, each sent as one path segment.
struct ManageSamlIdentityProvidersApi : apiclient::NamedInterface<SamlInterface, "ManageSamlIdentityProvidersApi"> {
    static constexpr const char* PROVIDERS_PATH = "/realms/{realm}/samlIdentityProviders";
    static constexpr const char* PROVIDER_PATH = "/realms/{realm}/samlIdentityProviders/{samlIdentityProvider}";

    // The query map of getIdpConfigs; the paging utility adds "pageToken" itself.
    class GetIdpConfigsQueryParams : public QueryParams {
    public:
        GetIdpConfigsQueryParams& enabled(const std::optional<bool>& value) {
            store("enabled", value);
            return *this;
        }
        GetIdpConfigsQueryParams& limit(const std::optional<std::int32_t>& value) {
            store("limit", value);
            return *this;
        }
    };

    // With `validateOnly` true the service checks the request and its metadata and stores nothing.
    static inline const auto createIdpConfig = writing.post<model::SamlIdpConfigValidateOnlyResponse>(
        "createIdpConfig", PROVIDERS_PATH, path("realm"), body<model::SamlIdpConfigRequest>("SamlIdpConfigRequest"),
        flag("validateOnly"), ids());
    static inline const auto deleteIdpConfig =
        reading.del("deleteIdpConfig", PROVIDER_PATH, path("realm"), path("samlIdentityProvider"), ids());
    static inline const auto disableIdpConfig =
        reading.post("disableIdpConfig", "/realms/{realm}/samlIdentityProviders/{samlIdentityProvider}/disable",
                     path("realm"), path("samlIdentityProvider"), ids());
    static inline const auto enableIdpConfig =
        reading.post("enableIdpConfig", "/realms/{realm}/samlIdentityProviders/{samlIdentityProvider}/enable",
                     path("realm"), path("samlIdentityProvider"), ids());
    static inline const auto getIdpConfig = reading.get<model::SamlIdpConfigResponse>(
        "getIdpConfig", PROVIDER_PATH, path("realm"), path("samlIdentityProvider"), ids());
    static inline const auto getIdpConfigs = reading.get<model::SamlIdpConfigResponseWithPageToken>(
        "getIdpConfigs", PROVIDERS_PATH, path("realm"), flag("enabled"), text("pageToken"), number("limit"), ids());
    static inline const auto updateIdpConfig = writing.patch<model::SamlIdpConfigResponse>(
        "updateIdpConfig", PROVIDER_PATH, path("realm"), path("samlIdentityProvider"),
        body<model::SamlIdpUpdateRequest>("SamlIdpUpdateRequest"), ids());
};

// The templates of the identity provider kinds that the service knows.
struct SamlIdentityProviderTemplatesApi : SamlInterface {
    static inline const Declare reading{"SamlIdentityProviderTemplatesApi", READ};

    class ListOfIdpTemplatesQueryParams : public QueryParams {
    public:
        ListOfIdpTemplatesQueryParams& limit(const std::optional<std::int32_t>& value) {
            store("limit", value);
            return *this;
        }
    };

    static inline const auto listOfIdpTemplates = reading.get<model::IdpTemplateResponseWithPageToken>(
        "listOfIdpTemplates", "/samlIdentityProvidersTemplates", text("pageToken"), number("limit"), ids());
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
