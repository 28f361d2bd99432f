// The configuration API's answers as the configuration client maps them: a catalog document, a list page and the two
// status documents are read or refused with the mapping's own failures (JsonRecordException, std::invalid_argument,
// the model's NoSuchElementException); a read catalog written back never carries the placeholders "unsupported" or a
// throughput below zero.
#include <boost/json.hpp>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/client/service/config/DefaultConfigService.h"

namespace {

using namespace ostrel::platform::data::client;
using service::config::DefaultConfigService;

template <class Read>
void readOrRefuse(Read read) {
    try {
        read();
    } catch (const base::json::JsonRecordException&) {
    } catch (const std::invalid_argument&) {
    } catch (const model::NoSuchElementException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

void checkWritten(const std::string& text) {
    FUZZ_CHECK(text.find("\"contentType\":\"unsupported\"") == std::string::npos, "a placeholder content type");
    const auto json = boost::json::parse(text);
    for (const auto& layer : json.at("layers").as_array()) {
        const auto* stream = layer.as_object().if_contains("streamProperties");
        if (stream == nullptr) continue;
        for (const char* key : {"dataInThroughputKbps", "dataOutThroughputKbps"}) {
            const auto* v = stream->as_object().if_contains(key);
            FUZZ_CHECK(v == nullptr || v->to_number<double>() >= 0, "a placeholder throughput");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    static const auto log = base::log::getLogger("fuzz");
    readOrRefuse([&] {
        auto catalog = DefaultConfigService::unmarshalConfig(text, log);
        std::string written;
        try {
            written = DefaultConfigService::marshalWritableConfig(
                model::WritableCatalogConfiguration::Builder(catalog).build());
        } catch (const std::invalid_argument&) {
            return;  // a layer the writable form refuses (a stream layer without content type)
        }
        checkWritten(written);
    });
    readOrRefuse([&] { DefaultConfigService::unmarshalConfigs(text, log); });
    readOrRefuse([&] { DefaultConfigService::unmarshalStatusResponse(text); });
    readOrRefuse([&] { DefaultConfigService::unmarshalSubscriptionStatusResponse(text); });
    return 0;
}
