/*
 * Renders JSON records of flows, pipeline ports and deployment plans as console text. The detail
 * view joins the main fields, the topology tables and the resources; formatResources hands a
 * resource to formatCategory, which puts the results of four category formatters in a row, of
 * which at most one has text. The plan view builds its label lines and tables with appendFields
 * and appendTable. Nothing is kept between calls: the functions return their text or append it to
 * the caller's buffer, and a record of an unexpected JSON kind ends in an exception from
 * Boost.JSON.
 */
#include "platform/cli/util/FlowUtil.h"

#include <algorithm>
#include <cctype>

#include "base/LineSeparator.h"
#include "base/console/Padding.h"
#include "base/text/Text.h"

namespace ostrel::platform::cli {

namespace {

// This is a C string, so its length is taken through std::string_view, and joining it with + needs
// a std::string on the other side.
constexpr const char* LS = base::LINE_SEPARATOR;
constexpr int MARGIN = 5;
constexpr int INDENT = 2;

// Treats a missing key and a JSON null alike, so callers test for one case. The pointer leads into
// the object and holds only while that object lives unchanged. The kind of the value is not
// checked here.
const boost::json::value* present(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value == nullptr || value->is_null() ? nullptr : value;
}

std::string capitalised(std::string_view text) {
    std::string result(text);
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF, which bytes above 0x7F become where char is signed. lowerCase casts for the
    // same reason.
    if (!result.empty()) result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
    return result;
}

std::string lowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// The parts of a text split at every "=", without the empty parts at the end.
std::vector<std::string> splitAtEquals(std::string_view line) {
    auto parts = base::text::split(line, '=');
    while (!parts.empty() && parts.back().empty()) parts.pop_back();
    return parts;
}

// Every line after the first indented by `indent` blanks.
std::string indented(std::string_view text, int indent) {
    const std::string front(static_cast<std::size_t>(indent), ' ');
    // The first line gets its blanks here and a later one right after the line end before it, so
    // with an indent of 2 the lines "a" and "b" become "  a" and "  b".
    std::string result = front;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find(LS, at);
        if (end == std::string_view::npos) {
            result.append(text.substr(at));
            break;
        }
        result.append(text.substr(at, end - at)).append(LS).append(front);
        // Steps over the whole line end, which may be longer than one character.
        at = end + std::string_view(LS).size();
    }
    return result;
}

// One indented bold label line per member with a plain value, in the object's order, the keys in `skip` left out.
void appendFields(const ConsoleFormatHelper& format, const boost::json::object& object,
                  const std::vector<std::string_view>& skip, std::string& buffer) {
    for (const auto& member : object) {
        const auto& value = member.value();
        // Nested members get no line of their own here; formatDeploymentPlanDetails renders the
        // ones it knows, such as "settings" and "deltas", as separate blocks.
        if (value.is_null() || value.is_array() || value.is_object()) continue;
        if (std::find(skip.begin(), skip.end(), std::string_view(member.key())) != skip.end()) continue;
        buffer += std::string(INDENT, ' ') +
                  format.bold(ConsoleFormatHelper::padRight(member.key(), FlowUtil::LABEL_WIDTH)) +
                  format.formatValue(ConsoleFormatHelper::valueText(&value)) + LS;
    }
}

// "key=value" pairs of an object joined by ", ".
std::string pairsText(const boost::json::object& object) {
    std::string text;
    for (const auto& member : object) {
        // A pair adds at least its "=", so the text is empty only before the first pair and the
        // separator stands just between pairs.
        if (!text.empty()) text += ", ";
        text += std::string(member.key()) + "=" + ConsoleFormatHelper::valueText(&member.value());
    }
    return text;
}

void appendTable(const ConsoleFormatHelper& format, const boost::json::array& rows,
                 const std::vector<std::string>& keys, std::string& buffer) {
    std::vector<ConsoleFormatHelper::ColumnDefinition> columns;
    // The same key fills the first two fields of its column, and the order of the keys is the
    // order in which the columns are handed over.
    for (const auto& key : keys) columns.push_back({key, key, MARGIN, nullptr});
    buffer += indented(format.formatJsonArray(columns, rows), INDENT) + LS;
}

}  // namespace

