#pragma once

#include <boost/json.hpp>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/aaa/project/management/model/ProjectPolicyRecords.h"

namespace ostrel::platform::cli::config {

// The reader of a project policy file: one JSON object with id, name, description and permissions.
class ProjectPolicyParser {
public:
    using ProjectPolicyRequestBody = aaa::project::management::model::ProjectPolicyRequestBody;
    using ProjectPolicyRequestBodyPermissions = aaa::project::management::model::ProjectPolicyRequestBodyPermissions;

    explicit ProjectPolicyParser(boost::json::object document) : document_(std::move(document)) {}

    // ParameterException "Config file path is mandatory" without a path; "File <absolute path> does not exist" for
    // a missing file; a JSON reading fault becomes "Couldn't parse the project policy configuration " + path +
    // "\r\n" + its message (a std::runtime_error).
    static ProjectPolicyRequestBody getProjectPolicyFromConfig(const std::optional<std::string>& path);
    // The same, "-" reading `in` (the run's standard input).
    static ProjectPolicyRequestBody getProjectPolicyFromConfig(const std::optional<std::string>& path,
                                                               std::istream& in);
    // Reads one JSON object from the stream (a key given twice refused): JsonReadException.
    static ProjectPolicyParser fromStream(std::istream& stream);

    ProjectPolicyRequestBody getProjectPolicy() const;
    static std::vector<ProjectPolicyRequestBodyPermissions> parsePermissions(const boost::json::array& permissions);
    static ProjectPolicyRequestBodyPermissions parsePermission(const boost::json::object& permission);
    static std::vector<std::string> parseStringArray(const boost::json::array& array);

    const boost::json::object& document() const { return document_; }

private:
    static ProjectPolicyRequestBody readConfig(const std::string& path, std::unique_ptr<std::istream> stream);

    boost::json::object document_;
};

}  // namespace ostrel::platform::cli::config
