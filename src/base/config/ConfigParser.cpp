// Parser of the hierarchical configuration format and the merge rules of its objects.

#include <algorithm>
#include <cstdint>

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
    Parser(const std::string& text, std::shared_ptr<const std::string> name, IncludeResolver& includes)
        : text_(text), name_(std::move(name)), includes_(includes) {}

    NodePtr parseDocument() {
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
        skip(true);
        NodePtr root = Node::make(Node::Kind::Object, origin());
        if (peek() == '{') {
            ++pos_;
            parseObjectBody(*root, true, {});
            skip(true);
            if (!atEnd()) fail("unexpected text after the closing '}' of the document");
        } else if (peek() == '[') {
            fail("a document must be an object, not an array");
        } else {
            parseObjectBody(*root, false, {});
        }
        return root;
    }

private:
    const std::string& text_;
    std::shared_ptr<const std::string> name_;
    IncludeResolver& includes_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::string key_;  // key being parsed, for messages
    int depth_ = 0;    // values being parsed, one inside the other

    // Nesting deeper than any real configuration would overflow the stack of this parser and of the later steps.
    static constexpr std::size_t kMaxDepth = 512;

    Origin origin() const { return Origin{name_, line_}; }
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    bool startsWith(std::string_view s) const { return text_.compare(pos_, s.size(), s) == 0; }

    [[noreturn]] void fail(const std::string& message) const {
        throw ConfigException(name_ ? *name_ : kNoOrigin, line_, key_, message);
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
        int startLine = line_;
        while (true) {
            if (atEnd()) {
                line_ = startLine;
                fail("unterminated triple-quoted string");
            }
            if (startsWith("\"\"\"")) {
                // Quotes beyond the closing three belong to the text.
                std::size_t end = pos_;
                while (end + 3 < text_.size() && text_[end + 3] == '"') ++end;
                std::string out = text_.substr(start, end - start);
                pos_ = end + 3;
                return out;
            }
            if (peek() == '\n') ++line_;
            ++pos_;
        }
    }

    // Reads a path (key or substitution) up to a character that `stop` accepts outside quotes.
    template <typename Stop>
    Path parsePath(Stop stop, const char* what) {
        Path path;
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
                path.push_back(current);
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
                current += c;
                hasContent = true;
                ++pos_;
            }
        }
        if (!hasContent) fail(std::string("expected a ") + what);
        path.push_back(current);
        return path;
    }

    Path parseKey() {
        return parsePath(
            [this] {
                char c = peek();
                return c == '=' || c == ':' || c == '{' || c == '\n' || c == ',' || c == '}' || c == '#' ||
                       (c == '+' && peek(1) == '=') || (c == '/' && peek(1) == '/');
            },
            "key");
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

    void parseInclude(Node& object, const Path& prefix) {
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
        NodePtr included = includes_.include(name, at);
        if (!prefix.empty()) prefixSubstitutions(*included, prefix);
        for (auto& [key, value] : included->fields) {
            Path path = prefix;
            path.push_back(key);
            const NodePtr* earlier = object.find(key);
            object.put(key, mergeValue(value, earlier ? *earlier : nullptr, path));
        }
    }

    void parseObjectBody(Node& object, bool braced, const Path& prefix) {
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
                parseInclude(object, prefix);
                expectMemberEnd('}');
                continue;
            }
            std::string outerKey = key_;
            Path key = parseKey();
            Path full = prefix;
            full.insert(full.end(), key.begin(), key.end());
            key_ = renderPath(full);
            if (full.size() > kMaxDepth) fail("objects are nested too deeply");
            skip(false);
            NodePtr value;
            Origin at = origin();
            if (peek() == '{') {
                value = parseValue(full);
            } else if (peek() == '=' || peek() == ':') {
                ++pos_;
                skip(false);
                value = parseValue(full);
            } else if (peek() == '+' && peek(1) == '=') {
                fail("'+=' is not supported");
            } else {
                fail("expected '=', ':' or '{' after the key");
            }
            // a.b.c = v is a { b { c = v } }
            for (std::size_t i = key.size() - 1; i > 0; --i) {
                NodePtr wrapper = Node::make(Node::Kind::Object, at);
                wrapper->put(key[i], value);
                value = wrapper;
            }
            Path firstPath = prefix;
            firstPath.push_back(key[0]);
            const NodePtr* earlier = object.find(key[0]);
            object.put(key[0], mergeValue(value, earlier ? *earlier : nullptr, firstPath));
            expectMemberEnd('}');
            key_ = outerKey;
        }
    }

    NodePtr parseArray(const Path& at) {
        NodePtr array = Node::make(Node::Kind::Array, origin());
        ++pos_;
        while (true) {
            skipSeparators();
            if (atEnd()) fail("expected ']' before the end of the document");
            if (peek() == ']') {
                ++pos_;
                return array;
            }
            array->items.push_back(parseValue(at));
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
        Path path = parsePath([this] { return peek() == '}' || peek() == '\n'; }, "substitution path");
        if (peek() != '}') fail("expected '}' to close the substitution");
        ++pos_;
        node->paths.push_back(std::move(path));
        return node;
    }

    NodePtr unquotedNode(const std::string& text, const Origin& at) {
        if (text == "true" || text == "false") {
            NodePtr n = Node::make(Node::Kind::Bool, at);
            n->flag = text == "true";
            return n;
        }
        if (text == "null") return Node::make(Node::Kind::Null, at);
        NodePtr n = Node::make(looksLikeNumber(text) ? Node::Kind::Number : Node::Kind::String, at);
        n->text = text;
        return n;
    }

    // A value: one or more pieces on the same line, concatenated.
    NodePtr parseValue(const Path& at) {
        struct Nesting {
            int& depth;
            explicit Nesting(int& d) : depth(++d) {}
            ~Nesting() { --depth; }
        } nesting(depth_);
        if (static_cast<std::size_t>(depth_) > kMaxDepth) fail("values are nested too deeply");
        std::vector<NodePtr> pieces;
        Origin start = origin();
        while (true) {
            std::size_t blankStart = pos_;
            while (!atEnd() && isBlank(peek())) ++pos_;
            if (pos_ > blankStart && !pieces.empty()) {
                NodePtr blank = Node::make(Node::Kind::String, origin());
                blank->text = text_.substr(blankStart, pos_ - blankStart);
                blank->whitespace = true;
                pieces.push_back(blank);
            }
            if (atEnd() || atComment()) break;
            char c = peek();
            if (c == '\n' || c == ',' || c == '}' || c == ']') break;
            if (c == '{') {
                NodePtr object = Node::make(Node::Kind::Object, origin());
                ++pos_;
                parseObjectBody(*object, true, at);
                pieces.push_back(object);
            } else if (c == '[') {
                pieces.push_back(parseArray(at));
            } else if (c == '"') {
                NodePtr s = Node::make(Node::Kind::String, origin());
                s->text = startsWith("\"\"\"") ? parseTripleQuoted() : parseQuoted();
                pieces.push_back(s);
            } else if (c == '$' && peek(1) == '{') {
                pieces.push_back(parseSubstitution());
            } else if (isForbiddenUnquoted(c)) {
                fail(std::string("unexpected character '") + c + "' in value");
            } else {
                Origin pieceOrigin = origin();
                std::size_t begin = pos_;
                while (!atEnd() && !isForbiddenUnquoted(peek()) && !(peek() == '/' && peek(1) == '/')) ++pos_;
                std::size_t end = pos_;
                while (end > begin && isBlank(text_[end - 1])) --end;
                pos_ = end;  // trailing blanks become a blank piece
                pieces.push_back(unquotedNode(text_.substr(begin, end - begin), pieceOrigin));
            }
        }
        while (!pieces.empty() && pieces.back()->whitespace) pieces.pop_back();
        if (pieces.empty()) fail("expected a value");
        if (pieces.size() == 1) return pieces.front();
        NodePtr concat = Node::make(Node::Kind::Concat, start);
        concat->items = std::move(pieces);
        return concat;
    }
};

