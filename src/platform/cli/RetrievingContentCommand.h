#pragma once

namespace ostrel::platform::cli {

// A command that may write retrieved content to standard output; its console output is for people exactly when
// it does not.
class RetrievingContentCommand {
public:
    virtual ~RetrievingContentCommand() = default;
    virtual bool hasToPrintToStdout() const = 0;
};

}  // namespace ostrel::platform::cli
