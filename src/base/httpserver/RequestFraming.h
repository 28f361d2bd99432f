#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace base::httpserver {

// How the body of a request is delimited.
enum class BodyFraming { None, Length, Chunked };

// The outcome of the strict check of a request head (request line, header lines, the empty line), done before
// the library parses it: the library reads some malformed heads in a way a proxy in front would not.
struct HeadCheck {
    int status = 0;      // 0: the head is sound; otherwise the status that refuses it (400, 501)
    std::string reason;  // why it was refused
    BodyFraming framing = BodyFraming::None;
    std::uint64_t length = 0;  // with BodyFraming::Length
    // Set when the target is an absolute URL of this server: the same head with the URL's path and query as its
    // target and the URL's authority as its one Host header (what the server reads instead of the head).
    std::string originHead;

    bool sound() const { return status == 0; }

    // Whether the authority of an absolute target ("host" or "host:port") names this server.
    using OwnAuthority = std::function<bool(std::string_view authority)>;

    // Refuses what a sender must not send: a line that does not end in CRLF, a request line that is not
    // "method SP target SP HTTP/1.x" with a target that begins with "/" or is an "http://" URL whose authority
    // `ours` accepts (none without it), a header line without a colon or with
    // blanks before it, a continuation line, control characters (NUL among them) in a value, a Content-Length that
    // is not one number of at most 2^63 - 1 or contradicts another one, Content-Length together with
    // Transfer-Encoding, Transfer-Encoding on HTTP/1.0, two Host headers or none on HTTP/1.1 (400), a header line of
    // more than MAX_HEADER_LINE bytes (431), a transfer coding other than "chunked" or a method the server does not
    // know (501). Without Content-Length and Transfer-Encoding the body is empty.
    static HeadCheck of(std::string_view head, const OwnAuthority& ours = {});

    // The longest header line, its CRLF included.
    static constexpr std::size_t MAX_HEADER_LINE = 8192;
};

// Whether an authority ("host" or "host:port", port 80 when it names none) names a server that listens on `host`
// and `port`: the same port, and the same host (letter case aside), any host for one that listens on every address
// ("0.0.0.0", "::"), or any loopback name ("localhost", "127.x.x.x", "[::1]") for one that listens on a loopback
// address.
bool namesServer(std::string_view authority, std::string_view host, int port);

// Reads a chunked body strictly: chunk sizes in hex digits (extensions after ";" are ignored), each chunk's data
// followed by CRLF, a last chunk of size 0, then trailer lines up to the empty line. Anything else makes the body
// invalid.
class ChunkedDecoder {
public:
    enum class State { More, Done, Invalid };
    using Receiver = std::function<bool(const char* data, std::size_t length)>;

    // Decodes from the given bytes, handing chunk data to the receiver; returns how many bytes it consumed. It
    // consumes nothing after the end of the body, and stops early when the receiver answers false (stopped()).
    std::size_t feed(const char* data, std::size_t size, const Receiver& receiver);

    State state() const { return state_; }
    bool stopped() const { return stopped_; }

private:
    enum class Step { Size, Data, DataEnd, Trailer };
    bool line(char c);  // collects a line of the size or a trailer; true when its CRLF ended it

    static constexpr std::size_t MAX_LINE = 4096;
    static constexpr std::size_t MAX_TRAILERS = 64 * 1024;

    State state_ = State::More;
    Step step_ = Step::Size;
    std::string line_;
    bool cr_ = false;
    std::uint64_t remaining_ = 0;
    std::size_t trailerBytes_ = 0;
    bool stopped_ = false;
};

}  // namespace base::httpserver
