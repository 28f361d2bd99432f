#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApi.h"

namespace ostrel::platform::data::local::dataservice::server::blob::v2 {

// The routes of the object API by key, mounted under "/blobstore/v2": objects under
// "/catalogs/{catalogId}/layers/{layerId}/keys/<key>" (the key is the whole rest of the path, "/" included, and
// may be empty), the listing at ".../keys", multipart uploads under ".../keysMultipart/{multipartToken}".
class ByKeyApiServlet final : public ApiServlet<ByKeyApi> {
public:
    // The most bytes of an object or part body: a larger one is refused with 413, before it is read when its length
    // is announced, else as soon as it grows beyond. A body with a Content-Length is read whole, a chunked one is
    // stored in pieces as it arrives.
    static constexpr std::uint64_t MAX_BODY_BYTES = 64 * 1024 * 1024;

    using ApiServlet::ApiServlet;

    // {"/blobstore/v2", the servlet over ByKeyApiImpl on the scope's catalogs}.
    static LocalApi api();

    std::optional<ActionResult> transformException(const std::exception_ptr& failure) const override;
    std::vector<std::string> allowedRequestHeaders() const override;

    // Query parameter forms: a signed 32-bit decimal integer (nothing for any other text), and the flag texts
    // ("ON", "TRUE", "OK", "1", "CHECKED", "YES", "ENABLE", "ENABLED" in any letter case are true).
    static std::optional<std::int32_t> int32Param(const std::string& text);
    static bool booleanParam(const std::string& text);
    // A content type without its charset parameter.
    static std::string withoutCharset(const std::string& contentType);

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;
    // The rest of a path below ".../keys/" is the object's key.
    std::string restParameterName() const override { return "key"; }
};

}  // namespace ostrel::platform::data::local::dataservice::server::blob::v2
