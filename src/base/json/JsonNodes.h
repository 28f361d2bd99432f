#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// A parsed JSON text as one flat array of nodes in document order, for the record reader's fast path. A container
// is followed by its children (an object by key, value, key, value, ...); `end` is the index past a node's
// subtree, so a value is skipped in one step.
namespace base::json {

struct JsonNode {
    enum class Kind : std::uint8_t { Null, Bool, Int64, Uint64, Double, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::uint32_t size = 0;  // bytes of a string, elements of an array, members of an object
    std::uint32_t end = 0;
    union {
        std::int64_t int64;
        std::uint64_t uint64;
        double number;
        const char* text;
    };

    std::string_view string() const { return {text, size}; }
};

// The nodes of a JSON text, valid while the document lives. A text that the fast parser does not take (malformed
// text, or what it reads differently from the tree parser: integers beyond 64 bits, nesting deeper than the tree
// parser allows) gives no nodes; the caller then takes the tree parser, which names the failure.
class JsonNodeDocument {
public:
    explicit JsonNodeDocument(std::string_view text);
    ~JsonNodeDocument();
    JsonNodeDocument(const JsonNodeDocument&) = delete;
    JsonNodeDocument& operator=(const JsonNodeDocument&) = delete;

    // The root node, or nullptr when the text was not taken.
    const JsonNode* root() const { return root_; }

    struct Buffers;

private:
    std::unique_ptr<Buffers> own_;
    Buffers* buffers_ = nullptr;
    const JsonNode* root_ = nullptr;
};

}  // namespace base::json
