#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Test discovery runs this binary at build time, outside the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The cases write numbers and dates as the C locale does, and the sort grid
    // reads them in the system locale: the caller's locale must not change that.
    qputenv("LC_ALL", "C.UTF-8");
    // Every path the program would take from the user's folders points into a
    // test location instead, before anything caches it.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
