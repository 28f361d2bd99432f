#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/http/HttpClient.h"
#include "platform/cli/apiclient/RestOperation.h"
#include "platform/cli/apiclient/encoder/ByteArrayEncoder.h"

namespace ostrel::platform::cli::apiclient {

// A body that could not be encoded: a missing file, a file name that would break the part headers.
// The request bodies of the pipeline service, version 3. A form body becomes a multipart/form-data body with one part
// per form part, in order: a file part ("_package" is named "package") streamed from disk, or a JSON part holding the
// part's value, the JSON text of a record. The boundary is random (32 hexadecimal digits) and held by none of the
// parts; the request's Content-Type names it. Every other body goes to the delegate.
class PipelineV3CustomEncoder final : public BodyEncoder {
public:
    using Boundaries = std::function<std::string()>;

    explicit PipelineV3CustomEncoder(std::shared_ptr<const BodyEncoder> delegate);
    // The boundaries tried, in order, instead of random ones.
    PipelineV3CustomEncoder(std::shared_ptr<const BodyEncoder> delegate, Boundaries boundaries);

    void encode(const RequestBody& body, base::http::Request& request) const override;

    // At most this many boundaries are tried before the body is refused.
    static constexpr int BOUNDARY_ATTEMPTS = MULTIPART_BOUNDARY_ATTEMPTS;

private:
    void process(const FormBody& form, base::http::Request& request) const;

    std::shared_ptr<const BodyEncoder> delegate_;
    Boundaries boundaries_;
};

}  // namespace ostrel::platform::cli::apiclient
