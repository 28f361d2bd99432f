#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/tav/model/ServiceRecords.h"

// The answers of the internal service registry API, which registers and updates services: the public records but
// for the data sources, which also carry where the data lies and how the service uses it.
namespace ostrel::platform::cli::tav::internal::model {

using records::jsonFormat;
using records::OffsetDateTime;
using records::ReadOnly;
using tav::model::Customization;
using tav::model::Owner;

struct DataSource {
    static constexpr std::string_view className = "DataSource";
    static constexpr std::string_view jsonAlwaysWritten[] = {"owner"};
    enum class KindEnum { INPUT, OUTPUT };
    BOOST_DESCRIBE_NESTED_ENUM(KindEnum, INPUT, OUTPUT)
    enum class TypeEnum { DS, KOLVANE };
    BOOST_DESCRIBE_NESTED_ENUM(TypeEnum, DS, KOLVANE)

    std::optional<std::string> description;
    std::optional<std::string> zri;  // the catalog's resource name, or the space's id
    std::optional<KindEnum> kind;
    std::optional<std::vector<std::string>> layer;
    std::optional<std::string> name;
    std::optional<std::string> owner;
    std::optional<std::string> schema;
    std::optional<TypeEnum> type;
    bool operator==(const DataSource&) const = default;
};
BOOST_DESCRIBE_STRUCT(DataSource, (), (description, zri, kind, layer, name, owner, schema, type))

QEV_TAV_SERVICE_RECORD

}  // namespace ostrel::platform::cli::tav::internal::model
