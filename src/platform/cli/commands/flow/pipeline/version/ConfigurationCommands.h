#pragma once

#include <boost/json.hpp>
#include <string>

#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/commands/flow/pipeline/version/VersionChildCommands.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// A configuration of a version (its logging levels, its scheduler) as its get and set commands print it: VERBOSE gives
// the verbose form of the record's JSON, QUIET the quiet one.
template <class R, std::string (*VERBOSE)(const boost::json::object&, const ConsoleFormatHelper&),
          std::string (*QUIET)(const boost::json::object&)>
class ConfigurationCommand : public VersionRecordCommand<R> {
public:
    using Record = R;
    std::string formatRecord(const Record& record, const ConsoleFormatHelper& format) override {
        return VERBOSE(this->toJson(record), format);
    }
    std::string formatRecordAsQuiet(const Record& record) override { return QUIET(this->toJson(record)); }
};

// "... get": the configuration as the service holds it, read by the operation READ.
template <class Base, const auto& READ, base::text::FixedText DESCRIPTION>
class ConfigurationGet final : public Base {
public:
    using Record = typename Base::Record;
    std::string getDescription() const override { return std::string(DESCRIPTION.view()); }
    Record executeRecord(ExecutionContext& context) override {
        const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(this->params_.at(0));
        return READ(FlowPipelineCommandUtil::client<cli::pipeline::v3::api::PipelinesApi>(context), pipelineZri,
                    this->params_.at(1), FlowPipelineCommandUtil::requestId())
            .value_or(Record{});
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
