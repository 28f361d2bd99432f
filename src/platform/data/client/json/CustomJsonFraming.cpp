/*
 * Cuts a stream of byte chunks into the JSON objects of one named array without building a JSON
 * tree. Each call of next() hands out a finished element from a queue, and pulls and scans further
 * chunks only while that queue is empty. The scan first searches for the quoted name, then moves
 * between the array's level and the inside of an element until "]" ends it. All scan state lives
 * in fields, because a name, a string, an escape or an element may be split between chunks at any
 * byte.
 */
#include "platform/data/client/json/CustomJsonFraming.h"

#include <cstring>
#include <deque>
#include <exception>
#include <string_view>
#include <vector>

namespace ostrel::platform::data::client {

namespace {

using base::runtime::Chunk;
using base::runtime::SourcePtr;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class ObjectScannerSource final : public base::runtime::StageSource {
public:
    ObjectScannerSource(SourcePtr upstream, std::string propertyName, std::int32_t maximumObjectLength)
        : StageSource(std::move(upstream)), pattern_('"' + propertyName + '"'), limit_(maximumObjectLength) {
        // Longest proper prefix of the pattern that is also a suffix, for each prefix length (a search that finds the
        // name wherever it starts, also across chunks).
        fallback_.assign(pattern_.size() + 1, 0);
        // For the pattern "a" with its quotes, fallback_[3] becomes 1, because the closing quote
        // is also a possible opening quote. The other entries stay 0.
        for (std::size_t i = 1, k = 0; i < pattern_.size(); ++i) {
            while (k > 0 && pattern_[i] != pattern_[k]) {
                k = fallback_[k];
            }
            if (pattern_[i] == pattern_[k]) {
                ++k;
            }
            fallback_[i + 1] = k;
        }
    }

    std::optional<Chunk> next() override {
        // The order of the checks matters: queued elements go out first, then a stored failure,
        // then the end. A failure is kept, so later calls throw it again and the upstream is not
        // pulled any more.
        while (ready_.empty()) {
            if (failure_) {
                std::rethrow_exception(failure_);
            }
            if (ended_) {
                return std::nullopt;
            }
            auto chunk = upstream().next();
            if (!chunk) {
                ended_ = true;
                continue;
            }
            // After the array's end the upstream is still read until it has no more chunks, but
            // nothing is scanned.
            if (state_ != State::Done) {
                try {
                    scan(std::string_view(reinterpret_cast<const char*>(chunk->data()), chunk->size()));
                } catch (const FramingException&) {
                    // The elements completed before the failure go first.
                    failure_ = std::current_exception();
                }
            }
        }
        Chunk element = std::move(ready_.front());
        ready_.pop_front();
        return element;
    }

private:
    enum class State { Searching, ArrayLevel, InElement, Done };

    void scan(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size() && state_ != State::Done; ++i) {
            const char c = bytes[i];
            switch (state_) {
                case State::Searching:
                    // A mismatch falls back to the longest part that still fits instead of
                    // rereading bytes. With the name ab and the input ""ab", the second quote
                    // drops matched_ from 1 to 0 and then raises it to 1 again, so the name is
                    // still found.
                    while (matched_ > 0 && c != pattern_[matched_]) {
                        matched_ = fallback_[matched_];
                    }
                    if (c == pattern_[matched_] && ++matched_ == pattern_.size()) {
                        state_ = State::ArrayLevel;
                    }
                    break;
                case State::ArrayLevel:
                    if (c == '{') {
                        state_ = State::InElement;
                        depth_ = 0;  // the brace at `i` is read by the element scan
                        element_.clear();
                        // The scan starts at the opening brace itself, so depth_ goes from 0 to 1
                        // there and returns to 0 at the matching closing brace.
                        i = scanElement(bytes, i);
                    } else if (c == ']') {
                        state_ = State::Done;
                    } else if (!(isBlank(c) || c == ':' || c == '[' || c == ',' || c == '}')) {
                        throw FramingException("Unexpected JSON encountered in '" + std::string(bytes.substr(i)) +
                                               "...'");
                    }
                    break;
                case State::InElement:
                    i = scanElement(bytes, i);
                    break;
                case State::Done:
                    break;
            }
        }
    }

