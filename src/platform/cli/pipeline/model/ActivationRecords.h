#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/pipeline/model/RecordBasics.h"

// The bodies of the activation, upgrade and resume of a pipeline version, and the catalog versions of a job.
namespace ostrel::platform::cli::pipeline::model {

// How an input catalog is processed, as this service words it.
enum class InputProcessingTypeEnum { CHANGES, REPROCESS, NO_CHANGES };
BOOST_DESCRIBE_ENUM(InputProcessingTypeEnum, CHANGES, REPROCESS, NO_CHANGES)
constexpr auto enumWireTexts(InputProcessingTypeEnum) {
    return base::text::wireTextsInLowerCase<InputProcessingTypeEnum>();
}

// How one input catalog is processed, and which of its versions; each service has its own constants of the
// processing (`ProcessingType`).
template <class ProcessingType>
struct InputCatalogVersionOf {
    using ProcessingTypeEnum = ProcessingType;
    static constexpr std::string_view className = "InputCatalogVersion";
    static constexpr std::string_view jsonAlwaysWritten[] = {"processingType", "version"};

    std::optional<ProcessingType> processingType;
    std::optional<std::int64_t> version;
    std::optional<std::int64_t> sinceVersion;
    bool operator==(const InputCatalogVersionOf&) const = default;
    BOOST_DESCRIBE_CLASS(InputCatalogVersionOf, (), (processingType, version, sinceVersion), (), ())
};
using InputCatalogVersion = InputCatalogVersionOf<InputProcessingTypeEnum>;

// The output catalog version on top of which a job commits, its base version written even when absent; each
// service names it its own way.
template <base::text::FixedText Name>
struct OutputCatalogVersionOf {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonAlwaysWritten[] = {"baseVersion"};
    std::optional<std::int64_t> baseVersion;
    bool operator==(const OutputCatalogVersionOf&) const = default;
    BOOST_DESCRIBE_CLASS(OutputCatalogVersionOf, (), (baseVersion), (), ())
};
using OutputCatalogVersion = OutputCatalogVersionOf<"OutputCatalogVersion">;

// The body of an activation, and what a job reports it was given.
struct JobCatalogVersions {
    static constexpr std::string_view className = "JobCatalogVersions";
    std::optional<bool> highAvailability;
    std::optional<std::map<std::string, InputCatalogVersion>> inputCatalogs;  // by symbolic catalog id
    std::optional<OutputCatalogVersion> outputCatalog;
    std::optional<std::string> runAsId;
    std::optional<Uuid> snapshotId;
    std::optional<bool> useLatestCheckpoint;
    bool operator==(const JobCatalogVersions&) const = default;
};
BOOST_DESCRIBE_STRUCT(JobCatalogVersions, (),
                      (highAvailability, inputCatalogs, outputCatalog, runAsId, snapshotId, useLatestCheckpoint))

// The body of an upgrade: the version upgraded to (the request names the one upgraded from).
struct UpgradeRequest {
    static constexpr std::string_view className = "UpgradeRequest";
    static constexpr std::string_view jsonAlwaysWritten[] = {"toVersionId"};
    std::optional<bool> highAvailability;
    std::optional<std::string> runAsId;
    std::optional<Uuid> toVersionId;
    bool operator==(const UpgradeRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpgradeRequest, (), (highAvailability, runAsId, toVersionId))

// The high availability of an operation: the body of a resume, and the options of every operation.
struct HighAvailabilityOption {
    using FieldSetOf = HighAvailabilityOption;
    std::optional<bool> highAvailability;
    bool operator==(const HighAvailabilityOption&) const = default;
};
BOOST_DESCRIBE_STRUCT(HighAvailabilityOption, (), (highAvailability))

using ResumeRequest = records::NamedRecord<HighAvailabilityOption, "ResumeRequest">;

}  // namespace ostrel::platform::cli::pipeline::model
