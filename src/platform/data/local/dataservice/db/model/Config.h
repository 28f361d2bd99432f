#pragma once

#include "base/text/EnumText.h"

namespace ostrel::platform::data::local::dataservice::db::model {

// Configuration types stored in the catalog tables by their wire texts.
struct Config {
    enum class LayerType { Versioned, Volatile, Stream, Index, Objectstore };
    BOOST_DESCRIBE_NESTED_ENUM(LayerType, Versioned, Volatile, Stream, Index, Objectstore)
    friend constexpr auto enumWireTexts(LayerType) {
        using T = LayerType;
        return base::text::wireTexts<T>({{T::Versioned, "versioned"},
                                         {T::Volatile, "volatile"},
                                         {T::Stream, "stream"},
                                         {T::Index, "index"},
                                         {T::Objectstore, "objectstore"}});
    }

    enum class Partitioning { Generic, OstrelTile };
    BOOST_DESCRIBE_NESTED_ENUM(Partitioning, Generic, OstrelTile)
    friend constexpr auto enumWireTexts(Partitioning) {
        using P = Partitioning;
        return base::text::wireTexts<P>({{P::Generic, "generic"}, {P::OstrelTile, "ostreltile"}});
    }
};

}  // namespace ostrel::platform::data::local::dataservice::db::model
