#include "platform/cli/util/TrieUtil.h"

namespace ostrel::platform::cli {

void TrieUtil::Trie::formatTrie(std::string& buffer, bool root, bool last, const std::string& prefix) const {
    const std::optional<std::string>& text = leaf ? leaf : title;
    if (text) {
        if (!root) buffer += prefix + (last ? "└─ " : "├─ ");
        buffer += *text;
        buffer += '\n';
    }
    if (!children) return;
    std::string childPrefix = prefix + (last ? "  " : "│ ");
    for (std::size_t i = 0; i < children->size(); ++i) {
        (*children)[i].formatTrie(buffer, false, i + 1 == children->size(), childPrefix);
    }
}

}  // namespace ostrel::platform::cli
