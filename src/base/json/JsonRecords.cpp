/*
 * Parses JSON text into a tree and runs the member and element loops that the templates of
 * JsonRecords.h call through function pointers, so these loops exist once and not per record type.
 * Reading from text first goes through the flat nodes (readNodeText, readRecordMembers); when that
 * gives false, parseJson builds the tree and the tree readers run on it. The node path reports
 * only true or false, while the tree path throws. A failure starts with an empty path where it
 * happens, and each enclosing loop catches it and puts its own key or index in front.
 */
#include "base/json/JsonRecords.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>
#include <charconv>
#include <cmath>

namespace base::json {

namespace {

using boost::json::error_code;
using boost::json::string_view;

// Builds the tree as the library's own parser does, except for numbers with a fraction or an exponent: those are
// read as the nearest double (see nearestDouble), and one beyond the range of a double is refused.
class TreeBuilder {
public:
    // The parser requires these limits of its handler; the largest std::size_t means that sizes
    // are not limited here.
    static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);

    // A value_stack must be reset before the first value is pushed.
    TreeBuilder() { stack_.reset(); }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_array_begin(error_code&) { return true; }
    // The begin events push nothing: the elements are already on the stack, and the last n of them
    // are folded into one array here.
    bool on_array_end(std::size_t n, error_code&) {
        stack_.push_array(n);
        return true;
    }
    bool on_object_begin(error_code&) { return true; }
    // Folds the last n pairs of key and value into one object.
    bool on_object_end(std::size_t n, error_code&) {
        stack_.push_object(n);
        return true;
    }
    // Pieces of a split string gather on the stack until on_string adds the last piece and
    // completes the value; keys work the same way.
    bool on_string_part(string_view s, std::size_t, error_code&) {
        stack_.push_chars(s);
        return true;
    }
    bool on_string(string_view s, std::size_t, error_code&) {
        stack_.push_string(s);
        return true;
    }
    bool on_key_part(string_view s, std::size_t, error_code&) {
        stack_.push_chars(s);
        return true;
    }
    bool on_key(string_view s, std::size_t, error_code&) {
        stack_.push_key(s);
        return true;
    }
    // Keeps the pieces of a number's text, because on_double needs the whole text and receives
    // only its last piece.
    bool on_number_part(string_view s, error_code&) {
        number_.append(s.data(), s.size());
        return true;
    }
    // An integer may have left pieces in number_; without the clear they would stand in front of
    // the text of the next double.
    bool on_int64(std::int64_t i, string_view, error_code&) {
        number_.clear();
        stack_.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, string_view, error_code&) {
        number_.clear();
        stack_.push_uint64(u);
        return true;
    }
    bool on_double(double d, string_view s, error_code& ec) {
        number_.append(s.data(), s.size());
        const auto nearest = nearestDouble(number_, d);
        number_.clear();
        if (!nearest) {
            outOfRange_ = true;
            // The code only serves to stop the parser; parseJson looks at outOfRange_ first and
            // words the reason from that.
            ec = boost::json::error::syntax;
            return false;
        }
        stack_.push_double(*nearest);
        return true;
    }
    bool on_bool(bool b, error_code&) {
        stack_.push_bool(b);
        return true;
    }
    bool on_null(error_code&) {
        stack_.push_null();
        return true;
    }
    // The parser requires the comment events of a handler, though the default options used by
    // parseJson do not accept comments.
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

    // Valid only after a parse without error, when the stack holds exactly the one finished root
    // value.
    boost::json::value release() { return stack_.release(); }
    bool outOfRange() const { return outOfRange_; }

private:
    boost::json::value_stack stack_;
    std::string number_;
    bool outOfRange_ = false;
};

}  // namespace

// The base class is built before the members, so the message still sees path and detail before
// they are moved from.
JsonRecordException::JsonRecordException(std::string path, std::string detail)
    : std::runtime_error(path.empty() ? detail : "Field \"" + path + "\": " + detail),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

