// JSON text as feature put and feature update read it, token by token: every fault is refused with
// JsonParseException; a document the tree parser accepts reads as the same tree, and its tokens keep byte offsets
// that only grow and member names that match their tree.
#include <boost/json.hpp>
#include <cmath>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonTokenReader.h"

using base::json::JsonParseException;
using base::json::JsonToken;
using base::json::JsonTokenReader;

namespace {

// The tree parser reads a zero with an exponent beyond the double range ("0e400") as NaN; the token reader reads
// it as the zero it is.
void zeroTheNaNs(boost::json::value& v) {
    if (v.is_double() && std::isnan(v.get_double())) {
        v = 0.0;
    } else if (v.is_array()) {
        for (auto& e : v.get_array()) zeroTheNaNs(e);
    } else if (v.is_object()) {
        for (auto& m : v.get_object()) zeroTheNaNs(m.value());
    }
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
        if (!ec) {
            zeroTheNaNs(parsed);
            expected = std::move(parsed);
        }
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
            if (expected) FUZZ_CHECK(tree == *expected, "the tree differs: " + boost::json::serialize(tree));
        }
    } catch (const JsonParseException&) {
        FUZZ_CHECK(!expected, "a document the tree parser accepts was refused");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
