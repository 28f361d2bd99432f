// Windows: the executable's link holds no static initialiser back.
#include "base/runtime/HeldInitialisers.h"

namespace base::runtime {

void runHeldInitialisers() {}

}  // namespace base::runtime