namespace detail {

// An index follows without a dot, a name with one: "layers" and "[2].id" give "layers[2].id",
// "[2]" and "id" give "[2].id". An empty tail, from a failure at the value itself, leaves the head
// alone.
std::string joinPath(std::string head, const std::string& tail) {
    if (!tail.empty()) {
        if (tail.front() != '[') {
            head += '.';
        }
        head += tail;
    }
    return head;
}

void wrongKind(std::string_view expected, const boost::json::value& json) {
    throw JsonRecordException("", "expected " + std::string(expected) + ", found " + std::string(kindName(json)));
}

namespace {

[[noreturn]] void integerOutOfRange(const std::string& text, const std::string& min, const std::string& max) {
    throw JsonRecordException("", "number " + text + " is out of the range [" + min + ", " + max + "]");
}

[[noreturn]] void notAnInteger(double d) {
    throw JsonRecordException("", "expected an integer, found " + doubleText(d));
}

}  // namespace

// Takes all three number kinds of the tree, so 3, and 3.0 held as a double, both read as 3. The
// bounds are expected to be those of an integer type, as readInteger passes them.
std::int64_t readSignedInteger(const boost::json::value& json, std::int64_t min, std::int64_t max) {
    const auto outOfRange = [&](const std::string& text) {
        integerOutOfRange(text, std::to_string(min), std::to_string(max));
    };
    if (json.is_int64()) {
        const std::int64_t n = json.get_int64();
        if (n < min || n > max) {
            outOfRange(std::to_string(n));
        }
        return n;
    }
    if (json.is_uint64()) {
        const std::uint64_t n = json.get_uint64();
        // An unsigned value cannot lie below min, which is zero or less for a signed type, so only
        // max is compared; max must not be negative, or the cast would make it huge.
        if (n > static_cast<std::uint64_t>(max)) {
            outOfRange(std::to_string(n));
        }
        return static_cast<std::int64_t>(n);
    }
    if (json.is_double()) {
        const double d = json.get_double();
        // Refuses fractions such as 1.5, and NaN too, since NaN differs from itself. An infinity
        // passes here and fails the range check below.
        if (std::trunc(d) != d) {
            notAnInteger(d);
        }
        // The upper bound is max + 1, built so that it is exact as a double: for 127 it is 2 * 64
        // = 128, so 127.0 passes and 128.0 fails. The largest int64 itself would round up to 2^63,
        // and comparing with > would let 2^63 through to an undefined cast. The formula holds for
        // a max of the form 2^k - 1.
        if (d < static_cast<double>(min) || d >= 2.0 * (static_cast<double>(max / 2 + 1))) {
            outOfRange(doubleText(d));
        }
        return static_cast<std::int64_t>(d);
    }
    wrongKind("an integer", json);
}

std::uint64_t readUnsignedInteger(const boost::json::value& json, std::uint64_t max) {
    const auto outOfRange = [&](const std::string& text) { integerOutOfRange(text, "0", std::to_string(max)); };
    if (json.is_int64()) {
        const std::int64_t n = json.get_int64();
        // The sign is tested before the cast, because -1 would become 2^64 - 1 and pass for a
        // 64-bit max.
        if (n < 0 || static_cast<std::uint64_t>(n) > max) {
            outOfRange(std::to_string(n));
        }
        return static_cast<std::uint64_t>(n);
    }
    if (json.is_uint64()) {
        const std::uint64_t n = json.get_uint64();
        if (n > max) {
            outOfRange(std::to_string(n));
        }
        return n;
    }
    if (json.is_double()) {
        const double d = json.get_double();
        if (std::trunc(d) != d) {
            notAnInteger(d);
        }
        // The same max + 1 bound as for signed integers: 255 gives 2 * 128 = 256, and the largest
        // uint64 gives 2^64, which max + 1 in integers would wrap to 0.
        if (d < 0.0 || d >= 2.0 * (static_cast<double>(max / 2 + 1))) {
            outOfRange(doubleText(d));
        }
        return static_cast<std::uint64_t>(d);
    }
    wrongKind("an integer", json);
}

const boost::json::array& arrayOf(const boost::json::value& json) {
    if (!json.is_array()) {
        wrongKind("an array", json);
    }
    return json.get_array();
}

const boost::json::object& objectOf(const boost::json::value& json) {
    if (!json.is_object()) {
        wrongKind("an object", json);
    }
    return json.get_object();
}

// Only JsonRecordException gets the index put in front; other exceptions pass through as they are.
// Elements read before a failure stay in values, which readJson keeps as a local until all have
// been read.
void readElements(const boost::json::array& array, ElementRead read, void* values) {
    std::size_t index = 0;
    for (const auto& element : array) {
        try {
            read(element, values);
        } catch (const JsonRecordException& failure) {
            throw JsonRecordException(joinPath("[" + std::to_string(index) + "]", failure.path()), failure.detail());
        }
        ++index;
    }
}

void readEntries(const boost::json::object& object, EntryRead read, void* values) {
    for (const auto& member : object) {
        try {
            read(member.key(), member.value(), values);
        } catch (const JsonRecordException& failure) {
            throw JsonRecordException(joinPath(std::string(member.key()), failure.path()), failure.detail());
        }
    }
}

// Relies on write appending each element only after its tree is complete: if the third element
// fails, the array holds two, and its size gives the index "[2]".
boost::json::value writeElements(std::size_t size, ElementsWrite write, const void* values) {
    boost::json::array array;
    array.reserve(size);
    try {
        write(values, array);
    } catch (const JsonRecordException& failure) {
        throw JsonRecordException(joinPath("[" + std::to_string(array.size()) + "]", failure.path()), failure.detail());
    }
    return array;
}

boost::json::value writeEntries(std::size_t size, EntriesWrite write, const void* values) {
    boost::json::object object;
    object.reserve(size);
    // Set by write before it converts each entry, so that the handler below knows which one
    // failed. It views a key of the caller's map, which outlives this call.
    std::string_view key;
    try {
        write(values, object, key);
    } catch (const JsonRecordException& failure) {
        throw JsonRecordException(joinPath(std::string(key), failure.path()), failure.detail());
    }
    return object;
}

// The nodes and their string bytes die with document on return, so read must copy whatever it
// keeps. On false, out may be partly filled and should be discarded, as readRecord does.
bool readNodeText(std::string_view text, RootRead read, void* out) {
    const JsonNodeDocument document(text);
    return document.root() != nullptr && read(document.root(), out);
}

double floatAsDouble(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    char buffer[32];
    // The argument must stay a float: its shortest text identifies it among floats, whereas a
    // widened double would print its many extra digits. The buffer has room for the longest such
    // text.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double nearest = value;
    std::from_chars(buffer, end, nearest);
    return nearest;
}

// names and writers are parallel tables, indexed by member. The name used in a failure is the JSON
// name, not the field's.
void writeTreeMembers(std::span<const std::string_view> names, const TreeMemberWrite* writers, const void* record,
                      boost::json::object& object) {
    for (std::size_t m = 0; m < names.size(); ++m) {
        try {
            writers[m](record, object, names[m]);
        } catch (const JsonRecordException& failure) {
            throw JsonRecordException(joinPath(std::string(names[m]), failure.path()), failure.detail());
        }
    }
}

void readTreeMembers(std::span<const std::string_view> names, const TreeMemberRead* readers,
                     const TreeMemberAbsent* absent, const boost::json::object& object, void* record) {
    for (std::size_t m = 0; m < names.size(); ++m) {
        const auto* json = object.if_contains(names[m]);
        // Null is caught here, so a reader never receives it. Without a setter in absent, the
        // member keeps the value that the caller's record already had.
        if (json == nullptr || json->is_null()) {
            if (absent[m] != nullptr) {
                absent[m](record);
            }
            continue;
        }
        try {
            readers[m](*json, record);
        } catch (const JsonRecordException& failure) {
            throw JsonRecordException(joinPath(std::string(names[m]), failure.path()), failure.detail());
        }
    }
}

// Runs once per record type, from RecordLayout::keys(), so the work here is not repeated for each
// record. The keys are stored escaped and with their colon, ready to append.
RecordKeys::RecordKeys(std::span<const std::string_view> names) : names_(names) {
    const std::size_t count = names.size();
    compactKeys_.reserve(count);
    indentedKeys_.reserve(count);
    for (const std::string_view name : names) {
        std::string quoted;
        appendQuoted(quoted, name);
        compactKeys_.push_back(quoted + ":");
        indentedKeys_.push_back(quoted + ": ");
    }
    // Compares each pair of names. One equal pair sends the text writer to the tree form and makes
    // the node reader refuse the record.
    for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = a + 1; b < count; ++b) {
            uniqueNames_ = uniqueNames_ && names[a] != names[b];
        }
    }
    std::vector<std::uint32_t> hashes(count);
    for (std::size_t m = 0; m < count; ++m) {
        hashes[m] = keyHash(names[m]);
    }
    // Left-out members shrink an object and can lower its bucket count, so one order is kept for
    // each doubling from 16 up to the count for all members. This and order() rely on bucketCount
    // giving 16 or a doubling of it.
    for (std::size_t buckets = 16; buckets <= bucketCount(count); buckets *= 2) {
        std::vector<std::size_t> order(count);
        for (std::size_t m = 0; m < count; ++m) {
            order[m] = m;
        }
        // Folds the high half of the hash into the low bits before masking: 0x00050003 gives 3 ^ 5
        // = 6 for 16 buckets. writeMapText uses the same formula, and the two must stay alike for
        // maps and records to print in the same order.
        const auto bucket = [&](std::size_t m) { return (hashes[m] ^ (hashes[m] >> 16)) & (buckets - 1); };
        // The sort must be stable, so that members sharing a bucket keep their declared order.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return bucket(a) < bucket(b); });
        orders_.push_back(std::move(order));
    }
}

