/*
 * Writes the body of a call into an HTTP request, either as text held in memory or as a source
 * that is pulled from while sending. The encoders form a chain: the byte and form encoders handle
 * their own kinds and pass others to delegate_, while the JSON encoder rejects what it cannot
 * write. Files go through streamSegments, which checks and measures them up front to set the body
 * length and opens them for sending only when their turn comes.
 */
#include "platform/cli/apiclient/encoder/ByteArrayEncoder.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "base/console/ProgressBar.h"
#include "base/crypto/SecureRandom.h"
#include "base/fs/Utf8Path.h"
#include "base/text/PercentEncoding.h"
#include "base/text/Text.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::apiclient {

namespace {

// A pull source over the segments, in order; a file is opened when its turn comes and sends exactly the size it had
// when the body was measured: one that cannot be opened or ends sooner fails the exchange with FileReadException
// instead of sending a short body, and bytes added since are not sent.
base::http::BodySource segmentSource(std::vector<BodySegment> segments, std::vector<std::uintmax_t> sizes) {
    struct State {
        std::vector<BodySegment> segments;
        std::vector<std::uintmax_t> sizes;
        std::size_t index = 0;
        std::uintmax_t offset = 0;
        std::unique_ptr<std::ifstream> in;
    };
    // The position lives in shared state, so copies of the returned function continue one another
    // instead of starting again, and the move-only stream does not make the function uncopyable. A
    // finished source stays at its end and cannot be replayed.
    auto state = std::make_shared<State>();
    state->segments = std::move(segments);
    state->sizes = std::move(sizes);
    return [state](char* buffer, std::size_t size) -> std::size_t {
        while (state->index < state->segments.size()) {
            const BodySegment& segment = state->segments[state->index];
            const std::uintmax_t length = state->sizes[state->index];
            if (state->offset < length) {
                // Never reads past the measured length, even when the file has grown. `size` must
                // be above 0, since a result of 0 means the end of the body.
                const auto n = static_cast<std::size_t>(std::min<std::uintmax_t>(size, length - state->offset));
                if (segment.file) {
                    if (!state->in) state->in = std::make_unique<std::ifstream>(*segment.file, std::ios::binary);
                    state->in->read(buffer, static_cast<std::streamsize>(n));
                    const auto got = static_cast<std::size_t>(state->in->gcount());
                    // A stream that did not open reads nothing either, so this covers both cases.
                    // If a file measured at 100 bytes now has 60, a large enough read returns
                    // those 60 and the next call fails here with "60 of 100".
                    if (got == 0) {
                        throw FileReadException("Can't read file " + base::fs::utf8FromPath(*segment.file) +
                                                ": it ended after " + std::to_string(state->offset) + " of " +
                                                std::to_string(length) + " bytes");
                    }
                    state->offset += got;
                    return got;
                }
                std::copy_n(segment.text.data() + state->offset, n, buffer);
                state->offset += n;
                return n;
            }
            // Moves on inside the loop rather than returning, so a segment of length 0 is skipped
            // instead of ending the body early.
            state->in.reset();
            ++state->index;
            state->offset = 0;
        }
        return 0;
    };
}

// Whether the file holds `text`, read in bounded chunks.
bool fileHolds(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EncodeException("Specified file " + base::fs::utf8FromPath(file) + " doesn't exist");
    constexpr std::size_t CHUNK = 64 * 1024;
    std::string window;
    std::vector<char> buffer(CHUNK);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        window.append(buffer.data(), got);
        if (window.find(text) != std::string::npos) return true;
        // Keeps the last text.size() - 1 bytes, so that a match split between two chunks is still
        // found: for a text of 10 characters, 9 stay. An empty `text` has already returned true
        // above, so the subtraction cannot wrap.
        if (window.size() >= text.size()) window.erase(0, window.size() - (text.size() - 1));
    }
    return false;
}

