// Counts typed into Timetabler's lesson-time and weekly-hours grids take
// digits only, and a count past its column is refused as the cell is left, on
// both engines, with nothing written.
#include "timetable/windows/LessonTimeWindow.h"
#include "timetable/windows/WeeklyHoursWindow.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/Grid.h"
#include "tests/support/GridTyping.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace timetable;
using frame::MessageBox;
using testsupport::TempDatabase;

namespace {

// Returns an empty string when no message was shown, so rows that expect no refusal compare
// against "".
QString lastMessage() { return MessageBox::shown().isEmpty() ? QString() : MessageBox::last().text; }

// The column by its title and field, the keys typed, what the cell's editor
// took, the refusal, the stored value after.
void addTyping()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
}

} // namespace

class ValueLimitsTest : public QObject {
    Q_OBJECT
private slots:
    // Clears the recorded messages so each data row sees only its own refusal.
    void init() { MessageBox::clear(); }

    void weeklyHours_data()
    {
        addTyping();
        for (const QString &e : testsupport::engines()) {
            // A minus sign or a letter is dropped as typed: "-3" becomes 3 and "x4" becomes 4. Ten
            // digits are accepted by the editor, but refused when the cell is left, and the column
            // keeps 0.
            QTest::addRow("%s minus", qPrintable(e)) << e << "course_hour" << "课时" << "-3" << "3" << "" << "3";
            QTest::addRow("%s ten digits", qPrintable(e)) << e << "course_hour" << "课时" << "1234567890" << "1234567890"
                                                          << "课时最多9位整数！" << "0";
            QTest::addRow("%s letters", qPrintable(e)) << e << "course_hour" << "课时" << "x4" << "4" << "" << "4";
        }
    }
    void weeklyHours()
    {
        QFETCH(QString, engine);
        QFETCH(QString, title);
        QFETCH(QString, typed);
        TempDatabase t(engine);
        frame::exec(t.db(), "INSERT INTO pk_grade (grade_name) VALUES ('初一')");
        frame::exec(t.db(), "INSERT INTO pk_course (grade_name, course, type, pri, sort) VALUES ('初一', '语文', '主课', 3, '')");
        Tfrm_grade_week_time w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *grid = w.findChild<frame::Grid *>("grid_course");
        // Retries until the grid shows the single course row of 初一.
        QTRY_COMPARE(grid->gridModel()->rowCount(), 1);
        QTEST(testsupport::typeIntoCell(grid, 0, title, typed), "taken");
        QTEST(lastMessage(), "message");
        // The row is submitted so that the query below reads what the grid kept after the refusal.
        grid->submitCurrent();
        QFETCH(QString, field);
        QTEST(frame::scalar(t.db(), "SELECT " + field + " FROM pk_grade_week_time").toString(), "stored");
    }

    void lessonTimes_data()
    {
        addTyping();
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s days: minus", qPrintable(e)) << e << "week_day" << "每周上课天数" << "-5" << "5" << "" << "5";
            QTest::addRow("%s evening: minus", qPrintable(e)) << e << "night_hour" << "晚上时数" << "-1" << "1" << "" << "1";
            // A refused ten-digit lesson count leaves day_hour at 7, the value the row held before
            // typing.
            QTest::addRow("%s lessons: ten digits", qPrintable(e)) << e << "day_hour" << "每天上课时数" << "9999999999" << "9999999999"
                                                                  << "每天上课时数最多9位整数！" << "7";
        }
    }
    void lessonTimes()
    {
        QFETCH(QString, engine);
        QFETCH(QString, title);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TempDatabase t(engine);
        frame::exec(t.db(), "INSERT INTO pk_grade (grade_name) VALUES ('初一')");
        Tfrm_course_time w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The lesson-time window shows the one grade row as soon as it is exposed, so no retry is
        // used here.
        QCOMPARE(w.model()->rowCount(), 1);
        QTEST(testsupport::typeIntoCell(w.grid(), 0, title, typed), "taken");
        QTEST(lastMessage(), "message");
        w.grid()->submitCurrent();
        QFETCH(QString, field);
        QCOMPARE(frame::scalar(t.db(), "SELECT " + field + " FROM pk_course_time").toString(), stored);
    }
};

QTEST_MAIN(ValueLimitsTest)
#include "tst_valuelimits.moc"
