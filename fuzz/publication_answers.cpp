// The publish API's publication answers as the publish client reads them: a publication is read or refused with the
// record mapping's failure (JsonRecordException) or a resource name's (std::invalid_argument); a read publication's
// final-state flags agree with its state text.
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/service/publish/PublishServiceImpl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ostrel::platform::data::client::service::publish::PublishServiceImpl;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto p = PublishServiceImpl::readPublication(text);
        const auto& s = p.details.state;
        FUZZ_CHECK(p.isAlreadyProcessed() == (s == "failed" || s == "cancelled" || s == "succeeded"),
                   "final-state flags that disagree with the state");
    } catch (const base::json::JsonRecordException&) {
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