std::string FlowUtil::getFlowDetailsInVerboseMode(const ConsoleFormatHelper& format, const boost::json::object& flow,
                                                  const CatalogFormatter& catalog) {
    std::string text = formatMainPatternParameters(format, flow);
    if (const auto* topology = present(flow, "topology")) {
        // present has ruled out a missing or null topology, but as_object still throws when the
        // value is of another kind; the same goes for as_array on the resources.
        text += LS + format.formatResult("Topologies:", formatTopology(format, topology->as_object()));
    }
    if (const auto* resources = present(flow, "resources")) {
        text += LS + format.formatResult("Resources:", formatResources(format, resources->as_array(), catalog));
    }
    // The trim removes the line end in front when the record has none of the main fields, and
    // those that the last block leaves behind.
    return std::string(base::text::trim(text));
}

std::string FlowUtil::formatMainPatternParameters(const ConsoleFormatHelper& format, const boost::json::object& flow) {
    // The key in the record, then the label shown for it. The lines come out in the order of this
    // list.
    static const std::pair<const char*, const char*> fields[] = {
        {"id", "ID"},           {"zri", "ZRI"},           {"name", "name"},           {"created", "created"},
        {"creator", "creator"}, {"comments", "comments"}, {"versionId", "versionId"},
    };
    std::string text;
    for (const auto& [key, label] : fields) text += format.formatOutputWithFront(flow, key, label, LABEL_WIDTH, true);
    return text;
}

std::string FlowUtil::formatTopology(const ConsoleFormatHelper& format, const boost::json::object& topology) {
    std::string text;
    for (const auto& member : topology) {
        text += LS;
        if (member.value().is_null()) continue;
        const auto& elements = member.value().as_array();
        if (elements.empty()) continue;
        text += format.bold(ConsoleFormatHelper::formatHeaders(member.key()) + ":") + LS +
                format.generateTableHeaders(elements, MARGIN) + LS + format.generateContent(elements, MARGIN);
    }
    return text;
}

std::string FlowUtil::formatResources(const ConsoleFormatHelper& format, const boost::json::array& resources,
                                      const CatalogFormatter& catalog) {
    std::string text;
    for (const auto& element : resources) {
        const auto& resource = element.as_object();
        const auto* settings = present(resource, "resourceSettings");
        // A resource without settings adds nothing at all, not even the line ends that surround a
        // block.
        if (settings == nullptr) continue;
        text += LS +
                formatCategory(format, ConsoleFormatHelper::optString(settings->as_object(), "category"), resource,
                               catalog) +
                LS;
    }
    return text;
}

std::string FlowUtil::formatCategory(const ConsoleFormatHelper& format, std::string_view category,
                                     const boost::json::object& resource, const CatalogFormatter& catalog) {
    if (category.empty()) return "";
    const auto* found = present(resource, "resourceSettings");
    // The reference below needs an object that outlives the statement, so one shared empty object
    // stands in for missing settings. With it the formatters find no "resource" and return "".
    static const boost::json::object none;
    const auto& settings = found == nullptr ? none : found->as_object();
    // The category argument appears only in this heading. The four formatters read the category
    // from the settings again and return "" when it is not theirs, so their order does not affect
    // which one gives text.
    return format.bold(ConsoleFormatHelper::padRight("category ", LABEL_WIDTH)) + std::string(category) +
           format.formatResult("", formatCatalogInformation(settings, catalog)) +
           format.formatResult("", formatPipelineInformation(format, settings)) +
           format.formatResult("", formatServiceInformation(format, settings)) +
           format.formatResult("", formatReferenceResourceInformation(format, settings));
}