bool partsHold(const FormBody& form, const std::string& boundary) {
    for (const auto& part : form.parts) {
        if (part.file ? fileHolds(*part.file, boundary) : part.value.find(boundary) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

std::string randomBoundary() {
    return base::crypto::randomHex(32);
}

// Tries candidates until one occurs in no part value or file; each try may read the files again in
// full. An empty candidate is passed over but counts as an attempt.
std::string formBoundary(const FormBody& form, const std::function<std::string()>& candidates) {
    for (int attempt = 0; attempt < MULTIPART_BOUNDARY_ATTEMPTS; ++attempt) {
        std::string candidate = candidates();
        if (!candidate.empty() && !partsHold(form, candidate)) return candidate;
    }
    throw EncodeException("No multipart boundary could be found for the body");
}

void streamSegments(std::vector<BodySegment> segments, base::http::Request& request) {
    std::vector<std::uintmax_t> sizes;
    std::int64_t length = 0;
    for (const auto& segment : segments) {
        // checkFile throws for a file that cannot be read, before `request` is changed. The size
        // stored here is the one the source sends, so it must agree with bodyLength.
        sizes.push_back(segment.file ? ByteArrayEncoder::checkFile(*segment.file) : segment.text.size());
        length += static_cast<std::int64_t>(sizes.back());
    }
    request.bodyLength = length;
    request.bodySource = segmentSource(std::move(segments), std::move(sizes));
}

namespace {

// The source with a progress bar of the upload (drawn only when standard error is a terminal), made when the first
// bytes are read and closed at the end of the body.
base::http::BodySource withUploadProgress(base::http::BodySource source, const std::filesystem::path& file,
                                          std::int64_t length) {
    struct State {
        base::http::BodySource source;
        std::string name;
        std::int64_t length;
        std::shared_ptr<base::console::ProgressBar> bar;
    };
    auto state =
        std::make_shared<State>(State{std::move(source), base::fs::utf8FromPath(file.filename()), length, nullptr});
    return [state](char* buffer, std::size_t size) -> std::size_t {
        if (!state->bar) {
            state->bar =
                base::console::ProgressBar::newProgressBar("Uploading " + state->name, state->length, "MiB", 1024 * 1024);
        }
        const std::size_t got = state->source(buffer, size);
        if (got == 0) {
            state->bar->close();
        } else {
            state->bar->stepBy(static_cast<std::int64_t>(got));
        }
        return got;
    };
}

bool declaresContentType(const base::http::Request& request, std::string_view type) {
    const auto declared = request.headers.get("Content-Type");
    // A prefix is enough, so that parameters may follow: "Multipart/Form-Data; charset=utf-8" is
    // multipart/form-data too. An absent header counts as no match.
    return declared && base::text::startsWithIgnoreCase(base::text::trim(*declared), type);
}

// Quotes a multipart parameter value: quote and backslash escaped, line breaks dropped.
std::string quotedParameter(const std::string& value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '\r' || c == '\n') continue;
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

void JsonEncoder::encode(const RequestBody& body, base::http::Request& request) const {
    if (const auto* json = std::get_if<JsonBody>(&body)) {
        request.body = json->text;
        // A Content-Type set earlier wins, so an operation can declare a JSON variant of its own.
        if (!request.headers.contains("Content-Type")) request.headers.set("Content-Type", "application/json");
    } else if (!std::holds_alternative<NoBody>(body)) {
        throw std::invalid_argument("The JSON encoder cannot write this kind of body");
    }
}

void FormEncoder::encode(const RequestBody& body, base::http::Request& request) const {
    const auto* form = std::get_if<FormBody>(&body);
    if (!form) {
        delegate_->encode(body, request);
        return;
    }
    // The Content-Type already on the request chooses the form: multipart when declared,
    // URL-encoded otherwise.
    if (declaresContentType(request, "multipart/form-data")) {
        const std::string boundary = "----qev" + UUIDUtil::randomUUID();
        std::vector<BodySegment> segments;
        for (const auto& part : form->parts) {
            std::string head =
                "--" + boundary + "\r\nContent-Disposition: form-data; name=" + quotedParameter(part.name);
            if (part.file) {
                const std::string fileName = base::fs::utf8FromPath(part.file->filename());
                head += "; filename=" + quotedParameter(fileName) + "\r\nContent-Type: " +
                        CustomFileNameMap::getContentTypeFor(fileName).value_or("application/octet-stream") +
                        "\r\nContent-Transfer-Encoding: binary\r\n\r\n";
                // The file stands as a segment of its own between two text segments, so its
                // content is streamed and not loaded. The line break after it belongs to the next
                // delimiter, not to the file.
                segments.push_back({std::move(head), std::nullopt});
                segments.push_back({"", *part.file});
                segments.push_back({"\r\n", std::nullopt});
            } else {
                segments.push_back({head + "\r\n\r\n" + part.value + "\r\n", std::nullopt});
            }
        }
        segments.push_back({"--" + boundary + "--\r\n", std::nullopt});
        // Replaces the declared header, because the receiver needs the boundary to split the
        // parts.
        request.headers.set("Content-Type", "multipart/form-data; boundary=" + boundary);
        streamSegments(std::move(segments), request);
        return;
    }
    std::string text;
    for (const auto& part : form->parts) {
        if (part.file) throw std::invalid_argument("A file part needs a multipart/form-data body: " + part.name);
        // Each pair adds at least "=", so the text is empty only before the first one: a=1 and b=2
        // give "a=1&b=2".
        if (!text.empty()) text += '&';
        text += base::text::formEncode(part.name) + "=" + base::text::formEncode(part.value);
    }
    request.body = std::move(text);
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
}

std::uintmax_t ByteArrayEncoder::checkFile(const std::filesystem::path& file) {
    const std::string shown = base::fs::utf8FromPath(file);
    std::error_code error;
    const bool exists = std::filesystem::exists(file, error);
    // No error and no file means it is missing; with an error set it is unknown whether it exists,
    // and the failure is reported further down.
    if (!exists && !error) {
        try {
            // Thrown and caught at once, because std::throw_with_nested attaches the exception
            // being handled as the cause.
            throw FileNotFoundException("File '" + shown + "' does not exist");
        } catch (...) {
            std::throw_with_nested(FileReadException("Can't read file " + shown));
        }
    }
    std::uintmax_t size = error ? 0 : std::filesystem::file_size(file, error);
    if (!error && std::filesystem::is_directory(file)) error = std::make_error_code(std::errc::is_a_directory);
    // A trial open, closed again at once. Directories are sorted out before it, as opening one can
    // succeed on some platforms; any failure to open is reported as permission denied.
    if (!error && !std::ifstream(file, std::ios::binary)) error = std::make_error_code(std::errc::permission_denied);
    if (error) {
        try {
            throw std::system_error(error, shown);
        } catch (...) {
            std::throw_with_nested(FileReadException("Can't read file " + shown));
        }
    }
    return size;
}

void ByteArrayEncoder::encode(const RequestBody& body, base::http::Request& request) const {
    if (const auto* bytes = std::get_if<BytesBody>(&body)) {
        request.body = bytes->bytes;
    } else if (const auto* file = std::get_if<FileBody>(&body)) {
        streamSegments({{"", file->path}}, request);
        // Wraps the source that streamSegments has just set and reads the length it measured, so
        // it must come second.
        request.bodySource = withUploadProgress(std::move(request.bodySource), file->path, request.bodyLength.value_or(0));
    } else {
        delegate_->encode(body, request);
    }
}

std::optional<std::string> CustomFileNameMap::getContentTypeFor(const std::string& fileName) {
    if (fileName.ends_with(".jar")) return "application/octet-stream";
    // Keys are lower case with their dot, as the extension is lowered before the comparison; the
    // array size must grow with each new entry.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = {{
        {".json", "application/json"},
        {".xml", "application/xml"},
        {".zip", "application/zip"},
        {".gz", "application/gzip"},
        {".txt", "text/plain"},
        {".csv", "text/csv"},
        {".html", "text/html"},
        {".htm", "text/html"},
        {".yaml", "application/yaml"},
        {".yml", "application/yaml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".pdf", "application/pdf"},
        {".proto", "text/plain"},
    }};
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    // Only the last extension counts: "a.tar.gz" gives application/gzip and "A.JSON" gives
    // application/json.
    const std::string extension = base::text::toLower(fileName.substr(dot));
    for (const auto& [known, type] : kTypes) {
        if (extension == known) return std::string(type);
    }
    return std::nullopt;
}

}  // namespace ostrel::platform::cli::apiclient
