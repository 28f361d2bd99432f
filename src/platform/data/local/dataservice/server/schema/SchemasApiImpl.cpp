/*
 * Answers schema requests from bundle zips in the local artifact folders. A lookup parses the ZRI,
 * derives the bundle's artifact and file name from its coordinates, and builds the answer from
 * those coordinates and the file's two timestamps; the zip itself is not opened here. Names that
 * the folders can't answer either fail, for the partition "local", or go to the dispatcher with a
 * target path. The delete, document, list and permission operations just call missingFeature and
 * ignore their arguments.
 */
#include "platform/data/local/dataservice/server/schema/SchemasApiImpl.h"

#include <cstdio>

#include "base/fs/FileCreationTime.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactsApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::schema {

void SchemasApiImpl::deleteSchemaUsingDELETE(const std::string&) {
    missingFeature();
}

void SchemasApiImpl::getDocumentUsingGET(const std::string&, const std::string&) {
    missingFeature();
}

void SchemasApiImpl::listUsingGET(const std::optional<std::string>&, const std::optional<std::string>&,
                                  const std::optional<std::string>&, std::optional<std::int32_t>) {
    missingFeature();
}

void SchemasApiImpl::updateSchemaPermissionUsingPOST(const std::string&, const UpdatePermissionRequest&) {
    missingFeature();
}

GetSchemaResponse SchemasApiImpl::getSchemaUsingGET(Exchange& exchange, const std::string& schemaZri) {
    const auto name = zri::ZRI::fromString(schemaZri);
    // Checked before the folder search, since a ZRI of another service could carry a resource of
    // the same group:artifact:version shape and be answered as a schema.
    common::server::require(name.service() == "schema", "Not a schema ZRI [" + name.toString() + "]");
    // The folders come first whatever the partition, so a local bundle takes precedence over
    // forwarding. A malformed resource fails in this call, even for a name that would otherwise be
    // forwarded.
    auto found = localSchemaArtifacts(name);
    if (found) return std::move(*found);
    if (name.partition() == "local") throw common::NoSuchElementException("None.get");
    // The name goes on as the client sent it: still encoded, so it stays one segment.
    dispatch_->dispatch(exchange, [this, tail = artifact::ArtifactsApiImpl::rawTail(exchange.path(), 1)] {
        return apiAccess_->lookup("artifact", "v1") + "/schema/" + tail;
    });
}

std::optional<GetSchemaResponse> SchemasApiImpl::localSchemaArtifacts(const zri::ZRI& name) {
    const auto coordinates = artifact::artifactCoordinates(name.resource(), "Invalid schema name: ");
    const auto location =
        artifact::findInFolders(folders_.localFolders(), bundleArtifact(coordinates), bundleFileName(coordinates));
    if (!location) return std::nullopt;

    const auto created =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(base::fs::fileCreationTimeMs(*location)));
    // The file clock may have another epoch and tick than the system clock, so the time is
    // converted first and then cast to the duration utcText takes.
    const auto updated = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(std::filesystem::last_write_time(*location)));
    // The values are matched to the members by position and are all text, so a swapped pair would
    // still compile.
    Schema schema{coordinates.artifactId, utcText(created),       coordinates.groupId,
                  name.toString(),        coordinates.artifactId, "",
                  utcText(updated),       coordinates.version};
    GetSchemaResponse answer;
    answer.artifacts.emplace();
    answer.schema = std::move(schema);
    answer.schemaValidationResults.emplace();
    answer.variants = std::vector<Variant>{Variant{"ds", bundleUrl(coordinates)}};
    return answer;
}

artifact::ArtifactCoordinates SchemasApiImpl::bundleArtifact(const artifact::ArtifactCoordinates& schema) {
    return {schema.groupId, schema.artifactId + "_ds", schema.version};
}

std::string SchemasApiImpl::bundleFileName(const artifact::ArtifactCoordinates& schema) {
    return schema.artifactId + "_ds-" + schema.version + ".zip";
}

std::string SchemasApiImpl::bundleUrl(const artifact::ArtifactCoordinates& schema) {
    // The partition is written as "local" even when the requested name had another one. Schema
    // g:orders:1.2 gives "/artifact/zri:local:artifact:::g:orders_ds:1.2/orders_ds-1.2.zip".
    return "/artifact/zri:local:artifact:::" + schema.groupId + ":" + schema.artifactId + "_ds:" + schema.version +
           "/" + bundleFileName(schema);
}

std::string SchemasApiImpl::utcText(std::chrono::system_clock::time_point instant) {
    using namespace std::chrono;
    // floor rounds towards the past, where a plain cast would round towards zero. Half a second
    // before the epoch thus becomes 1969-12-31T23:59:59Z, and the time of day below is never
    // negative.
    const auto seconds = floor<std::chrono::seconds>(instant);
    const auto day = floor<days>(seconds);
    const year_month_day date(day);
    const hh_mm_ss time(seconds - day);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

}  // namespace ostrel::platform::data::local::dataservice::server::schema
