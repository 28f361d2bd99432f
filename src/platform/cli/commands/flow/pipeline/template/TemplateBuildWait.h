#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/pipeline/v3/model/TemplateRecords.h"
#include "platform/cli/util/PollAsyncUtil.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_ {

// Polls every 10 s, at most 360 times, until the state of the built version is "created"; "creationFailed" fails
// with "Flow pipeline template creation has failed", and a state that never ends (or that the client does not know)
// fails with a time-out instead of waiting for ever; an interrupt during a sleep fails the wait.
template <class Record>
Record waitUntilBuilt(
    ExecutionContext& context, Record answer, const std::function<Record(const Record&)>& poll,
    const std::function<std::optional<cli::pipeline::v3::model::PipelineTemplateVersion::StateEnum>(const Record&)>&
        stateOf) {
    using State = cli::pipeline::v3::model::PipelineTemplateVersion::StateEnum;
    constexpr int BUILD_POLLS = 360;
    struct Polled {
        Record record;
        std::string toString() const { return records::text(record); }
    };
    try {
        return PollAsyncUtil::pollAsyncAPI<Polled>(
                   context.clock(), Polled{std::move(answer)},
                   [&](const Polled& held) { return Polled{poll(held.record)}; },
                   [&](const Polled& polled) { return stateOf(polled.record) == State::CREATED; },
                   [&](const Polled& polled) { return stateOf(polled.record) == State::CREATIONFAILED; }, BUILD_POLLS,
                   FlowPipelineCommandUtil::POLL_SECONDS, PollAsyncUtil::RetryStrategy::CONSTANT_TIME)
            .record;
    } catch (const AsynchronousPollFailedException&) {
        throw std::runtime_error("Flow pipeline template creation has failed");
    } catch (const AsynchronousPollTimeoutException&) {
        throw std::runtime_error(
            "Flow pipeline template creation did not finish in 3600s. The template is still being created");
    }
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_
