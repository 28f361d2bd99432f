/*
 * Turns a form into a multipart/form-data body and passes other body kinds to the wrapped encoder.
 * Encoding a form takes two passes over its parts: the first checks each file and prepares its
 * quoted name, the second builds an ordered list of segments around a boundary chosen in between.
 * The request is touched only after both passes succeed, so a refused file or name leaves its
 * headers and body as they were.
 */
#include "platform/cli/apiclient/encoder/PipelineV3CustomEncoder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/fs/Utf8Path.h"

namespace ostrel::platform::cli::apiclient {

namespace {

constexpr std::string_view CRLF = "\r\n";

// Used while building error messages, so it takes the non-throwing overload and falls back to the
// path as given; a failure here would otherwise hide the real error.
std::string absoluteText(const std::filesystem::path& file) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(file, error);
    return base::fs::utf8FromPath(error ? file : absolute);
}

// The file must be a regular file that can be opened for reading.
void checkReadable(const std::filesystem::path& file) {
    std::error_code error;
    // A lookup error also makes is_regular_file return false, so missing files, directories and
    // unreadable files all end in the same message.
    if (!std::filesystem::is_regular_file(file, error) || !std::ifstream(file, std::ios::binary)) {
        throw EncodeException("Specified file " + absoluteText(file) + " doesn't exist");
    }
}

// The file name as a quoted header parameter: quote and backslash escaped; a line break is refused, since it would
// end the header line.
std::string quotedFileName(const std::filesystem::path& file) {
    const std::string name = base::fs::utf8FromPath(file.filename());
    std::string out = "\"";
    for (const char c : name) {
        if (c == '\r' || c == '\n') {
            throw EncodeException("The name of the file " + absoluteText(file) + " holds a line break");
        }
        // A file called a"b.zip is written as "a\"b.zip", so the quote inside the name does not
        // end the parameter early.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

PipelineV3CustomEncoder::PipelineV3CustomEncoder(std::shared_ptr<const BodyEncoder> delegate)
    : PipelineV3CustomEncoder(std::move(delegate), &randomBoundary) {}

// The delegate must not be null: encode calls it unchecked for a body that is not a form.
PipelineV3CustomEncoder::PipelineV3CustomEncoder(std::shared_ptr<const BodyEncoder> delegate, Boundaries boundaries)
    : delegate_(std::move(delegate)), boundaries_(std::move(boundaries)) {}

void PipelineV3CustomEncoder::encode(const RequestBody& body, base::http::Request& request) const {
    if (const auto* form = std::get_if<FormBody>(&body)) {
        process(*form, request);
    } else {
        delegate_->encode(body, request);
    }
}

void PipelineV3CustomEncoder::process(const FormBody& form, base::http::Request& request) const {
    std::vector<std::string> fileNames;
    for (const auto& part : form.parts) {
        if (!part.file) continue;
        checkReadable(*part.file);
        fileNames.push_back(quotedFileName(*part.file));
    }
    // Chosen before any segment is built, because each part's head starts with it.
    const std::string boundary = formBoundary(form, boundaries_);
    std::vector<BodySegment> segments;
    // Counts file parts only, matching the first pass, which skipped the parts without a file;
    // both loops must use the same test and order.
    std::size_t nextFile = 0;
    for (const auto& part : form.parts) {
        std::string head = "--" + boundary + std::string(CRLF);
        if (part.file) {
            const std::string name = part.name == "_package" ? "package" : part.name;
            head += "Content-Disposition: form-data; name=\"" + name + "\"; filename=" + fileNames[nextFile++] +
                    std::string(CRLF) + "Content-Type: application/octet-stream" + std::string(CRLF) +
                    "Content-Transfer-Encoding: binary" + std::string(CRLF) + std::string(CRLF);
            segments.push_back({std::move(head), std::nullopt});
            segments.push_back({"", *part.file});
            // This line break belongs to the delimiter that follows, not to the file's content. A
            // file part thus gives three segments and a value part one.
            segments.push_back({std::string(CRLF), std::nullopt});
        } else {
            head += "Content-Disposition: form-data; name=\"" + part.name + "\"" + std::string(CRLF) +
                    "Content-Type: application/json; charset=UTF-8" + std::string(CRLF) + std::string(CRLF) +
                    part.value + std::string(CRLF);
            segments.push_back({std::move(head), std::nullopt});
        }
    }
    // The two trailing hyphens mark the end of the body; a form without parts consists of this
    // line alone.
    segments.push_back({"--" + boundary + "--" + std::string(CRLF), std::nullopt});
    request.headers.set("Content-Type", "multipart/form-data; boundary=" + boundary);
    streamSegments(std::move(segments), request);
}

}  // namespace ostrel::platform::cli::apiclient
