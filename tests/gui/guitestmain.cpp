// The window tests' entry: one application object, offscreen, for every test of the run.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    // Three screens side by side: a common desktop first, where windows open unless told
    // otherwise, then a 1600 x 1000 one and that one's work area at a display scale of 150 %.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" GLIMMERIX_TEST_DATA "/offscreen-screens.json");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FMX Glimmerix"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
