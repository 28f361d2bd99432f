/*
 * Reads one JSON text in chunks and hands its parts to callbacks as they are completed, so the
 * whole tree is never built. Each chunk goes through StreamingCore to the Boost parser, which
 * reports what it reads to ElementBuilder; that builds the current value on a stack and releases
 * it to a callback once it ends at the right depth. Exceptions from callbacks are held until the
 * parser has returned and are then thrown again. The first failure is remembered and makes later
 * writes and finish fail too. The caller must end with finish, as only that detects a text that
 * stops too early.
 */
#include "base/json/StreamingJsonArrayParser.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>
#include <exception>
#include <string>

#include "base/json/JsonTree.h"

namespace base::json {

namespace {

using boost::json::error_code;
using boost::json::string_view;

using ElementCallback = std::function<void(std::string_view member, boost::json::value element)>;
using MemberCallback = std::function<void(std::string_view member, boost::json::value value)>;

// Builds one value at a time on a value stack. Array form: depth 1 is inside the top-level array, its values are
// elements. Object form: depth 1 is inside the top-level object, where a member's array is entered (depth 2, its
// values are elements) and any other member value is built whole.
class ElementBuilder {
public:
    // basic_parser reads these limits from its handler type; the largest size_t means no limit in
    // practice.
    static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);

    ElementBuilder(bool objectForm, ElementCallback onElement, MemberCallback onMember)
        : objectForm_(objectForm), onElement_(std::move(onElement)), onMember_(std::move(onMember)) {
        // The stack must be reset before a value is built on it, here for the first one and in
        // completed() for those that follow.
        stack_.reset();
    }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_array_begin(error_code& ec) {
        if (depth_ == 0) {
            if (objectForm_) {
                return refuse(ec);
            }
            depth_ = 1;
            return true;
        }
        // An array directly under a top-level key is entered and not built. An array deeper inside
        // a member's object starts at depth 2 or more and leaves the flag alone.
        if (objectForm_ && depth_ == 1) {
            inMemberArray_ = true;
        }
        ++depth_;
        return true;
    }
    bool on_array_end(std::size_t n, error_code& ec) {
        --depth_;
        // Nothing is pushed for the top-level array or an entered member array, because their
        // elements have already been released. An empty member array, as in {"a": []}, therefore
        // causes no callback at all.
        if (depth_ == 0 || (objectForm_ && inMemberArray_ && depth_ == 1)) {
            inMemberArray_ = false;
            closed_ = depth_ == 0;
            return true;
        }
        // Gathers the last n values on the stack into one array, which may itself be a finished
        // element, such as the inner array of [[1]].
        stack_.push_array(n);
        return completed(ec);
    }
    bool on_object_begin(error_code& ec) {
        if (depth_ == 0) {
            if (!objectForm_) {
                return refuse(ec);
            }
            depth_ = 1;
            return true;
        }
        ++depth_;
        return true;
    }
    bool on_object_end(std::size_t n, error_code& ec) {
        if (--depth_ == 0) {
            closed_ = true;
            return true;
        }
        stack_.push_object(n);
        return completed(ec);
    }
    bool on_string_part(string_view s, std::size_t, error_code& ec) {
        if (depth_ == 0) {
            return refuse(ec);
        }
        // A text split between chunks arrives in parts; the stack joins them when push_string
        // brings the last one.
        stack_.push_chars(s);
        return true;
    }
    bool on_string(string_view s, std::size_t, error_code& ec) {
        if (depth_ == 0) {
            return refuse(ec);
        }
        stack_.push_string(s);
        return completed(ec);
    }
    bool on_key_part(string_view s, std::size_t, error_code&) {
        if (topLevelKey()) {
            member_.append(s.data(), s.size());
        } else {
            stack_.push_chars(s);
        }
        return true;
    }
    bool on_key(string_view s, std::size_t, error_code&) {
        if (topLevelKey()) {
            // Top-level names are kept off the stack, which must hold nothing but the value being
            // built when completed() releases it.
            member_.append(s.data(), s.size());
            keyDone_ = true;
        } else {
            stack_.push_key(s);
        }
        return true;
    }
    bool on_number_part(string_view s, error_code& ec) {
        if (depth_ == 0) {
            return refuse(ec);
        }
        number_.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, string_view, error_code& ec) {
        if (depth_ == 0) {
            return refuse(ec);
        }
        // An integer comes with its value already computed, so text collected from earlier parts
        // is dropped before it can leak into the next number.
        number_.clear();
        stack_.push_int64(i);
        return completed(ec);
    }
    bool on_uint64(std::uint64_t u, string_view, error_code& ec) {
        if (depth_ == 0) {
            return refuse(ec);
        }
        number_.clear();
        stack_.push_uint64(u);
        return completed(ec);
    }
    bool on_double(double d, string_view s, error_code& ec) {
        if (depth_ == 0) {
            return refuse(ec);
        }
        // `s` holds just the last part of the number, while nearestDouble needs the complete text.
        number_.append(s.data(), s.size());
        const auto nearest = nearestDouble(number_, d);
        number_.clear();
        if (!nearest) {
            // The error code can say no more than "syntax"; StreamingCore::check prefers this text
            // when it is set.
            reason_ = "a number beyond the range of a double";
            ec = boost::json::error::syntax;
            return false;
        }
        stack_.push_double(*nearest);
        return completed(ec);
    }
    bool on_bool(bool b, error_code& ec) {
        if (depth_ == 0) {
            return refuse(ec);
        }
        stack_.push_bool(b);
        return completed(ec);
    }
    bool on_null(error_code& ec) {
        if (depth_ == 0) {
            return refuse(ec);
        }
        stack_.push_null();
        return completed(ec);
    }
    // The parser type requires these two functions, although the default parse options used here
    // do not accept comments.
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

