#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::platform::cli {

class BaseCommand;
class CommandGroup;
class CommandOptions;

// Usage texts: description, usage line, options with their descriptions, children sorted by name (hidden ones
// and groups without visible children left out).
class UsageHelper {
public:
    static std::string formatCommandUsage(const std::string& path, const BaseCommand& command,
                                          const CommandOptions& options);
    static std::string formatCommandGroupUsage(const std::string& path, CommandGroup& group,
                                               const CommandOptions& options);
    // The usage followed by the extended help (when there is one) after an empty line.
    static std::string appendExtendedHelp(std::string usage, const std::string& extendedHelp);

    // The visible names of a group's children, sorted.
    static std::vector<std::string> visibleChildNames(CommandGroup& group);
    // The most similar name by edit distance (ties: first in order), when it is close enough to be a likely typo.
    static std::optional<std::string> findSimilarCommand(std::string_view typed, const std::vector<std::string>& names);
    // Levenshtein distance (insertions, deletions and substitutions of bytes).
    static std::size_t editDistance(std::string_view a, std::string_view b);
};

}  // namespace ostrel::platform::cli
