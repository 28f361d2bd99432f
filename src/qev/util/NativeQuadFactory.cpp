/*
 * Hands out one shared factory, constructed on the first call.
 */
#include "qev/util/NativeQuadFactory.h"

namespace ostrel::qev::util {

const NativeQuadFactory& NativeQuadFactory::instance() {
    static const NativeQuadFactory factory;
    return factory;
}

}  // namespace ostrel::qev::util
