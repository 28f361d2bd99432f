/*
 * Keeps a process-wide list of named configuration texts and merges them into one Config on
 * demand. Adding a text only records it and advances a generation counter; parsing waits for the
 * next load. A load copies the shared state under the mutex, parses and merges without it, and
 * stores its results only if the generation has not moved meanwhile.
 */
#include "base/config/ReferenceConfig.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "base/config/ConfigNode.h"

namespace base::config {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> texts;
    // The tree of each text (by position in `texts`), parsed once: a text added later leaves those of the others
    // as they are; a text replaced drops them all, as one may include it.
    std::vector<detail::NodePtr> parsed;
    // The texts merged, as of `generation` (a tree is never changed once built, so loads share it); every add
    // starts a new generation.
    std::uint64_t generation = 0;
    std::optional<Config> merged;
    std::uint64_t mergedGeneration = 0;
};

// Built on the first call, so texts can also be added during static initialisation, whatever the
// order of the source files.
Registry& registry() {
    static Registry instance;
    return instance;
}

std::string originOf(const std::string& name) {
    return "reference " + name;
}

// Includes of other reference texts by name.
class ReferenceIncludes : public detail::IncludeResolver {
public:
    // Keeps a reference to the list, which must outlive this object and stay unchanged while
    // parsing runs.
    explicit ReferenceIncludes(const std::vector<std::pair<std::string, std::string>>& texts) : texts_(texts) {}

    detail::NodePtr parse(const std::string& name, const std::string& text, int depth = 0) {
        // `open_` holds the names being parsed, outermost first, and is what `include` checks for
        // cycles.
        open_.push_back(name);
        detail::NodePtr root =
            detail::parseDocument(text, std::make_shared<const std::string>(originOf(name)), *this, depth);
        open_.pop_back();
        return root;
    }

    detail::NodePtr include(const std::string& name, const detail::Origin& at, int depth) override {
        // With "a" including "b" and "b" including "a", the message shows "a -> b -> a".
        if (std::find(open_.begin(), open_.end(), name) != open_.end()) {
            std::string chain;
            for (const auto& n : open_) chain += n + " -> ";
            throw ConfigException(at.text(), at.line, "", "include cycle: " + chain + name);
        }
        for (const auto& [n, text] : texts_) {
            if (n == name) return parse(n, text, depth);
        }
        throw ConfigException(at.text(), at.line, "", "no reference configuration named " + name);
    }

private:
    const std::vector<std::pair<std::string, std::string>>& texts_;
    std::vector<std::string> open_;
};

}  // namespace

bool ReferenceConfig::add(const std::string& name, const std::string& text) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    ++r.generation;
    for (auto& entry : r.texts) {
        if (entry.first == name) {
            // The replaced text keeps its position, and so its rank in the merge.
            entry.second = text;
            r.parsed.clear();
            return true;
        }
    }
    r.texts.emplace_back(name, text);
    return true;
}

std::vector<std::string> ReferenceConfig::names() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (const auto& entry : r.texts) out.push_back(entry.first);
    return out;
}

Config ReferenceConfig::load() {
    Registry& r = registry();
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<detail::NodePtr> parsed;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(r.mutex);
        // The shared merge serves as long as nothing was added since it was made.
        if (r.merged && r.mergedGeneration == r.generation) return *r.merged;
        texts = r.texts;
        parsed = r.parsed;
        generation = r.generation;
    }
    ReferenceIncludes includes(texts);
    // Texts added since the last stored load have no tree yet; they get null entries, which the
    // loop fills.
    parsed.resize(texts.size());
    Config merged;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!parsed[i]) parsed[i] = includes.parse(texts[i].first, texts[i].second);
        // Each text has those before it as its fallback.
        merged = Config(parsed[i], false).withFallback(merged);
    }
    std::lock_guard lock(r.mutex);
    // If a text was added meanwhile, the trees may be stale, so they are not stored. The caller
    // still gets the merge of the texts it copied, and the next load starts afresh.
    if (r.generation == generation) {
        r.parsed = std::move(parsed);
        r.merged = merged;
        r.mergedGeneration = generation;
    }
    return merged;
}

}  // namespace base::config
