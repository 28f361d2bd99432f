/*
 * Fetches one pipeline version and presents it as JSON, as a labelled text or as its bare state.
 * executeJson requests the version and its jobs and adds a computed "highAvailability" member; the
 * two format methods read nothing but that JSON object. formatJson prints simple properties
 * through one table-driven lambda and leaves nested configurations to the helpers in the unnamed
 * namespace. Those helpers return text, empty when their section is absent, so the blocks can be
 * joined without further checks. Key names are the contract between the steps: a member renamed in
 * the JSON silently drops its line.
 */
#include "platform/cli/commands/flow/pipeline/version/Show.h"

#include <algorithm>
#include <map>

#include "base/LineSeparator.h"
#include "base/config/Properties.h"
#include "base/json/JsonWriter.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/pipeline/v3/api/JobsAndOperationsApi.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

namespace model = cli::pipeline::v3::model;
using cli::pipeline::v3::api::JobsAndOperationsApi;
using cli::pipeline::v3::api::PipelinesApi;
using Util = FlowPipelineCommandUtil;

namespace {

const std::string SHOW_EOL = base::LINE_SEPARATOR;
// Indentation text for the helpers below. Inside Show's own methods the unqualified name means the
// integer class constant instead.
const std::string INDENT(Show::INDENT, ' ');

// Gives null for a missing key, a JSON null and a value of another type alike, so callers can walk
// nested levels with one test each. The pointer refers into `object` and is valid only while that
// object lives unchanged.
const boost::json::object* objectAt(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_object() ? &value->as_object() : nullptr;
}

// A JSON null counts as absent; unlike objectAt, a value of any other type counts as present.
bool present(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && !value->is_null();
}

std::string scheduleValue(const boost::json::object& version) {
    const auto* scheduler = objectAt(version, "schedulerConfiguration");
    if (!scheduler) return "none";
    // A time trigger wins if both triggers are set. Its cron expression is shown bare, without the
    // "time:" prefix used on the command line.
    if (const auto* time = objectAt(*scheduler, "timeTriggerOptions")) {
        return ConsoleFormatHelper::optString(*time, "cronJobExpression");
    }
    if (!present(*scheduler, "catalogTriggerOptions")) return "none";
    const std::string trigger = ConsoleFormatHelper::optString(*scheduler, "catalogTriggerOptions");
    // Translates the service's name back to the word the --schedule option takes; an unknown
    // trigger is shown as it came.
    return trigger == "versionResolver" ? "data-change" : trigger;
}

// Lines of "<indent><key padded to the longest> = <value>", each after a line end.
std::string entryLines(const std::vector<std::pair<std::string, std::string>>& entries) {
    // A first pass finds the widest key so that the equals signs line up: keys "a" and "long" give
    // "a    = 1" and "long = 2". Since each line starts with a line end, the result can follow a
    // label directly, and no entries give an empty text.
    std::size_t width = 0;
    for (const auto& entry : entries) width = std::max(width, entry.first.size());
    std::string text;
    for (const auto& [key, value] : entries) {
        text += SHOW_EOL + INDENT + ConsoleFormatHelper::padRight(key, static_cast<int>(width)) + " = " + value;
    }
    return text;
}

std::string bindingsValue(const boost::json::object& version, const ConsoleFormatHelper& format) {
    const auto* bindings = objectAt(version, "bindings");
    const auto* catalogs = bindings ? objectAt(*bindings, "catalogBindings") : nullptr;
    // The word "none" keeps the label from standing alone when there are no bindings.
    if (!catalogs || catalogs->empty()) return "none";
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& [id, list] : *catalogs) {
        std::vector<std::string> zris;
        if (list.is_array()) {
            for (const auto& reference : list.as_array()) {
                if (reference.is_object())
                    zris.push_back(format.formatZri(ConsoleFormatHelper::optString(reference.as_object(), "zri")));
            }
        }
        // An id whose value holds no usable references is still listed, with nothing after the
        // equals sign, so the binding itself doesn't vanish from the output.
        entries.emplace_back(std::string(id), base::text::join(zris, ","));
    }
    return entryLines(entries);
}

std::string clusterValue(const boost::json::object& version) {
    // Without entries this yields an empty text, not "none"; an empty cluster object therefore
    // prints its label alone.
    std::vector<std::pair<std::string, std::string>> entries;
    if (const auto* cluster = objectAt(version, "clusterConfiguration")) {
        for (const auto& [key, value] : *cluster)
            entries.emplace_back(std::string(key), ConsoleFormatHelper::valueText(&value));
    }
    return entryLines(entries);
}

