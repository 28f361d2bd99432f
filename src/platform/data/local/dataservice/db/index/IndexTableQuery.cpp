/*
 * Translates RSQL text into a selection with bound parameters on one layer's table. rsqlQuery
 * parses the text into a tree, RsqlQueryVisitor turns the tree into nested builder functions, and
 * calling the outermost builder with the table yields the SQL condition and its values. The
 * operator objects write the single comparisons, while join combines them under AND and OR.
 * Throughout, values must be appended in the order in which their marks appear in the SQL. The
 * nesting of the finished condition is checked before the selection is returned.
 */
#include "platform/data/local/dataservice/db/index/IndexTableQuery.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel::platform::data::local::dataservice::db::index {

using base::rsql::RsqlNode;
using model::Index;

namespace {

// Operator indexes of the parser's list.
enum Op : std::size_t { Eq, Ne, Gt, Ge, Lt, Le, In, Out, InBoundingBox, InCircle, InPolygon, InCountry };

// The deepest nesting of parentheses that a query's SQL may have; SQLite's parser overflows its stack at about 30.
constexpr int MaxSqlNesting = 24;
// The operands joined inside one pair of parentheses. SQLite's expression tree is as deep as a flat "a OR b OR c"
// is long (at most 1000), so a longer group is split into nested groups of this many.
constexpr std::size_t OperandsPerGroup = 16;

// `operands` joined by `joiner` ("a AND b AND c"), in parentheses unless there is only one.
Condition join(std::vector<Condition> operands, const char* joiner) {
    // Each round packs the operands into groups of 16 until one is left. With 40 operands the
    // first round gives groups of 16, 16 and 8, and the second joins these three, so the depth
    // grows by 2 instead of 40. At least one operand is required, as the last line takes the front
    // element.
    while (operands.size() > 1) {
        std::vector<Condition> groups;
        for (std::size_t first = 0; first < operands.size(); first += OperandsPerGroup) {
            const auto end = std::min(operands.size(), first + OperandsPerGroup);
            // A leftover operand moves on without parentheses and adds no depth: 17 operands
            // become one group and one single, joined in the next round.
            if (end - first == 1) {
                groups.push_back(std::move(operands[first]));
                continue;
            }
            Condition group{"(", {}};
            for (std::size_t i = first; i < end; ++i) {
                if (i > first) group.sql += joiner;
                group.sql += operands[i].sql;
                // Parameters follow the operands' order, matching the marks in the joined text.
                group.params.insert(group.params.end(), operands[i].params.begin(), operands[i].params.end());
            }
            group.sql += ")";
            groups.push_back(std::move(group));
        }
        operands = std::move(groups);
    }
    return std::move(operands.front());
}

// How deep the parentheses of `sql` nest.
int nesting(const std::string& sql) {
    // Counts each parenthesis character in the text: "(a AND (b OR c))" gives 2. Bound values are
    // not part of the text, so parentheses inside them don't count.
    int depth = 0;
    int deepest = 0;
    for (const char c : sql) {
        if (c == '(') deepest = std::max(deepest, ++depth);
        if (c == ')') --depth;
    }
    return deepest;
}

// A tile operator object carries its zoom level, so tile types of different levels can't share
// one. The default case serves the whole-number types, time windows included.
std::shared_ptr<const RsqlOperators> operatorsFor(const Index::IndexType& type) {
    switch (type.kind()) {
        case Index::IndexType::Kind::Bool:
            return std::make_shared<BooleanRsqlOperators>();
        case Index::IndexType::Kind::String:
            return std::make_shared<StringRsqlOperators>();
        case Index::IndexType::Kind::OstrelTile:
            return std::make_shared<OstrelTileRsqlOperators>(type.zoomLevel());
        default:
            return std::make_shared<LongRsqlOperators>();
    }
}

}  // namespace

const base::rsql::RsqlParser& IndexTableQuery::parser() {
    static const base::rsql::RsqlParser parser = [] {
        // The order of the additions must match the enum Op, because visit compares the parser's
        // operator index with those constants. A new operator has to go to the end of both.
        auto operators = base::rsql::defaultOperators();
        operators.push_back({{"=INBOUNDINGBOX=", "=inboundingbox="}, true});
        operators.push_back({{"=INCIRCLE=", "=incircle="}, true});
        operators.push_back({{"=INPOLYGON=", "=inpolygon="}, true});
        operators.push_back({{"=INCOUNTRY=", "=incountry="}, false});
        return base::rsql::RsqlParser(std::move(operators));
    }();
    return parser;
}

