#pragma once

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands {

// A command whose result is one described record, its JSON as the record mapper writes it; by default the project
// option names its scope. Hidden<RecordCommand<R>> leaves it out of usage listings.
template <class R>
class RecordCommand : public JsonRecordCommand<R> {
public:
    using Record = R;
    explicit RecordCommand(CommandFeatures features = {.scope = ScopeFeature::OPTION})
        : JsonRecordCommand<R>(features) {}
    boost::json::object toJson(const Record& record) const override { return JsonCommandBase::toJSON(record); }
};

}  // namespace ostrel::platform::cli::commands
