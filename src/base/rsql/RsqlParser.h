#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace base::rsql {

// A comparison operator: its symbols (the first one is the one messages show) and whether it takes a list.
struct ComparisonOperator {
    std::vector<std::string> symbols;
    bool multiValued = false;

    const std::string& symbol() const { return symbols.front(); }
    bool operator==(const ComparisonOperator&) const = default;
};

// The eight standard operators: ==, !=, =gt= (>), =ge= (>=), =lt= (<), =le= (<=), =in=, =out=.
const std::vector<ComparisonOperator>& defaultOperators();

// A node of a parsed query: AND and OR nodes hold their children in the order written; a comparison holds its
// selector, the index of its operator in the parser's operator list and its arguments with their quotes removed.
struct RsqlNode {
    enum class Kind { And, Or, Comparison };

    Kind kind = Kind::Comparison;
    std::vector<RsqlNode> children;
    std::string selector;
    std::size_t operatorIndex = 0;
    std::vector<std::string> arguments;
};

// Text that is not a well-formed query for the parser's operators.
class RsqlParserException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The RSQL notation: ";" (or "and") is AND, "," (or "or") is OR, AND binds tighter than OR, parentheses group.
// A selector and an unquoted argument are runs of characters other than blanks and " ' ( ) ; , = < > ! ~; quoted
// arguments use '...' or "..." with backslash escapes. Immutable after construction; parses on any number of
// threads at once.
class RsqlParser {
public:
    explicit RsqlParser(std::vector<ComparisonOperator> operators = defaultOperators());

    const std::vector<ComparisonOperator>& operators() const { return operators_; }

    // The tree of the text; fails with RsqlParserException on empty or malformed text, an unknown operator, an empty
    // argument list or several arguments for a single-valued operator.
    RsqlNode parse(std::string_view text) const;

    // How deep parentheses may nest.
    static constexpr int maxDepth = 64;

private:
    std::vector<ComparisonOperator> operators_;
};

}  // namespace base::rsql
