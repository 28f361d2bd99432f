// Parser of the hierarchical configuration format and the merge rules of its objects.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "base/config/ConfigException.h"
#include "base/config/ConfigNode.h"
#include "base/text/PercentEncoding.h"
#include "base/text/Utf8.h"

namespace base::config::detail {

namespace {

using base::text::appendUtf8;

const std::string kNoOrigin = "configuration";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Characters of a path element that need no quotes and end nothing.
bool isPlainPathCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Characters that end an unquoted text.
bool isForbiddenUnquoted(char c) {
    switch (c) {
        case '$':
        case '"':
        case '{':
        case '}':
        case '[':
        case ']':
        case ':':
        case '=':
        case ',':
        case '+':
        case '#':
        case '`':
        case '^':
        case '?':
        case '!':
        case '@':
        case '*':
        case '&':
        case '\\':
        case '\n':
            return true;
        default:
            return false;
    }
}

bool looksLikeNumber(const std::string& s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (digits == 0) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::size_t frac = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++frac;
        if (frac == 0) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == s.size();
}

class Parser {
public:
    Parser(const std::string& text, std::shared_ptr<const std::string> name, IncludeResolver& includes, int base)
        : text_(text), name_(std::move(name)), includes_(includes), base_(base) {}

    NodePtr parseDocument() {
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
        skip(true);
        NodePtr root = Node::make(Node::Kind::Object, origin());
        if (peek() == '{') {
            ++pos_;
            parseObjectBody(*root, true);
            skip(true);
            if (!atEnd()) fail("unexpected text after the closing '}' of the document");
        } else if (peek() == '[') {
            fail("a document must be an object, not an array");
        } else {
            parseObjectBody(*root, false);
        }
        return root;
    }

private:
    const std::string& text_;
    std::shared_ptr<const std::string> name_;
    IncludeResolver& includes_;
    // Nesting deeper than any real configuration would overflow the stack of this parser and of the later steps;
    // an included document starts as deep as its include stands.
    const int base_;
    std::size_t pos_ = 0;
    int line_ = 1;
    Path key_;                     // elements of the key being read
    std::vector<NodePtr> pieces_;  // pieces of the values being read, one inside the other
    Path path_;      // key of the value being parsed (the enclosing member's while a key is read), for messages
    int depth_ = 0;  // values being parsed, one inside the other

    Origin origin() const { return Origin{name_, line_}; }
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    bool startsWith(std::string_view s) const { return text_.compare(pos_, s.size(), s) == 0; }

    [[noreturn]] void fail(const std::string& message) const {
        throw ConfigException(name_ ? *name_ : kNoOrigin, line_, renderPath(path_), message);
    }

    bool atComment() const { return peek() == '#' || (peek() == '/' && peek(1) == '/'); }

    void skipComment() {
        while (!atEnd() && peek() != '\n') ++pos_;
    }

    // Skips blanks and comments; newlines too when `newlines` is set.
    void skip(bool newlines) {
        while (!atEnd()) {
            char c = peek();
            if (isBlank(c)) {
                ++pos_;
            } else if (c == '\n' && newlines) {
                ++pos_;
                ++line_;
            } else if (atComment()) {
                skipComment();
            } else {
                break;
            }
        }
    }

    // Skips blanks, comments, newlines and commas between the members of an object or array.
    void skipSeparators() {
        while (true) {
            skip(true);
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            break;
        }
    }

    // After a member: a comma, a newline, a comment, the closing bracket or the end must follow.
    void expectMemberEnd(char closing) {
        skip(false);
        if (atEnd() || peek() == '\n' || peek() == ',' || peek() == closing) return;
        fail(std::string("expected ',' or a new line after the value but found '") + peek() + "'");
    }

