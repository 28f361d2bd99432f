#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "base/text/LowerCaseEnum.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/apiclient/RecordValueTypes.h"
#include "platform/cli/mapmaking/model/CatalogRecords.h"
#include "platform/cli/mapmaking/model/FormatEnum.h"
#include "platform/cli/mapmaking/model/TriState.h"

// The map projects of the map-making service: the body that sets a project up, the project status that setup and
// the listings answer with, and one page of base maps. Required members are written as null when absent, optional
// ones left out; an enumeration text that names no constant reads as absent (a list element as null). The members
// whose key is `configuration` are named `_configuration`, the label of their text form.
namespace ostrel::platform::cli::mapmaking::model {

using records::jsonFormat;
using records::OffsetDateTime;

QEV_LOWERCASE_ENUM(ProjectTypeEnum, BUILD, USE)

BOOST_DEFINE_ENUM_CLASS(ProjectStateEnum, INITIALIZING, MAPREADY, OPERATIONSREADY, DELETING, DELETED, BOOTSTRAPFAILED,
                        DELETIONFAILED, PARTIALLYBOOTSTRAPPED, BRANCHING, REBASING, UPDATING)
constexpr auto enumWireTexts(ProjectStateEnum) {
    return base::text::wireTextsInOrder<ProjectStateEnum>(
        {"initializing", "mapReady", "operationsReady", "deleting", "deleted", "bootstrapFailed", "deletionFailed",
         "partiallyBootstrapped", "branching", "rebasing", "updating"});
}

// The phases in which a resource or an operation is used.
BOOST_DEFINE_ENUM_CLASS(MapJourneyPhaseEnum, BUILD, PUBLISH, LOCATIONSERVICE, APPLICATION, BACKGROUND)
constexpr auto enumWireTexts(MapJourneyPhaseEnum) {
    return base::text::wireTextsInOrder<MapJourneyPhaseEnum>(
        {"build", "publish", "locationService", "application", "background"});
}

// The settings of a project to set up. `name` and `description` are any JSON values; `description` starts null and
// is written only when it holds a value.
struct ProjectConfiguration {
    static constexpr std::string_view className = "ProjectConfiguration";
    static constexpr std::string_view jsonDefaults[] = {"types"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"name", "types", "baseMapSource"};
    enum class BaseMapSourceEnum { NONE, OSTREL, OSM, JAPAN, KOREA, PRIVATE, KELVOR, OVERTURE };
    BOOST_DESCRIBE_NESTED_ENUM(BaseMapSourceEnum, NONE, OSTREL, OSM, JAPAN, KOREA, PRIVATE, KELVOR, OVERTURE)
    friend constexpr auto enumWireTexts(BaseMapSourceEnum) {
        return base::text::wireTextsInLowerCase<BaseMapSourceEnum>();
    }

