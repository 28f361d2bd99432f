#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/apiclient/RecordValueTypes.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::pipeline::api {

// A UUID path value, sent in its canonical lower-case form.
struct UuidPathParam {
    using Arg = records::Uuid;
    static constexpr bool IN_QUERY = false;
    std::string_view name;
    void addTypes(std::vector<std::string>& types) const { types.push_back("UUID"); }
    void apply(apiclient::RestArgs& args, const Arg& value) const { args.path(std::string(name), value.toString()); }
};

// The JSON text of a record of this service: its members in declared order.
template <class Record>
std::string jsonBody(const Record& record) {
    return base::json::writeCompactInOrder(base::json::toJson(record));
}

// A local file sent as the one file part, named `name`, of a multipart form body.
struct FilePartParam {
    using Arg = std::filesystem::path;
    static constexpr bool IN_QUERY = false;
    std::string_view name;
    void addTypes(std::vector<std::string>& types) const { types.push_back("File"); }
    void apply(apiclient::RestArgs& args, const Arg& file) const {
        args.form({apiclient::FormPart{std::string(name), "", file}});
    }
};

// What the interfaces of the version-2 pipeline service share: records travel with their members in declared
// order, and every call sends the request and correlation identifiers of its `xRequestID` and `xCorrelationID`
// arguments (the commands give a fresh random UUID to each); the request lines carry the "/v2" prefix, below the
// looked-up base URL (PipelineClientFactory).
struct PipelineInterface : apiclient::RestInterface {
    static constexpr Headers READ{
        {"Accept", "application/json"}, {"X-Request-ID", "{xRequestID}"}, {"X-Correlation-ID", "{xCorrelationID}"}};
    static constexpr Headers WRITE{{"Content-Type", "application/json"},
                                   {"Accept", "application/json"},
                                   {"X-Request-ID", "{xRequestID}"},
                                   {"X-Correlation-ID", "{xCorrelationID}"}};

    static constexpr apiclient::HeaderParam requestId() { return header("xRequestID"); }
    static constexpr apiclient::HeaderParam correlationId() { return header("xCorrelationID"); }
    static constexpr UuidPathParam uuidPath(std::string_view name) { return {name}; }
    static constexpr FilePartParam filePart(std::string_view name) { return {name}; }
    template <class Record>
    static constexpr apiclient::OrderedBodyParam<Record> body(std::string_view recordName) {
        return orderedBody<Record>(recordName);
    }
};

}  // namespace ostrel::platform::cli::pipeline::api
