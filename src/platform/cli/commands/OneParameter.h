#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/MainParameters.h"

namespace ostrel::platform::cli::commands {

// A command whose one option is its required main parameter, shown as "<name>" (declareRequiredParameter); Base is
// its result kind (TextCommand, JsonCommand, CsvCommand<Row> ...), made with the given features.
template <class Base>
class OneParameter : public Base {
public:
    OneParameter(CommandFeatures features, const char* name) : Base(features), name_(name) {}

protected:
    void declareOptions(CommandOptions& options) final { declareRequiredParameter(options, params_, name_); }

    std::vector<std::string> params_;

private:
    const char* name_;
};

}  // namespace ostrel::platform::cli::commands
