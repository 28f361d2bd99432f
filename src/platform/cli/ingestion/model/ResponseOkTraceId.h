#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/RecordConventions.h"

namespace ostrel::platform::cli::ingestion::model {

// The ingest API's answer: one trace id for the whole list of ingested messages and the ids made for each.
struct ResponseOkTraceId {
    static constexpr std::string_view className = "ResponseOkTraceId";
    std::optional<std::string> parentId;
    std::optional<std::vector<std::string>> generatedIds;
    bool operator==(const ResponseOkTraceId&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResponseOkTraceId, (), (parentId, generatedIds))

}  // namespace ostrel::platform::cli::ingestion::model
