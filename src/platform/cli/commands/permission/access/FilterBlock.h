#pragma once

#include <boost/json.hpp>
#include <functional>
#include <string>
#include <vector>

#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/util/TrieUtil.h"

namespace ostrel::platform::cli::commands::permission::access {

// The text layout of one access filter: its "ZRI" and "name" lines and its "statements" node, every line ending in
// "\n".
class FilterBlock {
public:
    using Statements = std::function<std::vector<TrieUtil::Trie>(const boost::json::array* statements)>;

    // The three root nodes of the filter: the ZRI and name leaves (values "" when absent) and the statements node.
    static std::vector<TrieUtil::Trie> nodesOf(const boost::json::object& filter, const ConsoleFormatHelper& format,
                                               const Statements& statements);
    // The nodes rendered as roots and last children with the empty prefix.
    static std::string render(const std::vector<TrieUtil::Trie>& nodes);
    // The statements array of the filter; none when absent or of another kind.
    static const boost::json::array* statementsOf(const boost::json::object& filter);

    // The statement rules of "permission access show": description, permissions, service, evaluate and priority
    // are required (a missing one fails with the JSON reader's error); actions, actionAccessLevel, resource and scope
    // are shown when present. Labels are bold with their colon and blank.
    static std::vector<TrieUtil::Trie> attachedStatements(const boost::json::array* statements,
                                                          const ConsoleFormatHelper& format);
    // The statement rules of the filter listings: every field optional, an empty text left out, evaluate and
    // priority shown when present (false and 0 for a value of another kind). `boldColon`: the text fields' colon and
    // blank are bold too (the listing), else a plain ": " follows the bold key.
    static std::vector<TrieUtil::Trie> availableStatements(const boost::json::array* statements,
                                                           const ConsoleFormatHelper& format, bool boldColon);
};

}  // namespace ostrel::platform::cli::commands::permission::access
