/*
 * Turns the view-based declarations of REST operations into requests that own their strings. Text
 * made at run time is first kept in a shared store, so declarations can view it. An operation with
 * parameters gets its DeclaredRequest on first use, with the query-map form derived from it; one
 * without parameters gets its request when declared.
 */
#include "platform/cli/apiclient/RestInterface.h"

#include <deque>
#include <mutex>

namespace ostrel::platform::cli::apiclient {

DeclaredText::DeclaredText(std::string made) {
    // Never freed: the declarations that view them are static and live until the program ends.
    static auto* const kept = new std::deque<std::string>();
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // Growing a deque at its end leaves earlier strings in place, so views already handed out stay
    // valid; a vector could move them.
    text = kept->emplace_back(std::move(made));
}

// Placeholders such as "{xRequestID}" are copied unfilled.
std::vector<std::pair<std::string, std::string>> DeclaredHeaders::made() const {
    std::vector<std::pair<std::string, std::string>> headers;
    headers.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) headers.emplace_back(headers_[i].name.text, headers_[i].value.text);
    return headers;
}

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

// Copies this request as it stands, so its path and headers must already be set. With path("kind")
// and text("pageToken"), `types` is String, and the form lists String, Map.
void DeclaredRequest::setQueryMapForm(std::vector<std::string> types) {
    queryMapForm = static_cast<const RestOperation&>(*this);
    queryMapForm.parameterTypes = std::move(types);
    queryMapForm.parameterTypes.push_back("Map");
}

RestOperation RestInterface::Declare::request(std::string_view method, std::string_view name,
                                              std::string_view pathTemplate) const {
    return RestOperation{std::string(interface_.interfaceName.text),
                         std::string(name),
                         {},
                         std::string(method),
                         std::string(pathTemplate),
                         interface_.headers.made()};
}

}  // namespace ostrel::platform::cli::apiclient
