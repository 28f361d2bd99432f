#pragma once

#include <boost/describe.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/apiclient/RecordValueTypes.h"

// The answers of the public service registry API. The registry fills the ReadOnly fields; `zri`, `id`, `name` and
// `protocol` are always written, as null when absent; an enumeration text that names no constant reads as absent.
namespace ostrel::platform::cli::tav::model {

using records::jsonFormat;
using records::OffsetDateTime;
using records::ReadOnly;

struct Owner {
    static constexpr std::string_view className = "Owner";
    std::optional<std::string> creator;
    std::optional<std::string> organisation;
    bool operator==(const Owner&) const = default;
};
BOOST_DESCRIBE_STRUCT(Owner, (), (creator, organisation))

// Read and written back; no command looks into it.
struct Customization {
    static constexpr std::string_view className = "Customization";
    std::optional<std::string> zriPrefix;
    std::optional<std::string> iamResourceType;
    std::optional<std::string> serviceZri;
    bool operator==(const Customization&) const = default;
};
BOOST_DESCRIBE_STRUCT(Customization, (), (zriPrefix, iamResourceType, serviceZri))

struct DataSource {
    static constexpr std::string_view className = "DataSource";
    static constexpr std::string_view jsonAlwaysWritten[] = {"owner"};
    std::optional<std::string> description;
    std::optional<std::string> name;
    std::optional<std::string> owner;  // the organisation that owns the data
    std::optional<std::string> schema;
    bool operator==(const DataSource&) const = default;
};
BOOST_DESCRIBE_STRUCT(DataSource, (), (description, name, owner, schema))

struct ServiceVersion {
    static constexpr std::string_view className = "ServiceVersion";
    std::optional<OffsetDateTime> updated;
    std::optional<std::string> version;
    std::optional<std::string> versionDescription;
    bool operator==(const ServiceVersion&) const = default;
};
BOOST_DESCRIBE_STRUCT(ServiceVersion, (), (updated, version, versionDescription))

}  // namespace ostrel::platform::cli::tav::model

// A registered service, the same in the public and the internal namespace but for its `DataSource` type.
#define QEV_TAV_SERVICE_RECORD                                                                                     \
    struct Service {                                                                                               \
        static constexpr std::string_view className = "Service";                                                   \
        static constexpr std::string_view jsonAlwaysWritten[] = {"zri", "id", "name", "protocol"};                 \
        static constexpr std::string_view jsonNullEntriesDropped[] = {"metadata"};                                 \
        enum class ProtocolEnum { REST };                                                                          \
        BOOST_DESCRIBE_NESTED_ENUM(ProtocolEnum, REST)                                                             \
        enum class StateEnum { RUNNING, OFFLINE };                                                                 \
        BOOST_DESCRIBE_NESTED_ENUM(StateEnum, RUNNING, OFFLINE)                                                    \
        friend constexpr auto enumWireTexts(StateEnum) {                                                           \
            return base::text::wireTexts<StateEnum>(                                                               \
                {{StateEnum::RUNNING, "Running"}, {StateEnum::OFFLINE, "Offline"}});                               \
        }                                                                                                          \
                                                                                                                   \
        ReadOnly<std::string> baseUrl;                                                                             \
        ReadOnly<std::string> billingPolicyId;                                                                     \
        ReadOnly<OffsetDateTime> created;                                                                          \
        std::optional<Customization> customization;                                                                \
        std::optional<std::vector<DataSource>> dataSources;                                                        \
        std::optional<std::string> dataSourcesNotice;                                                              \
        ReadOnly<std::string> developerGuideUrl;                                                                   \
        ReadOnly<std::string> zri;                                                                                 \
        ReadOnly<std::string> id;                                                                                  \
        std::optional<std::string> label;                                                                          \
        ReadOnly<bool> linkable;                                                                                   \
        ReadOnly<std::string> loggingUrl;                                                                          \
        std::optional<std::map<std::string, std::optional<std::string>>> metadata;                                 \
        std::optional<std::string> name;                                                                           \
        std::optional<std::string> notice;                                                                         \
        std::optional<Owner> owner;                                                                                \
        std::optional<ProtocolEnum> protocol;                                                                      \
        ReadOnly<std::string> resourcePolicyZri;                                                                   \
        std::optional<StateEnum> state;                                                                            \
        std::optional<std::string> summary;                                                                        \
        std::optional<std::vector<std::string>> tags;                                                              \
        ReadOnly<OffsetDateTime> updated;                                                                          \
        std::optional<std::string> version;                                                                        \
        bool operator==(const Service&) const = default;                                                           \
    };                                                                                                             \
    BOOST_DESCRIBE_STRUCT(Service, (),                                                                             \
                          (baseUrl, billingPolicyId, created, customization, dataSources, dataSourcesNotice,       \
                           developerGuideUrl, zri, id, label, linkable, loggingUrl, metadata, name, notice, owner, \
                           protocol, resourcePolicyZri, state, summary, tags, updated, version))

namespace ostrel::platform::cli::tav::model {

QEV_TAV_SERVICE_RECORD

}  // namespace ostrel::platform::cli::tav::model
