#pragma once

#include <boost/json/value.hpp>
#include <string>

#include "platform/cli/aaa/project/management/ApiClient.h"
#include "platform/cli/aaa/project/management/model/LinkableResourceRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/aaa/project/management/model/ServiceInformation.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The resources of the project-management service (built with ProjectsClientFactory): a resource, the resources of
// the caller or of the realm, the projects a resource is related to, the actions of a resource type, and the link
// availabilities of a resource. Every path value travels as one encoded segment ("/" as "%2F", a lone "." or ".."
// as "%2E").
struct ResourceInfoAndManagementApi : apiclient::RestInterface {
    using QueryMap = management::QueryMap;

    // The query of the map form of getResourceProjects; each setter stores its value encoded.
    class GetResourceProjectsQueryParams : public QueryMap {
    public:
        GetResourceProjectsQueryParams& pageToken(const std::string& value) { return put("pageToken", value); }
        GetResourceProjectsQueryParams& limit(std::int32_t value) { return put("limit", std::to_string(value)); }
        GetResourceProjectsQueryParams& relation(const std::string& value) { return put("relation", value); }
        GetResourceProjectsQueryParams& includeNonMemberProjects(bool value) {
            return put("includeNonMemberProjects", value ? "true" : "false");
        }
        GetResourceProjectsQueryParams& includeCrossRealmProjects(bool value) {
            return put("includeCrossRealmProjects", value ? "true" : "false");
        }

    private:
        GetResourceProjectsQueryParams& put(const std::string& key, const std::string& value) {
            (*this)[key] = *apiclient::encodeQueryValue(value);
            return *this;
        }
    };

    // The query of the map form of getResources; each setter stores its value encoded.
    class GetResourcesQueryParams : public QueryMap {
    public:
        GetResourcesQueryParams& type(const std::string& value) { return put("type", value); }
        GetResourcesQueryParams& pageToken(const std::string& value) { return put("pageToken", value); }
        GetResourcesQueryParams& linkable(bool value) { return put("linkable", value ? "true" : "false"); }

    private:
        GetResourcesQueryParams& put(const std::string& key, const std::string& value) {
            (*this)[key] = *apiclient::encodeQueryValue(value);
            return *this;
        }
    };

    static inline const Declare declare{"ResourceInfoAndManagementApi", ACCEPT_JSON};
    static inline const Declare sending = declare.with(SEND_JSON);

    static inline const auto getListOfWaysResourceIsLinkable =
        declare.get<model::LinkableResourceList>("getListOfWaysResourceIsLinkable", "/resources/{resource}/linkable",
                                                 path("resource"), text("limit"), text("pageToken"));
    // The answer is not modelled: no command reads it.
    static inline const auto getResource = declare.get<boost::json::value>("getResource", "/resources/{resource}",
                                                                           path("resource"), flag("referenceable"));
    static inline const auto getResourceLinkability =
        declare.get<model::LinkableResource>("getResourceLinkability", "/resources/{resource}/linkable/{linkableToZri}",
                                             path("resource"), path("linkableToZri"));
    static inline const auto getResourceProjects = declare.get<model::ResourceProjectListWithPageToken>(
        "getResourceProjects", "/resources/{resource}/projects", path("resource"), text("pageToken"), number("limit"),
        text("relation"), flag("includeNonMemberProjects"), flag("includeCrossRealmProjects"));
    static inline const auto getResourceTypeActionList = declare.get<model::ServiceActionsList>(
        "getResourceTypeActionList", "/resourceTypes/{resourceType}/actions", path("resourceType"), text("type"));
    static inline const auto getResources = declare.get<model::ResourceListDetailedWithPageToken>(
        "getResources", "/resources", text("limit"), text("pageToken"), text("type"), text("access"),
        flag("referenceable"), flag("linkable"));
    static inline const auto listRealmResources = declare.get<model::ResourceListDetailedWithPageToken>(
        "listRealmResources", "/realm/resources", text("limit"), text("pageToken"), text("type"));
    static inline const auto makeResourceLinkable =
        sending.post<model::LinkableResource>("makeResourceLinkable", "/resources/{resource}/linkable",
                                              path("resource"), body<model::LinkableResource>("LinkableResource"));
    static inline const auto removeResourceLinkability =
        declare.del("removeResourceLinkability", "/resources/{resource}/linkable/{linkableToZri}", path("resource"),
                    path("linkableToZri"));
    static inline const auto updateResourceLinkability =
        sending.put("updateResourceLinkability", "/resources/{resource}/linkable/{linkableToZri}", path("resource"),
                    path("linkableToZri"), body<model::LinkableResource>("LinkableResource"));
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
