#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/http/HttpClient.h"
#include "platform/cli/apiclient/RestOperation.h"
#include "platform/cli/apiclient/encoder/ByteArrayEncoder.h"

namespace ostrel::platform::cli::tav::internal::api {

// The multipart bodies of the service uploads: one part per form part, in order. A file part is streamed from disk
// with `filename="null"`, "Content-Type: application/octet-stream" and "Content-Transfer-Encoding: binary"; a text
// part is sent as "text/plain; charset=UTF-8". The boundary is the current time in milliseconds in lower-case
// hexadecimal, named by the request's Content-Type. Every other body goes to the delegate.
class ServiceUploadEncoder final : public apiclient::BodyEncoder {
public:
    using Boundary = std::function<std::string()>;

    explicit ServiceUploadEncoder(std::shared_ptr<const apiclient::BodyEncoder> delegate);
    // The boundaries tried, in order, instead of random ones; the first that no part holds is taken.
    ServiceUploadEncoder(std::shared_ptr<const apiclient::BodyEncoder> delegate, Boundary boundary);

    void encode(const apiclient::RequestBody& body, base::http::Request& request) const override;

private:
    std::shared_ptr<const apiclient::BodyEncoder> delegate_;
    Boundary boundary_;
};

}  // namespace ostrel::platform::cli::tav::internal::api