    std::string parseQuoted() {
        // at the opening quote
        ++pos_;
        std::string out;
        while (true) {
            if (atEnd() || peek() == '\n') fail("unterminated quoted string");
            char c = text_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd()) fail("unterminated quoted string");
            char e = text_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t cp = readHex4();
                    if (cp >= 0xD800 && cp <= 0xDBFF && peek() == '\\' && peek(1) == 'u') {
                        pos_ += 2;
                        std::uint32_t low = readHex4();
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            appendUtf8(out, 0xFFFD);
                            cp = low;
                        }
                    }
                    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    fail(std::string("invalid escape '\\") + e + "' in quoted string");
            }
        }
    }

    std::uint32_t readHex4() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = peek();
            const int d = base::text::hexDigitValue(c);
            if (d < 0)
                fail("invalid \\u escape in quoted string");
            v = v * 16 + static_cast<std::uint32_t>(d);
            ++pos_;
        }
        return v;
    }

    std::string parseTripleQuoted() {
        pos_ += 3;
        std::size_t start = pos_;
        const std::size_t close = text_.find("\"\"\"", pos_);
        if (close == std::string::npos) fail("unterminated triple-quoted string");  // at the line it starts
        line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                             text_.begin() + static_cast<std::ptrdiff_t>(close), '\n'));
        // Quotes beyond the closing three belong to the text.
        std::size_t end = close;
        while (end + 3 < text_.size() && text_[end + 3] == '"') ++end;
        std::string out = text_.substr(start, end - start);
        pos_ = end + 3;
        return out;
    }

    // Reads a path (key or substitution) up to a character that `stop` accepts outside quotes.
    template <typename Stop>
    void parsePath(Path& path, Stop stop, const char* what) {
        path.clear();
        std::string current;
        bool hasContent = false;
        std::string pendingBlank;
        while (!atEnd() && !stop()) {
            char c = peek();
            if (c == '"') {
                if (hasContent) current += pendingBlank;
                pendingBlank.clear();
                current += startsWith("\"\"\"") ? parseTripleQuoted() : parseQuoted();
                hasContent = true;
            } else if (c == '.') {
                if (!hasContent) fail(std::string("invalid ") + what + ": empty path element");
                path.push_back(std::move(current));
                current.clear();
                pendingBlank.clear();
                hasContent = false;
                ++pos_;
            } else if (isBlank(c)) {
                pendingBlank += c;
                ++pos_;
            } else if (isForbiddenUnquoted(c) || (c == '/' && peek(1) == '/')) {
                fail(std::string("invalid character '") + c + "' in " + what);
            } else {
                if (hasContent) current += pendingBlank;
                pendingBlank.clear();
                std::size_t end = pos_ + 1;
                while (end < text_.size() && isPlainPathCharacter(text_[end])) ++end;
                current.append(text_, pos_, end - pos_);
                hasContent = true;
                pos_ = end;
            }
        }
        if (!hasContent) fail(std::string("expected a ") + what);
        path.push_back(std::move(current));
    }

    // The elements of the key read last, valid until the next key is read.
    const Path& parseKey() {
        parsePath(
            key_,
            [this] {
                char c = peek();
                return c == '=' || c == ':' || c == '{' || c == '\n' || c == ',' || c == '}' || c == '#' ||
                       (c == '+' && peek(1) == '=') || (c == '/' && peek(1) == '/');
            },
            "key");
        return key_;
    }

    bool atIncludeKeyword() const {
        if (!startsWith("include")) return false;
        std::size_t i = pos_ + 7;
        if (i < text_.size() && text_[i] != '"' && !isBlank(text_[i])) return false;
        while (i < text_.size() && isBlank(text_[i])) ++i;
        std::string_view rest = std::string_view(text_).substr(i);
        for (std::string_view start : {"\"", "file(", "required(", "url(", "classpath("}) {
            if (rest.substr(0, start.size()) == start) return true;
        }
        return false;
    }

    void parseInclude(Node& object) {
        const Path& prefix = path_;
        Origin at = origin();
        pos_ += 7;
        skip(false);
        int parens = 0;
        auto open = [&](std::string_view word) {
            if (startsWith(word)) {
                pos_ += word.size();
                skip(false);
                if (peek() != '(') fail("expected '(' after '" + std::string(word) + "' in include");
                ++pos_;
                skip(false);
                ++parens;
                return true;
            }
            return false;
        };
        open("required");
        if (!open("file")) {
            if (startsWith("url") || startsWith("classpath")) fail("only file includes are supported");
        }
        if (peek() != '"') fail("expected a quoted file name after include");
        std::string name = parseQuoted();
        for (int i = 0; i < parens; ++i) {
            skip(false);
            if (peek() != ')') fail("expected ')' in include");
            ++pos_;
        }
        const int depth = base_ + std::max(depth_, static_cast<int>(prefix.size())) + 1;
        if (depth >= kMaxDepth) fail("includes are nested too deeply");  // its keys would be deeper still
        NodePtr included = includes_.include(name, at, depth);
        if (!prefix.empty()) prefixSubstitutions(*included, prefix);
        for (const auto& [key, value] : included->fields) {
            Path path = prefix;
            path.push_back(key);
            mergeInto(object, key, value, path);
        }
    }

    // Places `value` at `key` of an object being parsed. An earlier object there belongs to this parse alone (what
    // is shared sits inside a concatenation or substitution), so an object is merged into it in place: a long run
    // of "a.b.kN = v" lines costs no copies.
    void mergeInto(Node& object, const std::string& key, const NodePtr& value, const Path& path) {
        const NodePtr* earlier = object.find(key);
        if (earlier && (*earlier)->kind == Node::Kind::Object && value->kind == Node::Kind::Object) {
            Node& target = **earlier;
            for (const auto& [childKey, childValue] : value->fields) {
                Path child = path;
                child.push_back(childKey);
                mergeInto(target, childKey, childValue, child);
            }
            return;
        }
        object.put(key, mergeValue(value, earlier ? *earlier : nullptr, path));
    }

    void parseObjectBody(Node& object, bool braced) {
        const std::size_t outer = path_.size();
        while (true) {
            skipSeparators();
            if (atEnd()) {
                if (braced) fail("expected '}' before the end of the document");
                return;
            }
            if (peek() == '}') {
                if (!braced) fail("unbalanced '}'");
                ++pos_;
                return;
            }
            if (atIncludeKeyword()) {
                parseInclude(object);
                expectMemberEnd('}');
                continue;
            }
            // The key's elements follow the enclosing path in path_ until the member ends.
            const Path& key = parseKey();
            path_.insert(path_.end(), key.begin(), key.end());
            const std::size_t elements = key.size();
            if (static_cast<std::size_t>(base_) + path_.size() > static_cast<std::size_t>(kMaxDepth))
                fail("objects are nested too deeply");
            skip(false);
            NodePtr value;
            Origin at = origin();
            if (peek() == '{') {
                value = parseValue();
            } else if (peek() == '=' || peek() == ':') {
                ++pos_;
                skip(false);
                value = parseValue();
            } else if (peek() == '+' && peek(1) == '=') {
                fail("'+=' is not supported");
            } else {
                fail("expected '=', ':' or '{' after the key");
            }
            // a.b.c = v is a { b { c = v } }
            for (std::size_t i = elements - 1; i > 0; --i) {
                NodePtr wrapper = Node::make(Node::Kind::Object, at);
                wrapper->put(path_[outer + i], value);
                value = wrapper;
            }
            if (elements == 1) {
                mergeInto(object, path_[outer], value, path_);
            } else {
                const Path first(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(outer + 1));
                mergeInto(object, path_[outer], value, first);
            }
            expectMemberEnd('}');
            path_.resize(outer);
        }
    }

    NodePtr parseArray() {
        NodePtr array = Node::make(Node::Kind::Array, origin());
        ++pos_;
        while (true) {
            skipSeparators();
            if (atEnd()) fail("expected ']' before the end of the document");
            if (peek() == ']') {
                ++pos_;
                return array;
            }
            array->items.push_back(parseValue());
            expectMemberEnd(']');
        }
    }

    NodePtr parseSubstitution() {
        NodePtr node = Node::make(Node::Kind::Substitution, origin());
        pos_ += 2;
        if (peek() == '?') {
            node->flag = true;
            ++pos_;
        }
        skip(false);
        Path path;
        parsePath(
            path, [this] { return peek() == '}' || peek() == '\n'; }, "substitution path");
        if (peek() != '}') fail("expected '}' to close the substitution");
        ++pos_;
        node->paths.push_back(std::move(path));
        return node;
    }

    NodePtr unquotedNode(std::string text, const Origin& at) {
        if (text == "true" || text == "false") {
            NodePtr n = Node::make(Node::Kind::Bool, at);
            n->flag = text == "true";
            return n;
        }
        if (text == "null") return Node::make(Node::Kind::Null, at);
        NodePtr n = Node::make(looksLikeNumber(text) ? Node::Kind::Number : Node::Kind::String, at);
        n->text = std::move(text);
        return n;
    }

    // A value: one or more pieces on the same line, concatenated.
    NodePtr parseValue() {
        struct Nesting {
            int& depth;
            explicit Nesting(int& d) : depth(++d) {}
            ~Nesting() { --depth; }
        } nesting(depth_);
        if (base_ + depth_ > kMaxDepth) fail("values are nested too deeply");
        // This value's pieces stand at the end of pieces_ from `first` on; a value inside one leaves them as it found
        // them.
        const std::size_t first = pieces_.size();
        const auto any = [&] { return pieces_.size() > first; };
        Origin start = origin();
        while (true) {
            std::size_t blankStart = pos_;
            while (!atEnd() && isBlank(peek())) ++pos_;
            if (pos_ > blankStart && any()) {
                NodePtr blank = Node::make(Node::Kind::String, origin());
                blank->text = text_.substr(blankStart, pos_ - blankStart);
                blank->whitespace = true;
                pieces_.push_back(blank);
            }
            if (atEnd() || atComment()) break;
            char c = peek();
            if (c == '\n' || c == ',' || c == '}' || c == ']') break;
            if (c == '{') {
                NodePtr object = Node::make(Node::Kind::Object, origin());
                ++pos_;
                parseObjectBody(*object, true);
                pieces_.push_back(object);
            } else if (c == '[') {
                pieces_.push_back(parseArray());
            } else if (c == '"') {
                NodePtr s = Node::make(Node::Kind::String, origin());
                s->text = startsWith("\"\"\"") ? parseTripleQuoted() : parseQuoted();
                pieces_.push_back(s);
            } else if (c == '$' && peek(1) == '{') {
                pieces_.push_back(parseSubstitution());
            } else if (isForbiddenUnquoted(c)) {
                fail(std::string("unexpected character '") + c + "' in value");
            } else {
                Origin pieceOrigin = origin();
                std::size_t begin = pos_;
                while (!atEnd() && !isForbiddenUnquoted(peek()) && !(peek() == '/' && peek(1) == '/')) ++pos_;
                std::size_t end = pos_;
                while (end > begin && isBlank(text_[end - 1])) --end;
                pos_ = end;  // trailing blanks become a blank piece
                pieces_.push_back(unquotedNode(text_.substr(begin, end - begin), pieceOrigin));
            }
        }
        while (any() && pieces_.back()->whitespace) pieces_.pop_back();
        if (!any()) fail("expected a value");
        if (pieces_.size() == first + 1) {
            NodePtr single = std::move(pieces_.back());
            pieces_.pop_back();
            return single;
        }
        NodePtr concat = Node::make(Node::Kind::Concat, start);
        concat->items.assign(std::make_move_iterator(pieces_.begin() + static_cast<std::ptrdiff_t>(first)),
                             std::make_move_iterator(pieces_.end()));
        pieces_.resize(first);
        return concat;
    }
};

