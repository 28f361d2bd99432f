/*
 * Needs no console preparation and reports both streams as drawing styles.
 */
#include "base/console/Console.h"

namespace base::console {

void prepareConsole() {}

bool stdoutTakesStyles() {
    return true;
}

bool stderrTakesStyles() {
    return true;
}

}  // namespace base::console
