#include "base/json/JsonNodes.h"

#include <simdjson.h>

#include <boost/json/parser.hpp>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace base::json {

// A parser and its node array, reused by the documents of one thread; a document that finds them in use, or a
// text too large to keep buffers for, takes its own.
struct JsonNodeDocument::Buffers {
    simdjson::dom::parser parser;
    std::vector<JsonNode> nodes;
    // The text with the padding that the parser reads past its end.
    std::unique_ptr<char[]> padded;
    std::size_t paddedSize = 0;
    bool inUse = false;
};

namespace {

// Texts up to this size keep the thread's buffers for the next document.
constexpr std::size_t KeptBufferBytes = 64 * 1024 * 1024;

// The depth the tree parser allows, so that both take the same texts.
const std::size_t MaxDepth = boost::json::parse_options{}.max_depth;

// Copies the parser's tape into nodes. A tape word holds its type in the top byte; numbers take the next word;
// a string points at its length and bytes in the string buffer; an array or object holds the index past its end.
class TapeReader {
public:
    TapeReader(const simdjson::dom::document& document, std::vector<JsonNode>& nodes)
        : tape_(document.tape.get()), strings_(document.string_buf.get()), nodes_(nodes) {}

    // Appends the value at tape index i; gives the index past it, or 0 for what the nodes cannot hold.
    std::size_t value(std::size_t i) {
        const std::uint64_t word = tape_[i];
        const auto type = static_cast<char>(word >> 56);
        const std::uint64_t payload = word & simdjson::internal::JSON_VALUE_MASK;
        const std::size_t at = nodes_.size();
        nodes_.emplace_back();
        JsonNode node;
        switch (type) {
            case 'n':
                node.kind = JsonNode::Kind::Null;
                ++i;
                break;
            case 't':
            case 'f':
                node.kind = JsonNode::Kind::Bool;
                node.boolean = type == 't';
                ++i;
                break;
            case 'l':
                node.kind = JsonNode::Kind::Int64;
                std::memcpy(&node.int64, &tape_[i + 1], 8);
                i += 2;
                break;
            case 'u':
                node.kind = JsonNode::Kind::Uint64;
                std::memcpy(&node.uint64, &tape_[i + 1], 8);
                i += 2;
                break;
            case 'd':
                node.kind = JsonNode::Kind::Double;
                std::memcpy(&node.number, &tape_[i + 1], 8);
                i += 2;
                break;
            case '"':
                if (!string(payload, node)) return 0;
                ++i;
                break;
            case '[':
            case '{': {
                const bool object = type == '{';
                node.kind = object ? JsonNode::Kind::Object : JsonNode::Kind::Array;
                const std::size_t end = static_cast<std::uint32_t>(payload);
                std::size_t j = i + 1;
                std::uint32_t count = 0;
                while (j + 1 < end) {
                    if (object) {
                        JsonNode key;
                        if (!string(tape_[j] & simdjson::internal::JSON_VALUE_MASK, key)) return 0;
                        key.end = static_cast<std::uint32_t>(nodes_.size() + 1);
                        nodes_.push_back(key);
                        ++j;
                    }
                    j = value(j);
                    if (j == 0) return 0;
                    ++count;
                }
                node.size = count;
                i = end;
                break;
            }
            default:
                return 0;
        }
        if (nodes_.size() > std::numeric_limits<std::uint32_t>::max()) return 0;
        node.end = static_cast<std::uint32_t>(nodes_.size());
        nodes_[at] = node;
        return i;
    }

private:
    bool string(std::uint64_t offset, JsonNode& node) const {
        std::uint32_t length = 0;
        std::memcpy(&length, strings_ + offset, sizeof length);
        node.kind = JsonNode::Kind::String;
        node.text = reinterpret_cast<const char*>(strings_ + offset + sizeof length);
        node.size = length;
        return true;
    }

    const std::uint64_t* tape_;
    const std::uint8_t* strings_;
    std::vector<JsonNode>& nodes_;
};

}  // namespace

JsonNodeDocument::JsonNodeDocument(std::string_view text) {
    thread_local Buffers kept;
    if (!kept.inUse && text.size() <= KeptBufferBytes) {
        buffers_ = &kept;
    } else {
        own_ = std::make_unique<Buffers>();
        buffers_ = own_.get();
    }
    buffers_->inUse = true;
    buffers_->nodes.clear();
    if (buffers_->parser.capacity() < text.size() || buffers_->parser.max_depth() != MaxDepth) {
        if (buffers_->parser.allocate(text.size(), MaxDepth) != simdjson::SUCCESS) return;
    }
    simdjson::dom::element element;
    if (buffers_->paddedSize < text.size() + simdjson::SIMDJSON_PADDING) {
        buffers_->paddedSize = text.size() + simdjson::SIMDJSON_PADDING;
        buffers_->padded = std::make_unique_for_overwrite<char[]>(buffers_->paddedSize);
    }
    std::memcpy(buffers_->padded.get(), text.data(), text.size());
    std::memset(buffers_->padded.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    if (buffers_->parser.parse(buffers_->padded.get(), text.size(), false).get(element) != simdjson::SUCCESS) return;
    buffers_->nodes.reserve(text.size() / 16 + 16);
    // The root word comes first; the document's value follows it.
    if (TapeReader(buffers_->parser.doc, buffers_->nodes).value(1) == 0) return;
    root_ = buffers_->nodes.data();
}

JsonNodeDocument::~JsonNodeDocument() {
    if (buffers_ != nullptr) buffers_->inUse = false;
}

}  // namespace base::json
