/*
 * Lends out the global runtime's executor for blocking I/O, which Jobs uses when given none.
 */
#include "platform/data/local/common/server/utils/Jobs.h"

#include "base/runtime/Runtime.h"

namespace ostrel::platform::data::local::common::server::utils {

base::runtime::Executor& backgroundExecutor() {
    return base::runtime::Runtime::global().blockingIo();
}

}  // namespace ostrel::platform::data::local::common::server::utils