    bool closed() const { return closed_; }
    std::size_t count() const { return count_; }
    const std::string& reason() const { return reason_; }
    std::exception_ptr handlerFailure() const { return handlerFailure_; }

private:
    bool refuse(error_code& ec) {
        reason_ = objectForm_ ? "the top level is not an object" : "the top level is not an array";
        ec = boost::json::error::syntax;
        return false;
    }

    // A key of the top-level object: the name of the member that follows.
    bool topLevelKey() {
        if (!objectForm_ || depth_ != 1) {
            return false;
        }
        // The old name is cleared when the next key starts and not when its value ends, since
        // every element of a member array is reported under it. Further parts of the same key find
        // keyDone_ false and are appended.
        if (keyDone_) {
            member_.clear();
            keyDone_ = false;
        }
        return true;
    }

    // A value ended: an element or a whole member value when at its depth.
    bool completed(error_code& ec) {
        // In [1, [2]] the 1 ends at depth 1 and is an element; the 2 ends at depth 2 and stays on
        // the stack until its array closes. In object form an element ends at depth 2 inside an
        // entered array, a whole member value at depth 1.
        const bool element = objectForm_ ? inMemberArray_ && depth_ == 2 : depth_ == 1;
        const bool member = objectForm_ && !inMemberArray_ && depth_ == 1;
        if (!element && !member) {
            return true;
        }
        // The value is taken and the stack made ready before the callback runs, so nothing of it
        // stays on the stack.
        boost::json::value value = stack_.release();
        stack_.reset();
        try {
            if (element) {
                // Counted before the call, so an element whose handler throws is included. Whole
                // member values are not counted.
                ++count_;
                onElement_(member_, std::move(value));
            } else if (onMember_) {
                // An empty member callback is allowed; the value is then dropped.
                onMember_(member_, std::move(value));
            }
        } catch (...) {
            // The exception is stored, and the error code stops the parser, so that it does not
            // unwind through the parser's code. StreamingCore::check throws it again with its type
            // unchanged.
            handlerFailure_ = std::current_exception();
            ec = boost::json::error::exception;
            return false;
        }
        return true;
    }

    const bool objectForm_;
    ElementCallback onElement_;
    MemberCallback onMember_;
    boost::json::value_stack stack_;
    // The current top-level key; stays empty in array form.
    std::string member_;
    std::string number_;  // the text of the number being read, when it comes in parts
    bool keyDone_ = false;
    bool inMemberArray_ = false;
    // Number of open arrays and objects, the top level included; 0 before it opens and after it
    // closes.
    std::size_t depth_ = 0;
    std::size_t count_ = 0;
    bool closed_ = false;
    std::string reason_;
    std::exception_ptr handlerFailure_;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

namespace detail {

// Drives the parser over the chunks and turns its error codes into exceptions, keeping the
// position and the first failure across calls.
class StreamingCore {
public:
    StreamingCore(bool objectForm, ElementCallback onElement, MemberCallback onMember)
        : objectForm_(objectForm),
          parser_(boost::json::parse_options{}, objectForm, std::move(onElement), std::move(onMember)) {}

