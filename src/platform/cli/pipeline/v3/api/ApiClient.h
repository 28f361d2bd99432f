#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/apiclient/encoder/PipelineV3CustomEncoder.h"

// The client of the pipeline service, version 3, which names pipelines and templates by their resource names. Its
// interfaces derive from ApiClient::Api: every operation sends "Accept: application/json" and its request id as
// "X-Request-ID" (left out when absent); records travel as JSON with their properties in declared order; the template
// uploads are multipart bodies written by PipelineV3CustomEncoder.
namespace ostrel::platform::cli::pipeline::v3 {

struct ApiClient {
    // A form part holding a record's JSON text; an absent record sends no part.
    template <class Record>
    struct JsonPartParam {
        using Arg = std::optional<Record>;
        static constexpr bool IN_QUERY = false;
        std::string_view name;
        std::string_view recordName;
        void addTypes(std::vector<std::string>& types) const { types.emplace_back(recordName); }
        void apply(apiclient::RestArgs& args, const Arg& value) const {
            if (!value) return;
            args.formPart({std::string(name), base::json::writeCompactInOrder(base::json::toJson(*value)), {}});
        }
    };

    // A form part holding a local file; an absent file sends no part.
    struct FilePartParam {
        using Arg = std::optional<std::filesystem::path>;
        static constexpr bool IN_QUERY = false;
        std::string_view name;
        void addTypes(std::vector<std::string>& types) const { types.push_back("File"); }
        void apply(apiclient::RestArgs& args, const Arg& value) const {
            if (value) args.formPart({std::string(name), "", *value});
        }
    };

    // The base of the service's REST interfaces.
    struct Api : apiclient::RestInterface {
        static inline const Headers READ = {{"Accept", "application/json"}, {"X-Request-ID", "{xRequestID}"}};
        static inline const Headers UPLOAD = {
            {"Content-Type", "multipart/form-data"}, {"Accept", "application/json"}, {"X-Request-ID", "{xRequestID}"}};

        static constexpr apiclient::HeaderParam requestId() { return {"xRequestID"}; }
        template <class Record>
        static constexpr JsonPartParam<Record> jsonPart(std::string_view name, std::string_view recordName) {
            return {name, recordName};
        }
        static constexpr FilePartParam filePart(std::string_view name) { return {name}; }

        static std::shared_ptr<const apiclient::BodyEncoder> bodyEncoder() {
            return std::make_shared<apiclient::PipelineV3CustomEncoder>(std::make_shared<apiclient::JsonEncoder>());
        }
    };
};

}  // namespace ostrel::platform::cli::pipeline::v3
