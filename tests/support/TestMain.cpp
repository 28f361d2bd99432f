#include <gmock/gmock.h>

#include "support/TempDir.h"

// The main of every test program: GoogleTest's, run with a home folder of the process's own (runWithProcessHome), so
// that no test makes or reads files in the home folder of whoever runs the tests, nor in a wine prefix's profile
// folder.
int main(int argc, char** argv) {
    return qev::test::runWithProcessHome([&] {
        testing::InitGoogleMock(&argc, argv);
        return RUN_ALL_TESTS();
    });
}
