#include <gtest/gtest.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "platform/platform.h"

int main(int argc, char** argv) {
#if defined(_WIN32)
    // Plain line feeds, so that CTest reads the list of cases as natively.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    PlatSuppressErrorBoxes();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
