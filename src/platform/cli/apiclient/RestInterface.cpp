#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::apiclient {

DeclaredRequest::DeclaredRequest() = default;

DeclaredRequest::DeclaredRequest(const std::string& interfaceName, std::string method, std::string name,
                                 std::string pathTemplate,
                                 const std::vector<std::pair<std::string, std::string>>& headers)
    : RestOperation{interfaceName, std::move(name), {}, std::move(method), std::move(pathTemplate), headers} {}

DeclaredRequest::DeclaredRequest(RestOperation request) : RestOperation(std::move(request)) {}

DeclaredRequest::DeclaredRequest(const DeclaredRequest& other) = default;
DeclaredRequest::DeclaredRequest(DeclaredRequest&& other) noexcept = default;
DeclaredRequest& DeclaredRequest::operator=(const DeclaredRequest& other) = default;
DeclaredRequest& DeclaredRequest::operator=(DeclaredRequest&& other) noexcept = default;
DeclaredRequest::~DeclaredRequest() = default;

void DeclaredRequest::setQueryMapForm(std::vector<std::string> types) {
    queryMapForm = static_cast<const RestOperation&>(*this);
    queryMapForm.parameterTypes = std::move(types);
    queryMapForm.parameterTypes.push_back("Map");
}

RestOperation RestInterface::Declare::request(std::string method, std::string name, std::string pathTemplate) const {
    return RestOperation{interfaceName_, std::move(name), {}, std::move(method), std::move(pathTemplate), headers_};
}

}  // namespace ostrel::platform::cli::apiclient
