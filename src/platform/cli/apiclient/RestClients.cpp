#include "platform/cli/apiclient/RestClients.h"

namespace ostrel::platform::cli::apiclient {

namespace {

// Makes every client when it is asked for.
class MadeOnUse final : public RestClients {
public:
    RestClient client(ExecutionContext&, std::type_index, const std::function<RestClient()>& make) override {
        return make();
    }
};

}  // namespace

RestClients& restClientsOf(ExecutionContext& context) {
    static MadeOnUse production;
    const auto& installed = context.services().restClients;
    return installed ? *installed : production;
}

}  // namespace ostrel::platform::cli::apiclient
