#include <QAccessible>
#include <QApplication>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

// The cases that need Qt's accessibility switched on: a real display and the
// accessibility bus, which on_accessibility_bus.sh starts. Qt's bridge
// connects to the bus after the event loop has run a little.
int main(int argc, char** argv)
{
    qputenv("LC_ALL", "C.UTF-8");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000)) {
        std::fputs("Qt's accessibility did not come on: no accessibility bus?\n", stderr);
        return 1;
    }
    return RUN_ALL_TESTS();
}
