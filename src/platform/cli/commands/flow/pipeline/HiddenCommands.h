#pragma once

#include <string>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/Hidden.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// A hidden command of the flow pipeline family whose result is one record, its JSON as the client writes it; the
// project option names the scope.
template <class R>
class HiddenRecordCommand : public Hidden<JsonRecordCommand<R>> {
public:
    using Record = R;
    HiddenRecordCommand() : Hidden<JsonRecordCommand<R>>(CommandFeatures{.scope = ScopeFeature::OPTION}) {}
    boost::json::object toJson(const Record& record) const override { return JsonCommandBase::toJSON(record); }
};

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

}  // namespace ostrel::platform::cli::commands::flow::pipeline
