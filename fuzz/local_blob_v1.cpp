// The request inputs of the blob API by data handle: the bodies that start and complete a multipart upload (any
// text: refused with std::invalid_argument only; a record read writes back to JSON that reads the same) and the
// partNumber parameter (a signed 32-bit decimal integer, else a malformed-number refusal).
#include <charconv>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/server/blob/BlobApiImpl.h"
#include "platform/data/local/dataservice/server/blob/BlobRecords.h"

namespace {

namespace blob = ostrel::platform::data::local::dataservice::server::blob;

template <class T>
void readOrRefuse(const std::string& text) {
    try {
        const auto record = blob::readBody<T>(text);
        FUZZ_CHECK(blob::readBody<T>(blob::writeBody(record)) == record, "a body did not read back");
    } catch (const std::invalid_argument&) {
        // refused: bad input
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    readOrRefuse<blob::MultipartUploadMetadata>(text);
    readOrRefuse<blob::MultipartCompleteRequest>(text);
    try {
        const auto number = blob::parsePartNumber(text);
        FUZZ_CHECK(blob::parsePartNumber(std::to_string(number)) == number, "a part number did not read back");
        const auto digits = text.front() == '+' ? text.substr(1) : text;
        std::int64_t wide = 0;
        const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), wide);
        FUZZ_CHECK(read.ec == std::errc() && read.ptr == digits.data() + digits.size() && wide == number,
                   "a part number differs from the text's value");
    } catch (const ostrel::platform::data::local::common::server::MalformedNumberException&) {
        // refused: not a 32-bit number
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