bool refersTo(const Node& substitution, const Path& path) {
    return std::find(substitution.paths.begin(), substitution.paths.end(), path) != substitution.paths.end();
}

// The value with its substitutions of `path` replaced by the earlier value of that key, which is shared, not
// copied: "a = ${a}${a}" lines double nothing. Nodes on the way are copied; the value itself is left alone.
NodePtr replaceSelfReferences(const NodePtr& node, const NodePtr& earlier, const Path& path) {
    if (node->kind == Node::Kind::Substitution && refersTo(*node, path)) return earlier;
    if (node->kind != Node::Kind::Concat) return node;
    NodePtr copy;
    for (std::size_t i = 0; i < node->items.size(); ++i) {
        NodePtr piece = replaceSelfReferences(node->items[i], earlier, path);
        if (piece == node->items[i]) continue;
        if (!copy) copy = std::make_shared<Node>(*node);
        copy->items[i] = std::move(piece);
    }
    return copy ? copy : node;
}

std::uint32_t layersOf(const NodePtr& node) {
    return node->kind == Node::Kind::Substitution || node->kind == Node::Kind::Concat ? node->layers : 0;
}

// A value that builds on the earlier value `under` lies one layer above it; the chain is bounded.
void setLayers(Node& node, const NodePtr& under, const Path& path) {
    node.layers = std::max(node.layers, layersOf(under) + 1);
    if (node.layers > kMaxLayers) {
        throw ConfigException(
            node.origin.text(), node.origin.line, renderPath(path),
            "the value builds on its earlier values too many times (more than " + std::to_string(kMaxLayers) + ")");
    }
}

