// Answers of the schema and artifact service that are more than plain records: delete answers, whose
// "responseType" chooses the record, and the "ds" variant url of a schema answer, which names the artifact and the
// file that schema get writes. Reading fails only with the record mapper's failure; a chosen record writes back to
// JSON that reads as the same choice; a file name taken from a url is one plain file name, and a url that gives none
// fails with a message.
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/cli/artifact/model/ArtifactRecords.h"
#include "platform/cli/artifact/model/SchemaRecords.h"
#include "platform/cli/commands/schema/Get.h"

namespace {

using namespace ostrel::platform::cli;
namespace model = artifact::model;

template <class Answer>
void checkDeleteAnswer(std::string_view text) {
    Answer answer;
    try {
        answer = base::json::readRecord<Answer>(text);
    } catch (const base::json::JsonRecordException&) {
        return;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        const std::string written = base::json::writeRecord(answer, false);
        if (!answer.value) return;
        const auto again = base::json::readRecord<Answer>(written);
        FUZZ_CHECK(again.value && again.value->index() == answer.value->index(), "the choice changed: " + written);
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

void checkBundleLocation(std::string_view text) {
    model::GetSchemaResponse answer;
    try {
        answer = base::json::readRecord<model::GetSchemaResponse>(text);
    } catch (const base::json::JsonRecordException&) {
        return;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        const auto [zri, file] = commands::schema::Get::dsBundleLocation(answer.variants);
        FUZZ_CHECK(commands::schema::Get::isSafeFileName(file), "an unsafe file name: " + file);
    } catch (const std::runtime_error&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    switch (input.byte() % 3) {
        case 0:
            checkDeleteAnswer<model::DeleteSchemaAnswer>(input.rest());
            break;
        case 1:
            checkDeleteAnswer<model::DeleteArtifactAnswer>(input.rest());
            break;
        default:
            checkBundleLocation(input.rest());
            break;
    }
    return 0;
}
