#pragma once

#include "qev/util/UndefinedSchemeQuadFactory.h"

namespace ostrel::qev::util {

// The shared factory of the Vyr tiling scheme (no tile geometry defined: see UndefinedSchemeQuadFactory).
class VyrQuadFactory : public UndefinedSchemeQuadFactory {
public:
    static const VyrQuadFactory& instance();

private:
    VyrQuadFactory() : UndefinedSchemeQuadFactory("Vyr") {}
};

}  // namespace ostrel::qev::util