NodePtr cloneShared(const Node& node, std::unordered_map<const Node*, NodePtr>& done) {
    auto found = done.find(&node);
    if (found != done.end()) return found->second;
    auto copy = std::make_shared<Node>(node);
    done.emplace(&node, copy);
    std::size_t at = 0;
    for (const auto& field : node.fields) copy->fields.setValue(at++, cloneShared(*field.second, done));
    for (auto& item : copy->items) item = cloneShared(*item, done);
    if (copy->fallback) copy->fallback = cloneShared(*copy->fallback, done);
    return copy;
}

bool resolvedOnce(const Node& node, std::unordered_set<const Node*>& seen) {
    if (node.kind == Node::Kind::Substitution || node.kind == Node::Kind::Concat) return false;
    if (!seen.insert(&node).second) return true;
    for (const auto& field : node.fields) {
        if (!resolvedOnce(*field.second, seen)) return false;
    }
    for (const auto& item : node.items) {
        if (!resolvedOnce(*item, seen)) return false;
    }
    return true;
}

void prefixOnce(Node& node, const Path& prefix, std::unordered_set<const Node*>& seen) {
    if (!seen.insert(&node).second) return;
    if (node.kind == Node::Kind::Substitution) {
        std::vector<Path> paths;
        for (const auto& p : node.paths) {
            Path prefixed = prefix;
            prefixed.insert(prefixed.end(), p.begin(), p.end());
            paths.push_back(std::move(prefixed));
        }
        paths.insert(paths.end(), node.paths.begin(), node.paths.end());
        node.paths = std::move(paths);
    }
    for (const auto& field : node.fields) prefixOnce(*field.second, prefix, seen);
    for (auto& item : node.items) prefixOnce(*item, prefix, seen);
    if (node.fallback) prefixOnce(*node.fallback, prefix, seen);
}

}  // namespace

