/*
 * Parses filter expressions and compares the resulting tree, written out as text, with the
 * expected one. Valid input is checked through that text form, malformed input by the exception it
 * raises. Most cases use a parser with two operators added to the default set, which also shows
 * that the operator list decides what is accepted.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/rsql/RsqlParser.h"

using base::rsql::ComparisonOperator;
using base::rsql::RsqlNode;
using base::rsql::RsqlParser;
using base::rsql::RsqlParserException;

namespace {

// The flag says whether an operator takes several arguments: =INBOX= accepts a list of four, while
// =ONE= accepts (de) and refuses (de,fr). The second spelling, =inbox=, is an alias.
RsqlParser parserWithCustom() {
    auto operators = base::rsql::defaultOperators();
    operators.push_back({{"=INBOX=", "=inbox="}, true});
    operators.push_back({{"=ONE="}, false});
    return RsqlParser(operators);
}

// The tree as text: and(...), or(...), selector<symbol>[args].
std::string show(const RsqlParser& parser, const RsqlNode& node) {
    if (node.kind == RsqlNode::Kind::Comparison) {
        // operatorIndex points into the parser's own operator list, so a node has to be shown with
        // the parser that made it. symbol() gives one spelling for all aliases: ">" shows as =gt=,
        // =inbox= as =INBOX=.
        std::string out = node.selector + parser.operators()[node.operatorIndex].symbol() + "[";
        for (std::size_t i = 0; i < node.arguments.size(); ++i) out += (i ? "|" : "") + node.arguments[i];
        return out + "]";
    }
    std::string out = node.kind == RsqlNode::Kind::And ? "and(" : "or(";
    for (std::size_t i = 0; i < node.children.size(); ++i) out += (i ? "," : "") + show(parser, node.children[i]);
    return out + ")";
}

}  // namespace

TEST(RsqlParserTest, ParsesTheNotation) {
    const RsqlParser parser = parserWithCustom();
    // ";" binds tighter than ",", so a==1,b==2;c==3 groups b with c unless parentheses say
    // otherwise. The words "and" and "or" follow the same order. Repeated arguments are kept, and
    // '' is one empty argument.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a==1", "a==[1]"},
        {"a==1,b==2;c==3", "or(a==[1],and(b==[2],c==[3]))"},
        {"(a==1,b==2);c==3", "and(or(a==[1],b==[2]),c==[3])"},
        {"a==1 and b==2 or c==3", "or(and(a==[1],b==[2]),c==[3])"},
        {" a =gt= 5 ", "a=gt=[5]"},
        {"a>5;a>=6;a<7;a<=8;a!=9", "and(a=gt=[5],a=ge=[6],a=lt=[7],a=le=[8],a!=[9])"},
        {"a=in=(1,2,2)", "a=in=[1|2|2]"},
        {"a=in=1", "a=in=[1]"},
        {"a=out=( 'x y' , \"q\\\"r\" )", "a=out=[x y|q\"r]"},
        {"t=inbox=(52.5,52.0,13.5,13.0)", "t=INBOX=[52.5|52.0|13.5|13.0]"},
        {"t=INBOX=(1)", "t=INBOX=[1]"},
        {"s==ab*", "s==[ab*]"},
        {"s==''", "s==[]"},
        {"c=ONE=(de)", "c=ONE=[de]"},
        {"x.y-z_1==-4.5e3", "x.y-z_1==[-4.5e3]"},
    };
    for (const auto& [text, tree] : cases) EXPECT_EQ(show(parser, parser.parse(text)), tree) << text;
}

TEST(RsqlParserTest, RefusesMalformedText) {
    const RsqlParser parser = parserWithCustom();
    for (const std::string text :
         {"", "   ", "a", "a==", "==1", "a=foo=1", "a=in=()", "a==(1,2)", "c=ONE=(de,fr)", "a==1;", "a==1,", "(a==1",
          "a==1)", "a==\"open", "a=in=(1,", "a!1", "a==1 b==2", "a=gt=1=2", "a==(1"}) {
        EXPECT_THROW(parser.parse(text), RsqlParserException) << text;
    }
    // Unknown to the default set.
    EXPECT_THROW(RsqlParser().parse("t=inbox=(1)"), RsqlParserException);
}

TEST(RsqlParserTest, BoundsNesting) {
    const RsqlParser parser;
    const auto nested = [](int depth) { return std::string(depth, '(') + "a==1" + std::string(depth, ')'); };
    // Exactly maxDepth pairs are still accepted, and redundant parentheses leave no node of their
    // own in the tree.
    EXPECT_EQ(show(parser, parser.parse(nested(RsqlParser::maxDepth))), "a==[1]");
    EXPECT_THROW(parser.parse(nested(RsqlParser::maxDepth + 1)), RsqlParserException);
    // Even very deep input has to end in the parser's exception instead of exhausting the stack.
    EXPECT_THROW(parser.parse(std::string(100000, '(')), RsqlParserException);
}