std::string FlowUtil::formatCatalogInformation(const boost::json::object& settings, const CatalogFormatter& catalog) {
    const auto* resource = present(settings, "resource");
    if (resource == nullptr || ConsoleFormatHelper::optString(settings, "category") != "catalog") return "";
    // Calling an empty std::function throws, so a caller that passes no formatter gets no catalog
    // text instead.
    return catalog ? catalog(resource->as_object()) : "";
}

std::string FlowUtil::formatPipelineInformation(const ConsoleFormatHelper& format,
                                                const boost::json::object& settings) {
    const auto* resource = present(settings, "resource");
    if (resource == nullptr || ConsoleFormatHelper::optString(settings, "category") != "pipeline") return "";
    const auto& pipeline = resource->as_object();
    // The heading from formatCategory has no line end after the category, so the block begins with
    // one. The service and reference blocks do the same.
    std::string text = LS;
    text += format.formatOutputWithFront(pipeline, "name", "name ", LABEL_WIDTH, true);
    text += format.formatOutputWithFront(pipeline, "templateZri", "template ZRI ", LABEL_WIDTH, true);
    text += format.formatOutputWithFront(pipeline, "templateVersionId", "template version ID", LABEL_WIDTH, true);
    if (const auto* configuration = present(pipeline, "customRuntimeConfiguration")) {
        const std::string lines = ConsoleFormatHelper::valueText(configuration);
        // An empty configuration would leave the title "Runtime configurations:" with nothing
        // below it.
        if (!lines.empty()) {
            text +=
                format.formatResult("Runtime configurations:", formatRuntimeConfiguration(format, lines, MARGIN, true));
        }
    }
    // The catalog lines need both levels to be present. getInOutCatalogs walks the same path again
    // because it can also be called by itself, and it gives "" for a direction that has no list.
    if (const auto* bindings = present(pipeline, "bindings");
        bindings && present(bindings->as_object(), "catalogBindings")) {
        text += getInOutCatalogs(format, pipeline, CatalogType::INPUT) + LS +
                getInOutCatalogs(format, pipeline, CatalogType::OUTPUT);
    }
    return text;
}

std::string FlowUtil::formatServiceInformation(const ConsoleFormatHelper& format, const boost::json::object& settings) {
    if (present(settings, "resource") == nullptr || ConsoleFormatHelper::optString(settings, "category") != "service") {
        return "";
    }
    // A service with a resource must have this member: at throws when the key is missing and
    // as_object when it holds null. The reference inside it may be absent, and then there is no
    // text.
    const auto& customization = settings.at("serviceCustomization").as_object();
    const auto* reference = present(customization, "serviceReference");
    if (reference == nullptr) return "";
    const auto& service = reference->as_object();
    return LS + format.formatOutputWithFront(service, "resourceId", "resource ID", LABEL_WIDTH, true) +
           format.formatOutputWithFront(service, "customizationType", "customization type", LABEL_WIDTH, true) +
           format.formatOutputWithFront(service, "endpointUrl", "endpoint URL", LABEL_WIDTH, true);
}

std::string FlowUtil::formatReferenceResourceInformation(const ConsoleFormatHelper& format,
                                                         const boost::json::object& settings) {
    const auto* resource = present(settings, "resource");
    if (resource == nullptr ||
        ConsoleFormatHelper::optString(settings, "category").find("Reference") == std::string::npos) {
        return "";
    }
    const auto* zri = present(resource->as_object(), "zri");
    if (zri == nullptr) return "";
    return LS + format.bold(ConsoleFormatHelper::padRight("ZRI ", LABEL_WIDTH)) +
           format.formatZri(ConsoleFormatHelper::valueText(zri));
}

