#pragma once

#include "platform/cli/aaa/project/management/model/CrossRealmTrustRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// Trusts from a source realm or project to a target realm or project, each named by its resource name in one path
// segment. Every request carries the caller's correlation identifier.
struct CrossRealmTrustsApi : apiclient::RestInterface {
    static inline const Declare correlated{"CrossRealmTrustsApi",
                                           {{"Accept", "application/json"}, {"X-Correlation-ID", "{xCorrelationID}"}}};
    static inline const Declare correlatedSending = correlated.with(
        {{"Content-Type", "application/json"}, {"Accept", "application/json"}, {"X-Correlation-ID", "{xCorrelationID}"}});
    static constexpr const char* TRUST_PATH =
        "/crossRealmTrusts/sources/{sourceProjectOrRealm}/targets/{targetProjectOrRealm}";

    static inline const auto createCrossRealmTrust =
        correlatedSending.post<model::CrossRealmTrust>(
            "createCrossRealmTrust", TRUST_PATH, path("sourceProjectOrRealm"), path("targetProjectOrRealm"),
            header("xCorrelationID"), body<model::CrossRealmTrustRequest>("CrossRealmTrustRequest"));
    static inline const auto getCrossRealmTrust =
        correlated.get<model::CrossRealmTrust>("getCrossRealmTrust", TRUST_PATH, path("sourceProjectOrRealm"),
                                               path("targetProjectOrRealm"), header("xCorrelationID"));
    static inline const auto deleteCrossRealmTrust =
        correlated.del("deleteCrossRealmTrust", TRUST_PATH, path("sourceProjectOrRealm"), path("targetProjectOrRealm"),
                       header("xCorrelationID"));
    // A filter left absent does not narrow the list.
    static inline const auto getCrossRealmTrusts = correlated.get<model::CrossRealmTrustListWithPageToken>(
        "getCrossRealmTrusts", "/crossRealmTrusts", text("sourceRealm"), text("targetRealm"), text("sourceProject"),
        text("targetProject"), text("pageToken"), number("limit"), header("xCorrelationID"));
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