// Counts the halvings down to 16 to get the index: 16 buckets give 0, 64 give 2. members must not
// exceed the count of the record's members, or the index could pass the end of orders_.
const std::vector<std::size_t>& RecordKeys::order(std::size_t members) const {
    std::size_t k = 0;
    for (std::size_t buckets = bucketCount(members); buckets > 16; buckets /= 2) {
        ++k;
    }
    return orders_[k];
}

// Searches from hint to the end and then the part before it. Keys in declared order match at the
// first comparison; an unknown key is compared with all the names. A hint equal to the count, as
// after the last member, just searches from the start.
std::size_t RecordKeys::find(std::string_view key, std::size_t hint) const {
    const std::size_t count = names_.size();
    for (std::size_t m = hint; m < count; ++m) {
        if (names_[m] == key) {
            return m;
        }
    }
    for (std::size_t m = 0; m < hint && m < count; ++m) {
        if (names_[m] == key) {
            return m;
        }
    }
    return count;
}

// count must equal the number of true flags in present: it selects the printed order and, when it
// is 1, bounds the search for the single member.
void writeRecordMembers(const RecordKeys& keys, const MemberWrite* writers, const bool* present, std::size_t count,
                        const void* record, bool indented, std::string& out, std::size_t indent) {
    if (count == 0) {
        out += "{}";
        return;
    }
    // A single member stays on the line of its braces, as in {"id": 5}, so its value is written
    // with the outer indent.
    if (indented && count == 1) {
        std::size_t m = 0;
        while (!present[m]) {
            ++m;
        }
        out += '{';
        out += keys.key(m, true);
        writers[m](record, out, indent);
        out += '}';
        return;
    }
    out += '{';
    bool first = true;
    // The order lists all members of the record, including the absent ones, so the comma depends
    // on what has been printed and not on the position in the list.
    for (const std::size_t m : keys.order(count)) {
        if (!present[m]) {
            continue;
        }
        if (!first) {
            out += ',';
        }
        first = false;
        if (indented) {
            appendLineStart(out, indent + 4);
        }
        out += keys.key(m, indented);
        writers[m](record, out, indent + 4);
    }
    if (indented) {
        appendLineStart(out, indent);
    }
    out += '}';
}

