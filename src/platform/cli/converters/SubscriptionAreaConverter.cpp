#include "platform/cli/converters/SubscriptionAreaConverter.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

std::string SubscriptionAreaConverter::unsupported(const std::string& value) {
    return "Unsupported subscription area parameter: " + EchoedInput::of(value) +
           ". Supported values are <all|wkt[:\"WKT Geometry Object\"]>" + base::LINE_SEPARATOR;
}

notification::model::SubscriptionAreaKind SubscriptionAreaConverter::convert(const std::string& value) const {
    using namespace notification::model;
    if (value == "all") return SubscriptionAreaAll{};
    auto [kind, rest] = option_text::splitAtFirst(value, ':');
    if (!rest) throw ParameterException(unsupported(value));
    if (kind == "wkt") {
        SubscriptionAreaInWKT area;
        area.wkt = *rest;
        return area;
    }
    SubscriptionAreaInPartitions area;
    area.partitions.emplace();
    for (auto& name : base::text::split(*rest, ' ')) {
        if (!name.empty()) area.partitions->insert(std::move(name));
    }
    return area;
}

}  // namespace ostrel::platform::cli
