#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/data/client/model/ZonedDateTime.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::model::testing {

inline zri::ZRI catalogZri(const std::string& id = "demo") {
    return zri::ZRI::fromString("zri:ostrel:data:::" + id);
}

// 2021-03-04 at the given local hour, with an offset in hours and an optional zone id.
inline ZonedDateTime zoned(int hour, int offsetHours = 0, std::optional<std::string> zone = std::nullopt) {
    using namespace std::chrono;
    return ZonedDateTime{sys_days{year{2021} / 3 / 4} + hours(hour - offsetHours), hours(offsetHours), std::move(zone)};
}

// The message of the failure `make` raises, of the kind E; "none" when it raises nothing.
template <class E = std::exception>
std::string failureOf(const std::function<void()>& make) {
    try {
        make();
    } catch (const E& e) {
        return e.what();
    }
    return "none";
}

}  // namespace ostrel::platform::data::client::model::testing

#include "platform/data/client/model/CatalogConfiguration.h"

namespace ostrel::platform::data::client::model::testing {

// A read layer of the given id and type, with tags, owner and created set.
inline Layer readLayer(const std::string& id, LayerType type = VersionedLayerType{}) {
    Layer layer{id, "Name " + id, "Summary", "Description", std::move(type), Partitioning::Generic, Volumes::Durable};
    layer.contentType = "application/x-protobuf";
    layer.tags = {"t1"};
    layer.billingTags = {"b1"};
    layer.owner = Owner{{"org"}, {"user"}};
    layer.created = zoned(5);
    layer.crc = CrcAlgorithm::CRC32C;
    return layer;
}

inline CatalogConfiguration readCatalog(std::vector<Layer> layers) {
    return CatalogConfiguration{"demo", catalogZri(), "Demo", "Sum", "Desc", std::move(layers), {"tag"}};
}

}  // namespace ostrel::platform::data::client::model::testing