    std::optional<boost::json::value> name;
    TriState<boost::json::value> description;
    std::optional<std::vector<std::string>> billingTags;
    std::optional<std::vector<std::string>> tags;
    std::optional<std::vector<std::optional<ProjectTypeEnum>>> types = std::vector<std::optional<ProjectTypeEnum>>{};
    std::optional<BaseMapSourceEnum> baseMapSource;
    std::optional<std::string> customBaseMapZri;
    std::optional<std::string> catalogId;  // prefix of the ids of the catalogs that setup creates
    bool operator==(const ProjectConfiguration&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectConfiguration, (),
                      (name, description, billingTags, tags, types, baseMapSource, customBaseMapZri, catalogId))

// The body of the setup request.
struct ProjectSetupRequestBody {
    static constexpr std::string_view className = "ProjectSetupRequestBody";
    static constexpr base::json::Rename jsonNames[] = {{"_configuration", "configuration"}};
    std::optional<ProjectConfiguration> _configuration;
    bool operator==(const ProjectSetupRequestBody&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectSetupRequestBody, (), (_configuration))

// Progress within a project's current state.
struct ProgressBase {
    static constexpr std::string_view className = "ProgressBase";
    static constexpr std::string_view jsonAlwaysWritten[] = {"modified", "itemsProcessed"};
    std::optional<OffsetDateTime> modified;
    std::optional<std::int32_t> itemsProcessed;
    std::optional<std::int32_t> itemsTotal;
    std::optional<std::string> details;
    bool operator==(const ProgressBase&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProgressBase, (), (modified, itemsProcessed, itemsTotal, details))

// One resource of a project that its user needs or cares about.
struct ProjectResource {
    static constexpr std::string_view className = "ProjectResource";
    static constexpr std::string_view jsonDefaults[] = {"phases"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"format", "value", "phases"};
    QEV_MAP_FORMAT_ENUM
    std::optional<FormatEnum> format;
    std::optional<std::int32_t> version;
    std::optional<ResourceReferenceValue> value;
    std::optional<std::vector<std::optional<MapJourneyPhaseEnum>>> phases =
        std::vector<std::optional<MapJourneyPhaseEnum>>{};
    bool operator==(const ProjectResource&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectResource, (), (format, version, value, phases))

// A map project as the service reports it. `_configuration` holds the project's settings as set up (the keys of
// ProjectConfiguration, null entries kept).
struct ProjectStatus {
    static constexpr std::string_view className = "ProjectStatus";
    static constexpr base::json::Rename jsonNames[] = {{"_configuration", "configuration"}};
    static constexpr std::string_view jsonDefaults[] = {"_configuration", "resources"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"state", "_configuration", "projectZri", "resources"};
    std::optional<ProjectStateEnum> state;
    std::optional<std::string> supportUrl;
    std::optional<JsonObject> _configuration = JsonObject{};
    std::optional<OffsetDateTime> created;
    std::optional<OffsetDateTime> stateStarted;
    std::optional<std::string> userId;
    std::optional<std::string> clientId;
    std::optional<ProgressBase> progress;
    std::optional<std::string> projectZri;
    std::optional<std::string> mapProjectZri;
    std::optional<std::string> rootProjectZri;  // of a branch project
    std::optional<std::string> baseMapZri;
    std::optional<std::vector<ProjectResource>> resources = std::vector<ProjectResource>{};
    std::optional<std::string> projectId;
    std::optional<bool> isActive;
    std::optional<bool> isProtected;
    bool operator==(const ProjectStatus&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectStatus, (),
                      (state, supportUrl, _configuration, created, stateStarted, userId, clientId, progress, projectZri,
                       mapProjectZri, rootProjectZri, baseMapZri, resources, projectId, isActive, isProtected))

// A listing of the service: its items under "items", an empty list when the answer has none, always written.
template <class Item, base::text::FixedText Name>
struct ItemsListing {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonDefaults[] = {"items"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"items"};
    std::optional<std::vector<Item>> items = std::vector<Item>{};
    bool operator==(const ItemsListing&) const = default;
    BOOST_DESCRIBE_CLASS(ItemsListing, (), (items), (), ())
};

// The answer of the project listing, and of the request for one project.
using ProjectListResponse = ItemsListing<ProjectStatus, "ProjectListResponse">;

// One page of base maps; the paging tokens are carried, not followed.
struct BaseMapsListResponse {
    static constexpr std::string_view className = "BaseMapsListResponse";
    static constexpr std::string_view jsonDefaults[] = {"items"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"limit", "count", "items"};
    std::optional<std::int32_t> limit;
    std::optional<std::int32_t> count;
    std::optional<std::string> nextPageToken;
    std::optional<std::string> previousPageToken;
    std::optional<std::vector<Catalog>> items = std::vector<Catalog>{};
    bool operator==(const BaseMapsListResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(BaseMapsListResponse, (), (limit, count, nextPageToken, previousPageToken, items))

}  // namespace ostrel::platform::cli::mapmaking::model
