#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/DateTimeText.h"
#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/artifact/model/OneOf.h"
#include "platform/cli/artifact/model/PermissionRecords.h"

// Records of the artifact service: artifacts, their files, listings, registrations and deletions. Required fields
// are always written, as null when absent.
namespace ostrel::platform::cli::artifact::model {

using records::jsonFormat;

// The fields that begin an artifact and a schema.
struct ArtifactHeadFields {
    using FieldSetOf = ArtifactHeadFields;
    std::optional<std::string> artifactId;
    std::optional<base::json::ZonedDateTime> created;
    std::optional<std::string> groupId;  // a reversed internet domain name
    std::optional<std::string> zri;
    bool operator==(const ArtifactHeadFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(ArtifactHeadFields, (), (artifactId, created, groupId, zri))

// One artifact version.
struct Artifact : ArtifactHeadFields {
    static constexpr std::string_view className = "Artifact";
    static constexpr std::string_view jsonAlwaysWritten[] = {"artifactId", "created", "groupId",
                                                             "zri",        "updated", "version"};
    std::optional<base::json::ZonedDateTime> updated;
    std::optional<std::string> version;
    bool operator==(const Artifact&) const = default;
};
BOOST_DESCRIBE_STRUCT(Artifact, (ArtifactHeadFields), (updated, version))

struct ArtifactFile {
    static constexpr std::string_view className = "ArtifactFile";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name"};
    std::optional<std::string> name;
    bool operator==(const ArtifactFile&) const = default;
};
BOOST_DESCRIBE_STRUCT(ArtifactFile, (), (name))

struct GetArtifactResponse {
    static constexpr std::string_view className = "GetArtifactResponse";
    static constexpr std::string_view jsonDefaults[] = {"files"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"files"};
    std::optional<Artifact> artifact;
    std::optional<std::vector<ArtifactFile>> files = std::vector<ArtifactFile>{};
    bool operator==(const GetArtifactResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(GetArtifactResponse, (), (artifact, files))

// One page of a listing; `page` echoes the query with the page size the service used.
struct ListArtifactsResponse {
    static constexpr std::string_view className = "ListArtifactsResponse";
    std::optional<std::vector<Artifact>> items;
    std::optional<PagedQuery> page;
    bool operator==(const ListArtifactsResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ListArtifactsResponse, (), (items, page))

struct GetRegistrationResponse {
    static constexpr std::string_view className = "GetRegistrationResponse";
    std::optional<std::string> artifactId;
    std::optional<std::string> groupZriPrefix;  // the group's resource name
    std::optional<std::string> groupId;
    std::optional<std::string> zriPrefix;  // the artifact's resource name without its version
    bool operator==(const GetRegistrationResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(GetRegistrationResponse, (), (artifactId, groupZriPrefix, groupId, zriPrefix))

struct RegisterArtifactRequest {
    static constexpr std::string_view className = "RegisterArtifactRequest";
    static constexpr std::string_view jsonAlwaysWritten[] = {"userId"};
    std::optional<std::string> userId;
    bool operator==(const RegisterArtifactRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(RegisterArtifactRequest, (), (userId))

struct RegisterArtifactResponse {
    static constexpr std::string_view className = "RegisterArtifactResponse";
    std::optional<std::string> artifactId;
    std::optional<bool> created;
    std::optional<std::string> groupZriPrefix;
    std::optional<std::string> groupId;
    std::optional<std::string> zriPrefix;  // the artifact's resource-name prefix; ":" and a version follow
    bool operator==(const RegisterArtifactResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(RegisterArtifactResponse, (), (artifactId, created, groupZriPrefix, groupId, zriPrefix))

struct DeleteFileResponse {
    static constexpr std::string_view className = "DeleteFileResponse";
    std::optional<Artifact> artifact;
    std::optional<std::string> file;
    bool operator==(const DeleteFileResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeleteFileResponse, (), (artifact, file))

// The base of the answers to a deletion of artifacts or of schemas: `responseType` is "single" or "multiple".
struct DeletionResponseType {
    using FieldSetOf = DeletionResponseType;
    static constexpr std::string_view jsonAlwaysWritten[] = {"responseType"};
    std::optional<std::string> responseType;
    bool operator==(const DeletionResponseType&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeletionResponseType, (), (responseType))

using DeleteArtifactResponse = records::NamedRecord<DeletionResponseType, "DeleteArtifactResponse">;

struct DeleteSingleArtifactResponse : DeleteArtifactResponse {
    static constexpr std::string_view className = "DeleteSingleArtifactResponse";
    static constexpr std::string_view discriminatorValues[] = {"single", "DeleteSingleArtifactResponse"};
    static constexpr std::string_view jsonDefaults[] = {"files"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"responseType", "files"};
    std::optional<Artifact> artifact;
    std::optional<std::vector<std::string>> files = std::vector<std::string>{};
    bool operator==(const DeleteSingleArtifactResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeleteSingleArtifactResponse, (DeleteArtifactResponse), (artifact, files))

struct DeletedArtifactData {
    static constexpr std::string_view className = "DeletedArtifactData";
    std::optional<Artifact> artifact;
    std::optional<std::vector<std::string>> files;
    bool operator==(const DeletedArtifactData&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeletedArtifactData, (), (artifact, files))

struct DeleteMultipleArtifactsResponse : DeleteArtifactResponse {
    static constexpr std::string_view className = "DeleteMultipleArtifactsResponse";
    static constexpr std::string_view discriminatorValues[] = {"multiple", "DeleteMultipleArtifactsResponse"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"responseType"};
    std::optional<std::vector<DeletedArtifactData>> items;
    bool operator==(const DeleteMultipleArtifactsResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeleteMultipleArtifactsResponse, (DeleteArtifactResponse), (items))

// The answer of a deletion: one of the two subtypes, or none for another "responseType".
using DeleteArtifactAnswer = OneOf<DeleteSingleArtifactResponse, DeleteMultipleArtifactsResponse>;

}  // namespace ostrel::platform::cli::artifact::model
