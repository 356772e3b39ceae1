// The entry of the tests that need a real X display with a window manager (scripts/xtest
// provides one): popups, painting and title bars behave there as a user meets them, which the
// offscreen platform does not show.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest does, on every run) needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // They move the pointer and type: only on the virtual display that scripts/xtest sets up,
    // never on a desktop in use. Elsewhere they count as skipped.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("GLIMMERIX_XTEST")) {
        std::fputs("Skipped: these tests need the virtual display of scripts/xtest.\n", stderr);
        return 77;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FMX Glimmerix"));
    return RUN_ALL_TESTS();
}
