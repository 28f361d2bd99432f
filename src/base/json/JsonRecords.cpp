#include "base/json/JsonRecords.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>

namespace base::json {

namespace {

using boost::json::error_code;
using boost::json::string_view;

// Builds the tree as the library's own parser does, except for numbers with a fraction or an exponent: those are
// read as the nearest double (see nearestDouble), and one beyond the range of a double is refused.
class TreeBuilder {
public:
    static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);

    TreeBuilder() { stack_.reset(); }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_array_begin(error_code&) { return true; }
    bool on_array_end(std::size_t n, error_code&) {
        stack_.push_array(n);
        return true;
    }
    bool on_object_begin(error_code&) { return true; }
    bool on_object_end(std::size_t n, error_code&) {
        stack_.push_object(n);
        return true;
    }
    bool on_string_part(string_view s, std::size_t, error_code&) {
        stack_.push_chars(s);
        return true;
    }
    bool on_string(string_view s, std::size_t, error_code&) {
        stack_.push_string(s);
        return true;
    }
    bool on_key_part(string_view s, std::size_t, error_code&) {
        stack_.push_chars(s);
        return true;
    }
    bool on_key(string_view s, std::size_t, error_code&) {
        stack_.push_key(s);
        return true;
    }
    bool on_number_part(string_view s, error_code&) {
        number_.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, string_view, error_code&) {
        number_.clear();
        stack_.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, string_view, error_code&) {
        number_.clear();
        stack_.push_uint64(u);
        return true;
    }
    bool on_double(double d, string_view s, error_code& ec) {
        number_.append(s.data(), s.size());
        const auto nearest = nearestDouble(number_, d);
        number_.clear();
        if (!nearest) {
            outOfRange_ = true;
            ec = boost::json::error::syntax;
            return false;
        }
        stack_.push_double(*nearest);
        return true;
    }
    bool on_bool(bool b, error_code&) {
        stack_.push_bool(b);
        return true;
    }
    bool on_null(error_code&) {
        stack_.push_null();
        return true;
    }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

    boost::json::value release() { return stack_.release(); }
    bool outOfRange() const { return outOfRange_; }

private:
    boost::json::value_stack stack_;
    std::string number_;
    bool outOfRange_ = false;
};

}  // namespace

namespace detail {

boost::json::value treeOf(const JsonNode* nodes, std::uint32_t at) {
    const JsonNode& node = nodes[at];
    switch (node.kind) {
        case JsonNode::Kind::Null:
            return nullptr;
        case JsonNode::Kind::Bool:
            return node.boolean;
        case JsonNode::Kind::Int64:
            return node.int64;
        case JsonNode::Kind::Uint64:
            return node.uint64;
        case JsonNode::Kind::Double:
            return node.number;
        case JsonNode::Kind::String:
            return boost::json::string_view(node.text, node.size);
        case JsonNode::Kind::Array: {
            boost::json::array array;
            array.reserve(node.size);
            std::uint32_t i = at + 1;
            for (std::uint32_t k = 0; k < node.size; ++k) {
                array.push_back(treeOf(nodes, i));
                i = nodes[i].end;
            }
            return array;
        }
        case JsonNode::Kind::Object: {
            boost::json::object object;
            object.reserve(node.size);
            std::uint32_t i = at + 1;
            for (std::uint32_t k = 0; k < node.size; ++k) {
                object.insert_or_assign(nodes[i].string(), treeOf(nodes, i + 1));
                i = nodes[i + 1].end;
            }
            return object;
        }
    }
    return nullptr;
}

}  // namespace detail

boost::json::value parseJson(std::string_view text) {
    error_code error;
    boost::json::basic_parser<TreeBuilder> parser(boost::json::parse_options{});
    const std::size_t consumed = parser.write_some(false, text.data(), text.size(), error);
    if (!error && consumed < text.size()) {
        error = boost::json::error::extra_data;
    }
    if (error) {
        const std::string reason =
            parser.handler().outOfRange() ? "a number beyond the range of a double" : jsonFailureText(error);
        throw JsonRecordException("", "malformed JSON near offset " + std::to_string(consumed) + ": " + reason);
    }
    return parser.handler().release();
}

}  // namespace base::json
