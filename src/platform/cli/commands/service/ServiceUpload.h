#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/tav/internal/model/ServiceRecords.h"

namespace ostrel::platform::cli::commands::service {

// The base of "service add" and "service update" (both hidden): the manifest and the API definition at the given
// positions of the main parameters are checked readable before any request and streamed to the registry with the
// version description; the result is the registry's service.
class ServiceUpload : public JsonCommand {
public:
    bool hidden() const override { return true; }
    boost::json::object executeJson(ExecutionContext& context) final;
    // "Service has been <done>", a line end, "ZRI: " and the resource name.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The resource name.
    std::string formatJsonAsQuiet(const boost::json::object& result) final;

protected:
    ServiceUpload(std::string done, std::size_t manifest, std::size_t apiSpec, std::string parameters)
        : JsonCommand({.scope = ScopeFeature::OPTION}),
          done_(std::move(done)),
          manifest_(manifest),
          apiSpec_(apiSpec),
          parameters_(std::move(parameters)) {}
    void declareOptions(CommandOptions& options) final;
    // The one request, once both files are known to be readable.
    virtual tav::internal::model::Service send(ExecutionContext& context, const std::filesystem::path& manifest,
                                               const std::filesystem::path& apiSpec, const std::string& requestId) = 0;

    std::vector<std::string> params_;
    std::string versionDescription_;

private:
    std::string done_;
    std::size_t manifest_;
    std::size_t apiSpec_;
    std::string parameters_;
};

}  // namespace ostrel::platform::cli::commands::service
