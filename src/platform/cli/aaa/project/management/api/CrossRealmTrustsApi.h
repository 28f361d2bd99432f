#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/aaa/project/management/ApiClient.h"
#include "platform/cli/aaa/project/management/model/CrossRealmTrustRecords.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// Trusts from a source realm or project to a target realm or project, each named by its resource name in one path
// segment ("/" sent as "%2F"). Every request carries the caller's correlation identifier.
class CrossRealmTrustsApi : public ApiClient::Api {
public:
    struct Operations {
        using Headers = std::vector<std::pair<std::string, std::string>>;
        static inline const std::string S = "String";
        static constexpr const char* TRUST_PATH =
            "/crossRealmTrusts/sources/{sourceProjectOrRealm}/targets/{targetProjectOrRealm}";
        static inline const Headers CORRELATED = {{"Accept", "application/json"},
                                                  {"X-Correlation-ID", "{xCorrelationID}"}};
        static inline const apiclient::Operation<model::CrossRealmTrust> createCrossRealmTrust{
            {"CrossRealmTrustsApi",
             "createCrossRealmTrust",
             {S, S, S, "CrossRealmTrustRequest"},
             "POST",
             TRUST_PATH,
             {{"Content-Type", "application/json"},
              {"Accept", "application/json"},
              {"X-Correlation-ID", "{xCorrelationID}"}}}};
        static inline const apiclient::Operation<model::CrossRealmTrust> getCrossRealmTrust{
            {"CrossRealmTrustsApi", "getCrossRealmTrust", {S, S, S}, "GET", TRUST_PATH, CORRELATED}};
        static inline const apiclient::Operation<void> deleteCrossRealmTrust{
            {"CrossRealmTrustsApi", "deleteCrossRealmTrust", {S, S, S}, "DELETE", TRUST_PATH, CORRELATED}};
        static inline const apiclient::Operation<model::CrossRealmTrustListWithPageToken> getCrossRealmTrusts{
            {"CrossRealmTrustsApi",
             "getCrossRealmTrusts",
             {S, S, S, S, S, "Integer", S},
             "GET",
             "/crossRealmTrusts",
             CORRELATED}};
        static inline const apiclient::Operation<model::CrossRealmTrustListWithPageToken> getCrossRealmTrustsWithMap =
            withQueryMap(getCrossRealmTrusts, {S, "Map"});
    };

    explicit CrossRealmTrustsApi(apiclient::RestClient client) : client_(std::move(client)) {}

    std::optional<model::CrossRealmTrust> createCrossRealmTrust(const std::string& sourceProjectOrRealm,
                                                                const std::string& targetProjectOrRealm,
                                                                const Text& xCorrelationID,
                                                                const model::CrossRealmTrustRequest& body) const {
        return client_.call(Operations::createCrossRealmTrust,
                            trustArgs(sourceProjectOrRealm, targetProjectOrRealm, xCorrelationID).json(body));
    }
    std::optional<model::CrossRealmTrust> getCrossRealmTrust(const std::string& sourceProjectOrRealm,
                                                             const std::string& targetProjectOrRealm,
                                                             const Text& xCorrelationID) const {
        return client_.call(Operations::getCrossRealmTrust,
                            trustArgs(sourceProjectOrRealm, targetProjectOrRealm, xCorrelationID));
    }
    void deleteCrossRealmTrust(const std::string& sourceProjectOrRealm, const std::string& targetProjectOrRealm,
                               const Text& xCorrelationID) const {
        client_.call(Operations::deleteCrossRealmTrust,
                     trustArgs(sourceProjectOrRealm, targetProjectOrRealm, xCorrelationID));
    }
    // A filter left absent does not narrow the list.
    std::optional<model::CrossRealmTrustListWithPageToken> getCrossRealmTrusts(
        const Text& sourceRealm, const Text& targetRealm, const Text& sourceProject, const Text& targetProject,
        const Text& pageToken, const Int& limit, const Text& xCorrelationID) const {
        return client_.call(Operations::getCrossRealmTrusts, apiclient::RestArgs()
                                                                 .query("sourceRealm", sourceRealm)
                                                                 .query("targetRealm", targetRealm)
                                                                 .query("sourceProject", sourceProject)
                                                                 .query("targetProject", targetProject)
                                                                 .query("pageToken", pageToken)
                                                                 .query("limit", queryText(limit))
                                                                 .header("xCorrelationID", xCorrelationID));
    }
    std::optional<model::CrossRealmTrustListWithPageToken> getCrossRealmTrusts(const Text& xCorrelationID,
                                                                               const QueryMap& query) const {
        return client_.call(Operations::getCrossRealmTrustsWithMap,
                            apiclient::RestArgs().header("xCorrelationID", xCorrelationID).encodedQueries(query));
    }

private:
    static apiclient::RestArgs trustArgs(const std::string& source, const std::string& target,
                                         const Text& xCorrelationID) {
        apiclient::RestArgs args;
        args.path("sourceProjectOrRealm", source)
            .path("targetProjectOrRealm", target)
            .header("xCorrelationID", xCorrelationID);
        return args;
    }

    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
