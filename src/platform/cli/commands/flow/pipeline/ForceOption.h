#pragma once

#include <string>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/PageRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// A command of the pipeline families with a "--force" flag after its base's options (Base), in force_; Description
// tells what the flag does.
template <class Base, base::text::FixedText Description>
class WithForce : public Base {
public:
    using Base::Base;

protected:
    void declareOptions(CommandOptions& options) override {
        Base::declareOptions(options);
        options.flag("--force", force_).description(std::string(Description.view()));
    }

    bool force_ = false;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
