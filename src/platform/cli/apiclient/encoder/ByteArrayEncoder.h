#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/http/HttpClient.h"
#include "platform/cli/apiclient/RestOperation.h"
#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli::apiclient {

// A file to be sent could not be read: "Can't read file <path>", with the reason as cause.
using FileReadException = Failure<"apiclient::FileReadException">;
// "File '<path>' does not exist".
using FileNotFoundException = Failure<"apiclient::FileNotFoundException">;

// A piece of a streamed body: text in memory, or a file read as it is sent.
struct BodySegment {
    std::string text;
    std::optional<std::filesystem::path> file;
};

// Streams the segments, in order, as the request's body of known length (a file's size taken now through
// ByteArrayEncoder::checkFile); a file is opened when its turn comes and sends that many bytes: one that gives fewer
// fails the exchange with FileReadException instead of sending a short body.
// A body that cannot be written as asked.
using EncodeException = Failure<"apiclient::EncodeException">;

// 32 random hexadecimal digits.
std::string randomBoundary();

// The first of the `candidates` that none of the form's parts holds (files read in bounded chunks); after
// MULTIPART_BOUNDARY_ATTEMPTS candidates the body is refused with an EncodeException.
constexpr int MULTIPART_BOUNDARY_ATTEMPTS = 8;
std::string formBoundary(const FormBody& form, const std::function<std::string()>& candidates);

void streamSegments(std::vector<BodySegment> segments, base::http::Request& request);

// Writes a call's body into the request; an encoder hands the kinds it does not handle to the one it wraps.
class BodyEncoder {
public:
    virtual ~BodyEncoder() = default;
    virtual void encode(const RequestBody& body, base::http::Request& request) const = 0;
};

// JSON text bodies (records written by the JSON record mapper), labelled "application/json" unless the operation
// declares a content type.
class JsonEncoder final : public BodyEncoder {
public:
    void encode(const RequestBody& body, base::http::Request& request) const override;
};

// Form bodies: "application/x-www-form-urlencoded", or "multipart/form-data" when the operation declares that content
// type; file parts are streamed from disk, labelled by CustomFileNameMap and "Content-Transfer-Encoding: binary".
// Every other body goes to the delegate.
class FormEncoder final : public BodyEncoder {
public:
    explicit FormEncoder(std::shared_ptr<const BodyEncoder> delegate) : delegate_(std::move(delegate)) {}
    void encode(const RequestBody& body, base::http::Request& request) const override;

private:
    std::shared_ptr<const BodyEncoder> delegate_;
};

// Raw bytes and files as the whole body, without a character set; files are streamed from disk, never held whole.
// Every other body goes to the delegate.
class ByteArrayEncoder final : public BodyEncoder {
public:
    explicit ByteArrayEncoder(std::shared_ptr<const BodyEncoder> delegate) : delegate_(std::move(delegate)) {}
    void encode(const RequestBody& body, base::http::Request& request) const override;

    // The size of a file to be sent; FileReadException (cause FileNotFoundException) when it is missing or unreadable.
    static std::uintmax_t checkFile(const std::filesystem::path& file);

private:
    std::shared_ptr<const BodyEncoder> delegate_;
};

// The content type of a file part by its file name: "application/octet-stream" for a name ending in ".jar" (letter
// case kept), else the type of its extension in the table of common types (letter case ignored), else none; the
// multipart writer labels a part without a type "application/octet-stream".
class CustomFileNameMap {
public:
    static std::optional<std::string> getContentTypeFor(const std::string& fileName);
};

}  // namespace ostrel::platform::cli::apiclient
