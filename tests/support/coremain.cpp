#include <QCoreApplication>

#include <gtest/gtest.h>

// Core tests run inside a Qt application without a GUI, so coroutines, timers, processes and
// sockets work and nothing can reach for a widget.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
