#pragma once

#include <string>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/RecordCommand.h"
#include "platform/cli/validators/ZriValidator.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// A hidden command of the flow pipeline family whose result is one record, its JSON as the client writes it; the
// project option names the scope.
template <class R>
using HiddenRecordCommand = Hidden<RecordCommand<R>>;

// A hidden listing of the flow pipeline family that keeps the rows matching its optional [filter].
template <class R>
class FilteredList : public HiddenList<R> {
protected:
    void declareOptions(CommandOptions& options) override {
        options.valueSeparator("=");
        options.mainParameter(filter_).arity(1).placeholder("filter");
    }

    std::string filter_;
};

// The resource names a command of the family names alone.
struct PipelineZri {
    static constexpr const char* NAME = "pipeline ZRI";
};
struct TemplateZri {
    static constexpr const char* NAME = "template ZRI";
};

// A command on one resource, whatever its result kind (Base): its resource name, "<pipeline ZRI>" or
// "<template ZRI>" (Name), checked as one and held in zri_. A command with further options declares them after
// OnZri::declareOptions.
template <class Base, class Name>
class OnZri : public Base {
public:
    using Base::Base;

protected:
    void declareOptions(CommandOptions& options) override {
        options.valueSeparator("=");
        options.mainParameter(zri_).arity(1).required().placeholder(Name::NAME).template validateWith<ZriValidator>();
    }

    std::string zri_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
