#pragma once

#include <boost/describe.hpp>

#include "base/text/EnumText.h"

// The resource formats of the map-making service, declared as a nested `FormatEnum` by each record that has one:
// the records share the constants and texts, but each has a type of its own.
#define QEV_MAP_FORMAT_ENUM                                                                                         \
    enum class FormatEnum {                                                                                         \
        INPUT,                                                                                                      \
        LIVEMAP,                                                                                                    \
        RELEASE,                                                                                                    \
        WDJ,                                                                                                        \
        RZB,                                                                                                        \
        CUSTOMROUTING,                                                                                              \
        CUSTOMSEARCH,                                                                                               \
        ROUTING,                                                                                                    \
        SEARCH,                                                                                                     \
        S3PARQUET,                                                                                                  \
        S3GEOJSON,                                                                                                  \
        S3GEOPARQUET,                                                                                               \
        DEVELOPER_APP                                                                                               \
    };                                                                                                              \
    BOOST_DESCRIBE_NESTED_ENUM(FormatEnum, INPUT, LIVEMAP, RELEASE, WDJ, RZB, CUSTOMROUTING, CUSTOMSEARCH, ROUTING, \
                               SEARCH, S3PARQUET, S3GEOJSON, S3GEOPARQUET, DEVELOPER_APP)                           \
    friend constexpr auto enumWireTexts(FormatEnum) {                                                               \
        using E = FormatEnum;                                                                                       \
        return base::text::wireTexts<E>({{E::INPUT, "input"},                                                       \
                                         {E::LIVEMAP, "livemap"},                                                   \
                                         {E::RELEASE, "release"},                                                   \
                                         {E::WDJ, "wdj"},                                                           \
                                         {E::RZB, "rzb"},                                                           \
                                         {E::CUSTOMROUTING, "customRouting"},                                       \
                                         {E::CUSTOMSEARCH, "customSearch"},                                         \
                                         {E::ROUTING, "routing"},                                                   \
                                         {E::SEARCH, "search"},                                                     \
                                         {E::S3PARQUET, "s3Parquet"},                                               \
                                         {E::S3GEOJSON, "s3Geojson"},                                               \
                                         {E::S3GEOPARQUET, "s3Geoparquet"},                                         \
                                         {E::DEVELOPER_APP, "developer_app"}});                                     \
    }
