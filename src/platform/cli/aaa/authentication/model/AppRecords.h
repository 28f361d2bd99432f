#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "base/text/LowerCaseEnum.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Apps of the authentication service: the app as the service returns it, the bodies that create and change one, the
// app list and the default scope. Required fields are always written, as null when absent.
namespace ostrel::platform::cli::aaa::authentication::model {

using records::jsonFormat;
using records::ReadOnly;

QEV_LOWERCASE_ENUM(ApplicationType, APPLICATION, SERVICE)

QEV_LOWERCASE_ENUM(Status, ACTIVE, EXPIRED, BLACKLISTED, DEACTIVATED)

enum class TokenEndpointAuthMethod { BASIC, POST, JWT };
BOOST_DESCRIBE_ENUM(TokenEndpointAuthMethod, BASIC, POST, JWT)
constexpr auto enumWireTexts(TokenEndpointAuthMethod) {
    using E = TokenEndpointAuthMethod;
    return base::text::wireTexts<E>(
        {{E::BASIC, "client_secret_basic"}, {E::POST, "client_secret_post"}, {E::JWT, "client_secret_jwt"}});
}

// The client id and the settings that an app, its creation and its change share, in their order; `ClientId` is how
// the record holds the client id. Each record nests the three list enumerations through it.
template <class ClientId>
struct AppSettingsFields {
    using FieldSetOf = AppSettingsFields;
    enum class AllowedRealmTypesEnum { QEV, AUTO, CONSUMER, ALL };
    BOOST_DESCRIBE_NESTED_ENUM(AllowedRealmTypesEnum, QEV, AUTO, CONSUMER, ALL)
    friend constexpr auto enumWireTexts(AllowedRealmTypesEnum) {
        return base::text::wireTextsInLowerCase<AllowedRealmTypesEnum>();
    }
    enum class AllowedScopesEnum { OPENID, EMAIL, PROFILE, PHONE };
    BOOST_DESCRIBE_NESTED_ENUM(AllowedScopesEnum, OPENID, EMAIL, PROFILE, PHONE)
    friend constexpr auto enumWireTexts(AllowedScopesEnum) {
        return base::text::wireTextsInLowerCase<AllowedScopesEnum>();
    }
    enum class ResponseTypesEnum { CODE, TOKEN, ID_TOKEN };
    BOOST_DESCRIBE_NESTED_ENUM(ResponseTypesEnum, CODE, TOKEN, ID_TOKEN)
    friend constexpr auto enumWireTexts(ResponseTypesEnum) {
        return base::text::wireTextsInLowerCase<ResponseTypesEnum>();
    }

    ClientId clientId;  // creation: when given, an existing, active client
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::vector<std::string>> redirectUris;
    std::optional<std::vector<std::optional<AllowedScopesEnum>>> allowedScopes;
    std::optional<TokenEndpointAuthMethod> tokenEndpointAuthMethod;
    std::optional<std::string> tokenEndpointAuthMethodReason;
    std::optional<bool> dobRequired;
    std::optional<std::int32_t> tokenDuration;
    std::optional<std::vector<std::optional<ResponseTypesEnum>>> responseTypes;
    std::optional<std::vector<std::string>> referrers;  // absent: unchanged; empty: cleared
    std::optional<std::vector<std::optional<AllowedRealmTypesEnum>>> allowedRealmTypes;
    std::optional<bool> deviceTokenCreationEnabled;
    std::optional<std::int32_t> deviceApiCallRateLimitPer15Minutes;
    bool operator==(const AppSettingsFields&) const = default;

    BOOST_DESCRIBE_CLASS(AppSettingsFields, (),
                         (clientId, name, description, redirectUris, allowedScopes, tokenEndpointAuthMethod,
                          tokenEndpointAuthMethodReason, dobRequired, tokenDuration, responseTypes, referrers,
                          allowedRealmTypes, deviceTokenCreationEnabled, deviceApiCallRateLimitPer15Minutes),
                         (), ())
};
using AppSettings = AppSettingsFields<std::optional<std::string>>;

// One app as the service returns it.
struct App : AppSettings {
    static constexpr std::string_view className = "App";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name"};

    std::optional<bool> appCreationEnabled;
    std::optional<std::int32_t> platformTier;
    ReadOnly<std::string> zri;
    std::optional<Status> status;
    ReadOnly<bool> appCodeEnabled;
    ReadOnly<bool> appCodeVisible;
    std::optional<ApplicationType> applicationType;
    ReadOnly<std::int64_t> createdTime;  // milliseconds since 1970
    ReadOnly<std::string> realm;
    ReadOnly<std::string> rateLimitTier;
    bool operator==(const App&) const = default;
};
BOOST_DESCRIBE_STRUCT(App, (AppSettings),
                      (appCreationEnabled, platformTier, zri, status, appCodeEnabled, appCodeVisible, applicationType,
                       createdTime, realm, rateLimitTier))

// Body of the creation of an app.
struct CreateAppRequest : AppSettings {
    static constexpr std::string_view className = "CreateAppRequest";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name"};
    bool operator==(const CreateAppRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(CreateAppRequest, (AppSettings), ())

// Body of the change of an app. Every field that holds nothing is left out, `name` included, so the service keeps
// its value (a PATCH carrying "name": null could clear it); the client id is never sent.
struct PatchAppRequest : AppSettingsFields<ReadOnly<std::string>> {
    static constexpr std::string_view className = "PatchAppRequest";
    bool operator==(const PatchAppRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(PatchAppRequest, (AppSettingsFields<ReadOnly<std::string>>), ())

// One entry of the app list.
struct AppInfo {
    static constexpr std::string_view className = "AppInfo";
    ReadOnly<std::string> id;
    ReadOnly<std::string> zri;
    ReadOnly<std::string> realm;
    ReadOnly<std::string> name;
    ReadOnly<std::string> description;
    ReadOnly<std::string> status;  // the text of a Status value, kept as sent
    std::optional<bool> appCreationEnabled;
    std::optional<bool> deviceTokenCreationEnabled;
    std::optional<std::int32_t> deviceApiCallRateLimitPer15Minutes;
    std::optional<ApplicationType> applicationType;
    ReadOnly<std::int64_t> createdTime;
    bool operator==(const AppInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(AppInfo, (),
                      (id, zri, realm, name, description, status, appCreationEnabled, deviceTokenCreationEnabled,
                       deviceApiCallRateLimitPer15Minutes, applicationType, createdTime))

// One page of the app list; `pageToken` only when another page follows.
using AppPageWithToken = records::LimitedPage<AppInfo, "AppPageWithToken", records::AbsentFields::WRITTEN_AS_NULL>;

// The default scope of an app (a project's resource name); both switches start false.
struct AppDefaultScope {
    static constexpr std::string_view className = "AppDefaultScope";
    static constexpr std::string_view jsonDefaults[] = {"isRestricted", "alwaysProjectScope"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"scope"};
    std::optional<std::string> scope;
    std::optional<bool> isRestricted = false;
    std::optional<bool> alwaysProjectScope = false;
    bool operator==(const AppDefaultScope&) const = default;
};
BOOST_DESCRIBE_STRUCT(AppDefaultScope, (), (scope, isRestricted, alwaysProjectScope))

}  // namespace ostrel::platform::cli::aaa::authentication::model
