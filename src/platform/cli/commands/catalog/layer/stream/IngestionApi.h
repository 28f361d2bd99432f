#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestOperation.h"
#include "platform/cli/ingestion/model/ResponseOkTraceId.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

// The ingestion API of a catalog: one record sent straight to a stream layer.
class IngestionApi {
public:
    template <class T>
    using Operation = apiclient::Operation<T>;

    static inline const Operation<ingestion::model::ResponseOkTraceId> ingestDataOperation{
        {"IngestionApi",
         "ingestData",
         {"String", "byte[]", "String", "String", "String", "String"},
         "POST",
         "/layers/{layerId}",
         {{"Content-Type", "application/octet-stream"},
          {"Accept", "application/json"},
          {"X-OSTREL-Checksum", "{checksum}"},
          {"X-OSTREL-TraceId", "{traceId}"},
          {"X-OSTREL-Message-Key", "{messageKey}"}}}};

    explicit IngestionApi(apiclient::RestClient client) : client_(std::move(client)) {}

    // POST /layers/{layerId}[?billingTag=...] with the bytes unchanged as body; no billing tag leaves the query out.
    std::optional<ingestion::model::ResponseOkTraceId> ingestData(
        const std::string& layerId, const std::vector<std::byte>& body, const std::string& checksum,
        const std::string& traceId, const std::string& messageKey, const std::optional<std::string>& billingTag) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
