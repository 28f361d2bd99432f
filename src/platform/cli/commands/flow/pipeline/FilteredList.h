#pragma once

#include <string>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/CsvCommand.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// A hidden listing of the flow pipeline family that keeps the rows matching its optional [filter].
template <class R>
class FilteredList : public CsvCommand<R> {
public:
    using Row = R;
    FilteredList() : CsvCommand<R>({.scope = ScopeFeature::OPTION, .json = true}) {}
    bool hidden() const override { return true; }

protected:
    void declareOptions(CommandOptions& options) override {
        options.valueSeparator("=");
        options.mainParameter(filter_).arity(1).placeholder("filter");
    }

    std::string filter_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
