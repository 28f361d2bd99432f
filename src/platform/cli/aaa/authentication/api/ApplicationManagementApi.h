#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/aaa/authentication/api/QueryParams.h"
#include "platform/cli/aaa/authentication/model/AppRecords.h"
#include "platform/cli/apiclient/NamedInterface.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// The apps of the authentication service (built with AuthenticationClientFactory): creation, change, removal,
// listing, the app-creation switch and the default scope. {app} is an app's resource name, sent as one segment.
struct ApplicationManagementApi : apiclient::NamedInterface<apiclient::JsonService, "ApplicationManagementApi"> {
    static constexpr const char* APP_PATH = "/apps/{app}";
    static constexpr const char* APP_CREATION_PATH = "/apps/{app}/appCreationEnabled";
    static constexpr const char* DEFAULT_SCOPE_PATH = "/apps/{app}/defaultScope";

    // The query of the map form of listApplications: values are stored percent-encoded.
    class ListApplicationsQueryParams : public QueryParams {
    public:
        ListApplicationsQueryParams& limit(std::int32_t value) {
            store("limit", std::optional<std::int32_t>(value));
            return *this;
        }
        ListApplicationsQueryParams& action(const std::string& value) {
            store("action", std::optional<std::string>(value));
            return *this;
        }
        ListApplicationsQueryParams& pageToken(const std::string& value) {
            store("pageToken", std::optional<std::string>(value));
            return *this;
        }
    };

    static inline const auto createApplication = writing.post<model::App>(
        "createApplication", "/apps", body<model::CreateAppRequest>("CreateAppRequest"));
    static inline const auto getApplication =
        reading.get<model::App>("getApplication", APP_PATH, path("app"));
    static inline const auto updateApplication = writing.patch<model::App>(
        "updateApplication", APP_PATH, path("app"),
        body<model::PatchAppRequest>("PatchAppRequest"));
    static inline const auto deleteApplication = reading.del("deleteApplication", APP_PATH, path("app"));
    static inline const auto listApplications = reading.get<model::AppPageWithToken>(
        "listApplications", "/apps", number("limit"), text("pageToken"), text("action"));
    static inline const auto getAppCreationEnabled =
        reading.get("getAppCreationEnabled", APP_CREATION_PATH, path("app"));
    static inline const auto enableAppCreation = reading.put("enableAppCreation", APP_CREATION_PATH, path("app"));
    static inline const auto disableAppCreation = reading.del("disableAppCreation", APP_CREATION_PATH, path("app"));
    static inline const auto getApplicationDefaultScope = reading.get<model::AppDefaultScope>(
        "getApplicationDefaultScope", DEFAULT_SCOPE_PATH, path("app"));
    static inline const auto setApplicationDefaultScope =
        writing.put<model::AppDefaultScope>(
            "setApplicationDefaultScope", DEFAULT_SCOPE_PATH, path("app"),
            body<model::AppDefaultScope>("AppDefaultScope"));
    static inline const auto deleteApplicationDefaultScope =
        reading.del("deleteApplicationDefaultScope", DEFAULT_SCOPE_PATH, path("app"));
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
