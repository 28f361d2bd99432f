#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/json/DateTimeText.h"
#include "platform/cli/artifact/model/ArtifactRecords.h"

namespace ostrel::platform::cli::commands::artifact {

// The JSON objects of artifacts that the artifact commands print.
class ArtifactSerializer {
public:
    // "zri", "groupId", "artifactId", "version", "created", "updated" of the fields that hold a value, the times in
    // UTC in their shortest ISO-8601 form; then "files" ([{"name": ...}]) when the list holds a file.
    static boost::json::object serializeArtifact(const std::optional<cli::artifact::model::Artifact>& artifact,
                                                 const std::optional<std::vector<cli::artifact::model::ArtifactFile>>& files);

    // The instant of a date-time in UTC, in its shortest ISO-8601 form (2024-07-01T12:00Z).
    static std::string dateTimeText(const base::json::ZonedDateTime& dateTime);
};

}  // namespace ostrel::platform::cli::commands::artifact
