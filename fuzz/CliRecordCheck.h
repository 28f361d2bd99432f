#pragma once

// The round trip every command-line record of a REST answer must pass: reading fails only with the record mapper's
// failure; a record that was read gives its text form and hash code, and its JSON reads back into a record whose JSON
// is the same from then on.
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

namespace qev::fuzz {

template <class T>
void checkCliRecord(std::string_view answer) {
    T record;
    try {
        record = base::json::readRecord<T>(answer);
    } catch (const base::json::JsonRecordException&) {
        return;
    } catch (...) {
        unexpectedException(__FILE__, __LINE__);
    }
    try {
        namespace records = ostrel::platform::cli::records;
        (void)records::text(record);
        (void)records::hashCode(record);
        const std::string first = base::json::writeRecord(record, false);
        const std::string second = base::json::writeRecord(base::json::readRecord<T>(first), false);
        const std::string third = base::json::writeRecord(base::json::readRecord<T>(second), false);
        FUZZ_CHECK(second == third, "JSON of a read record changes: " + second + " then " + third);
    } catch (...) {
        unexpectedException(__FILE__, __LINE__);
    }
}

}  // namespace qev::fuzz
