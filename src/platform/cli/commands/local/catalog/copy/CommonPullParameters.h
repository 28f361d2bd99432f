#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/cli/Command.h"

namespace base::runtime {
class Runtime;
}  // namespace base::runtime

namespace ostrel::platform::cli::commands::local::catalog::copy {

// The options that both copy commands hand to a copy that pulls data, and what both do around a copy run.
class CommonPullParameters : public TextCommand {
public:
    CommonPullParameters() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    static constexpr std::int32_t DEFAULT_STREAM_LIMIT = 1000;
    static constexpr std::int32_t DEFAULT_STREAM_TIMEOUT = 60;

    // --stream-limit, --stream-timeout (both refused below 1 by the copy command), then --version when given.
    template <class PullCommand>
    void configurePull(PullCommand& command) const {
        command.withMessageCount(streamPartitionCount_);
        command.withTimeWindow(streamTimeWindow_);
        if (toVersion_) command.withToVersion(*toVersion_);
    }

    std::int32_t streamPartitionCount() const { return streamPartitionCount_; }
    std::int32_t streamTimeWindow() const { return streamTimeWindow_; }
    const std::optional<std::int64_t>& toVersion() const { return toVersion_; }

protected:
    void declarePullOptions(CommandOptions& options);
    // --copy-schemas (both commands) into copySchema_.
    void declareCopySchemasOption(CommandOptions& options);

    // The run's asynchronous runtime, created on first use and kept by the context.
    static base::runtime::Runtime& runtimeOf(ExecutionContext& context);
    // Whether the command's output format (its --quiet, else QEV_OUTPUT) is quiet.
    bool isQuiet(const ExecutionContext& context) const;
    // Runs the copy; any failure of it goes on as a plain failure with the same message only.
    static void runCopy(const std::function<void()>& execute);

    std::int32_t streamPartitionCount_ = DEFAULT_STREAM_LIMIT;
    std::int32_t streamTimeWindow_ = DEFAULT_STREAM_TIMEOUT;
    std::optional<std::int64_t> toVersion_;
    bool copySchema_ = false;
};

}  // namespace ostrel::platform::cli::commands::local::catalog::copy
