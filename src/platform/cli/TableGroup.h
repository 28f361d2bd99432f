#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli {

// A group declared by a table of its children: each a name and the function that makes its command (childOf<T>, or
// childOf<T, value...> for a command made from constant arguments). The table is a constant array that outlives the
// group.
class TableGroup : public CommandGroup {
public:
    using Make = std::unique_ptr<BaseCommand> (*)();
    struct Child {
        std::string_view name;
        Make make;
    };

    TableGroup(std::string_view description, std::span<const Child> children)
        : description_(description), children_(children) {}
    std::string getDescription() const override { return std::string(description_); }
    CommandMap createChildCommands() override {
        CommandMap children;
        for (const Child& child : children_) children[std::string(child.name)] = child.make();
        return children;
    }

private:
    std::string_view description_;
    std::span<const Child> children_;
};

template <class Command, auto... Arguments>
std::unique_ptr<BaseCommand> childOf() {
    return std::make_unique<Command>(Arguments...);
}

}  // namespace ostrel::platform::cli
