#pragma once

// A `flow` group holding only `pipeline`, and the harness that runs `flow pipeline ...` against the fake platform
// with the version-3 pipeline service looked up at <platform>/pipelines/v3.

#include <algorithm>
#include <boost/json.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/http/Connection.h"
#include "platform/cli/CommandGroup.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandGroup.h"
#include "platform/cli/pipeline/v3/api/ApiClient.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"
#include "support/FakePlatform.h"
#include "support/SleepRecordingClock.h"

namespace qev::test::flowpipeline {

class TestFlowGroup final : public ostrel::platform::cli::CommandGroup {
public:
    std::string getDescription() const override { return "Manages flows"; }
    ostrel::platform::cli::CommandMap createChildCommands() override {
        ostrel::platform::cli::CommandMap children;
        children["pipeline"] =
            std::make_unique<ostrel::platform::cli::commands::flow::pipeline::FlowPipelineCommandGroup>();
        return children;
    }
};

inline void registerFlow(ostrel::platform::cli::CommandRegistry& registry) {
    registry.add("flow", [] { return std::make_unique<TestFlowGroup>(); });
}

inline const std::string BASE = "/pipelines/v3";
inline const std::string PIPELINE_ZRI = "zri:ostrel:pipeline::org:p-1";
inline const std::string PIPELINE_PATH = BASE + "/pipelines/zri%3Aostrel%3Apipeline%3A%3Aorg%3Ap-1";
inline const std::string TEMPLATE_ZRI = "zri:ostrel:pipeline::org:t-1";
inline const std::string TEMPLATE_PATH = BASE + "/templates/zri%3Aostrel%3Apipeline%3A%3Aorg%3At-1";

// The run's clients of the pipeline service reach the fake platform over HTTP: the in-memory client's base URL is
// replaced by the fake's address of the service (the service's own address is fixed, not looked up). The bytes of
// streamed bodies are kept, since the fake takes multipart bodies apart.
class RelayConnection final : public base::http::Connection {
public:
    explicit RelayConnection(std::string target) : target_(std::move(target)) {}
    base::http::Response execute(const base::http::Request& request) override {
        base::http::Request relayed = request;
        const std::string from = support::ScriptedConnection::BASE_URL;
        if (relayed.url.rfind(from, 0) == 0) relayed.url = target_ + relayed.url.substr(from.size());
        if (relayed.bodySource) {
            char buffer[4096];
            while (const std::size_t got = relayed.bodySource(buffer, sizeof buffer)) relayed.body.append(buffer, got);
            relayed.bodySource = nullptr;
            relayed.bodyLength.reset();
            const std::lock_guard lock(mutex_);
            streamed_.push_back(relayed.body);
        }
        return http_.execute(relayed);
    }
    std::vector<std::string> streamed() const {
        const std::lock_guard lock(mutex_);
        return streamed_;
    }

private:
    std::string target_;
    base::http::HttpConnection http_;
    mutable std::mutex mutex_;
    std::vector<std::string> streamed_;
};

// Runs `flow pipeline ...` in process; standard output is no terminal unless styled() is asked for.
class FlowPipelineHarness {
public:
    FlowPipelineHarness() : harness_(registerFlow) {
        harness_.platform({{"pipelines", "v3"}});
        harness_.terminal(false);
        harness_.clock(clock_);
        relay_ = std::make_shared<RelayConnection>(harness_.platform().url() + BASE);
        harness_.restClient<ostrel::platform::cli::apiclient::PipelineV3ClientFactory>(
            relay_, ostrel::platform::cli::pipeline::v3::ApiClient::Api::bodyEncoder());
    }
    support::FakePlatform& platform() { return harness_.platform({{"pipelines", "v3"}}); }
    CommandHarness& harness() { return harness_; }
    const SleepRecordingClock& clock() const { return *clock_; }
    // The streamed request bodies sent so far (the uploads).
    std::vector<std::string> streamedBodies() const { return relay_->streamed(); }
    CommandRun run(std::vector<std::string> args,
                   const std::map<std::string, std::optional<std::string>>& env = {}) const {
        args.insert(args.begin(), {"flow", "pipeline"});
        return harness_.run(args, env);
    }
    // Requests to the pipeline service (lookup and sign-in left out).
    std::vector<support::RecordedRequest> serviceRequests() {
        std::vector<support::RecordedRequest> out;
        for (auto& request : platform().requests()) {
            if (request.path.rfind(BASE + "/", 0) == 0) out.push_back(std::move(request));
        }
        return out;
    }

private:
    std::shared_ptr<SleepRecordingClock> clock_ = std::make_shared<SleepRecordingClock>();
    std::shared_ptr<RelayConnection> relay_;
    CommandHarness harness_;
};

// Answers the bodies in turn, the last one repeated.
inline support::Handler inTurn(std::vector<std::string> bodies) {
    auto next = std::make_shared<std::size_t>(0);
    return [bodies = std::move(bodies), next](const support::RecordedRequest&) {
        const std::size_t at = std::min(*next, bodies.size() - 1);
        ++*next;
        return support::Reply::json(bodies[at]);
    };
}

inline std::string bold(const std::string& text) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).bold(text);
}
inline std::string styledZri(const std::string& text) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).formatZri(text);
}
inline boost::json::value parsed(const std::string& text) {
    return boost::json::parse(text);
}

}  // namespace qev::test::flowpipeline
