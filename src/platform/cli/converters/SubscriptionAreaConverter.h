#pragma once

#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/cli/notification/model/NotificationRecords.h"

namespace ostrel::platform::cli {

// "all" gives the whole area; "wkt:<geometry>" the geometry; "<kind>:<names>" the partitions named in the blank
// separated list. A text without ":" other than "all" is refused as SubscriptionAreaValidator refuses it.
class SubscriptionAreaConverter : public IStringConverter<notification::model::SubscriptionAreaKind> {
public:
    notification::model::SubscriptionAreaKind convert(const std::string& value) const override;

    // The refusal of an area text.
    static std::string unsupported(const std::string& value);
};

}  // namespace ostrel::platform::cli
