// API lookup answers: any text is read into entries or refused with std::invalid_argument, and the entries' JSON form
// always holds the three keys.
#include <boost/json.hpp>
#include <stdexcept>

#include "FuzzSupport.h"
#include "platform/cli/lookup/model/API.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = qev::fuzz::asText(data, size);
    boost::system::error_code error;
    const boost::json::value answer = boost::json::parse(text, error);
    if (error) return 0;
    try {
        for (const auto& api : ostrel::platform::cli::lookup::model::apisFromJson(answer)) {
            const auto object = ostrel::platform::cli::lookup::model::toJson(api);
            FUZZ_CHECK(object.size() == 3, "an entry's JSON form lacks a key");
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