// Keys and values alternate after the object node. For {"a":[1,2],"b":3}, key a is node 1, its
// array node 2 with end 5, key b node 5 and its value node 6. After a false result the record may
// be partly filled.
bool readRecordMembers(const RecordKeys& keys, const MemberRead* readers, bool* seen, const JsonNode* nodes,
                       std::uint32_t at, void* record) {
    std::uint32_t i = at + 1;
    std::size_t hint = 0;
    for (std::uint32_t k = 0; k < nodes[at].size; ++k) {
        const std::uint32_t value = i + 1;
        const std::size_t m = keys.find(nodes[i].string(), hint);
        if (m < keys.count()) {
            // A repeated key: the tree forms keep its last value.
            if (seen[m]) {
                return false;
            }
            seen[m] = true;
            if (!readers[m](nodes, value, record)) {
                return false;
            }
            // The next key is expected to be the next declared member; an unknown key leaves the
            // hint where it was.
            hint = m + 1;
        }
        // Steps over the whole subtree, so unknown members need no reading, however deeply they
        // nest.
        i = nodes[value].end;
    }
    return true;
}

// Copies strings out of the nodes, so the tree may outlive the document. The recursion goes as
// deep as the nesting, which the node parser's depth limit bounds.
boost::json::value treeOf(const JsonNode* nodes, std::uint32_t at) {
    const JsonNode& node = nodes[at];
    switch (node.kind) {
        case JsonNode::Kind::Null:
            return nullptr;
        case JsonNode::Kind::Bool:
            return node.boolean;
        case JsonNode::Kind::Int64:
            return node.int64;
        case JsonNode::Kind::Uint64:
            return node.uint64;
        case JsonNode::Kind::Double:
            return node.number;
        case JsonNode::Kind::String:
            return boost::json::string_view(node.text, node.size);
        case JsonNode::Kind::Array: {
            boost::json::array array;
            array.reserve(node.size);
            std::uint32_t i = at + 1;
            for (std::uint32_t k = 0; k < node.size; ++k) {
                array.push_back(treeOf(nodes, i));
                i = nodes[i].end;
            }
            return array;
        }
        case JsonNode::Kind::Object: {
            boost::json::object object;
            object.reserve(node.size);
            std::uint32_t i = at + 1;
            for (std::uint32_t k = 0; k < node.size; ++k) {
                object.insert_or_assign(nodes[i].string(), treeOf(nodes, i + 1));
                // nodes[i] is the key and nodes[i + 1] its value, whose end is the index of the
                // next key.
                i = nodes[i + 1].end;
            }
            return object;
        }
    }
    // Each kind returns above; this covers a value outside the enumeration.
    return nullptr;
}

}  // namespace detail

boost::json::value parseJson(std::string_view text) {
    error_code error;
    // JsonNodes.cpp takes its depth limit from the same default options; changing them here would
    // make the two readers accept different texts.
    boost::json::basic_parser<TreeBuilder> parser(boost::json::parse_options{});
    // Passing false says that no more text follows, so a text cut short is an error instead of a
    // wait for the rest.
    const std::size_t consumed = parser.write_some(false, text.data(), text.size(), error);
    // write_some stops after the first complete value and its trailing blanks without an error, so
    // a text such as "{} x" has to be refused here.
    if (!error && consumed < text.size()) {
        error = boost::json::error::extra_data;
    }
    if (error) {
        const std::string reason =
            parser.handler().outOfRange() ? "a number beyond the range of a double" : jsonFailureText(error);
        throw JsonRecordException("", "malformed JSON near offset " + std::to_string(consumed) + ": " + reason);
    }
    return parser.handler().release();
}

}  // namespace base::json
