#include "platform/cli/commands/schema/Show.h"

#include <stdexcept>
#include <utility>

#include "base/LineSeparator.h"
#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/SchemasApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/schema/SchemaSerializer.h"

namespace ostrel::platform::cli::commands::schema {

using cli::artifact::api::SchemasApi;
namespace model = cli::artifact::model;

namespace {

// The wire value of an enumeration constant's name ("PROTO" gives "proto"); other texts as they are.
template <class E>
std::string wireOf(const std::string& name) {
    if (const auto value = base::text::findEnumByName<E>(name)) return std::string(base::text::enumText(*value));
    return name;
}

const boost::json::array* arrayOf(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value != nullptr && value->is_array() ? &value->as_array() : nullptr;
}

// A validation table: the bold header of the titles, then per entry a line of its cells; every cell but the last
// is the value and a blank padded to its width.
struct Column {
    const char* title;
    int width;  // 0: the last column
    const char* key;
};

std::string table(const std::vector<Column>& columns, const boost::json::array& results,
                  const ConsoleFormatHelper& format) {
    std::string header;
    for (const auto& column : columns) {
        header += column.width > 0 ? ConsoleFormatHelper::padRight(column.title, column.width) : column.title;
    }
    std::string out = format.bold(header);
    for (const auto& result : results) {
        const auto& entry = result.as_object();
        out += base::LINE_SEPARATOR;
        for (const auto& column : columns) {
            std::string value;
            if (std::string_view(column.key) == "module") {
                const auto* module = entry.if_contains("module");
                value = module != nullptr && module->is_string()
                            ? wireOf<model::SchemaValidationResults::ModuleEnum>(std::string(module->as_string()))
                            : "null";
            } else {
                const auto* flag = entry.if_contains(column.key);
                value = flag != nullptr && flag->is_bool() && flag->as_bool() ? "true" : "false";
            }
            out += column.width > 0 ? ConsoleFormatHelper::padRight(value + " ", column.width) : value;
        }
    }
    return out;
}

}  // namespace

void Show::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "schema ZRI");
}

boost::json::object Show::executeJson(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context);
    const std::string& zri = params_.at(0);
    const auto answer = SchemasApi::getSchema(client, zri);
    if (!answer || !answer->schema) throw std::runtime_error("The service's answer for " + zri + " holds no schema");
    return SchemaSerializer::serializeSchema(answer->schema, answer->artifacts, answer->schemaValidationResults,
                                             answer->variants);
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const std::string ls = base::LINE_SEPARATOR;
    const auto text = [&result](const char* key) { return ConsoleFormatHelper::optString(result, key); };
    const std::string type = wireOf<model::Schema::TypeEnum>(text("type"));
    std::string out = "Details of the " + text("name") + " schema:" + ls;
    const std::pair<const char*, std::string> rows[] = {{"schema version ", text("version")},
                                                        {"artifact ID", text("artifactId")},
                                                        {"group ID", text("groupId")},
                                                        {"type", type},
                                                        {"summary", text("summary")}};
    for (const auto& [label, value] : rows) {
        out += format.bold(ConsoleFormatHelper::padRight(label, LABEL_WIDTH)) + value + ls;
    }
    out += ls;
    if (const auto* results = arrayOf(result, "schemaValidationResults")) {
        appendSchemaValidationResults(out, type, *results, format);
    }
    const auto* variants = arrayOf(result, "variants");
    if (const auto* artifacts = arrayOf(result, "artifacts")) appendArtifacts(out, *artifacts, variants, format);
    if (variants != nullptr) appendDocumentationIfPresent(out, *variants);
    return out;
}

void Show::appendSchemaValidationResults(std::string& out, const std::string& type, const boost::json::array& results,
                                         const ConsoleFormatHelper& format) {
    static const std::vector<Column> json = {
        {"module", 15, "module"}, {"JSON syntax", 30, "jsonSyntax"}, {"JSON schema", 0, "jsonSchema"}};
    static const std::vector<Column> proto = {{"module", 15, "module"},
                                              {"backwards compatibility", 30, "backwardsCompatibility"},
                                              {"file extension", 20, "fileExtension"},
                                              {"google style", 20, "googleStyle"},
                                              {"major version in package", 30, "majorVersionInPackage"},
                                              {"package consistency", 0, "packageConsistency"}};
    out += "Schema validation results: " + std::string(base::LINE_SEPARATOR);
    out += table(type == "json" ? json : proto, results, format);
    out += std::string(base::LINE_SEPARATOR) + base::LINE_SEPARATOR;
}

void Show::appendArtifacts(std::string& out, const boost::json::array& artifacts, const boost::json::array* variants,
                           const ConsoleFormatHelper& format) {
    const std::string ls = base::LINE_SEPARATOR;
    out += "Artifacts:";
    for (const auto& artifact : artifacts) out += ls + format.formatZri(ConsoleFormatHelper::optString(artifact.as_object(), "zri"));
    if (variants != nullptr) {
        for (const auto& variant : *variants) {
            const auto& entry = variant.as_object();
            if (ConsoleFormatHelper::optString(entry, "id") != "ds") continue;
            const std::string url = ConsoleFormatHelper::optString(entry, "url");
            const auto pieces = SchemaSerializer::splitUrl(url);
            if (pieces.size() < 3) {
                throw std::runtime_error("The data store bundle variant's url \"" + url + "\" names no artifact");
            }
            out += ls + format.formatZri(pieces[2]);
            break;
        }
    }
    out += ls + ls;
}

void Show::appendDocumentationIfPresent(std::string& out, const boost::json::array& variants) {
    for (const auto& variant : variants) {
        const auto& entry = variant.as_object();
        const std::string url = ConsoleFormatHelper::optString(entry, "url");
        if (ConsoleFormatHelper::optString(entry, "id") == "doc" && url.rfind("http", 0) == 0) {
            out += "Documentation: " + url;
            return;
        }
    }
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    return ConsoleFormatHelper::optString(result, "name");
}

}  // namespace ostrel::platform::cli::commands::schema
