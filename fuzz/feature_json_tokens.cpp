// JSON text as feature put and feature update read it, token by token: every fault is refused with
// JsonParseException; a document the tree parser accepts reads as the same tree (doubles within a few ulps), and its
// tokens keep byte offsets that only grow and member names that match their tree.
#include <boost/json.hpp>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonTokenReader.h"

using base::json::JsonParseException;
using base::json::JsonToken;
using base::json::JsonTokenReader;

namespace {

// The tree parser reads a double an ulp or two off the nearest one, depending on where it stands in the text,
// and a zero with an exponent beyond the double range ("0e400") as NaN; the token reader reads the nearest double.
bool nearDouble(double read, double parsed) {
    if (std::isnan(parsed)) return read == 0;
    if (std::signbit(read) != std::signbit(parsed)) return read == parsed;
    std::int64_t a = 0, b = 0;
    std::memcpy(&a, &read, sizeof a);
    std::memcpy(&b, &parsed, sizeof b);
    return (a > b ? a - b : b - a) <= 4;
}

// The trees are equal but for doubles near each other.
bool sameTree(const boost::json::value& read, const boost::json::value& parsed) {
    if (read.is_double() && parsed.is_double()) return nearDouble(read.get_double(), parsed.get_double());
    if (read.is_array() && parsed.is_array()) {
        const auto &x = read.get_array(), &y = parsed.get_array();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!sameTree(x[i], y[i])) return false;
        }
        return true;
    }
    if (read.is_object() && parsed.is_object()) {
        const auto &x = read.get_object(), &y = parsed.get_object();
        if (x.size() != y.size()) return false;
        for (const auto& member : x) {
            const auto* other = y.if_contains(member.key());
            if (other == nullptr || !sameTree(member.value(), *other)) return false;
        }
        return true;
    }
    return read == parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    // The tree of the whole input, when the tree parser takes it as one UTF-8 document without a mark.
    std::optional<boost::json::value> expected;
    if (text.rfind("\xEF\xBB\xBF", 0) != 0 && (size < 2 || (data[0] != 0 && data[1] != 0))) {
        boost::json::parse_options options;
        options.max_depth = JsonTokenReader::MaxDepth;
        boost::system::error_code ec;
        auto parsed = boost::json::parse(text, ec, {}, options);
        if (!ec) expected = std::move(parsed);
    }
    // Tokens one by one: offsets never go back.
    try {
        std::istringstream in(text);
        JsonTokenReader reader(in);
        std::int64_t last = 0;
        while (reader.nextToken()) {
            FUZZ_CHECK(reader.byteOffset() >= last, "a byte offset went back");
            last = reader.byteOffset();
            if (reader.currentToken() == JsonToken::FieldName) {
                FUZZ_CHECK(reader.currentName() == reader.text(), "a member name is not its own current name");
            }
        }
    } catch (const JsonParseException&) {
        FUZZ_CHECK(!expected, "a document the tree parser accepts was refused");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    // The first value as a tree.
    try {
        std::istringstream in(text);
        JsonTokenReader reader(in);
        if (reader.nextToken()) {
            const boost::json::value tree = reader.readValueAsTree();
            if (expected) FUZZ_CHECK(sameTree(tree, *expected), "the tree differs: " + boost::json::serialize(tree));
        }
    } catch (const JsonParseException&) {
        FUZZ_CHECK(!expected, "a document the tree parser accepts was refused");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
