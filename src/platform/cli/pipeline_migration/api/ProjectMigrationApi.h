#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/pipeline_migration/model/MigrationRecords.h"

namespace ostrel::platform::cli::pipeline_migration::api {

// The moves of a version-2 pipeline between its sharing group and a project (built with
// ProjectMigrationClientFactory, whose base URL ends in "/v2"). The pipeline is named by its id or resource name,
// sent as one path segment; the migration and the report take the number of versions and the target project as
// query values, the migration and the reversal a fresh random UUID as request id.
struct ProjectMigrationApi : apiclient::RestInterface {
    static inline const Declare reading{"ProjectMigrationApi", ACCEPT_JSON};
    static inline const Declare identified =
        reading.with({{"Accept", "application/json"}, {"X-Request-ID", "{xRequestID}"}});

    // The query of the migration and of the report: key to encoded value; setting a key again replaces its value.
    class MigratePipelineToProjectQueryParams : public std::map<std::string, std::optional<std::string>> {
    public:
        MigratePipelineToProjectQueryParams& numberOfVersions(const std::optional<std::int32_t>& value) {
            (*this)["numberOfVersions"] = apiclient::encodeQueryValue(apiclient::argumentText(value));
            return *this;
        }
        MigratePipelineToProjectQueryParams& targetProjectZri(const std::optional<std::string>& value) {
            (*this)["targetProjectZri"] = apiclient::encodeQueryValue(value);
            return *this;
        }
    };

    static inline const auto migratePipelineToProject = identified.post<model::MigrationDetails>(
        "migratePipelineToProject", "/pipelines/{pipeline}/migration", path("pipeline"), header("xRequestID"),
        number("numberOfVersions"), text("targetProjectZri"));
    static inline const auto getMigrationReport = reading.get<model::MigrationReportResponse>(
        "getMigrationReport", "/pipelines/{pipeline}/migration/report", path("pipeline"), number("numberOfVersions"),
        text("targetProjectZri"));
    static inline const auto revertPipelineMigration = identified.post<model::MigrationDetails>(
        "revertPipelineMigration", "/pipelines/{pipeline}/migration/revert", path("pipeline"), header("xRequestID"));
};

}  // namespace ostrel::platform::cli::pipeline_migration::api
