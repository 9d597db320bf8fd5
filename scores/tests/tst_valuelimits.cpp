// Values typed into ScoreDesk's windows that their columns cannot hold are
// refused as they are typed, with the same message on both engines, and
// nothing is written; a room number the room list takes is a room number the
// students' seats take.
#include "ScoreFixture.h"
#include "scores/Exams.h"
#include "scores/RankingTable.h"
#include "scores/Score.h"
#include "scores/ScoreDeskState.h"
#include "scores/windows/ExamRoomWindows.h"
#include "scores/windows/PostingWindows.h"
#include "scores/windows/ScoreBrowserWindow.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/Grid.h"
#include "tests/support/GridTyping.h"
#include "tests/support/TempDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using namespace scores;
using namespace scorestest;
using frame::exec;
using frame::MessageBox;
using testsupport::TempDatabase;

namespace {

QString lastMessage() { return MessageBox::shown().isEmpty() ? QString() : MessageBox::last().text; }

QStringList scoresOf(const QSqlDatabase &db, qint64 examId)
{
    QStringList out;
    QSqlQuery q = exec(db, "SELECT score1, score2, exam_score FROM ac_current_score WHERE exam_id = ? AND course_name = '语文' "
                           "ORDER BY id",
                       {examId});
    while (q.next())
        out << scoreText(q.value(0)) + "/" + scoreText(q.value(1)) + "/" + scoreText(q.value(2));
    return out;
}

} // namespace

class ValueLimitsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::clear();
        frame::read_only_user = false;
        frame::Session::setProgram(frame::ProgramInfo::scoreDesk());
        sort_ascending = false;
    }

    // Score browser: a score past numeric(6,2), a minus sign, and a total
    // summed past it are refused in the grid; what fits is written.
    void scoreBrowserCells_data() { testsupport::addEngineRows(); }
    void scoreBrowserCells()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addGrade(t.db(), "2006", 1, 1);
        const qint64 exam =
            Exams::create(t.db(), {"2006", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), {}}, 2).examId;
        addCourseRows(t.db(), exam, "语文", 77);
        Tfrm_score_brower b(exam);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        auto *grid = child<frame::Grid>(&b, "grid");
        int courseRow = -1;
        for (int r = 0; r < grid->gridModel()->rowCount(); ++r)
            if (grid->gridModel()->value(r, "course_name").toString() == "语文")
                courseRow = r;
        const int row = grid->shownRows().indexOf(courseRow);
        QVERIFY(row >= 0);

        const QList<std::tuple<QString, QString, QString>> refused{
            {"成绩总分", "123456", "成绩总分最多4位整数、2位小数！"},
            {"成绩总分", "77.125", "成绩总分最多4位整数、2位小数！"},
            {"客观成绩", "10000", "客观成绩最多4位整数、2位小数！"},
            {"主观成绩", "-1", "主观成绩不能为负数！"},
        };
        for (const auto &[title, typed, message] : refused) {
            MessageBox::clear();
            testsupport::typeIntoCell(grid, row, title, typed);
            QCOMPARE(lastMessage(), message);
            grid->submitCurrent();
            QCOMPARE(scoresOf(t.db(), exam), QStringList{"//77.00"});
        }

        MessageBox::clear();
        testsupport::typeIntoCell(grid, row, "客观成绩", "9999.99");
        testsupport::typeIntoCell(grid, row, "主观成绩", "0.01");
        QVERIFY(MessageBox::shown().isEmpty());
        grid->submitCurrent();
        QCOMPARE(scoresOf(t.db(), exam), QStringList{"9999.99/0.01/77.00"});
        // A click on the total sums the parts: 10000.00 does not fit and is not written.
        const QModelIndex total = grid->model()->index(row, grid->gridModel()->columnOf("exam_score"));
        grid->setCurrentIndex(total);
        emit grid->clicked(total);
        QCOMPARE(lastMessage(), QString("成绩总分最多4位整数、2位小数！"));
        QCOMPARE(scoresOf(t.db(), exam), QStringList{"9999.99/0.01/77.00"});
    }

    // Manual entry, by the keys: a minus sign or a number past numeric(6,2)
    // gets the window's own message, more decimals than the column keeps are
    // refused by the column's limit; nothing is written until a score fits.
    void manualEntryKeys_data() { testsupport::addEngineRows(); }
    void manualEntryKeys()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addGrade(t.db(), "0101", 1, 1);
        exec(t.db(), "INSERT INTO ac_course_list (course_name, grade_code, term, group_name) VALUES ('语文', '0101', '上半学期', '')");
        const ExamCreation created = Exams::create(t.db(), {"0101", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), ""}, 2);
        exec(t.db(), "UPDATE ac_current_score SET exam_code = '0099'");
        Tfrm_exam_write w({created.examId, "0101", "期中考试", "第一学年", "上半学期", "2026-11-05", ""});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *code = child<QLineEdit>(&w, "edit_examcode");
        auto *score = child<QLineEdit>(&w, "edit_score");

        const QList<std::tuple<QString, QString, QString>> refused{
            {"-99999", "考号和科目成绩必须是有效数值数据！！！", ""},
            {"123456", "考号和科目成绩必须是有效数值数据！！！", ""},
            {"88.555", "成绩最多4位整数、2位小数！", "88.555"},
        };
        for (const auto &[typed, message, left] : refused) {
            MessageBox::clear();
            code->clear();
            testsupport::typeKeys(code, "0099");
            QTest::keyClick(code, Qt::Key_Return);
            score->clear();
            testsupport::typeKeys(score, typed);
            QTest::keyClick(score, Qt::Key_Return);
            QCOMPARE(lastMessage(), message);
            QCOMPARE(score->text(), left);
            QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_current_score WHERE course_name = '语文'"), 0);
        }
        score->clear();
        testsupport::typeKeys(score, "9999.99");
        QTest::keyClick(score, Qt::Key_Return);
        QCOMPARE(scoresOf(t.db(), created.examId), QStringList{"//9999.99"});
    }

    // A room number the room dialog takes (up to nine digits, digits only)
    // seats the students on both engines.
    void roomNumbersSeatStudents_data() { testsupport::addEngineRows(); }
    void roomNumbersSeatStudents()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addGrade(t.db(), "2006", 1, 2);
        exec(t.db(), "INSERT INTO ac_class (grade_code, class_code, class_name) VALUES ('2006', '200601', '一班')");
        Tfrm_exam_place w;
        w.show();
        child<QPushButton>(&w, "btn_add")->click();
        auto *d = w.findChild<Tfrm_exam_place_mainten *>();
        QVERIFY(d);
        auto *number = child<QLineEdit>(d, "edit_number");
        testsupport::typeKeys(number, "1234567890");
        child<QPushButton>(d, "btn_ok")->click();
        QCOMPARE(lastMessage(), QString("考场编号最多9位整数！"));
        QCOMPARE(d->focusWidget(), number);
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_exam_place"), 0);

        number->clear();
        testsupport::typeKeys(number, "-1000");
        QCOMPARE(number->text(), QString("1000"));
        testsupport::typeKeys(child<QLineEdit>(d, "edit_start"), "01");
        testsupport::typeKeys(child<QLineEdit>(d, "edit_prsnum"), "-2");
        QCOMPARE(child<QLineEdit>(d, "edit_prsnum")->text(), QString("2"));
        child<QLineEdit>(d, "edit_end")->setText("02");
        testsupport::typeKeys(child<QLineEdit>(d, "edit_place"), "一楼");
        MessageBox::clear();
        child<QPushButton>(d, "btn_ok")->click();
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(count(t.db(), "SELECT id FROM ac_exam_place"), 1000);

        MessageBox::setNextAnswer(QMessageBox::Ok);
        child<QPushButton>(&w, "btn_random")->click();
        QCOMPARE(lastMessage(), QString("随机分考场完毕！"));
        QCOMPARE(frame::column(t.db(), "SELECT DISTINCT exam_placecode FROM xj_student_info"), QStringList{"1000"});
    }

    // A class code as long as the register holds (8 characters) reaches the
    // exam's ranking table, which the rule arrangement reads.
    void rankingTableTakesRegisterClassCodes_data() { testsupport::addEngineRows(); }
    void rankingTableTakesRegisterClassCodes()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addStudent(t.db(), "0103", "01031234", "01031234", "甲");
        const qint64 exam =
            Exams::create(t.db(), {"0103", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), {}}, 2).examId;
        addCourseRows(t.db(), exam, "语文", 90);
        QRandomGenerator random(1);
        const QString table = RankingTable::build(t.db(), exam, random);
        QCOMPARE(frame::scalar(t.db(), "SELECT class_code FROM " + frame::quoteName(table)).toString(),
                 QString("01031234"));
    }
};

QTEST_MAIN(ValueLimitsTest)
#include "tst_valuelimits.moc"
