#include "platform/cli/notification/model/NotificationRecords.h"

#include <utility>

namespace ostrel::platform::cli::notification::model {

namespace {

// The kind's own fields, in declared order; the base record's field is never written.
template <class Kind>
boost::json::value writeKind(const Kind& area) {
    boost::json::object object;
    boost::mp11::mp_for_each<records::detail::OwnMembers<Kind>>([&](auto D) {
        const auto& field = area.*D.pointer;
        if constexpr (records::detail::IsOptional<std::remove_cvref_t<decltype(field)>>::value) {
            if (!field) return;
        }
        object.insert_or_assign(D.name, base::json::toJson(field));
    });
    return object;
}

template <class Kind>
Kind readKind(const boost::json::object& object) {
    Kind area;
    boost::mp11::mp_for_each<records::detail::OwnMembers<Kind>>([&](auto D) {
        const auto* value = object.if_contains(D.name);
        if (value == nullptr || value->is_null()) return;
        try {
            base::json::readJson(*value, area.*D.pointer);
        } catch (const base::json::JsonRecordException& failure) {
            throw base::json::JsonRecordException(std::string(D.name), failure.detail());
        }
    });
    return area;
}

}  // namespace

boost::json::value SubscriptionAreaKindFormat::write(const SubscriptionAreaKind& area) const {
    return std::visit([](const auto& kind) { return writeKind(kind); }, area);
}

SubscriptionAreaKind SubscriptionAreaKindFormat::read(const boost::json::value& json) const {
    auto area = SubscriptionAreaFormat().read(json);
    if (!area) throw base::json::JsonRecordException("subscriptionType", "names no kind of subscription area");
    return std::move(*area);
}

boost::json::value SubscriptionAreaFormat::write(const std::optional<SubscriptionAreaKind>& area) const {
    if (!area) return nullptr;
    return SubscriptionAreaKindFormat().write(*area);
}

std::optional<SubscriptionAreaKind> SubscriptionAreaFormat::read(const boost::json::value& json) const {
    if (json.is_null()) return std::nullopt;
    const auto* object = json.if_object();
    if (object == nullptr) {
        throw base::json::JsonRecordException("",
                                              "expected an object, found " + std::string(base::json::kindName(json)));
    }
    const auto* type = object->if_contains("subscriptionType");
    if (type == nullptr || !type->is_string()) return std::nullopt;
    const std::string_view name = type->get_string();
    if (name == "all" || name == "SubscriptionAreaAll") return readKind<SubscriptionAreaAll>(*object);
    if (name == "partitions" || name == "SubscriptionAreaInPartitions") {
        return readKind<SubscriptionAreaInPartitions>(*object);
    }
    if (name == "wkt" || name == "SubscriptionAreaInWKT") return readKind<SubscriptionAreaInWKT>(*object);
    return std::nullopt;
}

}  // namespace ostrel::platform::cli::notification::model
