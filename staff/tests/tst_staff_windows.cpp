#include <QTest>
class StaffWindowsTest : public QObject {
    Q_OBJECT
};
QTEST_MAIN(StaffWindowsTest)
#include "tst_staff_windows.moc"
