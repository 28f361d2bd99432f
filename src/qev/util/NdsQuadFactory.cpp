/*
 * Hands out one shared factory, constructed on the first call.
 */
#include "qev/util/NdsQuadFactory.h"

namespace ostrel::qev::util {

const NdsQuadFactory& NdsQuadFactory::instance() {
    static const NdsQuadFactory factory;
    return factory;
}

}  // namespace ostrel::qev::util
