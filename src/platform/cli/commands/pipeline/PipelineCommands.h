#pragma once

#include <string>

#include "platform/cli/Command.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/RecordCommand.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"

namespace ostrel::platform::cli::commands::pipeline {

// A listing of the pipeline family: --json for its rows as JSON; by default the project option names its scope.
template <class R>
class PipelineList : public CsvCommand<R> {
public:
    using Row = R;
    explicit PipelineList(CommandFeatures features = {.scope = ScopeFeature::OPTION, .json = true})
        : CsvCommand<R>(features) {}
};

// The JSON of a listing's row (Columns::rowJson): the described record as the record mapper writes it.
template <class R>
boost::json::value recordRowJson(const R& row) {
    return boost::json::value(JsonCommandBase::toJSON(row));
}

// A command that makes or changes one record with an id: "<done>", a line break, "ID: " and the id; the id alone
// when quiet.
template <class R>
class DoneRecordCommand : public RecordCommand<R> {
public:
    explicit DoneRecordCommand(const char* done) : done_(done) {}
    std::string formatRecord(const R& record, const ConsoleFormatHelper&) override {
        return doneWithId(done_, textOf(record.id));
    }
    std::string formatRecordAsQuiet(const R& record) override { return textOf(record.id); }

private:
    const char* done_;
};

// A listing that keeps the rows matching its optional "[filter]".
template <class R>
class FilterList : public PipelineList<R> {
public:
    using PipelineList<R>::PipelineList;

protected:
    void declareOptions(CommandOptions& options) override { declareOptionalParameter(options, filter_, "filter"); }

    std::string filter_;
};

// A command on one pipeline, whatever its result kind (Base): "<pipeline ID>" in pipelineId_. A command with further
// options declares them after OnPipeline::declareOptions.
template <class Base>
class OnPipeline : public Base {
public:
    using Base::Base;

protected:
    void declareOptions(CommandOptions& options) override {
        PipelineCommandUtil::declarePipelineId(options, pipelineId_);
    }

    std::string pipelineId_;
};

// A listing of what one pipeline holds (its versions, its snapshots).
template <class R>
using PipelineRowsList = OnPipeline<PipelineList<R>>;

}  // namespace ostrel::platform::cli::commands::pipeline
