/*
 * Lays out an access filter's JSON as text in two steps. nodesOf builds the root nodes and leaves
 * the statements to a callback, which may use the strict attachedStatements or the lenient
 * availableStatements; render then turns the nodes into one string. Both statement builders accept
 * the null that statementsOf gives for a missing array and return no nodes for it.
 */
#include "platform/cli/commands/permission/access/FilterBlock.h"

#include <stdexcept>

#include "platform/cli/commands/permission/JsonFields.h"

namespace ostrel::platform::cli::commands::permission::access {

namespace {

using Trie = TrieUtil::Trie;

// Both builders go through this check, so a single element that is not an object fails the whole
// filter instead of being skipped.
const boost::json::object& statementObject(const boost::json::value& statement) {
    if (!statement.is_object()) throw std::runtime_error("An access filter statement is not a JSON object");
    return statement.as_object();
}

const char* const TEXT_FIELDS[] = {"description",       "permissions", "service", "actions",
                                   "actionAccessLevel", "resource",    "scope"};

}  // namespace

std::vector<Trie> FilterBlock::nodesOf(const boost::json::object& filter, const ConsoleFormatHelper& format,
                                       const Statements& statements) {
    std::vector<Trie> nodes;
    // The blanks align the values: 3 letters and 7 blanks here, 4 letters and 6 blanks for the
    // name, so both start at column 10.
    nodes.emplace_back(format.bold("ZRI") + "       " + json_fields::optionalText(filter, "zri"));
    nodes.emplace_back(format.bold("name") + "      " + json_fields::optionalText(filter, "name"));
    nodes.emplace_back(format.bold("statements"), statements(statementsOf(filter)));
    return nodes;
}

std::string FilterBlock::render(const std::vector<Trie>& nodes) {
    std::string buffer;
    for (const auto& node : nodes) node.formatTrie(buffer, true, true, "");
    return buffer;
}

// The pointer refers into the filter, so it is valid only while that object lives and keeps its
// array.
const boost::json::array* FilterBlock::statementsOf(const boost::json::object& filter) {
    const auto* statements = filter.if_contains("statements");
    return statements && statements->is_array() ? &statements->as_array() : nullptr;
}

std::vector<Trie> FilterBlock::attachedStatements(const boost::json::array* statements,
                                                  const ConsoleFormatHelper& format) {
    std::vector<Trie> nodes;
    if (!statements) return nodes;
    for (const auto& element : *statements) {
        const auto& statement = statementObject(element);
        std::vector<Trie> fields;
        const auto line = [&](const std::string& key, const std::string& value) {
            fields.emplace_back(format.bold(key + ": ") + value);
        };
        for (const char* key : {"description", "permissions", "service"}) {
            line(key, json_fields::requiredText(statement, key));
        }
        for (const char* key : {"actions", "actionAccessLevel", "resource", "scope"}) {
            // A JSON null counts as absent here, so the required reader is reached only with a
            // real value.
            const auto* value = statement.if_contains(key);
            if (value && !value->is_null()) line(key, json_fields::requiredText(statement, key));
        }
        const auto& evaluate = json_fields::required(statement, "evaluate");
        if (!evaluate.is_bool()) throw std::runtime_error("JSONObject[\"evaluate\"] is not a Boolean.");
        line("evaluate", evaluate.as_bool() ? "true" : "false");
        const auto& priority = json_fields::required(statement, "priority");
        // Boost.JSON keeps an integer too large for int64 as uint64, so both kinds are accepted; a
        // number written as 1.0 is a double and fails.
        if (!priority.is_int64() && !priority.is_uint64()) {
            throw std::runtime_error("JSONObject[\"priority\"] is not an int.");
        }
        line("priority", boost::json::serialize(priority));
        nodes.emplace_back("", std::move(fields));
    }
    return nodes;
}

// Missing fields are left out without an error, and a statement with no fields still gives a node.
// boldColon affects the text fields only; evaluate and priority have their colon in bold either
// way.
std::vector<Trie> FilterBlock::availableStatements(const boost::json::array* statements,
                                                   const ConsoleFormatHelper& format, bool boldColon) {
    std::vector<Trie> nodes;
    if (!statements) return nodes;
    for (const auto& element : *statements) {
        const auto& statement = statementObject(element);
        std::vector<Trie> fields;
        for (const char* key : TEXT_FIELDS) {
            const std::string value = json_fields::optionalText(statement, key);
            if (value.empty()) continue;
            const std::string label = boldColon ? format.bold(std::string(key) + ": ") : format.bold(key) + ": ";
            fields.emplace_back(label + value);
        }
        if (const auto* evaluate = statement.if_contains("evaluate")) {
            // Presence decides whether the line appears, the kind only its value: a null or the
            // text "true" is shown as false.
            const bool on = evaluate->is_bool() && evaluate->as_bool();
            fields.emplace_back(format.bold("evaluate: ") + (on ? "true" : "false"));
        }
        if (const auto* priority = statement.if_contains("priority")) {
            // In the same way a priority of "5", being a string, is shown as 0.
            const std::string digits =
                priority->is_int64() || priority->is_uint64() ? boost::json::serialize(*priority) : std::string("0");
            fields.emplace_back(format.bold("priority: ") + digits);
        }
        nodes.emplace_back("", std::move(fields));
    }
    return nodes;
}

}  // namespace ostrel::platform::cli::commands::permission::access
