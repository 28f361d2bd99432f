#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ostrel::platform::cli {

class TrieUtil {
public:
    // A node of a printable tree: a leaf text, or a title with children.
    struct Trie {
        std::optional<std::string> leaf;
        std::optional<std::string> title;
        std::optional<std::vector<Trie>> children;

        Trie() = default;
        explicit Trie(std::string leaf) : leaf(std::move(leaf)) {}
        Trie(std::string title, std::vector<Trie> children) : title(std::move(title)), children(std::move(children)) {}

        // Appends the node's line and those of its children, each ending in "\n". A non-root line starts with the
        // prefix and "└─ " (last child) or "├─ "; a node without leaf and title has no line of its own. Children
        // continue the prefix with two blanks below a last child (a root is called as a last child), else "│ ".
        void formatTrie(std::string& buffer, bool root, bool last, const std::string& prefix) const;
    };
};

}  // namespace ostrel::platform::cli
