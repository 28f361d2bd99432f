// The artifact API's answers as the data client reads them: a schema record is read or refused with the reader's own
// failures (JsonRecordException, std::invalid_argument); the url of its "ds" variant, and the input itself taken as
// a url, split into an artifact name and a file name or nothing; the requests built from such pieces keep each one a
// single path segment, and a file name handed to the copy tool is one plain path component.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/converters/protobuf/schema/SchemaDownloader.h"
#include "platform/data/client/facade/ArtifactServiceBundleDownloader.h"
#include "platform/data/client/service/artifact/ArtifactEndpoints.h"
#include "platform/data/client/service/artifact/ArtifactService.h"

namespace {

using namespace ostrel::platform::data::client;

template <class Act>
void actOrRefuse(Act act) {
    try {
        act();
    } catch (const base::json::JsonRecordException&) {
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

void checkUrl(const std::string& url) {
    actOrRefuse([&] {
        const auto location = service::artifact::splitVariantUrl(url);
        if (!location) return;
        FUZZ_CHECK(location->fileName.find('/') == std::string::npos, "a file name with a slash");
        FUZZ_CHECK(!location->fileName.empty(), "an empty file name");
        const auto safe = facade::ArtifactServiceBundleDownloader::isSingleFileName(location->fileName);
        FUZZ_CHECK(
            !safe || (location->fileName != ".." && location->fileName.find_first_of("\\:") == std::string::npos),
            "an unsafe file name taken as a single component");
        actOrRefuse([&] { converters::protobuf::schema::SchemaDownloader::validateArtifactZri(location->zri); });
        const service::artifact::GetArtifactFile file(location->zri, location->fileName);
        const auto path = file.path();
        FUZZ_CHECK(std::count(path.begin(), path.end(), '/') == 3, "a path of other than three segments: " + path);
        FUZZ_CHECK(path.find_first_of("?#") == std::string::npos, "a path with a query or a fragment: " + path);
        FUZZ_CHECK(path.find("/../") == std::string::npos && !path.ends_with("/.."), "a path that climbs: " + path);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    checkUrl(text);
    actOrRefuse([&] {
        const auto details = model::internal::SchemaDetails::unmarshalSchemaDetails(text);
        const service::artifact::GetSchema schema(details.schema.zri);
        const auto path = schema.path();
        FUZZ_CHECK(std::count(path.begin(), path.end(), '/') == 2, "a schema path of more segments: " + path);
        if (const auto variant = service::artifact::dsVariant(details)) {
            FUZZ_CHECK(variant->id == "ds", "another variant taken");
            checkUrl(variant->url);
        }
    });
    return 0;
}
