// The strict request head check and the chunked body decoder of the HTTP server, and the split of query strings.
// The first input byte chooses: even, the rest is a request head (with the empty line added when it has none; an
// absolute target names the server when its authority is a loopback name with port 8080);
// odd, the rest is a chunked body, fed whole and in pieces of a chosen size. Nothing throws; a sound head names
// one framing and a known method; the decoder consumes no more than it is given, reaches the same state whatever
// the pieces, and hands on no more bytes than it consumed.
#include <string>

#include "FuzzSupport.h"
#include "base/httpserver/RequestFraming.h"
#include "base/httpserver/Router.h"

namespace {

using base::httpserver::ChunkedDecoder;

struct Decoded {
    ChunkedDecoder::State state;
    std::string data;
    std::size_t consumed = 0;
};

Decoded decode(std::string_view body, std::size_t piece) {
    ChunkedDecoder decoder;
    Decoded out;
    for (std::size_t at = 0; at < body.size() && decoder.state() == ChunkedDecoder::State::More; at += piece) {
        const auto part = body.substr(at, piece);
        const auto used = decoder.feed(part.data(), part.size(), [&](const char* data, std::size_t n) {
            out.data.append(data, n);
            return true;
        });
        FUZZ_CHECK(used <= part.size(), "consumed more than given");
        out.consumed += used;
        if (used < part.size()) break;
    }
    out.state = decoder.state();
    FUZZ_CHECK(out.data.size() <= out.consumed, "handed on more than consumed");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(bytes, size));
    const auto choice = input.byte();
    try {
        if (choice % 2 == 0) {
            std::string head(input.rest());
            if (!head.ends_with("\r\n\r\n")) head += "\r\n\r\n";
            const auto check = base::httpserver::HeadCheck::of(head, [](std::string_view authority) {
                return base::httpserver::namesServer(authority, "127.0.0.1", 8080);
            });
            FUZZ_CHECK(check.status == 0 || check.status == 400 || check.status == 501, "unexpected status");
            FUZZ_CHECK(check.sound() == check.reason.empty(), "a refusal without reason");
            if (!check.originHead.empty()) {
                // The origin form of an absolute target reads as the head did.
                FUZZ_CHECK(check.sound(), "an origin form of a refused head");
                const auto again = base::httpserver::HeadCheck::of(check.originHead);
                FUZZ_CHECK(again.sound() && again.originHead.empty() && again.framing == check.framing &&
                               again.length == check.length,
                           "the origin form reads otherwise");
            }
            if (check.sound()) {
                const auto target = head.substr(head.find(' ') + 1);
                base::httpserver::queryParameters(target.substr(0, target.find(' ')));
            }
        } else {
            const std::size_t piece = 1 + choice / 2 % 17;
            const auto body = input.rest();
            const auto whole = decode(body, body.size() + 1);
            const auto pieces = decode(body, piece);
            FUZZ_CHECK(whole.state == pieces.state, "the state depends on the pieces");
            if (whole.state != ChunkedDecoder::State::Invalid) {
                FUZZ_CHECK(whole.data == pieces.data && whole.consumed == pieces.consumed,
                           "the data depends on the pieces");
            }
        }
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
