#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Screen and host tests run inside a widget application. Screens are drawn offscreen unless the
// environment chose a platform.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The texts are checked in the program's own language, Italian, whatever the machine's.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
