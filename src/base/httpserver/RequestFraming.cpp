/*
 * Decides where a request's head and body end, strictly enough that two readers of the same bytes
 * agree. HeadCheck::of walks the head once, line by line, and leaves at the first refusal with a
 * status and a reason. How the body is delimited is settled only after the empty line, since the
 * headers it depends on come in no fixed order. For an absolute target the same walk also builds
 * the head in origin form. ChunkedDecoder is a state machine that takes one piece of the body
 * after another and keeps its place between calls, so the pieces may be cut at any byte.
 */
#include "base/httpserver/RequestFraming.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "base/text/Text.h"

namespace base::httpserver {

namespace {

// The bytes of a token: letters, digits and "!#$%&'*+-.^_`|~".
constexpr auto TOKEN_BYTES = [] {
    std::array<bool, 256> table{};
    for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = true;
    for (int c = 'a'; c <= 'z'; ++c) table[static_cast<std::size_t>(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c) table[static_cast<std::size_t>(c)] = true;
    for (const char c : std::string_view("!#$%&'*+-.^_`|~")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

// The parameter is unsigned for the sake of the index: a plain char of 0x80 or more may be
// negative, while here it lands in the upper half of the table, where the entries are false.
bool tokenChar(unsigned char c) {
    return TOKEN_BYTES[c];
}

bool token(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return tokenChar(c); });
}

// Digits only, of a number no larger than the largest signed 64-bit one (what every reader of the length can hold).
bool decimal(std::string_view text, std::uint64_t& value) {
    // Nineteen digits reach at most 9999999999999999999, which still fits 64 unsigned bits, so the
    // sum below cannot wrap and one comparison at the end is enough. A twentieth digit is refused
    // even if the first is a zero.
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
}

// The authority and the origin form ("/path?query") of an "http://" target; nothing for another target.
std::optional<std::pair<std::string_view, std::string>> absoluteTarget(std::string_view target) {
    constexpr std::string_view scheme = "http://";
    if (target.size() < scheme.size() || !text::equalsIgnoreCase(target.substr(0, scheme.size()), scheme)) {
        return std::nullopt;
    }
    const auto rest = target.substr(scheme.size());
    const auto end = std::min(rest.find_first_of("/?#"), rest.size());
    if (end == 0) return std::nullopt;
    std::string origin(rest.substr(end));
    if (origin.empty() || origin.front() != '/') origin.insert(origin.begin(), '/');
    // The authority is a view into the target and must not outlive it; the origin form is a string
    // of its own because a slash may have been added.
    return std::pair{rest.substr(0, end), std::move(origin)};
}

// A host without the brackets of an IPv6 address.
std::string_view bare(std::string_view host) {
    return host.size() >= 2 && host.front() == '[' && host.back() == ']' ? host.substr(1, host.size() - 2) : host;
}

bool loopbackName(std::string_view host) {
    host = bare(host);
    if (text::equalsIgnoreCase(host, "localhost") || host == "::1") return true;
    if (!host.starts_with("127.")) return false;
    const auto parts = text::split(host, '.');
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](std::string_view part) {
               return !part.empty() && part.size() <= 3 && text::isDigits(part);
           });
}

}  // namespace

bool namesServer(std::string_view authority, std::string_view host, int port) {
    // "name", "name:port", "[v6]" or "[v6]:port"; an empty port is the default one.
    std::string_view name = authority;
    std::string_view digits;
    // Brackets are looked at first because the address inside them has colons of its own:
    // "[::1]:8080" gives the name "[::1]" and the digits "8080".
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        name = authority.substr(0, close + 1);
        const auto rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        if (!rest.empty()) digits = rest.substr(1);
    } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        name = authority.substr(0, colon);
        digits = authority.substr(colon + 1);
    }
    // An IPv6 address without brackets ends here or at the next check: "::1" is cut at its first
    // colon, which leaves an empty name. User information before the host ("user@name") is refused
    // too.
    if (name.empty() || name.find('@') != std::string_view::npos) return false;
    // At most five characters, all digits, keep std::stoi below from throwing: the largest value
    // it can meet is 99999.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    if ((digits.empty() ? 80 : std::stoi(std::string(digits))) != port) return false;
    const auto own = bare(host);
    if (own.empty() || own == "0.0.0.0" || own == "::") return true;
    return text::equalsIgnoreCase(bare(name), own) || (loopbackName(own) && loopbackName(name));
}