const std::string& Origin::text() const {
    return name ? *name : kNoOrigin;
}

NodePtr Node::make(Kind kind, Origin origin) {
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->origin = std::move(origin);
    return node;
}

NodePtr Node::clone() const {
    std::unordered_map<const Node*, NodePtr> done;
    return cloneShared(*this, done);
}

bool Node::resolved() const {
    std::unordered_set<const Node*> seen;
    return resolvedOnce(*this, seen);
}

const char* kindName(Node::Kind kind) {
    switch (kind) {
        case Node::Kind::Object:
            return "object";
        case Node::Kind::Array:
            return "list";
        case Node::Kind::String:
            return "string";
        case Node::Kind::Number:
            return "number";
        case Node::Kind::Bool:
            return "boolean";
        case Node::Kind::Null:
            return "null";
        case Node::Kind::Substitution:
            return "substitution";
        case Node::Kind::Concat:
            return "concatenation";
    }
    return "value";
}

std::string renderPath(const Path& path) {
    std::string out;
    for (const auto& element : path) {
        if (!out.empty()) out += '.';
        bool plain = !element.empty() && std::all_of(element.begin(), element.end(), [](char c) {
            return !isForbiddenUnquoted(c) && !isBlank(c) && c != '.' && c != '/';
        });
        out += plain ? element : "\"" + element + "\"";
    }
    return out;
}

