#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/aaa/authentication/model/AppRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The signed-in app as the account service's self-service introspection (GET /app/me) describes it.
namespace ostrel::platform::cli::aaa::selfservice::model {

using records::jsonFormat;

// An app's status and type, as the authentication service's apps carry them.
using Status = authentication::model::Status;
using Type = authentication::model::ApplicationType;

// The default scope of an app (the authentication service's record of that name has `scope` instead).
struct AppDefaultScope {
    static constexpr std::string_view className = "AppDefaultScope";
    static constexpr std::string_view jsonDefaults[] = {"isRestricted", "alwaysProjectScope"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"defaultScope"};
    std::optional<std::string> defaultScope;  // a project's resource name
    std::optional<bool> isRestricted = false;
    std::optional<bool> alwaysProjectScope = false;
    bool operator==(const AppDefaultScope&) const = default;
};
BOOST_DESCRIBE_STRUCT(AppDefaultScope, (), (defaultScope, isRestricted, alwaysProjectScope))

struct AdditionalResponseAttrs {
    static constexpr std::string_view className = "AdditionalResponseAttrs";
    enum class ResponseTypesEnum { CODE, TOKEN, ID_TOKEN };
    BOOST_DESCRIBE_NESTED_ENUM(ResponseTypesEnum, CODE, TOKEN, ID_TOKEN)
    friend constexpr auto enumWireTexts(ResponseTypesEnum) {
        return base::text::wireTextsInLowerCase<ResponseTypesEnum>();
    }

    std::optional<Status> status;
    std::optional<bool> appCodeEnabled;
    std::optional<bool> appCodeVisible;
    std::optional<std::int64_t> createdTime;  // milliseconds since 1970
    std::optional<std::string> realm;
    std::optional<Type> type;
    std::optional<std::vector<std::optional<ResponseTypesEnum>>> responseTypes;
    std::optional<std::string> tier;  // rate-limit tier, "global" unless set
    std::optional<std::string> zri;
    std::optional<AppDefaultScope> appDefaultScope;
    bool operator==(const AdditionalResponseAttrs&) const = default;

    // Whether the app has a default project: an appDefaultScope object, even one without defaultScope.
    bool hasDefaultProject() const { return appDefaultScope.has_value(); }
};
BOOST_DESCRIBE_STRUCT(AdditionalResponseAttrs, (),
                      (status, appCodeEnabled, appCodeVisible, createdTime, realm, type, responseTypes, tier, zri,
                       appDefaultScope))

}  // namespace ostrel::platform::cli::aaa::selfservice::model
