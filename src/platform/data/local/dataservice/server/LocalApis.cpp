#include "platform/data/local/dataservice/server/Bootstrap.h"

namespace ostrel::platform::data::local::dataservice::server {

// Each local API adds its entry here when it lands, for example:
//   config::ConfigServlet::api(),
// where ConfigServlet::api() gives {"/config/v1", <builds the ConfigServlet from the ApiScope>}.
std::vector<LocalApi> localApis() {
    return {};
}

}  // namespace ostrel::platform::data::local::dataservice::server