    // Reads the element that is open at `from` up to its closing brace or the end of `bytes`, and gives the index of
    // the last byte read. Runs of string content are skipped whole; the bytes are copied once per run of the chunk.
    std::size_t scanElement(std::string_view bytes, std::size_t from) {
        const char* const data = bytes.data();
        const std::size_t size = bytes.size();
        std::size_t i = from;
        bool closed = false;
        while (i < size) {
            // Braces inside strings must not change depth_, so string content is handled apart
            // from structure.
            if (inString_) {
                if (escaped_) {
                    escaped_ = false;
                    ++i;
                    continue;
                }
                const void* quote = std::memchr(data + i, '"', size - i);
                const std::size_t stop =
                    quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - data) : size;
                // The quote found above may be an escaped one, so a backslash before it is handled
                // first. In x\"y" the first quote is at 2 and the backslash at 1: the byte at 2 is
                // skipped and the search goes on from 3.
                const void* backslash = std::memchr(data + i, '\\', stop - i);
                if (backslash) {
                    i = static_cast<std::size_t>(static_cast<const char*>(backslash) - data) + 1;
                    // If the backslash is the last byte of the chunk, this flag makes the scan
                    // skip the first byte of the next one.
                    escaped_ = true;
                } else {
                    i = stop + (quote ? 1 : 0);
                    inString_ = quote == nullptr;
                }
                continue;
            }
            const char c = data[i++];
            if (c == '"') {
                inString_ = true;
            } else if (c == '{') {
                ++depth_;
            } else if (c == '}' && --depth_ == 0) {
                closed = true;
                break;
            }
        }
        const std::string_view run = bytes.substr(from, i - from);
        // The size is checked before the bytes are buffered, so element_ does not grow past the
        // limit. With a limit of 10, 8 buffered bytes and a run of 2 pass, while a run of 3 fails.
        // A negative limit counts as 0.
        if (element_.size() + run.size() > static_cast<std::size_t>(limit_ < 0 ? 0 : limit_)) {
            throw FramingException("JSON element exceeded maximumObjectLength (" + std::to_string(limit_) + " bytes)!");
        }
        if (!closed) {
            element_ += run;
            // Returning size ends the loop in scan() while state_ stays InElement, so the next
            // chunk continues this element from its first byte.
            return size;
        }
        // An element that lies within one chunk goes out without the buffer.
        const std::string_view whole = element_.empty() ? run : std::string_view(element_ += run);
        const auto* begin = reinterpret_cast<const std::byte*>(whole.data());
        // The bytes are copied into the queue before element_ is cleared, because whole may be a
        // view into element_.
        ready_.emplace_back(begin, begin + whole.size());
        element_.clear();
        state_ = State::ArrayLevel;
        // The caller's loop adds 1, so it needs the index of the closing brace. In {"a":1}, the
        // brace is at 6 and scanning goes on at the comma at 7.
        return i - 1;
    }

    const std::string pattern_;
    const std::int32_t limit_;
    std::vector<std::size_t> fallback_;
    State state_ = State::Searching;
    std::size_t matched_ = 0;
    std::string element_;
    std::size_t depth_ = 0;
    bool inString_ = false;
    bool escaped_ = false;
    std::deque<Chunk> ready_;
    bool ended_ = false;
    std::exception_ptr failure_;
};

}  // namespace

namespace CustomJsonFraming {

Stage objectScanner(std::string propertyName, std::int32_t maximumObjectLength) {
    // The name is copied for each source, so one stage can be applied repeatedly and every source
    // has its own scan state.
    return [propertyName = std::move(propertyName), maximumObjectLength](SourcePtr upstream) -> SourcePtr {
        return std::make_unique<ObjectScannerSource>(std::move(upstream), propertyName, maximumObjectLength);
    };
}

}  // namespace CustomJsonFraming

}  // namespace ostrel::platform::data::client
