// The request inputs of the object API by key: the bodies that start and complete a multipart upload (any text:
// refused with std::invalid_argument only), the limit and partNumber parameters (a signed 32-bit decimal integer
// or nothing, never a failure), the deep flag and the content types that object answers give without charset.
#include <charconv>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiServlet.h"
#include "platform/data/local/dataservice/server/blob/v2/ObjectStoreRecords.h"

namespace {

namespace v2 = ostrel::platform::data::local::dataservice::server::blob::v2;
using v2::ByKeyApiServlet;

template <class F>
void readOrRefuse(F&& read) {
    try {
        read();
    } catch (const std::invalid_argument&) {
        // refused: bad input
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));

    readOrRefuse([&] {
        const auto metadata = v2::MultipartUploadByKeyMetadata::read(text);
        (void)metadata;
    });
    readOrRefuse([&] {
        const auto payload = v2::MultipartCompletePayload::read(text);
        (void)payload;
    });

    try {
        if (const auto number = ByKeyApiServlet::int32Param(text)) {
            // A number read is the text's value: written back it reads the same.
            FUZZ_CHECK(ByKeyApiServlet::int32Param(std::to_string(*number)) == number,
                       "a part number did not read back");
            std::int64_t wide = 0;
            const auto digits = text.front() == '+' ? text.substr(1) : text;
            const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), wide);
            FUZZ_CHECK(read.ec == std::errc() && wide == *number, "a number read differs from the text's value");
        }
        (void)ByKeyApiServlet::booleanParam(text);
        const auto type = ByKeyApiServlet::withoutCharset(text);
        FUZZ_CHECK(ByKeyApiServlet::withoutCharset(type) == type, "dropping the charset twice changed the type");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
