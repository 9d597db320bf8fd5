// Scores typed into RollBook's grids that their columns (numeric(4,1)) cannot
// hold are refused as the cell is left, the same on both engines, and nothing
// is written; what the adding window and the import take, the grids take too.
#include "SchoolFixture.h"
#include "students/NewStudentImport.h"
#include "students/StudCodeLayout.h"
#include "windows/RecordWindows.h"
#include "windows/IntakeListWindow.h"
#include "windows/ArchiveWindow.h"

#include "frame/ColumnLimit.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/Grid.h"
#include "frame/windows/ShowForm.h"
#include "tests/support/GridTyping.h"
#include "tests/support/TempDatabase.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace students;
using namespace studentstest;
using frame::MessageBox;
using testsupport::TempDatabase;

namespace {

// Returns an empty string when no box was shown, so a case that expects "" passes only if typing
// raised no message at all.
QString lastMessage() { return MessageBox::shown().isEmpty() ? QString() : MessageBox::last().text; }

// One typing case: the grid column's title, the text typed into it, and the message expected (""
// when the value is accepted).
struct Typing {
    QString title, typed, message;
};

// Types each value into the first shown row's cell and checks the message;
// returns the texts of the field's stored values afterwards.
void typeEach(frame::Grid *grid, const QList<Typing> &cases)
{
    // Clearing the message log before each case means the compared message comes from this case
    // alone and not from an earlier one.
    for (const Typing &c : cases) {
        MessageBox::clear();
        testsupport::typeIntoCell(grid, 0, c.title, c.typed);
        QCOMPARE(lastMessage(), c.message);
        // Submitting after each case writes an accepted value; the stored-value checks after a run
        // of refusals show that a refused one leaves the row unchanged.
        grid->submitCurrent();
    }
}

} // namespace

class ValueLimitsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so the message log, current program, code layout and
    // read-only flag cannot leak from one test into the next.
    void init()
    {
        MessageBox::clear();
        frame::Session::setProgram(frame::ProgramInfo::rollBook());
        code_layout() = StudCodeLayout{};
        frame::read_only_user = false;
    }

    void archiveGrid_data() { testsupport::addEngineRows(); }
    void archiveGrid()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 1, 1);
        // Every student starts at 88.5, a known value to compare against after the refusals below.
        frame::exec(db, "UPDATE xj_student_info SET all_score = 88.5");
        Tfrm_student w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.findChild<QLineEdit *>("ed_stud_name")->setText("生1");
        w.findChild<QPushButton *>("btn_query")->click();
        QVERIFY(w.grid()->gridModel()->rowCount() > 0);
        // typeEach types into the first shown row, so the id is taken from that same row and the
        // stored checks read the edited student.
        const qint64 id = w.grid()->gridModel()->idAt(w.grid()->shownRows().first());
        const QString stored = "SELECT all_score FROM xj_student_info WHERE id = ?";

        // A numeric(4,1) column holds at most 3 integer digits and 1 decimal: 12345.6 and 1000
        // have too many integer digits, 99.95 has two decimals, and -1 is negative.
        typeEach(w.grid(), {{"入学分数", "12345.6", "入学分数最多3位整数、1位小数！"},
                            {"入学分数", "1000", "入学分数最多3位整数、1位小数！"},
                            {"入学分数", "99.95", "入学分数最多3位整数、1位小数！"},
                            {"入学分数", "-1", "入学分数不能为负数！"}});
        QCOMPARE(frame::scalar(db, stored, {id}).toDouble(), 88.5);
        // 999.9 is the largest value numeric(4,1) holds, so it must be taken with no message and
        // stored.
        typeEach(w.grid(), {{"入学分数", "999.9", ""}});
        QCOMPARE(frame::scalar(db, stored, {id}).toDouble(), 999.9);
        // A room number the room list takes fits the student's seat.
        typeEach(w.grid(), {{"考场号", "123456789", ""}});
        QCOMPARE(frame::scalar(db, "SELECT exam_placecode FROM xj_student_info WHERE id = ?", {id}).toString(),
                 QString("123456789"));
    }

    void intakeGrid_data() { testsupport::addEngineRows(); }
    void intakeGrid()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // One intake row with score1 and all_score both 90, the values that must survive the
        // refusals below.
        frame::exec(db, "INSERT INTO xj_new_student_info (grade_code, stud_name, stud_sex, score1, all_score) "
                        "VALUES ('0101', '甲', '男', 90, 90)");
        QMdiArea area;
        area.show();
        auto *w = frame::show_form<Tfrm_dispart>(&area);
        // The intake grid sits on the window's second tab page, so that page is made current
        // before the grid is used.
        w->findChild<QTabWidget *>("pages")->setCurrentIndex(1);
        QCOMPARE(w->grid()->gridModel()->rowCount(), 1);
        typeEach(w->grid(), {{"成绩1", "1000", "成绩1最多3位整数、1位小数！"},
                             {"成绩1", "-5", "成绩1不能为负数！"},
                             {"入学分数", "12345.6", "入学分数最多3位整数、1位小数！"}});
        // Both scores still read 90 after three refusals, so nothing was written.
        QCOMPARE(count(db, "SELECT count(*) FROM xj_new_student_info WHERE score1 = 90 AND all_score = 90"), 1);
        typeEach(w->grid(), {{"成绩1", "999.9", ""}});
        QCOMPARE(frame::scalar(db, "SELECT score1 FROM xj_new_student_info").toDouble(), 999.9);
    }

    // Every column the intake import fills takes the widest value its column
    // holds, on both engines; one character or digit more is listed as the
    // row's error, naming the sheet's column, and the row is not stored.
    void importTakesWhatColumnsHold_data() { testsupport::addEngineRows(); }
    void importTakesWhatColumnsHold()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const QStringList header = importHeaders();
        for (int i = 0; i < importColumns().size(); ++i) {
            const QString column = importColumns()[i];
            const frame::ColumnLimit limit = frame::ColumnLimit::of("xj_new_student_info", column);
            // ColumnLimit reports dates as not known, and there is no width or digit limit to
            // probe for them.
            if (!limit.isKnown())
                continue; // dates
            const QString nines = QString(limit.digits, '9');
            // Three over-limit values for a number: one integer digit more than nines, one decimal
            // more than the scale, and a negative; a text column gets its widest value plus one
            // character.
            const QStringList more = limit.isNumber()
                                         ? QStringList{"9" + nines + "." + QString(limit.scale, '9'),
                                                       nines + "." + QString(limit.scale + 1, '9'), "-1"}
                                         : QStringList{limit.widest() + QChar(0x4e2d)};
            // Builds a sheet row with every cell blank except the second column's "甲" and the
            // tested value; when i is 1 the tested value replaces the "甲".
            const auto sheetRow = [&](const QString &value) {
                QStringList r(header.size());
                r[1] = "甲";
                r[i] = value;
                return r;
            };
            // The header comes first, then the widest value, then the over-limit values, so
            // exactly one row should be stored and every other one listed as an error.
            QList<QStringList> rows{header, sheetRow(limit.widest())};
            for (const QString &value : more)
                rows << sheetRow(value);
            const ImportResult result = importNewStudents(db, "0101", true, rows);
            QVERIFY2(result.stored == 1, qPrintable(column));
            const QVariant back = frame::scalar(db, "SELECT " + column + " FROM xj_new_student_info");
            QVERIFY2(limit.isNumber() ? back.toDouble() == limit.widest().toDouble() : back.toString() == limit.widest(),
                     qPrintable(column + " gave back " + back.toString()));
            // One error line per over-limit value, each naming the sheet column in “ ” quotes.
            QCOMPARE(result.errorLines.size(), more.size());
            for (const QString &line : result.errorLines)
                QVERIFY2(line.contains("“" + header[i] + "”"), qPrintable(line));
        }
    }

    // A coach's name as long as the teacher archive holds it (20 characters)
    // is taken whole from the archive and stored with the award.
    void awardCoachFromTheArchive_data() { testsupport::addEngineRows(); }
    void awardCoachFromTheArchive()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const QString coach = "阿卜杜热合曼·买买提明·艾尔肯";
        frame::exec(db, "INSERT INTO xj_teacher_info (teacher_code, name) VALUES ('T1', ?)", {coach});
        QMdiArea area;
        area.show();
        auto *w = frame::show_form<Tfrm_Gain>(&area);
        const auto box = [w](const char *name) { return w->findChild<QLineEdit *>(name); };
        testsupport::typeKeys(box("edit_year"), "2026");
        testsupport::typeKeys(box("edit_item"), "作文比赛");
        testsupport::typeKeys(box("edit_status"), "20260101010101");
        testsupport::typeKeys(box("edit_name"), "甲");
        testsupport::typeKeys(box("edit_teachercode"), "T1");
        // Typing alone does not emit editingFinished, so the test emits it to trigger the teacher
        // lookup that fills edit_teacher.
        emit box("edit_teachercode")->editingFinished(); // the clerk leaves the box
        QCOMPARE(box("edit_teacher")->text(), coach);
        w->findChild<QPushButton *>("btn_save")->click();
        // No message after save means the award, with the full coach name, was accepted.
        QCOMPARE(lastMessage(), QString());
        QCOMPARE(frame::scalar(db, "SELECT teacher FROM xj_stud_gain").toString(), coach);
    }
};

// These tests open real windows, so a full QApplication is needed here instead of the GUI-less
// main of the table tests.
QTEST_MAIN(ValueLimitsTest)
#include "tst_valuelimits.moc"
