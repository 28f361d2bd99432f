#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactsApiServlet.h"
#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"
#include "platform/data/local/dataservice/server/index/IndexApiServlet.h"
#include "platform/data/local/dataservice/server/ingest/IngestApiServlet.h"
#include "platform/data/local/dataservice/server/lookup/PlatformApiServlet.h"
#include "platform/data/local/dataservice/server/lookup/ResourcesApiServlet.h"
#include "platform/data/local/dataservice/server/metadata/MetadataApiServlet.h"
#include "platform/data/local/dataservice/server/publish/PublishApiServlet.h"
#include "platform/data/local/dataservice/server/query/QueryApiServlet.h"
#include "platform/data/local/dataservice/server/schema/SchemasApiServlet.h"
#include "platform/data/local/dataservice/server/stream/StreamApiServlet.h"
#include "platform/data/local/dataservice/server/token/TokenServlet.h"
#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApiServlet.h"

namespace ostrel::platform::data::local::dataservice::server {

// The mount table of the service: one entry per API, in this order, each `<Api>Servlet::api()` giving its context
// path and how its handler is built from the ApiScope. An API that lands takes the slot named for it.
std::vector<LocalApi> localApis() {
    return {
        lookup::PlatformApiServlet::api(),            // 1. /lookup/v1/platform
        lookup::ResourcesApiServlet::api(),           // 2. /lookup/v1/resources
        config::ConfigApiServlet::api(),              // 3. /config/v1
        blob::BlobApiServlet::api(),                  // 4. /blobstore/v1
        blob::v2::ByKeyApiServlet::api(),             // 5. /blobstore/v2
        volatileblob::VolatileBlobApiServlet::api(),  // 6. /volatile-blob/v1
        metadata::MetadataApiServlet::api(),          // 7. /metadata/v1
        query::QueryApiServlet::api(),                // 8. /query/v1
        publish::PublishApiServlet::api(),            // 9. /publish/v2
        ingest::IngestApiServlet::api(),              // 10. /ingest/v1
        index::IndexApiServlet::api(),                // 11. /index/v1
        stream::StreamApiServlet::api(),              // 12. /stream/v2
        schema::SchemasApiServlet::api(),             // 13. /artifact/v1/schema
        artifact::ArtifactsApiServlet::api(),         // 14. /artifact/v1/artifact
        token::TokenServlet::api(),                   // 15. /oauth
    };
}

}  // namespace ostrel::platform::data::local::dataservice::server
