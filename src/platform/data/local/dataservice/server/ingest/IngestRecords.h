#pragma once

#include <boost/describe.hpp>
#include <string>

// The answer of the ingest API.
namespace ostrel::platform::data::local::dataservice::server::ingest {

// A trace id made for the request: a random UUID, only returned (neither stored nor logged).
struct IngestResponse {
    std::string traceId;
    bool operator==(const IngestResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(IngestResponse, (), (traceId))

}  // namespace ostrel::platform::data::local::dataservice::server::ingest