std::string FlowUtil::formatRuntimeConfiguration(const ConsoleFormatHelper& format, std::string_view text, int margin,
                                                 bool bold) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // The bound includes text.size() because a line break at the very end moves at there. substr
    // then gives an empty line, which makes no pair, and the missing next break ends the loop.
    for (std::size_t at = 0; at <= text.size();) {
        auto end = text.find('\n', at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // Lines are split at "\n" alone, whatever the platform's line end is, so the "\r" of a
        // "\r\n" has to go or it would end up in the value.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto parts = splitAtEquals(line);
        // "a=1" is kept. "a=" has one part, since the empty part at the end is dropped, and
        // "a=b=c" has three, so both lines are left out.
        if (parts.size() == 2) pairs.emplace_back(parts[0], parts[1]);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    // The width has to be known before the first line is written, hence the two passes. With the
    // keys "a" and "bb" it is 2, and a margin of 5 pads both labels to 7.
    int width = 0;
    for (const auto& pair : pairs) {
        width = std::max(width, static_cast<int>(base::console::displayLength(pair.first)));
    }
    std::string result;
    for (const auto& [key, value] : pairs) {
        std::string label = ConsoleFormatHelper::padRight(key, SafeMath::addExact(width, margin));
        result += (bold ? format.bold(label) : label) + format.formatValue(value) + LS;
    }
    return result;
}

std::string FlowUtil::getInOutCatalogs(const ConsoleFormatHelper& format, const boost::json::object& pipeline,
                                       CatalogType type) {
    const char* key = type == CatalogType::INPUT ? "input" : "output";
    const auto* bindings = present(pipeline, "bindings");
    if (bindings == nullptr) return "";
    const auto* catalogBindings = present(bindings->as_object(), "catalogBindings");
    if (catalogBindings == nullptr) return "";
    const auto* list = present(catalogBindings->as_object(), key);
    if (list == nullptr) return "";
    const auto& catalogs = list->as_array();
    const int width = ConsoleFormatHelper::getFieldLength(catalogs, "zri", MARGIN);
    std::string text = format.bold(capitalised(key) + " catalogs:") + LS;
    for (const auto& catalog : catalogs) {
        // get_object requires an object, so the kind is tested first; an element of another kind
        // takes a column with an empty name.
        const std::string zri = catalog.is_object() ? ConsoleFormatHelper::optString(catalog.get_object(), "zri") : "";
        // All names go on one line, padded to a common width so that they stand in columns.
        text += ConsoleFormatHelper::padRight(format.formatZri(zri) + " ", width);
    }
    return text;
}

void FlowUtil::getPorts(const ConsoleFormatHelper& format, const boost::json::object& templateVersion,
                        std::string& buffer, int labelWidth) {
    const auto* ports = templateVersion.if_contains("ports");
    if (ports == nullptr) return;
    const auto* catalogPorts = ports->as_object().if_contains("catalogPorts");
    if (catalogPorts == nullptr) return;
    const auto textOf = [](const boost::json::array& array) {
        std::string text;
        for (const auto& element : array) {
            if (!text.empty()) text += ", ";
            // A string is shown without its quotes, anything else as JSON text.
            text += element.is_string() ? std::string(element.get_string()) : boost::json::serialize(element);
        }
        return text;
    };
    // Once catalogPorts is there, both directions are required, as at throws on a missing key.
    // Both texts are made before the buffer is touched, so such a failure leaves it unchanged.
    const std::string inputs = textOf(catalogPorts->as_object().at("inputs").as_array());
    const std::string outputs = textOf(catalogPorts->as_object().at("outputs").as_array());
    buffer += format.bold(ConsoleFormatHelper::padRight("input ports ", labelWidth)) + inputs + LS +
              format.bold(ConsoleFormatHelper::padRight("output ports ", labelWidth)) + outputs;
}

std::string FlowUtil::formatMessage(std::string_view noun, std::string_view version, bool capitalise) {
    // "latest" goes in front of the noun and loses its own letter case, so "LATEST" gives "Latest
    // version" with capitalise set. Other versions follow the noun exactly as given.
    if (lowerCase(version) == "latest") {
        return (capitalise ? capitalised(lowerCase(version)) : lowerCase(version)) + " " + lowerCase(noun);
    }
    return (capitalise ? capitalised(lowerCase(noun)) : lowerCase(noun)) + " " + std::string(version);
}

void FlowUtil::formatDeploymentPlanDetails(const ConsoleFormatHelper& format, const boost::json::object& plan,
                                           std::string& buffer) {
    // The presence of the key decides, even when its value is null. A plan that has both keys is
    // shown as a deployment.
    const bool undeployment = plan.contains("undeploymentId") && !plan.contains("deploymentId");
    const char* idKey = undeployment ? "undeploymentId" : "deploymentId";
    std::string text =
        format.bold(undeployment ? "Details of the flow undeployment plan:" : "Details of the flow deployment plan:") +
        LS;
    const std::string idLine = format.formatOutputWithFront(plan, idKey, idKey, LABEL_WIDTH, true);
    // The indent is added only when there is an id line, otherwise its blanks would push the state
    // line to the right.
    if (!idLine.empty()) text += std::string(INDENT, ' ') + idLine;
    const std::string state = ConsoleFormatHelper::optString(plan, "planState");
    text += std::string(INDENT, ' ') + format.bold(ConsoleFormatHelper::padRight("planState", LABEL_WIDTH)) +
            (state.empty() ? "<none>" : state) + LS;
    // The ids and the state are skipped because the lines above deal with them.
    appendFields(format, plan, {"deploymentId", "undeploymentId", "planState"}, text);
    if (const auto* settings = present(plan, "settings")) {
        text += format.bold("Settings:") + LS;
        appendFields(format, settings->as_object(), {}, text);
        // appendFields passes over this member because it is an object, so its pairs are put on
        // one label line here.
        if (const auto* options = present(settings->as_object(), "conversionOptions")) {
            text += std::string(INDENT, ' ') +
                    format.bold(ConsoleFormatHelper::padRight("conversionOptions", LABEL_WIDTH)) +
                    pairsText(options->as_object()) + LS;
        }
    }
    // The pointer is tested before as_array uses it, and an empty list is left out so that no
    // heading stands without a table. "plans" and "deltas" are handled the same way.
    if (const auto* states = present(plan, "platformStates"); states && !states->as_array().empty()) {
        text += format.bold("Platform states:") + LS;
        appendTable(format, states->as_array(), {"category", "resourceId", "physicalId", "physicalVersion"}, text);
    }
    if (const auto* entries = present(plan, "plans"); entries && !entries->as_array().empty()) {
        text += format.bold("Plans:") + LS;
        for (const auto& element : entries->as_array()) {
            const auto& entry = element.as_object();
            appendFields(format, entry, {}, text);
            // The changes are an array, which appendFields leaves out, so they follow the fields
            // of their entry as a table.
            if (const auto* deltas = present(entry, "deltas"); deltas && !deltas->as_array().empty()) {
                appendTable(format, deltas->as_array(),
                            {"name", "operation", "state", "oldValue", "newValue", "errorMessage"}, text);
            }
            // Leaves an empty line between two entries; the one after the last entry is removed
            // below.
            text += LS;
        }
    }
    while (text.ends_with(LS)) text.resize(text.size() - std::string_view(LS).size());
    // The line ends were cut from the local text and not from the buffer, so those the caller had
    // already put there stay. formatExtendedErrorMessage relies on this.
    buffer += text;
}

std::string FlowUtil::formatExtendedErrorMessage(const ConsoleFormatHelper& format, const boost::json::object& plan,
                                                 std::string_view message) {
    // The first line end closes the message and the second makes the empty line before the plan,
    // which is appended to this same text.
    std::string text = std::string(message) + LS + LS;
    formatDeploymentPlanDetails(format, plan, text);
    return text;
}

}  // namespace ostrel::platform::cli
