/*
 * Turns query text into a tree by recursive descent. Reader moves a single cursor forward through
 * orNode, andNode, constraint and comparison, and a parenthesis leads from constraint back to
 * orNode; this layering makes AND bind tighter than OR. Errors leave as exceptions from fail, so
 * no method returns a partial result. A comparison stores the index of its operator, which has
 * meaning only with the operator list the parser was built with.
 */
#include "base/rsql/RsqlParser.h"

#include <utility>

namespace base::rsql {

// The position in this list is what ends up in operatorIndex: "==" is 0 and "=in=" is 6.
// Reordering changes the meaning of stored indexes.
const std::vector<ComparisonOperator>& defaultOperators() {
    static const std::vector<ComparisonOperator> operators{
        {{"=="}, false},        {{"!="}, false},         {{"=gt=", ">"}, false}, {{"=ge=", ">="}, false},
        {{"=lt=", "<"}, false}, {{"=le=", "<="}, false}, {{"=in="}, true},       {{"=out="}, true},
    };
    return operators;
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// These characters end a selector or an unquoted argument. "~" is among them although no operator
// can start with it; a backslash is not, so outside quotes it is an ordinary character.
bool isReserved(char c) {
    switch (c) {
        case '"':
        case '\'':
        case '(':
        case ')':
        case ';':
        case ',':
        case '=':
        case '<':
        case '>':
        case '!':
        case '~':
            return true;
        default:
            return isBlank(c);
    }
}

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Holds a view of the text and a reference to the operators, so it must not outlive either. One
// Reader serves one parse.
class Reader {
public:
    Reader(std::string_view text, const std::vector<ComparisonOperator>& operators)
        : text_(text), operators_(operators) {}

    RsqlNode query() {
        skipBlanks();
        if (atEnd()) fail("Empty query");
        RsqlNode node = orNode(0);
        skipBlanks();
        // orNode stops at the first thing it cannot join. In "a==1 b==2" that is the b, reported
        // at position 5, counted from 0.
        if (!atEnd()) fail("Unexpected character '" + std::string(1, text_[pos_]) + "'");
        return node;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw RsqlParserException(what + " at position " + std::to_string(pos_));
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    void skipBlanks() {
        while (!atEnd() && isBlank(text_[pos_])) ++pos_;
    }

    // A keyword "and"/"or" surrounded by blanks, as an alternative to ";" and ",".
    bool keyword(std::string_view word) {
        // The caller has already skipped blanks, so the blank before the word is checked by
        // looking back. In "a==1 and b==2" the word starts at 5 and the cursor moves to 8. The
        // match is case-sensitive, and "and(" is refused because a blank must follow.
        const std::size_t start = pos_;
        if (start == 0 || !isBlank(text_[start - 1])) return false;
        if (text_.substr(start, word.size()) != word) return false;
        const std::size_t after = start + word.size();
        if (after >= text_.size() || !isBlank(text_[after])) return false;
        pos_ = after;
        return true;
    }

    // Blanks stay skipped even when it returns false. That lets andNode try ";" first and orNode
    // then try "," from the same place.
    bool separator(char symbol, std::string_view word) {
        skipBlanks();
        if (atEnd()) return false;
        if (text_[pos_] == symbol) {
            ++pos_;
            return true;
        }
        return keyword(word);
    }

    // A single child is returned unwrapped, so "(a==1)" gives a plain comparison. "a==1,b==2;c==3"
    // gives an Or of a and an And of b and c.
    RsqlNode group(RsqlNode::Kind kind, std::vector<RsqlNode> children) {
        if (children.size() == 1) return std::move(children.front());
        RsqlNode node;
        node.kind = kind;
        node.children = std::move(children);
        return node;
    }

    RsqlNode orNode(int depth) {
        std::vector<RsqlNode> children;
        children.push_back(andNode(depth));
        while (separator(',', "or")) children.push_back(andNode(depth));
        return group(RsqlNode::Kind::Or, std::move(children));
    }

    RsqlNode andNode(int depth) {
        std::vector<RsqlNode> children;
        children.push_back(constraint(depth));
        while (separator(';', "and")) children.push_back(constraint(depth));
        return group(RsqlNode::Kind::And, std::move(children));
    }

    RsqlNode constraint(int depth) {
        skipBlanks();
        if (atEnd()) fail("Missing constraint");
        if (text_[pos_] == '(') {
            // Only parentheses recurse, so this bounds the stack depth. The 64th nested group
            // opens at depth 63 and passes; the 65th fails.
            if (depth >= RsqlParser::maxDepth) fail("Too deeply nested groups");
            ++pos_;
            RsqlNode node = orNode(depth + 1);
            skipBlanks();
            if (atEnd() || text_[pos_] != ')') fail("Missing ')'");
            ++pos_;
            return node;
        }
        return comparison();
    }

    std::string unreserved() {
        const std::size_t start = pos_;
        while (!atEnd() && !isReserved(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    // Takes the longest form, so "<=" is not read as "<" followed by a value. Between two "=" any
    // run of letters is accepted, even an empty one, which is how "==" is read; the list then
    // decides whether the symbol exists.
    std::size_t comparisonOperator() {
        const std::size_t start = pos_;
        std::string symbol;
        if (!atEnd() && text_[pos_] == '=') {
            ++pos_;
            while (!atEnd() && isAlpha(text_[pos_])) ++pos_;
            if (atEnd() || text_[pos_] != '=') fail("Malformed operator");
            ++pos_;
        } else if (!atEnd() && (text_[pos_] == '!' || text_[pos_] == '<' || text_[pos_] == '>')) {
            const char first = text_[pos_++];
            if (!atEnd() && text_[pos_] == '=') {
                ++pos_;
            } else if (first == '!') {
                fail("Malformed operator");
            }
        } else {
            fail("Missing operator");
        }
        symbol = std::string(text_.substr(start, pos_ - start));
        for (std::size_t i = 0; i < operators_.size(); ++i) {
            for (const auto& s : operators_[i].symbols) {
                if (s == symbol) return i;
            }
        }
        // Moves back so that the message points at the operator: "a=foo=1" is reported at position
        // 1, not 6.
        pos_ = start;
        fail("Unknown operator: " + symbol);
    }

    // A quoted argument may be empty; an unquoted one may not, which also rejects "a=in=()".
    std::string value() {
        if (atEnd()) fail("Missing argument");
        const char c = text_[pos_];
        if (c == '"' || c == '\'') {
            ++pos_;
            std::string out;
            while (true) {
                if (atEnd()) fail("Unterminated quoted argument");
                const char d = text_[pos_++];
                if (d == c) break;
                if (d == '\\') {
                    if (atEnd()) fail("Unterminated quoted argument");
                    // The character after a backslash is taken as it is: \' gives a quote, and \n
                    // gives the letter n, not a line break.
                    out += text_[pos_++];
                } else {
                    out += d;
                }
            }
            return out;
        }
        std::string out = unreserved();
        if (out.empty()) fail("Missing argument");
        return out;
    }

    RsqlNode comparison() {
        RsqlNode node;
        node.selector = unreserved();
        if (node.selector.empty()) fail("Missing selector");
        skipBlanks();
        node.operatorIndex = comparisonOperator();
        skipBlanks();
        // Parentheses are accepted after every operator and the count is checked at the end:
        // "a==(1)" passes, "a==(1,2)" fails.
        if (!atEnd() && text_[pos_] == '(') {
            ++pos_;
            skipBlanks();
            node.arguments.push_back(value());
            skipBlanks();
            while (!atEnd() && text_[pos_] == ',') {
                ++pos_;
                skipBlanks();
                node.arguments.push_back(value());
                skipBlanks();
            }
            if (atEnd() || text_[pos_] != ')') fail("Missing ')' after arguments");
            ++pos_;
        } else {
            node.arguments.push_back(value());
        }
        const auto& op = operators_[node.operatorIndex];
        if (!op.multiValued && node.arguments.size() > 1) {
            fail("Operator " + op.symbol() + " takes a single argument, but " + std::to_string(node.arguments.size()) +
                 " were given");
        }
        return node;
    }

    std::string_view text_;
    const std::vector<ComparisonOperator>& operators_;
    std::size_t pos_ = 0;
};

}  // namespace

RsqlParser::RsqlParser(std::vector<ComparisonOperator> operators) : operators_(std::move(operators)) {}

RsqlNode RsqlParser::parse(std::string_view text) const {
    // All changing state lives in this temporary Reader, so concurrent calls share only the
    // constant operator list.
    return Reader(text, operators_).query();
}

}  // namespace base::rsql
