// The path expressions of settings (a look-up, an override's key): a plain dotted path is split without the parser,
// and must read as the parser reads the same text as the key of a document ("<path> = 1"). The only failure is
// ConfigException, and a path read has no empty key list.
#include <memory>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "base/config/ConfigException.h"
#include "base/config/ConfigNode.h"

namespace {

namespace detail = base::config::detail;

// A path names no file: the reader refuses an include in it.
struct NoIncludes : detail::IncludeResolver {
    detail::NodePtr include(const std::string& name, const detail::Origin& at, int) override {
        throw base::config::ConfigException(at.text(), at.line, name, "an include");
    }
};

// The keys of "<text> = 1" as the parser reads them, or nothing when it reads no single path to a number.
std::optional<detail::Path> parserPath(const std::string& text) {
    NoIncludes none;
    detail::NodePtr root;
    try {
        root = detail::parseDocument(text + " = 1", std::make_shared<const std::string>("fuzz"), none);
    } catch (const base::config::ConfigException&) {
        return std::nullopt;
    }
    detail::Path path;
    const detail::Node* node = root.get();
    while (node->kind == detail::Node::Kind::Object && node->fields.size() == 1) {
        path.push_back(node->fields.front().first);
        node = node->fields.front().second.get();
    }
    if (node->kind != detail::Node::Kind::Number || path.empty()) return std::nullopt;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    const detail::Origin origin{std::make_shared<const std::string>("fuzz"), 1};
    detail::Path read;
    try {
        read = detail::parsePathExpression(text, origin);
    } catch (const base::config::ConfigException&) {
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    FUZZ_CHECK(!read.empty(), "an empty path was read from: " + text);
    const auto byParser = parserPath(text);
    FUZZ_CHECK(byParser && *byParser == read, "the path reads otherwise through the parser: " + text);
    return 0;
}
