// Resolution of substitutions and concatenations against the whole tree, then the process environment.

#include <cstddef>
#include <unordered_map>

#include "base/config/ConfigException.h"
#include "base/config/ConfigNode.h"
#include "base/config/SettingsFile.h"
#include "base/sys/Environment.h"

namespace base::config::detail {

namespace {

// The path of the value being resolved, for messages: a member of the value at `parent`, or a whole path.
struct Where {
    const Path* path = nullptr;
    const Where* parent = nullptr;
    const std::string* key = nullptr;

    Path elements() const {
        Path out = parent ? parent->elements() : path ? *path : Path();
        if (key) out.push_back(*key);
        return out;
    }
    std::string render() const { return renderPath(elements()); }
};

class Resolver {
public:
    explicit Resolver(NodePtr root) : root_(std::move(root)) {}

    NodePtr resolve(const NodePtr& node, const Where& at) {
        if (isPlain(*node)) return node;
        // References to the entries of an unordered_map stay valid while it grows.
        auto [memo, added] = memo_.try_emplace(node.get());
        if (!added) {
            if (memo->second.done) return memo->second.result;
            fail(*node, at, "cycle of substitutions: the value depends on itself");
        }
        Memo& entry = memo->second;
        // Values being resolved, one through the other; a longer chain would overflow the stack.
        if (++active_ > kMaxActive) fail(*node, at, "substitutions are nested too deeply");
        NodePtr result;
        switch (node->kind) {
            case Node::Kind::Object:
                result = resolveObject(node, at);
                break;
            case Node::Kind::Array:
                result = resolveArray(node, at);
                break;
            case Node::Kind::Substitution:
                result = resolveSubstitution(*node, at);
                break;
            default:
                result = resolveConcat(*node, at);
                break;
        }
        --active_;
        entry.result = result;
        entry.done = true;
        return result;
    }

private:
    static constexpr std::size_t kMaxActive = 2048;

    // A value with nothing to resolve inside it or below.
    static bool isPlain(const Node& node) {
        return node.kind != Node::Kind::Object && node.kind != Node::Kind::Array &&
               node.kind != Node::Kind::Substitution && node.kind != Node::Kind::Concat;
    }

    // A value resolved, or being resolved while `done` is false.
    struct Memo {
        NodePtr result;
        bool done = false;
    };

    NodePtr root_;
    std::unordered_map<const Node*, Memo> memo_;
    std::size_t active_ = 0;   // values being resolved
    std::uint64_t built_ = 0;  // what the resolution has built so far, bounded by kMaxResolvedBytes

    // The recursion runs through `resolve` and the functions below: what a chain of values does not need on each
    // level (a failure's message, the members' copies) is kept out of their frames, so that the bound on the chain
    // fits the stack also in builds whose frames are large.
    [[noreturn]] [[gnu::noinline]] static void fail(const Node& node, const Where& at, const char* message) {
        throw ConfigException(node.origin.text(), node.origin.line, at.render(), message);
    }

    [[gnu::noinline]] NodePtr resolveObject(const NodePtr& node, const Where& at) {
        // Copied from the first member that resolves to another value; else the object itself serves.
        NodePtr copy;
        std::size_t index = 0;
        for (const auto& [key, value] : node->fields) {
            NodePtr r = value;
            if (!isPlain(*value)) r = resolve(value, Where{nullptr, &at, &key});
            if (!copy && r != value) {
                copy = Node::make(Node::Kind::Object, node->origin);
                std::size_t kept = 0;
                for (const auto& field : node->fields) {
                    if (kept++ == index) break;
                    copy->fields.put(field.first, field.second);
                }
            }
            if (copy && r) copy->fields.put(key, r);
            ++index;
        }
        return copy ? copy : node;
    }

    [[gnu::noinline]] NodePtr resolveArray(const NodePtr& node, const Where& at) {
        NodePtr copy;
        for (std::size_t i = 0; i < node->items.size(); ++i) {
            const NodePtr& item = node->items[i];
            NodePtr r = resolve(item, at);
            if (!copy && r != item) {
                copy = Node::make(Node::Kind::Array, node->origin);
                copy->items.assign(node->items.begin(), node->items.begin() + static_cast<std::ptrdiff_t>(i));
            }
            if (copy && r) copy->items.push_back(r);
        }
        return copy ? copy : node;
    }

    // Counts what a value about to be built costs: a few lines that each double the last would else take all memory.
    void build(std::uint64_t bytes, const Node& node, const Where& at) {
        built_ += bytes;
        if (built_ > kMaxResolvedBytes) {
            throw ConfigException(
                node.origin.text(), node.origin.line, at.render(),
                "substitutions build values larger than " + describeSize(kMaxResolvedBytes) + " in all");
        }
    }

    // The unresolved value at `path`, resolving what lies on the way; null when there is none.
    NodePtr lookup(const Path& path) {
        NodePtr current = root_;
        Path walked;
        for (const auto& element : path) {
            if (current->kind == Node::Kind::Substitution || current->kind == Node::Kind::Concat) {
                current = resolve(current, Where{&walked});
                if (!current) return nullptr;
            }
            if (current->kind != Node::Kind::Object) return nullptr;
            const NodePtr* next = current->find(element);
            if (!next) return nullptr;
            current = *next;
            walked.push_back(element);
        }
        return current;
    }

