#include "base/json/StreamingJsonArrayParser.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>
#include <exception>
#include <string>

namespace base::json {

namespace {

using boost::json::error_code;
using boost::json::string_view;

// Builds one element at a time on a value stack; depth 1 is inside the top-level array.
class ElementBuilder {
public:
    static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);

    explicit ElementBuilder(StreamingJsonArrayParser::ElementHandler onElement) : onElement_(std::move(onElement)) {
        stack_.reset();
    }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_array_begin(error_code& ec) {
        if (depth_ == 0) {
            depth_ = 1;
            return true;
        }
        ++depth_;
        return keep(ec);
    }
    bool on_array_end(std::size_t n, error_code& ec) {
        if (--depth_ == 0) {
            closed_ = true;
            return true;
        }
        stack_.push_array(n);
        return completed(ec);
    }
    bool on_object_begin(error_code& ec) {
        if (!inArray(ec)) {
            return false;
        }
        ++depth_;
        return true;
    }
    bool on_object_end(std::size_t n, error_code& ec) {
        --depth_;
        stack_.push_object(n);
        return completed(ec);
    }
    bool on_string_part(string_view s, std::size_t, error_code& ec) {
        if (!inArray(ec)) {
            return false;
        }
        stack_.push_chars(s);
        return true;
    }
    bool on_string(string_view s, std::size_t, error_code& ec) {
        if (!inArray(ec)) {
            return false;
        }
        stack_.push_string(s);
        return completed(ec);
    }
    bool on_key_part(string_view s, std::size_t, error_code&) {
        stack_.push_chars(s);
        return true;
    }
    bool on_key(string_view s, std::size_t, error_code&) {
        stack_.push_key(s);
        return true;
    }
    bool on_number_part(string_view, error_code& ec) { return inArray(ec); }
    bool on_int64(std::int64_t i, string_view, error_code& ec) {
        if (!inArray(ec)) {
            return false;
        }
        stack_.push_int64(i);
        return completed(ec);
    }
    bool on_uint64(std::uint64_t u, string_view, error_code& ec) {
        if (!inArray(ec)) {
            return false;
        }
        stack_.push_uint64(u);
        return completed(ec);
    }
    bool on_double(double d, string_view, error_code& ec) {
        if (!inArray(ec)) {
            return false;
        }
        stack_.push_double(d);
        return completed(ec);
    }
    bool on_bool(bool b, error_code& ec) {
        if (!inArray(ec)) {
            return false;
        }
        stack_.push_bool(b);
        return completed(ec);
    }
    bool on_null(error_code& ec) {
        if (!inArray(ec)) {
            return false;
        }
        stack_.push_null();
        return completed(ec);
    }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

    bool closed() const { return closed_; }
    std::size_t count() const { return count_; }
    const std::string& reason() const { return reason_; }
    std::exception_ptr handlerFailure() const { return handlerFailure_; }

private:
    bool keep(error_code&) { return true; }

    bool inArray(error_code& ec) {
        if (depth_ == 0) {
            reason_ = "the top level is not an array";
            ec = boost::json::error::syntax;
            return false;
        }
        return true;
    }

    // A value ended; at depth 1 it is a whole element.
    bool completed(error_code& ec) {
        if (depth_ != 1) {
            return true;
        }
        boost::json::value element = stack_.release();
        stack_.reset();
        ++count_;
        try {
            onElement_(std::move(element));
        } catch (...) {
            handlerFailure_ = std::current_exception();
            ec = boost::json::error::exception;
            return false;
        }
        return true;
    }

    StreamingJsonArrayParser::ElementHandler onElement_;
    boost::json::value_stack stack_;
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

struct StreamingJsonArrayParser::Impl {
    explicit Impl(ElementHandler onElement) : parser(boost::json::parse_options{}, std::move(onElement)) {}

    [[noreturn]] void fail(const std::string& what) {
        failure = "Malformed JSON near offset " + std::to_string(offset) + ": " + what;
        throw StreamingJsonException(failure);
    }

    void check(const error_code& ec) {
        if (const auto handlerFailure = parser.handler().handlerFailure()) {
            failure = "the element handler failed";
            std::rethrow_exception(handlerFailure);
        }
        if (ec) {
            fail(parser.handler().reason().empty() ? ec.message() : parser.handler().reason());
        }
    }

    void trailing(std::string_view rest) {
        for (const char c : rest) {
            if (!isBlank(c)) {
                fail("text after the end of the array");
            }
            ++offset;
        }
    }

    boost::json::basic_parser<ElementBuilder> parser;
    std::size_t offset = 0;
    std::string failure;
};

StreamingJsonArrayParser::StreamingJsonArrayParser(ElementHandler onElement)
    : impl_(std::make_unique<Impl>(std::move(onElement))) {}

StreamingJsonArrayParser::~StreamingJsonArrayParser() = default;

void StreamingJsonArrayParser::write(std::string_view chunk) {
    if (!impl_->failure.empty()) {
        throw StreamingJsonException(impl_->failure);
    }
    if (impl_->parser.done()) {
        impl_->trailing(chunk);
        return;
    }
    error_code ec;
    const std::size_t consumed = impl_->parser.write_some(true, chunk.data(), chunk.size(), ec);
    impl_->offset += consumed;
    impl_->check(ec);
    if (consumed < chunk.size()) {
        impl_->trailing(chunk.substr(consumed));
    }
}

void StreamingJsonArrayParser::finish() {
    if (!impl_->failure.empty()) {
        throw StreamingJsonException(impl_->failure);
    }
    if (impl_->parser.done()) {
        return;
    }
    error_code ec;
    impl_->parser.write_some(false, nullptr, 0, ec);
    impl_->check(ec);
    if (!impl_->parser.done()) {
        impl_->fail("incomplete JSON");
    }
}

bool StreamingJsonArrayParser::done() const {
    return impl_->parser.handler().closed();
}

std::size_t StreamingJsonArrayParser::elementCount() const {
    return impl_->parser.handler().count();
}

}  // namespace base::json