// The caller passes exactly one head, from the request line through the empty line. Malformed
// input gets 400 where it is found, so a request with several faults is refused for the one the
// walk meets first.
HeadCheck HeadCheck::of(std::string_view head, const OwnAuthority& ours) {
    HeadCheck check;
    // Drops the half-built origin head so that a refusal does not carry one. The framing and
    // length keep what was read so far, so a caller has to look at the status first.
    const auto refuse = [&check](int status, std::string reason) {
        check.status = status;
        check.reason = std::move(reason);
        check.originHead.clear();
        return check;
    };
    std::string_view authority;  // of an absolute target
    bool first = true;
    bool http10 = false;
    int hosts = 0;
    bool lengthSeen = false;
    std::vector<std::string> codings;
    bool codingSeen = false;
    std::size_t at = 0;
    while (true) {
        const auto end = head.find("\r\n", at);
        if (end == std::string_view::npos) return refuse(400, "The request head does not end with an empty line");
        const auto line = head.substr(at, end - at);
        // Moves on before the line is examined, so that every `continue` below goes on to the next
        // line; after the loop it is the offset just past the empty line.
        at = end + 2;
        // Two scans of the line for one byte each: a scan for either byte compares every byte with the set.
        if (line.find('\r') != std::string_view::npos || line.find('\n') != std::string_view::npos) {
            return refuse(400, "A line of the request head does not end in CRLF");
        }
        if (first) {
            first = false;
            const auto methodEnd = line.find(' ');
            // Only the first two blanks separate. A third one becomes part of the version and
            // fails the comparison below; two blanks in a row make the target empty, which fails
            // as well.
            const auto targetEnd = methodEnd == std::string_view::npos ? methodEnd : line.find(' ', methodEnd + 1);
            if (targetEnd == std::string_view::npos) return refuse(400, "Malformed request line");
            const auto method = line.substr(0, methodEnd);
            const auto target = line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
            const auto version = line.substr(targetEnd + 1);
            // The cast keeps bytes from 0x80 up out of the refused range: as signed chars they
            // would be negative and so below 0x20.
            const bool plainTarget = !target.empty() && std::none_of(target.begin(), target.end(), [](char c) {
                return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
            });
            if (!token(method) || !plainTarget || (version != "HTTP/1.1" && version != "HTTP/1.0")) {
                return refuse(400, "Malformed request line");
            }
            if (target.front() != '/') {
                const auto absolute = absoluteTarget(target);
                if (!absolute) return refuse(400, "The request target does not begin with a slash");
                if (!ours || !ours(absolute->first)) {
                    return refuse(400, "The request target names another server: " + std::string(absolute->first));
                }
                authority = absolute->first;
                check.originHead.append(method).append(" ").append(absolute->second).append(" ");
                check.originHead.append(version).append("\r\n");
            }
            http10 = version == "HTTP/1.0";
            static constexpr std::string_view known[] = {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"};
            // The comparison respects letter case, so "get" is a valid token but gets 501.
            if (std::find(std::begin(known), std::end(known), method) == std::end(known)) {
                return refuse(501, "Method not implemented: " + std::string(method));
            }
            continue;
        }
        if (line.empty()) break;
        // The library reads no longer header line.
        if (line.size() + 2 > MAX_HEADER_LINE) {
            return refuse(431, "A header line is longer than " + std::to_string(MAX_HEADER_LINE) + " bytes");
        }
        if (line.front() == ' ' || line.front() == '\t') return refuse(400, "Folded header lines are not accepted");
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) return refuse(400, "A header line has no colon");
        const auto name = line.substr(0, colon);
        // A blank between name and colon, as in "Host : x", is no token byte and fails here, as
        // does an empty name.
        if (!token(name)) return refuse(400, "Malformed header name");
        const auto value = text::trim(line.substr(colon + 1), " \t");
        for (const char c : value) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
                return refuse(400, "Control character in the value of header " + std::string(name));
            }
        }
        if (text::equalsIgnoreCase(name, "Content-Length")) {
            // One number: the library and the routes read no list.
            std::uint64_t length = 0;
            if (!decimal(value, length)) return refuse(400, "Malformed Content-Length");
            // Repeating the same number is accepted, and numbers are compared rather than their
            // text: "5" and "05" agree. A list such as "5, 5" has already failed as no decimal.
            if (lengthSeen && length != check.length) return refuse(400, "Conflicting Content-Length headers");
            lengthSeen = true;
            check.length = length;
        } else if (text::equalsIgnoreCase(name, "Host")) {
            if (++hosts > 1) return refuse(400, "More than one Host header");
            // The authority of an absolute target stands for the Host header.
            continue;
        } else if (text::equalsIgnoreCase(name, "Transfer-Encoding")) {
            // Noted apart from the list, because a header with an empty value adds no coding and
            // still has to be refused below. Codings of several such headers gather in one list,
            // so "chunked" sent twice counts as two.
            codingSeen = true;
            for (const auto& piece : text::split(value, ',')) {
                const auto coding = text::trim(piece, " \t");
                if (!coding.empty()) codings.push_back(text::toLower(coding));
            }
        }
        if (!authority.empty()) check.originHead.append(line).append("\r\n");
    }
    if (at != head.size()) return refuse(400, "Bytes after the end of the request head");
    // An absolute target does not excuse an HTTP/1.1 request from sending its own Host header.
    if (hosts == 0 && !http10) return refuse(400, "The request has no Host header");
    if (codingSeen) {
        // A sender of HTTP/1.0 may not know the coding: a proxy in front could frame the body otherwise.
        if (http10) return refuse(400, "Transfer-Encoding on an HTTP/1.0 request");
        if (lengthSeen) return refuse(400, "Content-Length together with Transfer-Encoding");
        if (codings.empty()) return refuse(400, "Empty Transfer-Encoding");
        if (codings.size() != 1 || codings.front() != "chunked") {
            return refuse(501, "Transfer coding not implemented: " + text::join(codings, ", "));
        }
        check.framing = BodyFraming::Chunked;
    } else if (lengthSeen) {
        // "Content-Length: 0" ends up as BodyFraming::None, so BodyFraming::Length implies at
        // least one byte.
        check.framing = check.length > 0 ? BodyFraming::Length : BodyFraming::None;
    }
    // The loop left at the empty line without copying it, so it is added here together with the
    // Host header that was held back.
    if (!authority.empty()) check.originHead.append("Host: ").append(authority).append("\r\n\r\n");
    return check;
}

