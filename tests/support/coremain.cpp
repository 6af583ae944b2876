#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Core tests run inside a Qt application without a GUI, so coroutines, timers, processes and
// sockets work and nothing can reach for a widget.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The texts are checked in the program's own language, Italian, whatever the machine's.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
