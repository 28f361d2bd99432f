#pragma once

#include <string>

#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"

// Groups whose children are commands of the same names: a listing (ListGroup), a listing and a show command
// (ListShowGroup), a get and a set command (GetSetGroup). Base is TableGroup, or Hidden<TableGroup> for a hidden
// group; Description is the group's description.
namespace ostrel::platform::cli::commands {

template <class Base, base::text::FixedText Description, class List>
class ListGroup final : public Base {
public:
    ListGroup() : Base(std::string(Description.view()), {{"list", child<List>}}) {}
};

template <class Base, base::text::FixedText Description, class List, class Show>
class ListShowGroup final : public Base {
public:
    ListShowGroup() : Base(std::string(Description.view()), {{"list", child<List>}, {"show", child<Show>}}) {}
};

template <class Base, base::text::FixedText Description, class Get, class Set>
class GetSetGroup final : public Base {
public:
    GetSetGroup() : Base(std::string(Description.view()), {{"get", child<Get>}, {"set", child<Set>}}) {}
};

}  // namespace ostrel::platform::cli::commands