    NodePtr resolveSubstitution(const Node& node, const Where& at) {
        for (const auto& path : node.paths) {
            if (NodePtr found = lookup(path)) return resolve(found, Where{&path});
        }
        return resolveUnset(node, at);
    }

    // A substitution that names no setting: the environment, its fallback, or nothing when it may be absent.
    [[gnu::noinline]] NodePtr resolveUnset(const Node& node, const Where& at) {
        const Path& plain = node.paths.back();
        std::string name;
        for (const auto& element : plain) name += (name.empty() ? "" : ".") + element;
        if (auto value = sys::environmentValue(name)) {
            build(value->size(), node, at);
            NodePtr text = Node::make(Node::Kind::String, node.origin);
            text->text = std::move(*value);
            return text;
        }
        if (node.fallback) return resolve(node.fallback, at);
        if (node.flag) return nullptr;
        throw ConfigException(node.origin.text(), node.origin.line, at.render(),
                              "could not resolve substitution ${" + renderPath(plain) +
                                  "}: no such setting and no such environment variable");
    }

    NodePtr mergeResolved(const NodePtr& over, const NodePtr& under, const Where& at) {
        if (over->kind != Node::Kind::Object || under->kind != Node::Kind::Object) return over;
        build((under->fields.size() + over->fields.size()) * kMemberBytes, *over, at);
        NodePtr merged = Node::make(Node::Kind::Object, under->origin);
        merged->fields = under->fields;
        for (const auto& [key, value] : over->fields) {
            const NodePtr* earlier = merged->find(key);
            merged->put(key, earlier ? mergeResolved(value, *earlier, at) : value);
        }
        return merged;
    }

    [[gnu::noinline]] NodePtr resolveConcat(const Node& node, const Where& at) {
        std::vector<NodePtr> pieces;
        for (const auto& piece : node.items) {
            if (NodePtr r = resolve(piece, at)) pieces.push_back(r);
        }
        while (!pieces.empty() && pieces.front()->whitespace) pieces.erase(pieces.begin());
        while (!pieces.empty() && pieces.back()->whitespace) pieces.pop_back();
        if (node.flag) {  // an object merged over an earlier unresolved value
            NodePtr acc;
            for (const auto& piece : pieces) acc = acc ? mergeResolved(piece, acc, at) : piece;
            return acc;
        }
        std::vector<NodePtr> solid;
        for (const auto& piece : pieces) {
            if (!piece->whitespace) solid.push_back(piece);
        }
        if (solid.empty()) return nullptr;
        Node::Kind kind = solid.front()->kind;
        bool structured = kind == Node::Kind::Object || kind == Node::Kind::Array;
        for (const auto& piece : solid) {
            bool pieceStructured = piece->kind == Node::Kind::Object || piece->kind == Node::Kind::Array;
            if ((structured || pieceStructured) && piece->kind != kind) {
                throw ConfigException(
                    piece->origin.text(), piece->origin.line, at.render(),
                    std::string("cannot concatenate a ") + kindName(kind) + " with a " + kindName(piece->kind));
            }
            if (piece->kind == Node::Kind::Null) {
                throw ConfigException(piece->origin.text(), piece->origin.line, at.render(),
                                      "cannot concatenate null with other values");
            }
        }
        if (solid.size() == 1 && structured) return solid.front();
        if (kind == Node::Kind::Object) {
            NodePtr acc = solid.front();
            for (std::size_t i = 1; i < solid.size(); ++i) acc = mergeResolved(solid[i], acc, at);
            return acc;
        }
        if (kind == Node::Kind::Array) {
            std::uint64_t count = 0;
            for (const auto& piece : solid) count += piece->items.size();
            build(count * kMemberBytes, node, at);
            NodePtr list = Node::make(Node::Kind::Array, solid.front()->origin);
            list->items.reserve(count);
            for (const auto& piece : solid)
                list->items.insert(list->items.end(), piece->items.begin(), piece->items.end());
            return list;
        }
        if (solid.size() == 1 && pieces.size() == 1) return solid.front();
        auto textOf = [](const Node& piece) -> std::string_view {
            if (piece.kind == Node::Kind::Bool) return piece.flag ? "true" : "false";
            return piece.text;
        };
        std::uint64_t size = 0;
        for (const auto& piece : pieces) size += textOf(*piece).size();
        build(size, node, at);
        NodePtr text = Node::make(Node::Kind::String, node.origin);
        text->text.reserve(size);
        for (const auto& piece : pieces) text->text += textOf(*piece);
        return text;
    }
};

}  // namespace

NodePtr resolveTree(const NodePtr& root) {
    Resolver resolver(root);
    NodePtr result = resolver.resolve(root, {});
    return result ? result : Node::make(Node::Kind::Object, root->origin);
}

}  // namespace base::config::detail