namespace {

// Dotted elements of letters, digits, '-' and '_' read as the parser reads them; anything else is left to it.
bool splitPlainPath(const std::string& text, Path& path) {
    path.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '.')) + 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && isPlainPathCharacter(text[i])) continue;
        if (i == start || (i < text.size() && text[i] != '.')) return false;
        path.emplace_back(text, start, i - start);
        start = i + 1;
    }
    return path.size() <= static_cast<std::size_t>(kMaxDepth);
}

}  // namespace

Path parsePathExpression(const std::string& text, const Origin& origin) {
    if (Path plain; splitPlainPath(text, plain)) return plain;
    // A path names no file: an include read in it is refused like any other text that is no path.
    struct NoIncludes : IncludeResolver {
        NoIncludes(const std::string& path, const Origin& at) : path_(path), at_(at) {}
        NodePtr include(const std::string&, const Origin&, int) override {
            throw ConfigException(at_.text(), at_.line, path_, "invalid path expression");
        }
        const std::string& path_;
        const Origin& at_;
    } none(text, origin);
    // Parse "k = 1" where k is the path and read the path back from the tree.
    std::string document = text + " = 1";
    if (text.find('\n') != std::string::npos || text.find('=') != std::string::npos ||
        text.find(':') != std::string::npos || text.find('{') != std::string::npos) {
        throw ConfigException(origin.text(), origin.line, text, "invalid path expression");
    }
    NodePtr root = parseDocument(document, origin.name, none);
    Path path;
    const Node* node = root.get();
    while (node->kind == Node::Kind::Object && node->fields.size() == 1) {
        path.push_back(node->fields.front().first);
        node = node->fields.front().second.get();
    }
    if (node->kind != Node::Kind::Number || path.empty()) {
        throw ConfigException(origin.text(), origin.line, text, "invalid path expression");
    }
    return path;
}

NodePtr mergeValue(NodePtr over, NodePtr under, const Path& path) {
    if (!under) return over;
    if (over->kind == Node::Kind::Object) {
        if (under->kind == Node::Kind::Object) {
            NodePtr merged = Node::make(Node::Kind::Object, under->origin);
            merged->fields = under->fields;
            for (const auto& [key, value] : over->fields) {
                Path child = path;
                child.push_back(key);
                const NodePtr* earlier = merged->find(key);
                merged->put(key, mergeValue(value, earlier ? *earlier : nullptr, child));
            }
            return merged;
        }
        if (under->kind == Node::Kind::Substitution || under->kind == Node::Kind::Concat) {
            NodePtr concat = Node::make(Node::Kind::Concat, over->origin);
            concat->flag = true;
            concat->items = {under, over};
            setLayers(*concat, under, path);
            return concat;
        }
        return over;
    }
    if (over->kind == Node::Kind::Substitution || over->kind == Node::Kind::Concat) {
        NodePtr result = replaceSelfReferences(over, under, path);
        if (result == under) return result;  // "a = ${a}"
        const bool optional = result->kind == Node::Kind::Substitution && result->flag && !result->fallback;
        const bool builds = result != over;
        if (!optional && !builds) return result;
        if (result == over) result = std::make_shared<Node>(*over);
        if (optional) result->fallback = under;
        setLayers(*result, under, path);
        return result;
    }
    return over;
}

void prefixSubstitutions(Node& node, const Path& prefix) {
    std::unordered_set<const Node*> seen;
    prefixOnce(node, prefix, seen);
}

NodePtr parseDocument(const std::string& text, std::shared_ptr<const std::string> originName, IncludeResolver& includes,
                      int depth) {
    Parser parser(text, std::move(originName), includes, depth);
    return parser.parseDocument();
}

}  // namespace base::config::detail
