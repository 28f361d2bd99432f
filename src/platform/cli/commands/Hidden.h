#pragma once

#include "platform/cli/Command.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands {

// A group or command left out of usage listings, run when named.
template <class Base>
class Hidden : public Base {
public:
    using Base::Base;
    bool hidden() const override { return true; }
};

// A hidden command whose result is a message; the project option names its scope.
class HiddenTextCommand : public Hidden<TextCommand> {
public:
    HiddenTextCommand() : Hidden<TextCommand>(CommandFeatures{.scope = ScopeFeature::OPTION}) {}
};

// A hidden command whose result is a JSON object it assembles; the project option names its scope.
class HiddenJsonCommand : public Hidden<JsonCommand> {
public:
    HiddenJsonCommand() : Hidden<JsonCommand>(CommandFeatures{.scope = ScopeFeature::OPTION}) {}
};

// A hidden listing: the project option names its scope, --json prints the rows as JSON. What it takes as
// parameters is the derived listing's.
template <class R>
class HiddenList : public Hidden<CsvCommand<R>> {
public:
    using Row = R;
    HiddenList() : Hidden<CsvCommand<R>>(CommandFeatures{.scope = ScopeFeature::OPTION, .json = true}) {}
};

}  // namespace ostrel::platform::cli::commands
