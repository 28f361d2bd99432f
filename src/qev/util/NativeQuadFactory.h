#pragma once

#include "qev/util/UndefinedSchemeQuadFactory.h"

namespace ostrel::qev::util {

// The shared factory of the Native tiling scheme (no tile geometry defined: see UndefinedSchemeQuadFactory).
class NativeQuadFactory : public UndefinedSchemeQuadFactory {
public:
    static const NativeQuadFactory& instance();

private:
    NativeQuadFactory() : UndefinedSchemeQuadFactory("Native") {}
};

}  // namespace ostrel::qev::util
