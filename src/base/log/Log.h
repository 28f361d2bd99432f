#pragma once

#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <string_view>

#include "base/log/FormatOnce.h"

namespace base::log {

using Logger = std::shared_ptr<spdlog::logger>;

// The logger of one class, named by its short name; one instance per name. Lines go to standard error as
// "[LEVEL] [MM.dd/yyyy HH:mm:ss,SSS] [thread] [source] - Name message"; messages use "{}" placeholders.
Logger getLogger(const std::string& shortName);

// Level of every logger, present and future; off until turned on.
void setRootLevel(spdlog::level::level_enum level);
spdlog::level::level_enum rootLevel();

// Replaces the destination of every logger (standard error by default); null restores standard error. Meant for
// start-up and tests: not to be called while other threads log.
void setSink(spdlog::sink_ptr sink);

// Name of the calling thread in log lines. Unnamed threads show "main" (the process's first thread) or
// "thread-" and their id.
void setCurrentThreadName(std::string name);
std::string currentThreadName();

// The event source inside the asynchronous runtime for lines of the calling thread; "-" when none is set.
void setCurrentSource(std::string source);
std::string currentSource();

// Sets the calling thread's source for one scope and restores the earlier one after it.
class SourceScope {
public:
    explicit SourceScope(std::string source);
    ~SourceScope();
    SourceScope(const SourceScope&) = delete;
    SourceScope& operator=(const SourceScope&) = delete;

private:
    std::string previous_;
};

// Text that stands in for a secret in log lines.
inline constexpr std::string_view SECRET_MASK = "****";

// Whether a header carries a secret ("Authorization", "Proxy-Authorization"; letter case ignored).
bool isSecretHeader(std::string_view name);

// The value to log for a header: the mask for secret headers, else the value.
std::string maskHeaderValue(std::string_view name, std::string_view value);

}  // namespace base::log
