#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/Hidden.h"

namespace ostrel::platform::cli::commands::map::project {

// A hidden map project command that asks for a change of one project and waits up to timeout_ seconds (a day unless
// --timeout says otherwise) for its status to show the change done; params_ are its main parameters.
class ProjectChange : public Hidden<JsonCommand> {
public:
    static constexpr std::int32_t DEFAULT_TIMEOUT_SECONDS = 86400;

    // `done` ends the message: "created" gives "Map project <ZRI> has been created".
    explicit ProjectChange(std::string done)
        : Hidden<JsonCommand>(CommandFeatures{.scope = ScopeFeature::NULL_SCOPE}), done_(std::move(done)) {}
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The project's resource name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    std::vector<std::string> params_;
    std::int32_t timeout_ = DEFAULT_TIMEOUT_SECONDS;

private:
    std::string done_;
};

}  // namespace ostrel::platform::cli::commands::map::project
