#pragma once

// The tree behind Config: an internal header of the configuration reader.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace base::config::detail {

using Path = std::vector<std::string>;

struct Origin {
    std::shared_ptr<const std::string> name;
    int line = 0;

    const std::string& text() const;
};

struct Node;
using NodePtr = std::shared_ptr<Node>;

// One value of the tree. Substitutions and concatenations exist only until the tree is resolved.
struct Node {
    enum class Kind { Object, Array, String, Number, Bool, Null, Substitution, Concat };

    Kind kind = Kind::Null;
    Origin origin;
    std::string text;         // String: the value; Number: its text as written
    bool flag = false;        // Bool: the value; Substitution: optional; Concat: merge of objects (later over earlier)
    bool whitespace = false;  // String: blanks between the pieces of a concatenation
    std::vector<std::pair<std::string, NodePtr>> fields;  // Object, in order of first definition
    std::vector<NodePtr> items;                           // Array elements, Concat pieces
    std::vector<Path> paths;  // Substitution: paths to try in order (an included file's prefixed path first)
    NodePtr fallback;         // Substitution: the earlier value of the same key

    static NodePtr make(Kind kind, Origin origin);
    NodePtr clone() const;  // deep copy
    const NodePtr* find(const std::string& key) const;
    void put(const std::string& key, NodePtr value);
    bool resolved() const;  // no substitution or concatenation inside
};

std::string renderPath(const Path& path);
Path parsePathExpression(const std::string& text, const Origin& origin);

// Places `over` at `path` above an earlier value (which may be null): objects merge key by key, anything else
// replaces, a substitution of the key itself takes the earlier value.
NodePtr mergeValue(NodePtr over, NodePtr under, const Path& path);
// Prefixes every substitution inside with `prefix` (keeping the unprefixed path as second choice).
void prefixSubstitutions(Node& node, const Path& prefix);

// Parses a document into an unresolved object. `resolveInclude` maps an include name to a document.
struct IncludeResolver {
    virtual ~IncludeResolver() = default;
    // Returns the object of the included document; throws ConfigException when it cannot be read.
    virtual NodePtr include(const std::string& name, const Origin& at) = 0;
};
NodePtr parseDocument(const std::string& text, std::shared_ptr<const std::string> originName,
                      IncludeResolver& includes);

// Resolves every substitution and concatenation against `root` and the process environment.
NodePtr resolveTree(const NodePtr& root);

const char* kindName(Node::Kind kind);

}  // namespace base::config::detail
