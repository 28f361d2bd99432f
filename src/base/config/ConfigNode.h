#pragma once

// The tree behind Config: an internal header of the configuration reader.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace base::config::detail {

using Path = std::vector<std::string>;

// Bounds that keep a hostile document from exhausting the stack or the memory; no real configuration comes near.
// Values nested one inside the other, counting each include as one level more than where it stands.
inline constexpr int kMaxDepth = 512;
// Values of one key built on its earlier value ("a = ${a} [x]"), one within the other; resolving a longer chain
// would fail anyway.
inline constexpr std::uint32_t kMaxLayers = 2048;
// Files included while one document is read, counting every repeat of a file and the files it includes.
inline constexpr std::uint64_t kMaxIncludes = 1024;
// The texts of those included files together.
inline constexpr std::uint64_t kMaxIncludedBytes = std::uint64_t{16} << 20;
// What one resolution builds: texts concatenated, list elements joined and object members merged (counted as
// kMemberBytes each) and environment variable values read.
inline constexpr std::uint64_t kMaxResolvedBytes = std::uint64_t{16} << 20;
inline constexpr std::uint64_t kMemberBytes = 64;

struct Origin {
    std::shared_ptr<const std::string> name;
    int line = 0;

    const std::string& text() const;
};

struct Node;
using NodePtr = std::shared_ptr<Node>;

// The members of an object in order of first definition, found by key in constant time (a few by a look at each).
class Fields {
public:
    using Entry = std::pair<std::string, NodePtr>;

    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const Entry& front() const { return entries_.front(); }

    const NodePtr* find(const std::string& key) const {
        if (entries_.size() < kIndexedFrom) {
            for (const auto& entry : entries_) {
                if (entry.first == key) return &entry.second;
            }
            return nullptr;
        }
        auto found = index_.find(key);
        return found == index_.end() ? nullptr : &entries_[found->second].second;
    }
    // Replaces the value of a key, or adds the key at the end.
    void put(const std::string& key, NodePtr value) {
        if (entries_.size() < kIndexedFrom) {
            for (auto& entry : entries_) {
                if (entry.first == key) {
                    entry.second = std::move(value);
                    return;
                }
            }
            entries_.emplace_back(key, std::move(value));
            if (entries_.size() == kIndexedFrom) {
                for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
            }
            return;
        }
        auto [found, added] = index_.try_emplace(key, entries_.size());
        if (added) {
            entries_.emplace_back(key, std::move(value));
        } else {
            entries_[found->second].second = std::move(value);
        }
    }
    void setValue(std::size_t at, NodePtr value) { entries_[at].second = std::move(value); }

private:
    // Objects with fewer members keep no index.
    static constexpr std::size_t kIndexedFrom = 8;

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

// One value of the tree. Substitutions and concatenations exist only until the tree is resolved.
struct Node {
    enum class Kind { Object, Array, String, Number, Bool, Null, Substitution, Concat };

    Kind kind = Kind::Null;
    Origin origin;
    std::string text;          // String: the value; Number: its text as written
    bool flag = false;         // Bool: the value; Substitution: optional; Concat: merge of objects (later over earlier)
    bool whitespace = false;   // String: blanks between the pieces of a concatenation
    std::uint32_t layers = 0;  // Substitution, Concat: earlier values of the key inside, one within the other
    Fields fields;             // Object
    std::vector<NodePtr> items;  // Array elements, Concat pieces
    std::vector<Path> paths;     // Substitution: paths to try in order (an included file's prefixed path first)
    NodePtr fallback;            // Substitution: the earlier value of the same key

    // A value may be shared by several places of a tree (an earlier value that later ones build on): the tree is
    // not changed once parsed, and every walk through it visits a shared value once.
    static NodePtr make(Kind kind, Origin origin);
    NodePtr clone() const;  // deep copy, keeping what is shared shared
    const NodePtr* find(const std::string& key) const { return fields.find(key); }
    void put(const std::string& key, NodePtr value) { fields.put(key, std::move(value)); }
    bool resolved() const;  // no substitution or concatenation inside
};

std::string renderPath(const Path& path);
Path parsePathExpression(const std::string& text, const Origin& origin);

// Places `over` at `path` above an earlier value (which may be null): objects merge key by key, anything else
// replaces, a substitution of the key itself takes the earlier value.
NodePtr mergeValue(NodePtr over, NodePtr under, const Path& path);
// Prefixes every substitution inside with `prefix` (keeping the unprefixed path as second choice).
void prefixSubstitutions(Node& node, const Path& prefix);

// Parses a document into an unresolved object. `includes` maps an include name to a document.
struct IncludeResolver {
    virtual ~IncludeResolver() = default;
    // Returns the object of the included document, parsed at nesting `depth` (see parseDocument), for the includer
    // to change as it likes; throws ConfigException when it cannot be read or is refused.
    virtual NodePtr include(const std::string& name, const Origin& at, int depth) = 0;
};
// `depth` is the nesting at which the document stands: 0 for a document of its own, more for an included one.
NodePtr parseDocument(const std::string& text, std::shared_ptr<const std::string> originName, IncludeResolver& includes,
                      int depth = 0);

// Resolves every substitution and concatenation against `root` and the process environment.
NodePtr resolveTree(const NodePtr& root);

const char* kindName(Node::Kind kind);

}  // namespace base::config::detail
