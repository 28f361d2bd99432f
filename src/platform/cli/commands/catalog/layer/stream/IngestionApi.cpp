/*
 * Fills the placeholders of the ingestion request, the layer in the path and three values in the
 * headers, and sends the record's bytes as its body.
 */
#include "platform/cli/commands/catalog/layer/stream/IngestionApi.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

using apiclient::RestArgs;

std::optional<ingestion::model::ResponseOkTraceId> IngestionApi::ingestData(
    const std::string& layerId, const std::vector<std::byte>& body, const std::string& checksum,
    const std::string& traceId, const std::string& messageKey, const std::optional<std::string>& billingTag) const {
    // The names given here must match the ones in braces in ingestDataOperation. The body is built
    // from pointer and size, so zero bytes inside a record do not cut it short.
    return client_.call(ingestDataOperation,
                        RestArgs()
                            .path("layerId", layerId)
                            .query("billingTag", billingTag)
                            .header("checksum", checksum)
                            .header("traceId", traceId)
                            .header("messageKey", messageKey)
                            .bytes(std::string(reinterpret_cast<const char*>(body.data()), body.size())));
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