    void write(std::string_view chunk) {
        refuseAfterFailure();
        // The document ended in an earlier chunk, so from now on only blanks are accepted.
        if (parser_.done()) {
            trailing(chunk);
            return;
        }
        error_code ec;
        // The first argument tells the parser that more input may follow, so a chunk may end in
        // the middle of a text, number or key.
        const std::size_t consumed = parser_.write_some(true, chunk.data(), chunk.size(), ec);
        // Added before the check, so that the offset in a failure message includes what was read
        // of this chunk.
        offset_ += consumed;
        check(ec);
        if (consumed < chunk.size()) {
            trailing(chunk.substr(consumed));
        }
    }

    void finish() {
        refuseAfterFailure();
        if (parser_.done()) {
            return;
        }
        error_code ec;
        // An empty write marked as the last one makes the parser settle what was left open and
        // report an error for an unfinished text.
        parser_.write_some(false, nullptr, 0, ec);
        check(ec);
        if (!parser_.done()) {
            fail("incomplete JSON");
        }
    }

    // Asks the builder, whose flag is set at the closing bracket, and not the parser for its own
    // state.
    bool done() const { return parser_.handler().closed(); }
    std::size_t count() const { return parser_.handler().count(); }

private:
    // Repeats the stored message as a StreamingJsonException, also when the first failure was a
    // handler's exception of another type.
    void refuseAfterFailure() const {
        if (!failure_.empty()) {
            throw StreamingJsonException(failure_);
        }
    }

    [[noreturn]] void fail(const std::string& what) {
        failure_ = "Malformed JSON near offset " + std::to_string(offset_) + ": " + what;
        throw StreamingJsonException(failure_);
    }

    void check(const error_code& ec) {
        // This has to come first: a throwing handler also sets `ec`, and would otherwise be
        // reported as malformed JSON.
        if (const auto handlerFailure = parser_.handler().handlerFailure()) {
            failure_ = "the element handler failed";
            std::rethrow_exception(handlerFailure);
        }
        if (ec) {
            fail(parser_.handler().reason().empty() ? jsonFailureText(ec) : parser_.handler().reason());
        }
    }

    void trailing(std::string_view rest) {
        for (const char c : rest) {
            if (!isBlank(c)) {
                fail(objectForm_ ? "text after the end of the object" : "text after the end of the array");
            }
            // Advances blank by blank, so a failure names the place of the offending character:
            // for "[1]  x" that is 5.
            ++offset_;
        }
    }

    const bool objectForm_;
    boost::json::basic_parser<ElementBuilder> parser_;
    // Bytes read since the first chunk, not within the current one.
    std::size_t offset_ = 0;
    // Empty until something fails; any text here blocks further input.
    std::string failure_;
};

}  // namespace detail

namespace detail {

StreamingParser::StreamingParser(std::unique_ptr<StreamingCore> core) : core_(std::move(core)) {}
// Defined here because destroying the unique_ptr needs the complete StreamingCore, which the
// header only declares.
StreamingParser::~StreamingParser() = default;
void StreamingParser::write(std::string_view chunk) {
    core_->write(chunk);
}
void StreamingParser::finish() {
    core_->finish();
}
bool StreamingParser::done() const {
    return core_->done();
}
std::size_t StreamingParser::elementCount() const {
    return core_->count();
}

}  // namespace detail

// Array elements have no member name, so the wrapper drops that argument. The member callback can
// be null, as completed() uses it in object form only.
StreamingJsonArrayParser::StreamingJsonArrayParser(ElementHandler onElement)
    : StreamingParser(std::make_unique<detail::StreamingCore>(
          false,
          [onElement = std::move(onElement)](std::string_view, boost::json::value element) {
              onElement(std::move(element));
          },
          nullptr)) {}

StreamingJsonObjectParser::StreamingJsonObjectParser(ElementHandler onElement, MemberHandler onMember)
    : StreamingParser(std::make_unique<detail::StreamingCore>(true, std::move(onElement), std::move(onMember))) {}

}  // namespace base::json
