// RSQL text of any bytes: the parser gives a tree or refuses with RsqlParserException, and a tree's selectors and
// arguments are pieces of the text (never longer than it).
#include <string>

#include "FuzzSupport.h"
#include "base/rsql/RsqlParser.h"

namespace {

void check(const base::rsql::RsqlNode& node, std::size_t size, std::size_t operators) {
    if (node.kind == base::rsql::RsqlNode::Kind::Comparison) {
        FUZZ_CHECK(!node.selector.empty() && node.selector.size() <= size, "a selector is a piece of the text");
        FUZZ_CHECK(!node.arguments.empty(), "a comparison has an argument");
        FUZZ_CHECK(node.operatorIndex < operators, "a known operator");
        for (const auto& argument : node.arguments) FUZZ_CHECK(argument.size() <= size, "an argument is a piece");
        return;
    }
    FUZZ_CHECK(node.children.size() >= 2, "a group has two children at least");
    for (const auto& child : node.children) check(child, size, operators);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const base::rsql::RsqlParser parser = [] {
        auto operators = base::rsql::defaultOperators();
        operators.push_back({{"=INBOUNDINGBOX=", "=inboundingbox="}, true});
        operators.push_back({{"=INCOUNTRY=", "=incountry="}, false});
        return base::rsql::RsqlParser(operators);
    }();
    try {
        check(parser.parse(qev::fuzz::asText(data, size)), size, parser.operators().size());
    } catch (const base::rsql::RsqlParserException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
