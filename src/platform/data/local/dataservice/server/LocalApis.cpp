#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"

namespace ostrel::platform::data::local::dataservice::server {

// Each local API adds its entry here when it lands, for example:
//   config::ConfigServlet::api(),
// where ConfigServlet::api() gives {"/config/v1", <builds the ConfigServlet from the ApiScope>}.
std::vector<LocalApi> localApis() {
    return {
        config::ConfigApiServlet::api(),
        blob::BlobApiServlet::api(),
        blob::v2::ByKeyApiServlet::api(),
    };
}

}  // namespace ostrel::platform::data::local::dataservice::server
