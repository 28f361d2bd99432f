#include "base/http/DeferredTlsInit.h"
#include "platform/cli/Main.h"

int main(int argc, char** argv) {
    qev::startTlsOnDemand();
    return ostrel::platform::cli::Main::main(argc, argv);
}
