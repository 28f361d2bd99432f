#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Records that hold the same fields under names of their own: one field set, and each record an alias that names it.
// The record reads, writes, prints and hashes as if it declared the fields itself; its JSON rules (`jsonDefaults`,
// `jsonAlwaysWritten`) are the field set's.
//
//     using Creator = records::NamedRecord<IdReference, "Creator">;
namespace ostrel::platform::cli::records {

template <class Fields, base::text::FixedText Name>
struct NamedRecord : Fields {
    static constexpr std::string_view className = Name.view();
    bool operator==(const NamedRecord&) const = default;
    BOOST_DESCRIBE_CLASS(NamedRecord, (Fields), (), (), ())
};

// A resource named by its resource name alone.
struct ZriReference {
    using FieldSetOf = ZriReference;
    std::optional<std::string> zri;
    bool operator==(const ZriReference&) const = default;
};
BOOST_DESCRIBE_STRUCT(ZriReference, (), (zri))

}  // namespace ostrel::platform::cli::records
