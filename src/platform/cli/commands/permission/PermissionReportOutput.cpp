// The rows and nodes of the permission report: pruning, aliases and the three layouts.

#include <deque>

#include "base/LineSeparator.h"
#include "base/console/ColorBuilder.h"
#include "base/text/Text.h"
#include "platform/cli/commands/permission/PermissionReport.h"
#include "platform/cli/util/SafeMath.h"

namespace ostrel::platform::cli::commands::permission {

namespace {

using Row = PermissionReport::PermissionRow;
using Widths = PermissionReport::Widths;

// The clamp in parsePermission lets a width reach INT32_MAX, where a plain int addition of PAD
// would overflow; hence the checked sum here and in resourceColumn.
int actionColumn(const Widths& widths) {
    return SafeMath::addExact(widths.maxActionsLength, PermissionReport::PAD);
}

int resourceColumn(const Widths& widths) {
    return SafeMath::addExact(widths.maxResourceLength, PermissionReport::PAD);
}

// No maximum is recorded for the effect while parsing, so its column has a fixed width.
const int EFFECT_COLUMN = SafeMath::addExact(PermissionReport::PAD, 1);

std::string shownService(const Row& row) {
    return row.serviceAlias.value_or(row.serviceId.value_or("null"));
}

// Walks the tree depth first and writes one flat element per leaf, with the titles above it as
// lineage: a leaf under "P" gets ["P"], a leaf at the top an empty array. It changes the rows it
// visits.
void dfsJson(std::vector<PermissionReport::Trie>& nodes, boost::json::array& out, const boost::json::array& lineage) {
    for (auto& node : nodes) {
        if (node.leaf) {
            Row& row = *node.leaf;
            // An element carries either the alias or the service id. Clearing the id makes the put
            // below skip it.
            if (row.serviceAlias) row.serviceId.reset();
            boost::json::object element;
            element["lineage"] = lineage;
            const auto put = [&](const char* key, const std::optional<std::string>& value) {
                if (value) element[key] = *value;
            };
            put("resource", row.resource);
            put("serviceId", row.serviceId);
            put("action", row.action);
            element["effect"] = row.effect;
            put("id", row.id);
            put("serviceAlias", row.serviceAlias);
            out.push_back(std::move(element));
        } else if (node.children) {
            // Each node extends its own copy, so its title does not leak into the lineage of its
            // siblings.
            boost::json::array below = lineage;
            below.emplace_back(node.title.value_or(""));
            dfsJson(*node.children, out, below);
        }
    }
}

}  // namespace

// Cells are padded before they are coloured or formatted, so markup added for a human reader does
// not count towards the column width. An effect other than "allow", "null" included, is shown in
// red.
std::string Row::toString(const Widths& widths, const ConsoleFormatHelper& format) const {
    base::console::ColorBuilder line(format.isHuman());
    const std::string effectCell = ConsoleFormatHelper::padRight(effect, EFFECT_COLUMN);
    if (effect == "allow") {
        line.green().text(effectCell).reset();
    } else {
        line.red().text(effectCell).reset();
    }
    line.text(ConsoleFormatHelper::padRight(action.value_or(""), actionColumn(widths)));
    std::string text = line.toString() + format.gray("for ");
    if (resource) {
        text += format.formatZri(ConsoleFormatHelper::padRight(*resource, resourceColumn(widths)));
    } else {
        base::console::ColorBuilder missing(format.isHuman());
        text += missing.yellow()
                    .text(ConsoleFormatHelper::padRight(PermissionReport::NO_RESOURCE, resourceColumn(widths)))
                    .reset()
                    .toString();
    }
    return text + format.gray("(via " + shownService(*this) + ")");
}

// Uses the same column widths as toString but takes no format helper, so the text stays free of
// colour and of the "for" and "via" words.
std::string Row::quiet(const Widths& widths) const {
    return ConsoleFormatHelper::padRight(effect, EFFECT_COLUMN) +
           ConsoleFormatHelper::padRight(action.value_or(""), actionColumn(widths)) +
           ConsoleFormatHelper::padRight(resource.value_or(PermissionReport::NO_RESOURCE), resourceColumn(widths)) +
           shownService(*this);
}

PermissionReport::Trie PermissionReport::Trie::leafOf(PermissionRow row) {
    Trie node;
    node.leaf = std::move(row);
    return node;
}

// Sets children even for an empty vector. That is what lets performInPlaceUpdate tell an inner
// node without rows, which it prunes, from a leaf.
PermissionReport::Trie PermissionReport::Trie::node(std::string title, std::vector<Trie> children) {
    Trie node;
    node.title = std::move(title);
    node.children = std::move(children);
    return node;
}

// Works from the bottom up: a child is updated before it is tested for emptiness, so a node whose
// last row is dropped disappears too, and so may its parent. The node it is called on stays, even
// with no children left.
void PermissionReport::Trie::performInPlaceUpdate(const RowFilter& filter, AliasCache& cache, bool aliasOnly,
                                                  const AliasLookup& lookup) {
    if (!children) return;
    std::vector<Trie> kept;
    kept.reserve(children->size());
    for (auto& child : *children) {
        child.performInPlaceUpdate(filter, cache, aliasOnly, lookup);
        if (child.leaf && !filter(*child.leaf)) continue;
        if (child.children && child.children->empty()) continue;
        // The filter has already run, so it judges the row before this call adds an alias, and
        // dropped rows cost no lookup.
        if (aliasOnly && child.leaf) replaceServiceIdWithServiceIdAlias(cache, *child.leaf, lookup);
        kept.push_back(std::move(child));
    }
    *children = std::move(kept);
}

// Despite the name, the row keeps its serviceId; only serviceAlias is added, which shownService
// prefers and dfsJson uses to clear the id.
void PermissionReport::Trie::replaceServiceIdWithServiceIdAlias(AliasCache& cache, PermissionRow& row,
                                                                const AliasLookup& lookup) {
    if (!row.serviceId) return;
    auto found = cache.find(*row.serviceId);
    if (found == cache.end()) {
        auto alias = lookup(*row.serviceId);
        // There are two levels of absence. No answer at all is not cached, so the next row with
        // this id asks again; an answer without an alias is cached and spares further lookups.
        if (!alias) return;
        found = cache.emplace(*row.serviceId, *alias).first;
    }
    if (found->second) row.serviceAlias = found->second;
}

// Collects the rows level by level, so the order can differ from the drawn tree: for [A -> [x], y]
// the list of A is queued, y is taken first and x follows. The queued pointers stay valid because
// the tree is not changed meanwhile.
std::vector<PermissionReport::PermissionRow> PermissionReport::Trie::flatten() const {
    if (!children) return leaf ? std::vector<PermissionRow>{*leaf} : std::vector<PermissionRow>{};
    std::vector<PermissionRow> rows;
    std::deque<const std::vector<Trie>*> lists{&*children};
    while (!lists.empty()) {
        const auto* list = lists.front();
        lists.pop_front();
        for (const auto& child : *list) {
            if (child.leaf) {
                rows.push_back(*child.leaf);
            } else if (child.children) {
                lists.push_back(&*child.children);
            }
        }
    }
    return rows;
}

// Gives the lines of one subtree, the node's own line first: a titled node with three leaves gives
// four lines. A node that is neither a leaf nor has both title and children gives none.
std::vector<std::string> PermissionReport::formattedTrie(const Trie& node, const std::string& prefix, bool isLast,
                                                         const Widths& widths, const ConsoleFormatHelper& format) {
    const std::string connector = prefix + (isLast ? LAST_SIBLING_BEGIN_CHAR : SIBLING_BEGIN_CHAR) + NODE_PREFIX;
    if (node.leaf) return {connector + node.leaf->toString(widths, format)};
    if (!node.children || !node.title) return {};
    std::vector<std::string> lines{connector + format.formatZri(*node.title)};
    // Below a node with later siblings the connector continues the vertical line; below a last
    // sibling a blank takes its place and keeps the indentation.
    const std::string childPrefix = prefix + (isLast ? " " : SIBLING_CONNECTOR_CHAR) + CHILD_PREFIX;
    for (std::size_t i = 0; i < node.children->size(); ++i) {
        for (auto& line :
             formattedTrie((*node.children)[i], childPrefix, i + 1 == node.children->size(), widths, format)) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::string PermissionReport::format(const std::vector<Trie>& nodes, const std::string& header, const Widths& widths,
                                     const ConsoleFormatHelper& format) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (auto& line : formattedTrie(nodes[i], "", i + 1 == nodes.size(), widths, format)) {
            lines.push_back(std::move(line));
        }
    }
    return format.formatZri(header) + base::LINE_SEPARATOR + base::text::join(lines, base::LINE_SEPARATOR);
}

// Each root is flattened by itself, so the level order applies within a root while the roots keep
// their sequence.
std::string PermissionReport::formatQuiet(const std::vector<Trie>& nodes, const Widths& widths) {
    std::vector<std::string> lines;
    for (const auto& node : nodes) {
        for (const auto& row : node.flatten()) lines.push_back(row.quiet(widths));
    }
    return base::text::join(lines, base::LINE_SEPARATOR);
}

// Takes the nodes by value because dfsJson clears service ids in the rows; a caller that passes a
// copy keeps its own tree unchanged.
boost::json::object PermissionReport::formatJson(std::vector<Trie> nodes) {
    boost::json::array permissions;
    dfsJson(nodes, permissions, {});
    return {{"permissions", std::move(permissions)}};
}

}  // namespace ostrel::platform::cli::commands::permission
