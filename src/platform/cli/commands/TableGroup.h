#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands {

// What a table group is beside its children: whether it serves the local tree (the catalog commands under "local").
struct GroupFlags {
    bool local = false;
};

// A group whose children are a fixed table: each a name and the function that makes it from the group's local flag
// (child<T>, localChild<T>, cloudChild<T>). A function that makes nothing leaves its child out.
// Hidden<TableGroup> leaves the group out of usage listings.
class TableGroup : public CommandGroup {
public:
    using Make = std::unique_ptr<BaseCommand> (*)(bool local);
    using Children = std::vector<std::pair<const char*, Make>>;

    TableGroup(std::string description, Children children, GroupFlags flags = {})
        : description_(std::move(description)), children_(std::move(children)), flags_(flags) {}

    std::string getDescription() const override { return description_; }
    CommandMap createChildCommands() override {
        CommandMap children;
        for (const auto& [name, make] : children_) {
            if (auto child = make(flags_.local)) children[name] = std::move(child);
        }
        return children;
    }
    bool isLocal() const { return flags_.local; }

private:
    std::string description_;
    Children children_;
    GroupFlags flags_;
};

// A child made alike in either tree, from the constant arguments given.
template <class T, auto... arguments>
std::unique_ptr<BaseCommand> child(bool /*local*/) {
    return std::make_unique<T>(arguments...);
}

// A child that takes the group's local flag.
template <class T>
std::unique_ptr<BaseCommand> localChild(bool local) {
    return std::make_unique<T>(local);
}

// A child that only the platform serves: left out of the local tree.
template <class T>
std::unique_ptr<BaseCommand> cloudChild(bool local) {
    if (local) return nullptr;
    return std::make_unique<T>();
}

}  // namespace ostrel::platform::cli::commands
