#pragma once

#include <string>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands {

// A command run without scope whose result is a message, made for one of two opposite changes (add or remove,
// grant or revoke, update or delete); each has its description.
class TwoWayCommand : public TextCommand {
public:
    std::string getDescription() const final { return reverse_ ? reverseDescription_ : description_; }

protected:
    // `reverse`: the second change (remove, revoke, delete).
    TwoWayCommand(bool reverse, const char* description, const char* reverseDescription)
        : TextCommand({.scope = ScopeFeature::NULL_SCOPE}),
          reverse_(reverse),
          description_(description),
          reverseDescription_(reverseDescription) {}

    const bool reverse_;

private:
    const char* description_;
    const char* reverseDescription_;
};

}  // namespace ostrel::platform::cli::commands
