/*
 * Reads a definition file into one JSON object and refuses keys given twice. readDefinitionObject
 * takes the whole stream as text, parses it into a value, then has findDuplicateKey run a second,
 * event-driven pass over the same text. That pass is needed because a finished object holds each
 * key once and no longer shows a repetition.
 */
#include "platform/cli/config/DefinitionFileJson.h"

#include <boost/json/basic_parser_impl.hpp>
#include <iterator>
#include <set>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/cli/config/CatalogParser.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli::config {

namespace {

using boost::json::error_code;
using boost::json::string_view;

// Builds nothing: keeps the keys of every open object and stops at the first key seen twice in one of them.
class DuplicateKeyFinder {
public:
    // The parser requires these four limits from its handler; the largest size_t value means that
    // no size is refused here.
    static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_array_begin(error_code&) { return true; }
    bool on_array_end(std::size_t, error_code&) { return true; }
    // One key set per open object, innermost last, so equal keys clash only within the same
    // object: {"a": {"a": 1}} passes, {"a": 1, "a": 2} does not.
    bool on_object_begin(error_code&) {
        open_.emplace_back();
        return true;
    }
    bool on_object_end(std::size_t, error_code&) {
        open_.pop_back();
        return true;
    }
    bool on_string_part(string_view, std::size_t, error_code&) { return true; }
    bool on_string(string_view, std::size_t, error_code&) { return true; }
    // A long or escaped key can arrive in pieces; they are collected here until on_key delivers
    // the last one.
    bool on_key_part(string_view s, std::size_t, error_code&) {
        key_.append(s.data(), s.size());
        return true;
    }
    bool on_key(string_view s, std::size_t, error_code& ec) {
        key_.append(s.data(), s.size());
        if (!open_.back().insert(key_).second) {
            duplicate_ = key_;
            // The parser needs an error code along with the false return in order to stop. The
            // code itself carries no meaning here; the result is read from duplicate_.
            ec = boost::json::error::syntax;
            return false;
        }
        // Without this the next key would be appended to this one: "id" followed by "name" would
        // become "idname".
        key_.clear();
        return true;
    }
    bool on_number_part(string_view, error_code&) { return true; }
    bool on_int64(std::int64_t, string_view, error_code&) { return true; }
    bool on_uint64(std::uint64_t, string_view, error_code&) { return true; }
    bool on_double(double, string_view, error_code&) { return true; }
    bool on_bool(bool, error_code&) { return true; }
    bool on_null(error_code&) { return true; }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

    const std::optional<std::string>& duplicate() const { return duplicate_; }

private:
    std::vector<std::set<std::string>> open_;
    std::string key_;
    std::optional<std::string> duplicate_;
};

}  // namespace

std::optional<std::string> findDuplicateKey(std::string_view text) {
    boost::json::basic_parser<DuplicateKeyFinder> parser(boost::json::parse_options{});
    error_code error;
    // false says that no more text follows. The error is not looked at, since a stop at a
    // duplicate also reports one; only the recorded key counts.
    parser.write_some(false, text.data(), text.size(), error);
    return parser.handler().duplicate();
}

boost::json::object readDefinitionObject(std::istream& stream) {
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) throw JsonReadException("The file cannot be read");
    boost::json::value value;
    try {
        value = base::json::parseJson(text);
    } catch (const base::json::JsonRecordException& e) {
        // Changes the exception type so that the catalog reader recognises the fault and adds the
        // file's path.
        throw JsonReadException(e.what());
    }
    // Runs only on text that has parsed, and before the kind check: [{"a": 1, "a": 2}] is reported
    // for its key, not for being an array.
    if (const auto duplicate = findDuplicateKey(text)) {
        throw JsonReadException("Duplicate JSON key \"" + EchoedInput::of(*duplicate) + "\"");
    }
    if (!value.is_object()) {
        throw JsonReadException("The definition is " + std::string(base::json::kindName(value)) +
                                ", not a JSON object");
    }
    return std::move(value.get_object());
}

}  // namespace ostrel::platform::cli::config
