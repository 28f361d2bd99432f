#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// A group of the flow pipeline family whose children are fixed: each a name and the function that makes it
// (makeChild<T>); hidden unless said otherwise.
class FixedGroup : public CommandGroup {
public:
    using Make = std::unique_ptr<BaseCommand> (*)();

    FixedGroup(std::string description, std::vector<std::pair<const char*, Make>> children, bool hidden = true)
        : description_(std::move(description)), children_(std::move(children)), hidden_(hidden) {}
    std::string getDescription() const override { return description_; }
    bool hidden() const override { return hidden_; }
    CommandMap createChildCommands() override {
        CommandMap children;
        for (const auto& [name, make] : children_) children[name] = make();
        return children;
    }

private:
    std::string description_;
    std::vector<std::pair<const char*, Make>> children_;
    bool hidden_;
};

template <class Child>
std::unique_ptr<BaseCommand> makeChild() {
    return std::make_unique<Child>();
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline
