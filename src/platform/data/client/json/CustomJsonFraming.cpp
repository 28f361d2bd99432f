#include "platform/data/client/json/CustomJsonFraming.h"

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
                        depth_ = 1;
                        element_.assign(1, c);
                        checkLength();
                    } else if (c == ']') {
                        state_ = State::Done;
                    } else if (!(isBlank(c) || c == ':' || c == '[' || c == ',' || c == '}')) {
                        throw FramingException("Unexpected JSON encountered in '" + std::string(bytes.substr(i)) +
                                               "...'");
                    }
                    break;
                case State::InElement:
                    element_ += c;
                    checkLength();
                    if (inString_) {
                        if (escaped_) {
                            escaped_ = false;
                        } else if (c == '\\') {
                            escaped_ = true;
                        } else if (c == '"') {
                            inString_ = false;
                        }
                    } else if (c == '"') {
                        inString_ = true;
                    } else if (c == '{') {
                        ++depth_;
                    } else if (c == '}' && --depth_ == 0) {
                        const auto* data = reinterpret_cast<const std::byte*>(element_.data());
                        ready_.emplace_back(data, data + element_.size());
                        element_.clear();
                        state_ = State::ArrayLevel;
                    }
                    break;
                case State::Done:
                    break;
            }
        }
    }

    void checkLength() const {
        if (element_.size() > static_cast<std::size_t>(limit_ < 0 ? 0 : limit_)) {
            throw FramingException("JSON element exceeded maximumObjectLength (" + std::to_string(limit_) + " bytes)!");
        }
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
    return [propertyName = std::move(propertyName), maximumObjectLength](SourcePtr upstream) -> SourcePtr {
        return std::make_unique<ObjectScannerSource>(std::move(upstream), propertyName, maximumObjectLength);
    };
}

}  // namespace CustomJsonFraming

}  // namespace ostrel::platform::data::client