RsqlQueryVisitor::RsqlQueryVisitor(const std::map<std::string, IndexType>& indexes) : indexesAugmented_(indexes) {
    // The built-in fields overwrite layer definitions of exactly the same name, so "size" is
    // always queried as a whole number.
    indexesAugmented_.insert_or_assign("id", IndexType::String());
    indexesAugmented_.insert_or_assign("size", IndexType::Int());
    indexesAugmented_.insert_or_assign("checksum", IndexType::String());
    indexesAugmented_.insert_or_assign("metadata", IndexType::String());
    indexesAugmented_.insert_or_assign("timestamp", IndexType::Int());
    // Equal types share one operator object, and each type in the map gets one, which lets visit
    // use at() without a check.
    for (const auto& entry : indexesAugmented_) {
        if (!opsByType_.count(entry.second)) opsByType_.emplace(entry.second, operatorsFor(entry.second));
    }
}

RsqlQueryVisitor::Builder RsqlQueryVisitor::visit(const RsqlNode& node) const {
    if (node.kind != RsqlNode::Kind::Comparison) {
        std::vector<Builder> children;
        // Children are visited now, not when the builder runs, so an unknown selector fails before
        // any SQL text is made.
        for (const auto& child : node.children) children.push_back(visit(child));
        const char* joiner = node.kind == RsqlNode::Kind::And ? " AND " : " OR ";
        return [children, joiner](const module::IndexTable& row) {
            std::vector<Condition> operands;
            operands.reserve(children.size());
            for (const auto& child : children) operands.push_back(child(row));
            return join(std::move(operands), joiner);
        };
    }
    const auto found = indexesAugmented_.find(node.selector);
    if (found == indexesAugmented_.end()) {
        throw std::invalid_argument("Index definitions do not contain field [" + node.selector + "]");
    }
    std::shared_ptr<const RsqlOperators> ops = opsByType_.at(found->second);
    // The builder captures copies, so it stays usable after the parsed tree is gone.
    const std::size_t op = node.operatorIndex;
    const std::string field = node.selector;
    const std::vector<std::string> values = node.arguments;
    return [ops, op, field, values](const module::IndexTable& row) -> Condition {
        // Operators with one value take the first argument; the parser must deliver at least one.
        const std::string& value = values.front();
        switch (op) {
            case Eq:
                return ops->rsqlEq(field, value, row);
            case Ne:
                return ops->rsqlNe(field, value, row);
            case Gt:
                return ops->rsqlGt(field, value, row);
            case Ge:
                return ops->rsqlGe(field, value, row);
            case Lt:
                return ops->rsqlLt(field, value, row);
            case Le:
                return ops->rsqlLe(field, value, row);
            case In:
                return ops->rsqlIn(field, values, row);
            case Out:
                return ops->rsqlOut(field, values, row);
            case InBoundingBox:
                return ops->rsqlInBoundingBox(field, values, row);
            case InCircle:
                return ops->rsqlInCircle(field, values, row);
            case InPolygon:
                return ops->rsqlInPolygon(field, values, row);
            case InCountry:
                return ops->rsqlInCountry(field, value, row);
            default:
                // Reached only when the parser lists an operator that the enum Op lacks.
                throw std::logic_error("unknown operator");
        }
    };
}

// visitor_ is built from the member indexes_, as the parameter has been moved from by then. This
// depends on indexes_ being declared before visitor_.
IndexTableQuery::IndexTableQuery(const utils::PartQueryExtensions& partSupport, module::IndexTable table,
                                 std::map<std::string, IndexType> indexes)
    : partSupport_(partSupport), table_(std::move(table)), indexes_(std::move(indexes)), visitor_(indexes_) {}

common::db::Query IndexTableQuery::rsqlQuery(const std::optional<Part>& part, const std::string& query) const {
    common::db::Query rows{table_.name()};
    rows.columns = table_.columns();
    // The part's condition and params go in first, and the RSQL ones are appended behind them in
    // both lists.
    rows = partSupport_.rich(rows).filterByPartMaybe(part, "ID");
    const RsqlNode tree = parser().parse(query);
    Condition condition = visitor_.visit(tree)(table_);
    // This outer pair counts towards the limit: a lone =in= comparison with two values reaches
    // depth 2.
    rows.conditions.push_back("(" + condition.sql + ")");
    if (nesting(rows.conditions.back()) > MaxSqlNesting) throw std::invalid_argument("Too deeply nested groups");
    rows.params.insert(rows.params.end(), condition.params.begin(), condition.params.end());
    return rows;
}

}  // namespace ostrel::platform::data::local::dataservice::db::index
