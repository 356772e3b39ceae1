// The update tests' entry: one application object for the event loops of the transfers and of
// the loopback server. No window and no display: the update library links no widget.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
