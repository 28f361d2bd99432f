#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/tav/internal/api/ServiceUploadEncoder.h"
#include "platform/cli/tav/internal/model/ServiceRecords.h"

// The internal service registry API: registering, replacing and deleting a service. Every request sends
// "Accept: application/json" and its request id as "X-Request-ID"; the uploads send the manifest, the API
// definition and the version description as a multipart body (ServiceUploadEncoder), the two files streamed from
// disk.
namespace ostrel::platform::cli::tav::internal::api {

struct ServiceApi : apiclient::RestInterface {
    // A form part holding a local file.
    struct FilePartParam {
        using Arg = std::filesystem::path;
        static constexpr bool IN_QUERY = false;
        std::string_view name;
        void addTypes(std::vector<std::string>& types) const { types.push_back("File"); }
        void apply(apiclient::RestArgs& args, const Arg& file) const { args.formPart({std::string(name), "", file}); }
    };
    // A form part holding a text.
    struct TextPartParam {
        using Arg = std::string;
        static constexpr bool IN_QUERY = false;
        std::string_view name;
        void addTypes(std::vector<std::string>& types) const { types.push_back("String"); }
        void apply(apiclient::RestArgs& args, const Arg& text) const {
            args.formPart({std::string(name), text, std::nullopt});
        }
    };

    static inline const Headers READ = {{"Accept", "application/json"}, {"X-Request-ID", "{xRequestID}"}};
    static inline const Headers UPLOAD = {
        {"Content-Type", "multipart/form-data"}, {"Accept", "application/json"}, {"X-Request-ID", "{xRequestID}"}};
    static constexpr apiclient::HeaderParam requestId() { return {"xRequestID"}; }
    static constexpr FilePartParam filePart(std::string_view name) { return {name}; }
    static constexpr TextPartParam textPart(std::string_view name) { return {name}; }

    static std::shared_ptr<const apiclient::BodyEncoder> bodyEncoder() {
        return std::make_shared<ServiceUploadEncoder>(std::make_shared<apiclient::JsonEncoder>());
    }

    static inline const Declare declare{"ServiceApi", READ};
    static inline const Declare upload = declare.with(UPLOAD);

    static inline const auto addService =
        upload.post<model::Service>("addService", "/services", filePart("manifest"), filePart("openApi"), requestId(),
                                    textPart("versionDescription"));
    static inline const auto updateService =
        upload.put<model::Service>("updateService", "/services/{serviceZri}", path("serviceZri"), filePart("manifest"),
                                   filePart("openApi"), requestId(), textPart("versionDescription"));
    static inline const auto deleteService =
        declare.del("deleteService", "/services/{serviceZri}", path("serviceZri"), requestId());
};

}  // namespace ostrel::platform::cli::tav::internal::api
