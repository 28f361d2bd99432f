/*
 * Builds help texts as strings and suggests a command for a mistyped name. Both usage formatters
 * begin with header and send their two-column rows through table, so options, arguments and child
 * commands share one layout. Each section begins with a line separator, which gives the empty line
 * above it, and is left out when it has nothing to show. The suggestion ranks names with
 * editDistance.
 */
#include "platform/cli/UsageHelper.h"

#include <algorithm>
#include <utility>

#include "base/LineSeparator.h"
#include "platform/cli/BaseCommand.h"
#include "platform/cli/CommandGroup.h"
#include "platform/cli/CommandOptions.h"

namespace ostrel::platform::cli {

namespace {

const std::string NL = base::LINE_SEPARATOR;

// Works on a copy of the names, so the spec keeps its own order. Names "--catalog" and "-c" with
// placeholder "id" and arity 1 give "-c, --catalog <id>".
std::string optionLabel(const OptionSpec& spec) {
    std::vector<std::string> names = spec.names;
    // Short names first, as is usual: "-c, --catalog".
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::string label;
    for (const auto& name : names) {
        if (!label.empty()) label += ", ";
        label += name;
    }
    if (!spec.flag) {
        std::string value = "<" + spec.placeholder + ">";
        // An option that is not a flag shows at least one value, even with arity 0; arity 2 gives
        // "<id> <id>".
        for (int i = 0; i < std::max(spec.arity, 1); ++i) label += " " + value;
        if (spec.variableArity) label += "...";
    }
    return label;
}

// Orders options by their longest name without its dashes, so "-c, --catalog" sorts under
// "catalog". The spec needs a name with a character other than a dash, as substr throws otherwise.
std::string sortKey(const OptionSpec& spec) {
    std::string longest;
    for (const auto& name : spec.names) {
        if (name.size() > longest.size()) longest = name;
    }
    return longest.substr(longest.find_first_not_of('-'));
}

// Rows of two columns, the second aligned; continuation lines of a description indented to its column.
std::string table(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    std::string text;
    for (const auto& [left, right] : rows) {
        std::string line = "  " + left;
        if (!right.empty()) {
            // With left texts of 2 and 5 characters the width is 5: the shorter gets 5 - 2 + 4 = 7
            // spaces, and both descriptions start at column 11, the same as the indent of width +
            // 6.
            line += std::string(width - left.size() + 4, ' ');
            std::string indent(width + 6, ' ');
            std::string::size_type start = 0;
            while (true) {
                auto end = right.find('\n', start);
                line += right.substr(start, end == std::string::npos ? std::string::npos : end - start);
                if (end == std::string::npos) break;
                line += NL + indent;
                start = end + 1;
            }
        }
        text += line + NL;
    }
    return text;
}

std::string optionsSection(const CommandOptions& options) {
    std::vector<const OptionSpec*> visible;
    for (const auto& spec : options.specs()) {
        // The main spec holds the positional arguments, which formatCommandUsage shows itself.
        if (!spec.main && !spec.hidden) visible.push_back(&spec);
    }
    std::stable_sort(visible.begin(), visible.end(),
                     [](const OptionSpec* a, const OptionSpec* b) { return sortKey(*a) < sortKey(*b); });
    std::vector<std::pair<std::string, std::string>> rows;
    for (const OptionSpec* spec : visible) {
        std::string description = spec->description;
        // The marker follows a description after a space, or stands alone so that the row still
        // has a right column.
        if (spec->required) description += description.empty() ? "(required)" : " (required)";
        rows.emplace_back(optionLabel(*spec), description);
    }
    if (rows.empty()) return "";
    return NL + "Options:" + NL + table(rows);
}

std::string header(const std::string& description, const std::string& usageLine) {
    std::string text;
    if (!description.empty()) text += description + NL + NL;
    return text + "Usage: " + usageLine + NL;
}

}  // namespace

std::string UsageHelper::formatCommandUsage(const std::string& path, const BaseCommand& command,
                                            const CommandOptions& options) {
    std::string usageLine = path + " [options]";
    const OptionSpec* main = options.mainSpec();
    if (main) {
        std::string label = "<" + main->placeholder + ">";
        // A placeholder may name every value itself ("catalog ZRI> <layer ID"); otherwise it stands for each.
        std::size_t named = 1;
        // Each "> <" inside the placeholder separates two values, so "catalog ZRI> <layer ID"
        // counts as 2 and the outer brackets complete both.
        for (auto at = main->placeholder.find("> <"); at != std::string::npos;
             at = main->placeholder.find("> <", at + 1)) {
            ++named;
        }
        // Repeats the placeholder only when it names fewer values than the arity: "id" with arity
        // 2 becomes "<id> <id>", while a placeholder naming 2 stays as it is.
        if (main->arity > 1 && named < static_cast<std::size_t>(main->arity)) {
            label.clear();
            for (int i = 0; i < main->arity; ++i) label += (i ? " <" : "<") + main->placeholder + ">";
        } else if (main->list && main->arity == 0) {
            label += "...";
        }
        // Square brackets mark optional arguments, as in "[<id>...]".
        usageLine += " " + (main->required ? label : "[" + label + "]");
    }
    std::string text = header(command.getDescription(), usageLine);
    if (main && !main->description.empty()) {
        text += NL + "Arguments:" + NL + table({{"<" + main->placeholder + ">", main->description}});
    }
    return text + optionsSection(options);
}

std::vector<std::string> UsageHelper::visibleChildNames(CommandGroup& group) {
    std::vector<std::string> names;
    // Creates the children just to inspect them; they are gone after the loop and only the names
    // are kept.
    for (auto& [name, child] : group.createChildCommands()) {
        if (!child || child->hidden()) continue;
        // A visible group is listed even when all its commands are hidden; one without any command is not.
        if (child->isGroup() && static_cast<CommandGroup&>(*child).createChildCommands().empty()) continue;
        // The cast above relies on isGroup() being true only for CommandGroup objects.
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string UsageHelper::formatCommandGroupUsage(const std::string& path, CommandGroup& group,
                                                 const CommandOptions& options) {
    std::string text = header(group.getDescription(), path + " <command> [options]");
    text += optionsSection(options);
    // A second set of children, needed for their descriptions because visibleChildNames returns
    // names alone.
    CommandMap children = group.createChildCommands();
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& name : visibleChildNames(group)) {
        auto found = children.find(name);
        rows.emplace_back(name, found != children.end() && found->second ? found->second->getDescription() : "");
    }
    if (!rows.empty()) text += NL + "Commands:" + NL + table(rows);
    return text;
}

std::string UsageHelper::appendExtendedHelp(std::string usage, const std::string& extendedHelp) {
    if (extendedHelp.empty()) return usage;
    usage += NL + extendedHelp;
    // Ends the text with a line separator without doubling one the help already has; the size test
    // keeps the subtraction from wrapping.
    if (usage.size() < NL.size() || usage.compare(usage.size() - NL.size(), NL.size(), NL) != 0) usage += NL;
    return usage;
}

// Keeps two rows of the distance table instead of all: previous[j] is the distance from the first
// i - 1 bytes of a to the first j bytes of b. "lst" to "list" gives 1.
std::size_t UsageHelper::editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        // The finished row becomes previous, which is why the result is read from there, also when
        // a is empty.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::optional<std::string> UsageHelper::findSimilarCommand(std::string_view typed,
                                                           const std::vector<std::string>& names) {
    std::optional<std::string> best;
    std::size_t bestDistance = 0;
    for (const auto& name : names) {
        std::size_t distance = editDistance(typed, name);
        if (!best || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    if (!best) return std::nullopt;
    // A likely typo: a few edits relative to the length, or the typed text begins the name.
    std::size_t limit = std::max<std::size_t>(2, typed.size() / 3);
    // Up to 8 typed bytes allow 2 edits, 9 allow 3. The second test refuses a distance as large as
    // the typed text, or "xy" would match any two-letter name.
    if (bestDistance <= limit && bestDistance < typed.size()) return best;
    if (typed.size() >= 2) {
        // Catches abbreviations beyond the limit: "cat" is 4 edits from "catalog" but begins it.
        // The first such name in order wins, not the closest.
        for (const auto& name : names) {
            if (name.compare(0, typed.size(), typed) == 0) return name;
        }
    }
    return std::nullopt;
}

}  // namespace ostrel::platform::cli
