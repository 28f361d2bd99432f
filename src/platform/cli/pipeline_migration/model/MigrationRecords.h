#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The migration of a version-2 pipeline (with its templates and some of its versions) from its sharing group into a
// project, the readiness report of such a move, and its reversal.
namespace ostrel::platform::cli::pipeline_migration::model {

using records::jsonFormat;

// One migrated pipeline version.
struct MigrationVersionDetails {
    static constexpr std::string_view className = "MigrationVersionDetails";
    std::optional<std::string> pipelineVersionId;
    bool operator==(const MigrationVersionDetails&) const = default;
};
BOOST_DESCRIBE_STRUCT(MigrationVersionDetails, (), (pipelineVersionId))

// The state of one migration, or of its reversal, of one pipeline.
struct MigrationDetails {
    static constexpr std::string_view className = "MigrationDetails";

    enum class StatusEnum { INPROGRESS, COMPLETED, FAILED };
    BOOST_DESCRIBE_NESTED_ENUM(StatusEnum, INPROGRESS, COMPLETED, FAILED)
    friend constexpr auto enumWireTexts(StatusEnum) {
        return base::text::wireTextsInOrder<StatusEnum>({"inProgress", "completed", "failed"});
    }

    std::optional<std::string> pipelineZri;
    std::optional<std::string> pipelineId;
    std::optional<boost::json::value> failureReasons;  // as the service gives them
    std::optional<boost::json::value> warnings;
    std::optional<std::string> source;  // a group id or a project's resource name
    std::optional<std::string> target;  // a project's resource name, or a group id when reverting
    std::optional<StatusEnum> status;
    std::optional<std::string> requestedAt;  // date-time texts, kept as sent
    std::optional<std::string> lastUpdatedAt;
    std::optional<std::vector<MigrationVersionDetails>> versionDetails;
    bool operator==(const MigrationDetails&) const = default;
};
BOOST_DESCRIBE_STRUCT(MigrationDetails, (),
                      (pipelineZri, pipelineId, failureReasons, warnings, source, target, status, requestedAt,
                       lastUpdatedAt, versionDetails))

// A resource of a version to be moved, and whether the target project holds it already.
struct MigrationResourceReadiness {
    static constexpr std::string_view className = "MigrationResourceReadiness";
    std::optional<std::string> zri;
    std::optional<bool> alreadyInProject;
    bool operator==(const MigrationResourceReadiness&) const = default;
};
BOOST_DESCRIBE_STRUCT(MigrationResourceReadiness, (), (zri, alreadyInProject))

// What moving one version would take along.
struct VersionReadinessReport {
    static constexpr std::string_view className = "VersionReadinessReport";
    std::optional<std::string> pipelineVersionId;
    std::optional<MigrationResourceReadiness> pipelineTemplate;
    std::optional<MigrationResourceReadiness> outputCatalog;
    std::optional<MigrationResourceReadiness> runAsId;
    std::optional<std::vector<MigrationResourceReadiness>> inputCatalogs;
    bool operator==(const VersionReadinessReport&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionReadinessReport, (),
                      (pipelineVersionId, pipelineTemplate, outputCatalog, runAsId, inputCatalogs))

struct MigrationWarningDetails {
    static constexpr std::string_view className = "MigrationWarningDetails";
    std::optional<std::string> pipelineVersionId;
    std::optional<std::string> templateZri;
    std::optional<std::string> pipelineZri;
    std::optional<std::string> pipelineId;
    std::optional<std::string> message;
    bool operator==(const MigrationWarningDetails&) const = default;
};
BOOST_DESCRIBE_STRUCT(MigrationWarningDetails, (), (pipelineVersionId, templateZri, pipelineZri, pipelineId, message))

// Something that stands in the way of a move, or that the user should know of it.
struct MigrationWarning {
    static constexpr std::string_view className = "MigrationWarning";
    std::optional<std::string> severity;
    std::optional<std::string> message;
    std::optional<std::string> pipelineId;
    std::optional<std::string> pipelineZri;
    std::optional<std::string> templateZri;
    std::optional<std::vector<MigrationWarningDetails>> additionalDetails;
    bool operator==(const MigrationWarning&) const = default;
};
BOOST_DESCRIBE_STRUCT(MigrationWarning, (),
                      (severity, message, pipelineId, pipelineZri, templateZri, additionalDetails))

// What a move of the pipeline into the target project would take along, and what stands in its way.
struct MigrationReadinessReport {
    static constexpr std::string_view className = "MigrationReadinessReport";
    std::optional<std::string> status;  // the readiness as the service words it
    std::optional<std::int64_t> remainingResourceSlotsInProject;
    std::optional<std::string> pipelineContactEmail;
    std::optional<std::vector<VersionReadinessReport>> versionReadinessReports;
    std::optional<std::vector<MigrationWarning>> warnings;
    bool operator==(const MigrationReadinessReport&) const = default;
};
BOOST_DESCRIBE_STRUCT(MigrationReadinessReport, (),
                      (status, remainingResourceSlotsInProject, pipelineContactEmail, versionReadinessReports,
                       warnings))

// The readiness report, and the latest migration or reversal (absent when none was asked for).
struct MigrationReportResponse {
    static constexpr std::string_view className = "MigrationReportResponse";
    std::optional<MigrationReadinessReport> readinessReport;
    std::optional<MigrationDetails> lastAction;
    bool operator==(const MigrationReportResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(MigrationReportResponse, (), (readinessReport, lastAction))

}  // namespace ostrel::platform::cli::pipeline_migration::model
