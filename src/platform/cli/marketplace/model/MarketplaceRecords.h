#pragma once

#include <boost/describe.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Bodies and answers of the marketplace service.
namespace ostrel::platform::cli::marketplace::model {

using records::jsonFormat;

// The state of a marketplace polling task.
BOOST_DEFINE_ENUM_CLASS(PollingTaskStatus, SUCCESS, IN_PROGRESS)
constexpr auto enumWireTexts(PollingTaskStatus) {
    return base::text::wireTextsInOrder<PollingTaskStatus>({"SUCCESS", "IN_PROGRESS"});
}
std::string toString(PollingTaskStatus status);

// Marks a catalog ready for the marketplace, or not.
struct ModifyCatalogRequest {
    static constexpr std::string_view className = "ModifyCatalogRequest";
    std::optional<bool> marketplaceReady;
    bool operator==(const ModifyCatalogRequest&) const = default;
    // "class ModifyCatalogRequest {\n    marketplaceReady: <value or null>\n}".
    std::string toString() const { return records::text(*this); }
    std::size_t hash() const { return static_cast<std::size_t>(static_cast<std::uint32_t>(records::hashCode(*this))); }
};
BOOST_DESCRIBE_STRUCT(ModifyCatalogRequest, (), (marketplaceReady))

// A change the marketplace carries out in the background; followed by its id until its status leaves IN_PROGRESS.
struct PollingTaskResponse {
    static constexpr std::string_view className = "PollingTaskResponse";
    std::optional<std::string> id;
    std::optional<PollingTaskStatus> status;
    bool operator==(const PollingTaskResponse&) const = default;
    std::string toString() const { return records::text(*this); }
};
BOOST_DESCRIBE_STRUCT(PollingTaskResponse, (), (id, status))

}  // namespace ostrel::platform::cli::marketplace::model