bool refersTo(const Node& substitution, const Path& path) {
    return std::find(substitution.paths.begin(), substitution.paths.end(), path) != substitution.paths.end();
}

// Replaces the substitutions of `path` inside a value by the earlier value of that key.
NodePtr replaceSelfReferences(const NodePtr& node, const NodePtr& earlier, const Path& path) {
    if (node->kind == Node::Kind::Substitution && refersTo(*node, path)) return earlier->clone();
    if (node->kind == Node::Kind::Concat) {
        for (auto& piece : node->items) piece = replaceSelfReferences(piece, earlier, path);
    }
    return node;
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
    auto copy = std::make_shared<Node>(*this);
    for (auto& field : copy->fields) field.second = field.second->clone();
    for (auto& item : copy->items) item = item->clone();
    if (copy->fallback) copy->fallback = copy->fallback->clone();
    return copy;
}

const NodePtr* Node::find(const std::string& key) const {
    for (const auto& field : fields) {
        if (field.first == key) return &field.second;
    }
    return nullptr;
}

void Node::put(const std::string& key, NodePtr value) {
    for (auto& field : fields) {
        if (field.first == key) {
            field.second = std::move(value);
            return;
        }
    }
    fields.emplace_back(key, std::move(value));
}

bool Node::resolved() const {
    if (kind == Kind::Substitution || kind == Kind::Concat) return false;
    for (const auto& field : fields) {
        if (!field.second->resolved()) return false;
    }
    for (const auto& item : items) {
        if (!item->resolved()) return false;
    }
    return true;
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

Path parsePathExpression(const std::string& text, const Origin& origin) {
    struct NoIncludes : IncludeResolver {
        NodePtr include(const std::string&, const Origin&) override { return nullptr; }
    } none;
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
            return concat;
        }
        return over;
    }
    if (over->kind == Node::Kind::Substitution || over->kind == Node::Kind::Concat) {
        NodePtr copy = replaceSelfReferences(over->clone(), under, path);
        if (copy->kind == Node::Kind::Substitution && copy->flag && !copy->fallback) copy->fallback = under;
        return copy;
    }
    return over;
}

void prefixSubstitutions(Node& node, const Path& prefix) {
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
    for (auto& field : node.fields) prefixSubstitutions(*field.second, prefix);
    for (auto& item : node.items) prefixSubstitutions(*item, prefix);
    if (node.fallback) prefixSubstitutions(*node.fallback, prefix);
}

NodePtr parseDocument(const std::string& text, std::shared_ptr<const std::string> originName,
                      IncludeResolver& includes) {
    Parser parser(text, std::move(originName), includes);
    return parser.parseDocument();
}

}  // namespace base::config::detail
