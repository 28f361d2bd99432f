#pragma once

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/ingestion/model/ResponseOkTraceId.h"

namespace ostrel::platform::cli::ingestion::api {

// The ingestion API of a catalog: one record sent straight to a stream layer.
struct IngestionApi : apiclient::RestInterface {
    static inline const Declare declare{"IngestionApi",
                                        {{"Content-Type", "application/octet-stream"},
                                         {"Accept", "application/json"},
                                         {"X-OSTREL-Checksum", "{checksum}"},
                                         {"X-OSTREL-TraceId", "{traceId}"},
                                         {"X-OSTREL-Message-Key", "{messageKey}"}}};

    // The bytes unchanged as body; no billing tag leaves the query out.
    static inline const auto ingestData = declare.post<model::ResponseOkTraceId>(
        "ingestData", "/layers/{layerId}", path("layerId"), bytes(), header("checksum"), header("traceId"),
        header("messageKey"), text("billingTag"));
};

}  // namespace ostrel::platform::cli::ingestion::api