// Takes one byte and keeps what it has in line_ and cr_, so CR and LF may arrive in different
// calls of feed. The CRLF is not stored, and the caller has to clear line_ once it has used it. A
// CR without LF, a bare LF or a character beyond MAX_LINE sets the state to Invalid and answers
// false, which ends the loop in feed.
bool ChunkedDecoder::line(char c) {
    if (cr_) {
        cr_ = false;
        if (c == '\n') return true;
        state_ = State::Invalid;
        return false;
    }
    if (c == '\r') {
        cr_ = true;
    } else if (c == '\n' || line_.size() >= MAX_LINE) {
        state_ = State::Invalid;
    } else {
        line_ += c;
    }
    return false;
}

// One turn of the loop handles a single byte, or in Step::Data as many as are at hand. Once the
// body is done, invalid or stopped, later calls consume nothing and return 0.
std::size_t ChunkedDecoder::feed(const char* data, std::size_t size, const Receiver& receiver) {
    std::size_t i = 0;
    while (i < size && state_ == State::More && !stopped_) {
        switch (step_) {
            case Step::Size: {
                if (!line(data[i++])) break;
                std::size_t digits = 0;
                std::uint64_t value = 0;
                // Sixteen hex digits fill 64 bits exactly, so the value cannot overflow. A
                // seventeenth digit stays in the rest, which then does not begin with ";", and the
                // body is invalid.
                while (digits < line_.size() && digits < 16 &&
                       std::isxdigit(static_cast<unsigned char>(line_[digits]))) {
                    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line_[digits])));
                    // "1F;x=y" is read as 1 * 16 + 15 = 31 with the rest ";x=y".
                    value = value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
                    ++digits;
                }
                const auto rest = text::trim(std::string_view(line_).substr(digits), " \t");
                if (digits == 0 || (!rest.empty() && rest.front() != ';')) {
                    state_ = State::Invalid;
                    break;
                }
                line_.clear();
                remaining_ = value;
                // A chunk of size 0 skips Data and DataEnd, for it has no data of its own: the
                // next bytes are trailers or the closing empty line.
                step_ = value == 0 ? Step::Trailer : Step::Data;
                break;
            }
            case Step::Data: {
                // At least one byte is left and remaining_ is above zero here, so the receiver is
                // not called with nothing. With 10 bytes remaining and 4 at hand it gets 4, and
                // the next call goes on with 6.
                const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, size - i));
                // Bytes the receiver turned down still count as consumed.
                stopped_ = !receiver(data + i, n);
                i += n;
                remaining_ -= n;
                if (remaining_ == 0) step_ = Step::DataEnd;
                break;
            }
            case Step::DataEnd: {
                const char c = data[i++];
                // cr_ serves line() and this step in turn; each leaves it false when its CRLF is
                // complete.
                if (!cr_ && c == '\r') {
                    cr_ = true;
                } else if (cr_ && c == '\n') {
                    cr_ = false;
                    step_ = Step::Size;
                } else {
                    state_ = State::Invalid;
                }
                break;
            }
            case Step::Trailer: {
                // Counts the bytes of all trailer lines together, their CRLFs included, so many
                // short lines run into the limit as well as a few long ones.
                if (++trailerBytes_ > MAX_TRAILERS) {
                    state_ = State::Invalid;
                    break;
                }
                if (!line(data[i++])) break;
                // An empty line straight after the last chunk means no trailers. Trailer lines are
                // checked for their form and then dropped.
                if (line_.empty()) {
                    state_ = State::Done;
                } else if (line_.find(':') == std::string::npos || line_.front() == ' ' || line_.front() == '\t') {
                    state_ = State::Invalid;
                }
                line_.clear();
                break;
            }
        }
    }
    return i;
}

}  // namespace base::httpserver