std::string propertiesLines(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> entries;
    // Blank text skips the parser and gives no lines, leaving a caller that has already written a
    // heading with the heading alone.
    if (!base::text::isBlank(text)) {
        const auto properties = base::config::Properties::parse(text);
        for (const auto& key : properties.keys()) entries.emplace_back(key, properties.get(key).value_or(""));
    }
    return entryLines(entries);
}

std::string streamBlock(const boost::json::object& stream, const ConsoleFormatHelper& format) {
    std::size_t longest = 0;
    for (const auto& entry : stream) longest = std::max(longest, entry.key().size());
    // Adding the nine characters of "parameter" to the longest key guarantees that the heading
    // fits and that at least nine blanks separate a key from its value: a longest key of 10 gives
    // a column of 19.
    const int width = static_cast<int>(longest + std::string("parameter").size());
    std::string text = format.bold("stream configuration") + SHOW_EOL + INDENT +
                       format.bold(ConsoleFormatHelper::padRight("parameter", width)) + format.bold("value");
    for (const auto& [key, value] : stream) {
        text += SHOW_EOL + INDENT + ConsoleFormatHelper::padRight(std::string(key), width) +
                ConsoleFormatHelper::valueText(&value);
    }
    return text + SHOW_EOL;
}

std::string loggingBlock(const boost::json::object& version, const ConsoleFormatHelper& format) {
    const auto* logging = objectAt(version, "loggingConfiguration");
    if (!logging) return "";
    // The list of loggers lies under configuration, loggers, loggers, and the root logger beside
    // that inner list. A missing level on the way doesn't suppress the block: the heading and an
    // empty root line still appear.
    const auto* wrapper = objectAt(*logging, "configuration");
    const auto* loggers = wrapper ? objectAt(*wrapper, "loggers") : nullptr;
    // The map sorts the loggers by name, whatever order the service sent, and for a repeated name
    // the last level wins.
    std::map<std::string, std::string> levels;
    if (loggers) {
        const auto* list = loggers->if_contains("loggers");
        if (list && list->is_array()) {
            for (const auto& logger : list->as_array()) {
                if (!logger.is_object()) continue;
                levels[ConsoleFormatHelper::optString(logger.as_object(), "name")] =
                    ConsoleFormatHelper::optString(logger.as_object(), "level");
            }
        }
    }
    std::size_t longest = 0;
    for (const auto& entry : levels) longest = std::max(longest, entry.first.size());
    // Five blanks follow the longest name, and 11 is "logger" plus the same five. Names of up to 6
    // characters thus use 11 columns, while one of 20 uses 25.
    const int width = std::max<int>(static_cast<int>(longest) + 5, 11);
    std::string text = format.bold("loggers configuration") + SHOW_EOL + INDENT +
                       format.bold(ConsoleFormatHelper::padRight("logger", width)) + format.bold("levels");
    for (const auto& [name, level] : levels)
        text += SHOW_EOL + INDENT + ConsoleFormatHelper::padRight(name, width) + level;
    // The root level is a separate object rather than a list entry, so it's printed after the
    // sorted names and set off in bold.
    const auto* root = loggers ? objectAt(*loggers, "root") : nullptr;
    text += SHOW_EOL + INDENT + format.bold(ConsoleFormatHelper::padRight("root", width)) +
            (root ? ConsoleFormatHelper::optString(*root, "level") : "") + SHOW_EOL;
    return text;
}

std::string runtimeBlock(const boost::json::object& version, const ConsoleFormatHelper& format) {
    const auto* runtime = objectAt(version, "runtimeConfiguration");
    // A configuration without a type is left out, since the type decides how its value has to be
    // read.
    if (!runtime || !present(*runtime, "type")) return "";
    std::string text = format.bold("runtime configuration");
    const auto* value = runtime->if_contains("value");
    // JSON is written on one line as it stands; any other type is taken as properties text and
    // split into aligned entries.
    if (ConsoleFormatHelper::optString(*runtime, "type") == "json") {
        text += SHOW_EOL + INDENT + (value ? base::json::writeCompact(*value) : "") + SHOW_EOL;
    } else {
        text += propertiesLines(ConsoleFormatHelper::valueText(value)) + SHOW_EOL;
    }
    return text;
}

std::string customRuntimeBlock(const boost::json::object& version, const ConsoleFormatHelper& format) {
    const auto* custom = version.if_contains("customRuntimeConfiguration");
    if (!custom || custom->is_null()) return "";
    // The setting may be an object carrying its text in "value" or the text itself, and both end
    // up as the same properties text.
    const std::string text = custom->is_object()
                                 ? ConsoleFormatHelper::valueText(custom->as_object().if_contains("value"))
                                 : ConsoleFormatHelper::valueText(custom);
    // Checked before the heading is built, so an empty setting leaves no heading behind.
    if (text.empty()) return "";
    return format.bold("custom runtime configuration") + propertiesLines(text) + SHOW_EOL;
}

}  // namespace

