#pragma once

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/fs/Utf8Path.h"
#include "base/json/JsonRecords.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/pipeline/v3/model/JobRecords.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// Routines shared by the commands of the version-3 pipeline service.
class FlowPipelineCommandUtil {
public:
    static constexpr int POLL_SECONDS = 10;
    static constexpr const char* MIGRATION_GUIDE =
        "https://docs.ostrel.example/pipelines/topics/runtime-environments-migration.html";

    static constexpr const char* CONTACT_EMAIL_DESCRIPTION =
        "A single contact e-mail address for the pipeline\n"
        "  We strongly recommend using a 'distribution list' or 'group' e-mail address rather than a personal e-mail "
        "address";

    // The run's client of the service's REST interface `Api`.
    template <class Api>
    static apiclient::RestClient client(ExecutionContext& context) {
        return apiclient::restClient<apiclient::PipelineV3ClientFactory, Api>(context);
    }
    // A fresh request id.
    static std::string requestId() { return UUIDUtil::randomUUID(); }

    // Polls the operation every 10 s, at most 360 times, until it succeeded; a failed operation fails with
    // "Operation failed: <message>", one that never ends with the time-out failure.
    static cli::pipeline::v3::model::PipelineOperation waitForOperationCompleted(
        ExecutionContext& context, const std::string& pipelineZri, const std::string& versionId,
        const apiclient::RestClient& jobsAndOperations, cli::pipeline::v3::model::PipelineOperation operation);

    // Lists the runtime environments and prints the deprecation notice of the named one, when it has one.
    static void printDeprecationMessage(ExecutionContext& context, const std::optional<std::string>& environment);

    // The shortest text that reads back as the same number; "" when absent.
    static std::string numberText(const std::optional<float>& value);

    // The schedule word of a job's "executionMode": none, data-change, time, else the value itself.
    static std::string getScheduleValue(const boost::json::object& job);

    // The JSON file read into a `Record`; failures carry the cause's description.
    template <class Record>
    static Record parseConfigFile(const std::string& path) {
        try {
            std::ifstream in(base::fs::pathFromUtf8(path), std::ios::binary);
            if (!in) throw std::runtime_error("File not found: " + path);
            std::ostringstream text;
            text << in.rdbuf();
            return base::json::readRecord<Record>(text.str());
        } catch (const std::exception& e) {
            throw std::runtime_error(e.what());
        }
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
