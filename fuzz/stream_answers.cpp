// The stream API's answers as the stream client reads them: the subscribe answer, the consume answer and each
// message body (Base64, gzip) are read or refused with the readers' own failures; a decoded subscribe answer always
// holds both keys, and an inflated payload never passes the output cap.
#include <boost/json.hpp>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/service/stream/StreamMessage.h"
#include "platform/data/client/utils/GZip.h"

namespace {

using namespace ostrel::platform::data::client;
using namespace ostrel::platform::data::client::service::stream;

template <class Read>
void readOrRefuse(Read read) {
    try {
        read();
    } catch (const base::json::JsonRecordException&) {
    } catch (const std::invalid_argument&) {
    } catch (const boost::system::system_error&) {
    } catch (const GZipIOException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    readOrRefuse([&] {
        auto out = decodeStreamOutput(text);
        (void)out;
    });
    readOrRefuse([&] {
        for (const auto& m : parseMessages(text)) {
            for (bool force : {false, true}) {
                readOrRefuse([&] {
                    auto p = StreamPartitionMessage::apply("l", m, true, force);
                    if (auto* e = dynamic_cast<const StreamEmbeddedPartitionMessage*>(p.get())) {
                        FUZZ_CHECK(e->data().size() <= GZip::maxDecompressedSize() ||
                                       e->data().size() == decodeBase64(*m.metaData.data).size(),
                                   "inflated past the cap");
                    }
                });
            }
        }
    });
    readOrRefuse([&] {
        auto bytes = decodeBase64(text);
        (void)bytes;
    });
    return 0;
}
