#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands {

// A group whose children are fixed: each a name and the function that makes it (makeChild<T>), in a table the
// group's constructor gives. Hidden<FixedGroup> leaves the group out of usage listings.
class FixedGroup : public CommandGroup {
public:
    using Make = std::unique_ptr<BaseCommand> (*)();
    using Children = std::vector<std::pair<const char*, Make>>;

    FixedGroup(std::string description, Children children)
        : description_(std::move(description)), children_(std::move(children)) {}
    std::string getDescription() const override { return description_; }
    CommandMap createChildCommands() override {
        CommandMap children;
        for (const auto& [name, make] : children_) children[name] = make();
        return children;
    }

private:
    std::string description_;
    Children children_;
};

template <class Child>
std::unique_ptr<BaseCommand> makeChild() {
    return std::make_unique<Child>();
}

}  // namespace ostrel::platform::cli::commands
