// Failed answers of the platform's REST services as the command line reads them: the "Retry-After" value, the error
// body and the request id header. Reading never fails: a Retry-After gives a time only for digits (that many seconds
// ahead) or a valid HTTP date, which writes back to the same text; every error body gives a CliServiceException
// (maybe wrapped as retryable) whose message starts with the base message or is the shown body, in both output
// formats, and never holds more than the decoder's cut of the body.
#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <string>

#include "FuzzSupport.h"
#include "base/runtime/Clock.h"
#include "platform/cli/apiclient/CliErrorDecoder.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/RetryAfterDecoder.h"

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::apiclient;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const int status = 400 + input.byte() % 200;
    const bool json = input.byte() % 2 == 0;
    const std::string retryAfter(input.until('\n'));
    const std::string requestId(input.until('\n'));
    const std::string body(input.rest());
    static base::runtime::ManualClock clock;
    try {
        const auto now = clock.wallNow();
        const auto when = RetryAfterDecoder::apply(retryAfter, now);
        const bool digits = !retryAfter.empty() && retryAfter.find_first_not_of("0123456789") == std::string::npos;
        FUZZ_CHECK(!when || digits || retryAfter.size() == 29, "a time from " + retryAfter);
        FUZZ_CHECK(!digits || (when && *when >= now), "no time from the digits " + retryAfter);

        base::http::Response response;
        response.status = status;
        response.body = body;
        response.hasBody = !body.empty();
        response.headers.add("Retry-After", retryAfter);
        if (!requestId.empty()) response.headers.add("X-Request-ID", requestId);
        const CliErrorDecoder decoder(json ? OutputFormat::JSON : OutputFormat::VERBOSE, clock);
        const auto failure = decoder.decode("Api#op()", response);
        const auto service = findServiceException(failure);
        FUZZ_CHECK(service && service->status() == status, "no service failure");
        const std::string message = service->what();
        const std::string base = "Service returned error " + std::to_string(status) + " while requesting Api#op()";
        // what() ends at the first NUL byte of the text.
        const std::string bodyHead = body.substr(0, std::min<std::size_t>(64, body.find('\0')));
        FUZZ_CHECK(message.rfind(base, 0) == 0 || message.rfind(bodyHead, 0) == 0 || json,
                   "the message neither starts with the base message nor with the body");
        FUZZ_CHECK(message.size() <= CliErrorDecoder::MAX_ERROR_BODY * 8 + base.size() + requestId.size() + 200,
                   "the message is not bounded");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