boost::json::object Show::executeJson(ExecutionContext& context) {
    // Parsing the resource name first makes a malformed one fail before any request is sent. Index
    // 0 is the pipeline and index 1 the version id.
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    // If the service returns no version, an empty record takes its place, and the job query below
    // falls back to the typed version id.
    const auto version = PipelinesApi::getPipelineVersion(Util::client<PipelinesApi>(context), pipelineZri,
                                                          params_.at(1), Util::requestId())
                             .value_or(model::PipelineVersion{});
    PipelineVersionHelper::printDeprecationOfTemplate(context, pipelineZri, params_.at(1));
    const auto jobs = JobsAndOperationsApi::listJobs.withQuery(Util::client<JobsAndOperationsApi>(context), pipelineZri,
                                                               version.versionId.value_or(params_.at(1)),
                                                               Util::requestId(), std::map<std::string, std::string>{});
    // A version that never ran has a page without results: no job runs highly available.
    bool highAvailability = false;
    if (jobs && jobs->results) {
        for (const auto& job : *jobs->results) {
            const bool active =
                job.state == model::Job::StateEnum::STARTING || job.state == model::Job::StateEnum::RUNNING;
            // Finished jobs are ignored even if they ran highly available, because the flag
            // describes what is running now.
            if (active && job.highAvailability.value_or(false)) highAvailability = true;
        }
    }
    boost::json::object result = toJSON(version);
    // Stored as a plain member beside the version's own, so JSON output carries it and formatJson
    // prints it like any other property. It's set even when false, which keeps its line in the
    // text.
    result["highAvailability"] = highAvailability;
    return result;
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    struct Property {
        const char* key;
        const char* label;
    };
    // Prints the properties in the order given and skips those that are absent, so the tables
    // below fix the layout of the text.
    const auto lines = [&](std::initializer_list<Property> properties) {
        std::string text;
        for (const auto& property : properties) {
            const std::string key = property.key;
            // The schedule is exempt from the skip because its absence has a meaning of its own:
            // scheduleValue then shows "none".
            if (key != "schedulerConfiguration" && !present(result, key)) continue;
            std::string value;
            if (key == "pipelineZri" || key == "templateZri") {
                value = format.formatZri(ConsoleFormatHelper::optString(result, key));
            } else if (key == "schedulerConfiguration") {
                value = scheduleValue(result);
            } else if (key == "bindings") {
                value = bindingsValue(result, format);
            } else if (key == "clusterConfiguration") {
                value = clusterValue(result);
            } else {
                value = ConsoleFormatHelper::valueText(result.if_contains(key));
            }
            // For bindings and cluster settings the value begins with a line end, so the label
            // stands on its own line with the entries indented below it.
            text += format.bold(ConsoleFormatHelper::padRight(property.label, LABEL_WIDTH)) + value + SHOW_EOL;
        }
        return text;
    };
    std::string text = "Details of the " + ConsoleFormatHelper::optString(result, "name") + " pipeline:" + SHOW_EOL;
    text += lines({{"pipelineZri", "ZRI"},
                   {"versionId", "version ID"},
                   {"templateZri", "template ZRI"},
                   {"templateVersionId", "template version ID"},
                   {"state", "state"},
                   {"created", "created"},
                   {"modified", "modified"},
                   {"bindings", "catalog bindings"},
                   {"runAsId", "run as ID"},
                   {"clusterConfiguration", "cluster configuration"},
                   {"highAvailability", "high availability"},
                   {"multiRegionEnabled", "multi-region enabled"}});
    // The stream block sits in the middle of the properties, which is why they are printed by two
    // calls.
    if (const auto* stream = objectAt(result, "streamConfiguration")) text += streamBlock(*stream, format);
    text += lines({{"loggingUrl", "logging URL"},
                   {"pipelineUIUrl", "pipeline UI URL"},
                   {"billingTag", "billing tag"},
                   {"schedulerConfiguration", "scheduler configuration"},
                   {"nextJobAttempt", "next run attempt"}});
    // Each block ends with a line end of its own, so the next heading starts on a fresh line
    // whichever blocks are empty.
    text += loggingBlock(result, format) + runtimeBlock(result, format) + customRuntimeBlock(result, format);
    // Trimming removes the line end left by the last property or block.
    return std::string(base::text::trim(text));
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    // Quiet output is the state alone, without a label, which suits scripts that poll a version.
    return ConsoleFormatHelper::optString(result, "state");
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
