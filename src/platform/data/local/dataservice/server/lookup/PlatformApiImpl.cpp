#include "platform/data/local/dataservice/server/lookup/PlatformApiImpl.h"

#include <algorithm>

#include "platform/data/local/common/NoSuchElementException.h"

namespace ostrel::platform::data::local::dataservice::server::lookup {

void keyNotFound(const std::string& api, const std::string& version) {
    throw common::NoSuchElementException("key not found: (" + api + "," + version + ")");
}

const std::vector<ApiRow>& PlatformApiImpl::apis() {
    static const std::vector<ApiRow> table{
        {"config", "v1", "/config/v1"},
        {"artifact", "v1", "/artifact/v1"},
    };
    return table;
}

std::vector<API> PlatformApiImpl::platformAPIList(const std::string& baseUrl) {
    std::vector<API> answer;
    for (const auto& row : apis()) answer.push_back(API{row.api, row.version, baseUrl + row.path, {}});
    return answer;
}

std::vector<API> PlatformApiImpl::platformAPI(const std::string& baseUrl, const std::string& api,
                                              const std::string& version) {
    const auto& table = apis();
    const auto row =
        std::find_if(table.begin(), table.end(), [&](const ApiRow& r) { return r.api == api && r.version == version; });
    if (row == table.end()) keyNotFound(api, version);
    return {API{row->api, row->version, baseUrl + row->path, {}}};
}

}  // namespace ostrel::platform::data::local::dataservice::server::lookup
