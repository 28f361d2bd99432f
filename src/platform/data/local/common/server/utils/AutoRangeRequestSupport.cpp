#include "platform/data/local/common/server/utils/AutoRangeRequestSupport.h"

#include <memory>
#include <stdexcept>

#include "platform/data/local/common/server/ErrorResponse.h"
#include "platform/data/local/common/server/utils/ByteRange.h"

namespace ostrel::platform::data::local::common::server::utils {

namespace {

// Replaces the answer by the JSON error body: 416 with "bytes */total" for a range past the end, 400 (no
// Content-Range) for a Range value that cannot be read.
void refuse(httplib::Response& response, int status, const std::string& message, std::optional<std::uint64_t> total) {
    const auto keep = response.headers;
    response = httplib::Response();
    for (const auto& [name, value] : keep) {
        if (name != "Content-Type" && name != "Content-Length" && name != "Content-Range" &&
            name != "Content-Encoding") {
            response.headers.emplace(name, value);
        }
    }
    if (total) response.set_header("Content-Range", "bytes */" + std::to_string(*total));
    ErrorResponse{message}.writeTo(response, status);
}

}  // namespace

void AutoRangeRequestSupport::renderResponse(base::httpserver::Exchange& exchange) {
    auto& response = exchange.response();
    if (response.status != 200 && response.status != -1) return;
    if (!exchange.hasHeader("Range") || exchange.method() != "GET") return;

    const bool streamed = static_cast<bool>(response.content_provider_);
    if (streamed && response.is_chunked_content_provider_) return;  // length unknown: the whole body goes out
    const std::uint64_t total = streamed ? response.content_length_ : response.body.size();

    std::optional<ByteRange> parsed;
    try {
        parsed = ByteRange::apply(exchange.header("Range"));
    } catch (const std::invalid_argument& failure) {
        refuse(response, 400, failure.what(), std::nullopt);
        return;
    }
    const auto start = static_cast<std::uint64_t>(parsed->start());
    if (start >= total) {
        refuse(response, 416, "Range not satisfiable: " + exchange.header("Range"), total);
        return;
    }
    std::uint64_t last = total - 1;
    if (parsed->end()) last = std::min<std::uint64_t>(last, static_cast<std::uint64_t>(*parsed->end()));
    const std::uint64_t count = last - start + 1;
    const ByteRange range(static_cast<std::int64_t>(start), static_cast<std::int64_t>(last));

    response.status = 206;
    response.headers.erase("Content-Length");  // a length the handler declared is the whole body's
    response.headers.erase("Content-Range");
    response.set_header("Content-Range",
                        "bytes " + std::to_string(start) + "-" + std::to_string(last) + "/" + std::to_string(total));
    if (!streamed) {
        response.body = response.body.substr(start, count);
        return;
    }

    // Pull the wrapped provider from the start of the body and pass on the bytes of the range only; pulling stops
    // once the server has the range's bytes.
    struct State {
        httplib::ContentProvider underlying;
        std::unique_ptr<RangeOutputStream> filter;
        httplib::DataSink* outer = nullptr;
        std::uint64_t forwarded = 0;
        bool outerOk = true;
    };
    auto state = std::make_shared<State>();
    state->underlying = std::move(response.content_provider_);
    state->filter = std::make_unique<RangeOutputStream>(range, [raw = state.get()](const char* data, std::size_t n) {
        if (raw->outerOk) raw->outerOk = raw->outer->write(data, n);
        raw->forwarded += n;
    });
    response.content_length_ = static_cast<std::size_t>(count);
    response.content_provider_ = [state, total](std::size_t, std::size_t, httplib::DataSink& sink) {
        state->outer = &sink;
        httplib::DataSink inner;
        inner.write = [&state](const char* data, std::size_t n) {
            state->filter->write(data, 0, n);
            return state->outerOk;
        };
        inner.is_writable = [&sink] { return sink.is_writable(); };
        inner.done = [] {};
        const auto forwardedBefore = state->forwarded;
        while (state->forwarded == forwardedBefore && state->outerOk) {
            const auto produced = static_cast<std::uint64_t>(state->filter->offset());
            if (produced >= total) return false;  // the body ended early: the connection is closed
            if (!state->underlying(static_cast<std::size_t>(produced), static_cast<std::size_t>(total - produced),
                                   inner)) {
                return false;
            }
            if (static_cast<std::uint64_t>(state->filter->offset()) == produced) return false;
        }
        return state->outerOk;
    };
}

}  // namespace ostrel::platform::data::local::common::server::utils
