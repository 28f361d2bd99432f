/*
 * Parses a JSON body chunk by chunk into labeled values: members of a top-level object carry their
 * name, while array elements and a lone scalar carry none. The first byte that is not blank
 * selects an object parser, an array parser or plain buffering, and that choice holds for the rest
 * of the body. The parsers' callbacks fill a queue which next() empties before it pulls another
 * chunk. Parse errors become one retriable exception that names the request's description.
 */
#include "platform/data/client/json/StreamingJsonParser.h"

#include <deque>
#include <exception>
#include <string_view>

#include "base/json/JsonRecords.h"
#include "base/json/StreamingJsonArrayParser.h"
#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::data::client {

namespace {

class ParsingSource final : public LabeledValueSource {
public:
    ParsingSource(base::runtime::SourcePtr json, std::optional<std::string> description)
        : json_(std::move(json)), description_(std::move(description)) {}

    std::optional<LabeledValue> next() override {
        while (ready_.empty() && !ended_) {
            // This call stands outside the try block, so a failure of the upstream itself passes
            // through unchanged and is not reported as invalid JSON.
            auto chunk = json_->next();
            try {
                if (chunk) {
                    write(std::string_view(reinterpret_cast<const char*>(chunk->data()), chunk->size()));
                } else {
                    // The end is recorded before finish() runs, so finish() is called at most
                    // once. A scalar is queued only there, which is why the queue is looked at
                    // again after the loop.
                    ended_ = true;
                    finish();
                }
            } catch (const base::json::StreamingJsonException& failure) {
                fail(failure.what());
            } catch (const base::json::JsonRecordException& failure) {
                fail(failure.what());
            }
        }
        if (ready_.empty()) {
            return std::nullopt;
        }
        LabeledValue value = std::move(ready_.front());
        ready_.pop_front();
        return value;
    }

private:
    // The first byte that is not blank chooses the parser; blanks before it are kept for the parser's offsets.
    void write(std::string_view bytes) {
        if (array_) {
            array_->write(bytes);
        } else if (object_) {
            object_->write(bytes);
        } else {
            pending_.append(bytes);
            const auto start = pending_.find_first_not_of(" \t\n\r");
            // Blank chunks wait in pending_ and are searched again with the next one. A scalar
            // also collects here until the end, since no later byte can change the choice.
            if (start == std::string::npos || scalar_) {
                return;
            }
            if (pending_[start] == '{') {
                object_ = std::make_unique<base::json::StreamingJsonObjectParser>(
                    [this](std::string_view member, boost::json::value element) {
                        ready_.push_back({std::string(member), std::move(element)});
                    },
                    [this](std::string_view member, boost::json::value value) {
                        ready_.push_back({std::string(member), std::move(value)});
                    });
            } else if (pending_[start] == '[') {
                array_ = std::make_unique<base::json::StreamingJsonArrayParser>([this](boost::json::value element) {
                    ready_.push_back({std::nullopt, std::move(element)});
                });
            } else {
                scalar_ = true;
                return;
            }
            // The held bytes are moved out before the second call, which goes straight to the
            // parser just created. For the chunks "  " and "[1", the array parser first receives "
            // [1".
            const std::string held = std::move(pending_);
            pending_.clear();
            write(held);
        }
    }

    void finish() {
        if (array_) {
            array_->finish();
        } else if (object_) {
            object_->finish();
        } else {
            // A scalar, or nothing but blanks, which the tree parser refuses.
            ready_.push_back({std::nullopt, base::json::parseJson(pending_)});
        }
    }

    // To be called from a catch block, because std::current_exception() supplies the cause. Values
    // still queued are dropped, and since ended_ is set, a later next() gives an empty result
    // instead of parsing on.
    [[noreturn]] void fail(const std::string& detail) {
        ended_ = true;
        ready_.clear();
        throw DataClientRetriableException(
            "Error parsing json response for " + description_.value_or("") + ", invalid json: " + detail,
            std::current_exception());
    }

    base::runtime::SourcePtr json_;
    std::optional<std::string> description_;
    // At most one of array_, object_ and scalar_ is ever set; while none is, the body has shown
    // nothing but blanks.
    std::unique_ptr<base::json::StreamingJsonArrayParser> array_;
    std::unique_ptr<base::json::StreamingJsonObjectParser> object_;
    std::string pending_;
    bool scalar_ = false;
    std::deque<LabeledValue> ready_;
    bool ended_ = false;
};

}  // namespace

namespace StreamingJsonParser {

std::unique_ptr<LabeledValueSource> flow(base::runtime::SourcePtr json, std::optional<std::string> description) {
    return std::make_unique<ParsingSource>(std::move(json), std::move(description));
}

}  // namespace StreamingJsonParser

}  // namespace ostrel::platform::data::client
