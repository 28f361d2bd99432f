#pragma once

#include <algorithm>
#include <boost/json.hpp>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/NewestFirst.h"
#include "platform/cli/flow/model/FlowRecords.h"
#include "platform/cli/util/FlowUtil.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli {
class IParameterValidator;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::flow::api {}

// What the commands of the flow family share: every group and command is hidden, every request carries a fresh
// correlation id and request id, records print as the flow client writes them.
namespace ostrel::platform::cli::commands::flow {

namespace model = cli::flow::model;
namespace api = cli::flow::api;

// The flow service's word for the newest version.
inline constexpr const char* LATEST = "latest";

using commands::Hidden;

// The identifiers of one request, drawn in this order just before it.
struct RequestIds {
    std::string correlation = UUIDUtil::randomUUID();
    std::string request = UUIDUtil::randomUUID();
};

// The client of a flow REST interface for the run.
template <class Api>
apiclient::RestClient flowClient(ExecutionContext& context) {
    return apiclient::restClient<apiclient::FlowClientFactory, Api>(context);
}

// The record as the flow client writes it, as a JSON object (keys in declared order).
template <class Record>
boost::json::object recordJson(const Record& record) {
    return JsonCommandBase::toJSON(
        [](const Record& r) { return base::json::writeCompactInOrder(base::json::toJson(r)); }, record);
}

// The record of an answer; an answer without a body fails.
template <class Record>
Record answered(std::optional<Record> answer) {
    if (!answer) throw std::runtime_error("The flow service sent no answer");
    return std::move(*answer);
}

// The main parameters "<placeholder>", `arity` values, each required and checked by `check` (by default: not
// empty); '=' between an option and its value.
void declareRequiredParameters(CommandOptions& options, std::vector<std::string>& params, int arity,
                               const std::string& placeholder,
                               std::shared_ptr<const IParameterValidator> check = nullptr);

// The one main parameter "<name>", a resource name checked as one.
void declareZriParameter(CommandOptions& options, std::vector<std::string>& params, std::string_view name);
// The canonical text of a resource name; a malformed one fails with the parser's message.
std::string parsedZri(const std::string& text);
// Absent, empty or only white space.
bool isBlank(const std::optional<std::string>& value);
// A present text value of the record's JSON ("" when absent).
std::string textOf(const boost::json::object& json, std::string_view key);
// The detail view of a flow or pattern version, its catalog resources as the catalog commands show catalogs.
std::string flowDetails(const ConsoleFormatHelper& format, const boost::json::object& flow);

// A command whose result is one record of the flow service.
template <class Record>
class FlowRecordCommand : public Hidden<JsonRecordCommand<Record>> {
public:
    FlowRecordCommand() : Hidden<JsonRecordCommand<Record>>(CommandFeatures{.scope = ScopeFeature::OPTION}) {}
    boost::json::object toJson(const Record& record) const override { return recordJson(record); }
};

// A command on one resource of the flow service, whatever its result kind (Base): its resource name, "<NAME>"
// checked as one, in params_.
template <class Base, base::text::FixedText NAME>
class OnFlowZri : public Base {
public:
    using Base::Base;

protected:
    void declareOptions(CommandOptions& options) override { declareZriParameter(options, params_, NAME.view()); }

    std::vector<std::string> params_;
};

// A listing of the flow service: {"items": [...]} of the records, a padded table or one id a line.
template <class Row>
class FlowListCommand : public Hidden<CsvCommand<Row>> {
public:
    FlowListCommand() : Hidden<CsvCommand<Row>>(CommandFeatures{.scope = ScopeFeature::OPTION, .json = true}) {}
};

// The text of a date-time field as the record's JSON holds it.
template <class Row>
typename Columns<Row>::TextOf jsonText(std::string key) {
    return [key](const Row& row) { return textOf(recordJson(row), key); };
}

}  // namespace ostrel::platform::cli::commands::flow
