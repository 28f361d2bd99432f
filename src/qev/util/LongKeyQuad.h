#pragma once

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "qev/util/MapQuad.h"
#include "qev/util/OstrelKeyConverter.h"

namespace ostrel::qev::util {

// A tile named by its long key (a marker bit at 2 * level above the Morton code of x and y), for the quad type Self
// with its getChildren().
template <class Self>
class LongKeyQuad : public MapQuad {
public:
    std::int64_t getLongKey() const override { return longKey_; }
    int getLevel() const override { return level_; }
    std::int64_t getX() const override { return OstrelKeyConverter::getQuadX(longKey_); }
    std::int64_t getY() const override { return OstrelKeyConverter::getQuadY(longKey_); }
    std::vector<std::int64_t> getChildrenLongKeys() const override {
        std::vector<std::int64_t> keys;
        for (const auto& child : static_cast<const Self&>(*this).getChildren()) keys.push_back(child.getLongKey());
        return keys;
    }

protected:
    // Fails with std::invalid_argument "<scheme> longKey has incorrect format: [<key>]" for a key below 1 or with its
    // highest bit at an odd position.
    static void requireLongKeyFormat(std::int64_t longKey, const char* scheme) {
        if (longKey < 1 || (63 - std::countl_zero(static_cast<std::uint64_t>(longKey))) % 2 != 0) {
            throw std::invalid_argument(std::string(scheme) + " longKey has incorrect format: [" +
                                        std::to_string(longKey) + "]");
        }
    }

    std::int64_t longKey_ = 0;
    int level_ = 0;
};

}  // namespace ostrel::qev::util
