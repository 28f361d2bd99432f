#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"
#include "platform/data/local/dataservice/server/index/IndexApiServlet.h"
#include "platform/data/local/dataservice/server/ingest/IngestApiServlet.h"
#include "platform/data/local/dataservice/server/metadata/MetadataApiServlet.h"
#include "platform/data/local/dataservice/server/publish/PublishApiServlet.h"
#include "platform/data/local/dataservice/server/query/QueryApiServlet.h"
#include "platform/data/local/dataservice/server/stream/StreamApiServlet.h"
#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApiServlet.h"

namespace ostrel::platform::data::local::dataservice::server {

// Each local API adds its entry here when it lands, for example:
//   config::ConfigServlet::api(),
// where ConfigServlet::api() gives {"/config/v1", <builds the ConfigServlet from the ApiScope>}.
std::vector<LocalApi> localApis() {
    return {
        config::ConfigApiServlet::api(),  blob::BlobApiServlet::api(),
        blob::v2::ByKeyApiServlet::api(), metadata::MetadataApiServlet::api(),
        query::QueryApiServlet::api(),    volatileblob::VolatileBlobApiServlet::api(),
        index::IndexApiServlet::api(),    publish::PublishApiServlet::api(),
        ingest::IngestApiServlet::api(),  stream::StreamApiServlet::api(),
    };
}

}  // namespace ostrel::platform::data::local::dataservice::server
