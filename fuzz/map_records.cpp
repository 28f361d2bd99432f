// Answers of the map-making service read into its records: reading fails only with the record mapper's failure (a
// layer of no known kind reads as a null element, an enumeration text of no constant as absent), and a record that
// was read gives its text form and hash code and writes JSON that reads back to the same JSON from then on.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "CliRecordCheck.h"
#include "platform/cli/mapmaking/model/CatalogRecords.h"
#include "platform/cli/mapmaking/model/OperationRecords.h"
#include "platform/cli/mapmaking/model/ProjectRecords.h"

namespace model = ostrel::platform::cli::mapmaking::model;

namespace {

template <class T>
void check(std::string_view answer) {
    qev::fuzz::checkCliRecord<T>(answer);
}

using Check = void (*)(std::string_view);
const Check checks[] = {
    &check<model::BaseMapsListResponse>,
    &check<model::ProjectListResponse>,
    &check<model::ProjectStatus>,
    &check<model::OperationsResponse>,
    &check<model::OperationsMetadataResponse>,
    &check<model::ProjectSetupRequestBody>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::uint8_t choice = input.byte();
    checks[choice % std::size(checks)](input.rest());
    return 0;
}
