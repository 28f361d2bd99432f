// Content types of layers and object answers as the blob volumes check them: any text gives errors or none and never
// fails otherwise; a text with CR, LF or NUL is never a content type; what the check accepts stays accepted with
// parameters appended.
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/data/client/utils/HttpContentType.h"

namespace HttpContentType = ostrel::platform::data::client::HttpContentType;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    try {
        const bool valid = HttpContentType::errors(text).empty();
        if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) FUZZ_CHECK(!valid, "control accepted");
        if (valid) FUZZ_CHECK(HttpContentType::isValid(text + "; a=b"), "parameter refused");
        if (!valid) {
            try {
                HttpContentType::requireValid(text);
                FUZZ_CHECK(false, "requireValid accepted");
            } catch (const std::invalid_argument&) {
            }
        }
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
