#include "platform/cli/tav/internal/api/ServiceUploadEncoder.h"

#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::platform::cli::tav::internal::api {

namespace {
constexpr std::string_view CRLF = "\r\n";
}

ServiceUploadEncoder::ServiceUploadEncoder(std::shared_ptr<const apiclient::BodyEncoder> delegate)
    : ServiceUploadEncoder(std::move(delegate), &apiclient::randomBoundary) {}

ServiceUploadEncoder::ServiceUploadEncoder(std::shared_ptr<const apiclient::BodyEncoder> delegate, Boundary boundary)
    : delegate_(std::move(delegate)), boundary_(std::move(boundary)) {}

void ServiceUploadEncoder::encode(const apiclient::RequestBody& body, base::http::Request& request) const {
    const auto* form = std::get_if<apiclient::FormBody>(&body);
    if (form == nullptr) {
        delegate_->encode(body, request);
        return;
    }
    const std::string boundary = apiclient::formBoundary(*form, boundary_);
    const std::string crlf(CRLF);
    std::vector<apiclient::BodySegment> segments;
    for (const auto& part : form->parts) {
        std::string head = "--" + boundary + crlf;
        if (part.file) {
            head += "Content-Disposition: form-data; name=\"" + part.name + "\"; filename=\"null\"" + crlf +
                    "Content-Type: application/octet-stream" + crlf + "Content-Transfer-Encoding: binary" + crlf + crlf;
            segments.push_back({std::move(head), std::nullopt});
            segments.push_back({"", *part.file});
            segments.push_back({crlf, std::nullopt});
        } else {
            head += "Content-Disposition: form-data; name=\"" + part.name + "\"" + crlf +
                    "Content-Type: text/plain; charset=UTF-8" + crlf + crlf + part.value + crlf;
            segments.push_back({std::move(head), std::nullopt});
        }
    }
    segments.push_back({"--" + boundary + "--" + crlf, std::nullopt});
    request.headers.set("Content-Type", "multipart/form-data; boundary=" + boundary);
    apiclient::streamSegments(std::move(segments), request);
}

}  // namespace ostrel::platform::cli::tav::internal::api
