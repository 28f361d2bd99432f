#pragma once

#include "qev/util/UndefinedSchemeQuadFactory.h"

namespace ostrel::qev::util {

// The shared factory of the Nds tiling scheme (no tile geometry defined: see UndefinedSchemeQuadFactory).
class NdsQuadFactory : public UndefinedSchemeQuadFactory {
public:
    static const NdsQuadFactory& instance();

private:
    NdsQuadFactory() : UndefinedSchemeQuadFactory("Nds") {}
};

}  // namespace ostrel::qev::util
