/*
 * Hands out one shared factory, constructed on the first call.
 */
#include "qev/util/VyrQuadFactory.h"

namespace ostrel::qev::util {

const VyrQuadFactory& VyrQuadFactory::instance() {
    static const VyrQuadFactory factory;
    return factory;
}

}  // namespace ostrel::qev::util
