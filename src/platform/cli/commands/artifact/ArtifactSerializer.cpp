#include "platform/cli/commands/artifact/ArtifactSerializer.h"

namespace ostrel::platform::cli::commands::artifact {

namespace model = cli::artifact::model;

std::string ArtifactSerializer::dateTimeText(const base::json::ZonedDateTime& dateTime) {
    return base::json::formatDateTime(dateTime.instant);
}

boost::json::object ArtifactSerializer::serializeArtifact(const std::optional<model::Artifact>& artifact,
                                                          const std::optional<std::vector<model::ArtifactFile>>& files) {
    boost::json::object object;
    const auto put = [&object](const char* key, const std::optional<std::string>& value) {
        if (value) object[key] = *value;
    };
    if (artifact) {
        put("zri", artifact->zri);
        put("groupId", artifact->groupId);
        put("artifactId", artifact->artifactId);
        put("version", artifact->version);
        if (artifact->created) object["created"] = dateTimeText(*artifact->created);
        if (artifact->updated) object["updated"] = dateTimeText(*artifact->updated);
    }
    if (files && !files->empty()) {
        boost::json::array list;
        for (const auto& file : *files) {
            boost::json::object entry;
            if (file.name) entry["name"] = *file.name;
            list.push_back(std::move(entry));
        }
        object["files"] = std::move(list);
    }
    return object;
}

}  // namespace ostrel::platform::cli::commands::artifact
