// Posting read scores into an exam and typing scores by exam code, offscreen on both engines.
#include "ScoreFixture.h"
#include "scores/Exams.h"
#include "scores/Score.h"
#include "scores/ScorePosting.h"
#include "scores/windows/ExamListWindows.h"
#include "scores/windows/PostingWindows.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/ProgramStart.h"
#include "frame/Session.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace scores;
using namespace scorestest;
using frame::MessageBox;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// Grade 0101, one class of four students (exam codes 901010101 .. 901010104), an exam with its roster.
ExamInfo prepareExam(const QSqlDatabase &db)
{
    // addGrade gives the class its students and their exam codes. Two courses share the exam's
    // term 上半学期 and one does not; postingWindow expects the course box to list exactly two, 数学
    // first.
    addGrade(db, "0101", 1, 4);
    exec(db, "INSERT INTO ac_course_list (course_name, grade_code, term, group_name) VALUES ('数学', '0101', '上半学期', ''), "
             "('语文', '0101', '上半学期', ''), ('物理', '0101', '下半学期', '')");
    // The group 理 exists so that results stored under that group name can be posted at the end of
    // postingWindow.
    addGradeGroup(db, "0101", "理", "01");
    // Creating the exam also builds its roster rows in ac_current_score. The tests below change
    // those rows by stud_code before opening a window.
    const ExamCreation created =
        Exams::create(db, {"0101", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), ""}, 2);
    // The returned ExamInfo repeats the creation arguments, with the date written as yyyy-MM-dd
    // text.
    return {created.examId, "0101", "期中考试", "第一学年", "上半学期", "2026-11-05", ""};
}

// Stores one read-card result, always for course 数学; passing QVariant() for a part or the total
// stores NULL.
void addResult(const QSqlDatabase &db, const QString &grade, const QString &group, const QString &code, const QVariant &s1,
               const QVariant &s2, const QVariant &all)
{
    exec(db,
         "INSERT INTO ac_stud_allscore (grade_code, course_name, group_name, exam_code, score1, score2, all_score) "
         "VALUES (?, '数学', ?, ?, ?, ?, ?)",
         {grade, group, code, s1, s2, all});
}

QStringList courseRows(const QSqlDatabase &db, qint64 examId, const QString &course)
{
    QStringList out;
    // Each row comes out as the last two digits of stud_code, '=', the score text and the absence
    // mark, e.g. "02=0.00T". COALESCE turns a NULL mark into nothing.
    QSqlQuery q = exec(db,
                       "SELECT stud_code, exam_score, COALESCE(bool_absence, '') FROM ac_current_score WHERE exam_id = ? "
                       "AND course_name = ? ORDER BY stud_code",
                       {examId, course});
    while (q.next())
        out << q.value(0).toString().right(2) + "=" + scoreText(q.value(1)) + q.value(2).toString();
    return out;
}

} // namespace

class PostingTest : public QObject {
    Q_OBJECT
private slots:
    // Application setup runs once for the whole test object.
    void initTestCase() { frame::setUpApplication(*qApp, frame::ProgramInfo::scoreDesk()); }
    // Recorded message boxes are cleared before every test function, so last() and shown() only
    // reflect that test.
    void init() { MessageBox::clear(); }

    void nextExamCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("next");
        // The increment carries through the digits and keeps leading zeros.
        QTest::newRow("0099") << "0099" << "0100";
        // An all-nines code grows by one digit.
        QTest::newRow("999") << "999" << "1000";
        // This 20-digit code is larger than a qint64 can hold, yet it still increments digit by
        // digit.
        QTest::newRow("long") << "12345678901234567899" << "12345678901234567900";
    }
    void nextExamCodes()
    {
        QFETCH(QString, code);
        QTEST(nextExamCode(code), "next");
    }

    // addEngineRows supplies one data row per database engine, so the test runs against each of
    // them.
    void postingWindow_data() { testsupport::addEngineRows(); }
    void postingWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const ExamInfo exam = prepareExam(t.db());
        // Student 04 has no exam code: an imported result with an empty code must not reach him.
        exec(t.db(), "UPDATE ac_current_score SET exam_code = '' WHERE stud_code = '01010104'");
        // Student 03 is already marked absent on the roster. That mark survives every posting
        // below.
        exec(t.db(), "UPDATE ac_current_score SET bool_absence = 'T' WHERE stud_code = '01010103'");
        addResult(t.db(), "0101", "", "901010101", "50.5", "30", "80.5");
        addResult(t.db(), "0101", "", "901010101", "99", "0", "99"); // a second result: the first stored counts
        // Student 02 read a total of 0 with no second part. The absence box decides whether that
        // zero gets the T mark.
        addResult(t.db(), "0101", "", "901010102", "0", QVariant(), "0");
        // This row has an empty exam code and must not land on student 04.
        addResult(t.db(), "0101", "", "", "70", QVariant(), "70");
        // This result for student 03 is stored under group 理. It is only picked up once the source
        // group box says 理.
        addResult(t.db(), "0101", "理", "901010103", "60", QVariant(), "60");

        Tfrm_exam_to_db w(exam);
        w.show();
        QCOMPARE(w.windowTitle(), QString("阅读卡成绩入库"));
        // The window opens with the exam's first-term courses, the exam's grade as the source
        // grade and a single group entry.
        QCOMPARE(child<QComboBox>(&w, "combo_course")->count(), 2);
        QCOMPARE(child<QComboBox>(&w, "combo_course")->currentText(), QString("数学"));
        QCOMPARE(child<QLineEdit>(&w, "edit_fromgrade")->text(), QString("0101"));
        QCOMPARE(child<QComboBox>(&w, "combo_fromgroup")->count(), 1);
        // With no ac_para row the absence box starts checked.
        QVERIFY(child<QCheckBox>(&w, "chk_absence")->isChecked());
        // Without a parameter row the box writes nothing.
        child<QCheckBox>(&w, "chk_absence")->setChecked(false);
        child<QCheckBox>(&w, "chk_absence")->setChecked(true);
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_para"), 0);

        // A course made only of spaces counts as empty and is refused before any confirmation is
        // asked.
        child<QComboBox>(&w, "combo_course")->setEditText(" ");
        child<QPushButton>(&w, "btn_post")->click();
        QCOMPARE(MessageBox::last().text, QString("入库科目不可为空！！！"));
        child<QComboBox>(&w, "combo_course")->setEditText("数学");
        // Cancel on the confirmation must leave ac_current_score without any 数学 rows.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        child<QPushButton>(&w, "btn_post")->click();
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_current_score WHERE course_name = '数学'"), 0);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        child<QPushButton>(&w, "btn_post")->click();
        QCOMPARE(MessageBox::last().text, QString("入库成功。"));
        // 01 takes its first result (80.50). 02's zero is marked T because the box is checked. 03
        // has no result under the empty group and keeps 0.00 with its roster T. 04 has no code, so
        // he gets no result and is marked like a zero.
        QCOMPARE(courseRows(t.db(), exam.examId, "数学"), (QStringList{"01=80.50", "02=0.00T", "03=0.00T", "04=0.00T"}));
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_current_score WHERE course_name = '数学' AND score1 = 50.5"), 1);

        // Cleared box: a 0 is not marked, the roster's mark stays; posting again replaces the rows.
        exec(t.db(), "INSERT INTO ac_para (para1, para2, para_absence) VALUES (60, 85, '1')");
        child<QCheckBox>(&w, "chk_absence")->setChecked(false);
        // Once a parameter row exists, unchecking the box writes '0' into it.
        QCOMPARE(frame::scalar(t.db(), "SELECT para_absence FROM ac_para").toString(), QString("0"));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        child<QPushButton>(&w, "btn_post")->click();
        // Posting again replaces the 数学 rows. 02 and 04 now keep unmarked zeros, and 03 still
        // carries the roster's T.
        QCOMPARE(courseRows(t.db(), exam.examId, "数学"), (QStringList{"01=80.50", "02=0.00", "03=0.00T", "04=0.00"}));
        QCOMPARE(child<QListWidget>(&w, "list_posted")->count(), 2);

        // Results read under another group.
        auto *group = child<QComboBox>(&w, "combo_fromgroup");
        // The group box gets focus before its edit text is changed, the way a user would type into
        // it.
        group->setFocus();
        group->setEditText("理");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        child<QPushButton>(&w, "btn_post")->click();
        // Only group 理's result applies now. 01 drops to 0.00 because its result was stored under
        // the empty group, and 03 gets 60.00 while keeping its T.
        QCOMPARE(courseRows(t.db(), exam.examId, "数学"), (QStringList{"01=0.00", "02=0.00", "03=60.00T", "04=0.00"}));
    }

    void postingShowsTheAbsenceRule_data() { testsupport::addEngineRows(); }
    void postingShowsTheAbsenceRule()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const ExamInfo exam = prepareExam(t.db());
        // A stored para_absence of '0' decides the box's starting state.
        exec(t.db(), "INSERT INTO ac_para (para1, para2, para_absence) VALUES (60, 85, '0')");
        // Existing 语文 rows for the exam show up as one entry in list_posted.
        addCourseRows(t.db(), exam.examId, "语文", 70);
        Tfrm_exam_to_db w(exam);
        w.show();
        QVERIFY(!child<QCheckBox>(&w, "chk_absence")->isChecked());
        QCOMPARE(child<QListWidget>(&w, "list_posted")->count(), 1);
        // Opening the window reads the parameter and writes nothing back.
        QCOMPARE(frame::scalar(t.db(), "SELECT para_absence FROM ac_para").toString(), QString("0"));
    }

    void manualEntry_data() { testsupport::addEngineRows(); }
    void manualEntry()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const ExamInfo exam = prepareExam(t.db());
        // Giving student 02 the code 0099 lets a save be checked for advancing the code box to
        // 0100.
        exec(t.db(), "UPDATE ac_current_score SET exam_code = '0099' WHERE stud_code = '01010102'");
        Tfrm_exam_write w(exam);
        w.show();
        QCOMPARE(w.windowTitle(), QString("成绩手动入库"));
        auto *code = child<QLineEdit>(&w, "edit_examcode");
        auto *score = child<QLineEdit>(&w, "edit_score");
        auto *save = child<QPushButton>(&w, "btn_save");

        // Each tuple holds the typed code, the typed score, the expected message and what the code
        // and score boxes hold afterwards. A bad code empties the code box and a bad score empties
        // the score box; an unknown code keeps both. 10000 is above the column's 9999.99, so it is
        // refused like -5.
        const QList<std::tuple<QString, QString, QString, QString, QString>> refusals{
            {"", "80", "考号不可为空！！！", "", "80"},
            {"0 99", "80", "考号必须是有效数值数据！！！", "", "80"},
            {"0099", "abc", "考号和科目成绩必须是有效数值数据！！！", "0099", ""},
            {"0099", "", "考号和科目成绩必须是有效数值数据！！！", "0099", ""},
            {"0099", "10000", "考号和科目成绩必须是有效数值数据！！！", "0099", ""},
            {"0099", "-5", "考号和科目成绩必须是有效数值数据！！！", "0099", ""},
            {"12345", "80", "此考生在当前的考试列表中不存在，请检查！", "12345", "80"}};
        for (const auto &[c, s, message, codeAfter, scoreAfter] : refusals) {
            code->setText(c);
            score->setText(s);
            save->click();
            QCOMPARE(MessageBox::last().text, message);
            QCOMPARE(code->text(), codeAfter);
            QCOMPARE(score->text(), scoreAfter);
        }
        // None of the refused attempts may have stored a row.
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_current_score WHERE course_name = '数学'"), 0);

        // Enter in the score box runs the same checks.
        code->setText("0099");
        score->setText("8x");
        QTest::keyClick(score, Qt::Key_Return);
        QCOMPARE(MessageBox::last().text, QString("考号和科目成绩必须是有效数值数据！！！"));

        score->setText("88.5");
        QTest::keyClick(score, Qt::Key_Return);
        // A successful save moves the code box on to the next code, keeping leading zeros.
        QCOMPARE(code->text(), QString("0100"));
        QCOMPARE(courseRows(t.db(), exam.examId, "数学"), QStringList{"02=88.50"});

        // An existing row: No keeps it and still moves on, Yes replaces it.
        for (const auto &[answer, expected] : {std::pair{QMessageBox::No, "02=88.50"}, {QMessageBox::Yes, "02=90.00"}}) {
            code->setText("0099");
            score->setText("90");
            MessageBox::setNextAnswer(answer);
            save->click();
            QCOMPARE(MessageBox::last().text, QString("此考生成绩数据已经存在，要覆盖它吗？"));
            QCOMPARE(code->text(), QString("0100"));
            QCOMPARE(courseRows(t.db(), exam.examId, "数学"), QStringList{expected});
        }

        // The lowest and the highest score the column holds are saved as typed.
        for (const auto &[typed, expected] : {std::pair{"0", "02=0.00"}, {"9999.99", "02=9999.99"}}) {
            code->setText("0099");
            score->clear();
            QTest::keyClicks(score, typed);
            MessageBox::setNextAnswer(QMessageBox::Yes);
            QTest::keyClick(score, Qt::Key_Return);
            QCOMPARE(MessageBox::last().text, QString("此考生成绩数据已经存在，要覆盖它吗？"));
            QCOMPARE(courseRows(t.db(), exam.examId, "数学"), QStringList{expected});
        }
    }

    // Scores typed one after the other by keyboard: Enter in the exam code moves
    // to the score box with the last score selected, so the next one replaces it.
    void manualEntryByKeyboard_data() { testsupport::addEngineRows(); }
    void manualEntryByKeyboard()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const ExamInfo exam = prepareExam(t.db());
        // Roster rows are the ones without a course; their exam codes are the codes a user would
        // type.
        const QStringList codes = frame::column(t.db(),
            "SELECT exam_code FROM ac_current_score WHERE exam_id = ? AND COALESCE(course_name, '') = '' ORDER BY stud_code",
            {exam.examId});
        QCOMPARE(codes.size(), 4);
        Tfrm_exam_write w(exam);
        w.show();
        // The window has to be active so focus changes and key events reach the line edits.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *code = child<QLineEdit>(&w, "edit_examcode");
        auto *score = child<QLineEdit>(&w, "edit_score");
        code->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(code, codes[0]);
        // Return in the code box only moves focus to the score box; it does not save.
        QTest::keyClick(code, Qt::Key_Return);
        QVERIFY(score->hasFocus());
        QTest::keyClicks(score, "60");
        QTest::keyClick(score, Qt::Key_Return);

        // Back to the exam code for the third student, then his score.
        QTest::keyClick(score, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(code->hasFocus());
        QTest::keyClicks(code, codes[2]);
        QTest::keyClick(code, Qt::Key_Return);
        QVERIFY(score->hasFocus());
        QTest::keyClicks(score, "81");
        QTest::keyClick(score, Qt::Key_Return);
        // Not a single message box may have been shown during the keyboard run.
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::last().text));
        // Student 02 was skipped, so he gets no 数学 row.
        QCOMPARE(courseRows(t.db(), exam.examId, "数学"), (QStringList{"01=60.00", "03=81.00"}));
    }

    void keyboardEntryOfTwoCourses_data() { testsupport::addEngineRows(); }
    void keyboardEntryOfTwoCourses()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const ExamInfo exam = prepareExam(t.db());
        // Consecutive codes 0099 and 0100 make the automatic advance after the first save land on
        // student 02.
        exec(t.db(), "UPDATE ac_current_score SET exam_code = '0099' WHERE stud_code = '01010101'");
        exec(t.db(), "UPDATE ac_current_score SET exam_code = '0100' WHERE stud_code = '01010102'");
        Tfrm_exam_write w(exam);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *code = child<QLineEdit>(&w, "edit_examcode");
        auto *score = child<QLineEdit>(&w, "edit_score");
        auto *course = child<QComboBox>(&w, "combo_course");
        auto *posted = child<QListWidget>(&w, "list_posted");
        // Gathers the texts of list_posted, which lists the courses that already have rows.
        auto postedCourses = [&] {
            QStringList out;
            for (int i = 0; i < posted->count(); ++i)
                out << posted->item(i)->text();
            return out;
        };
        QVERIFY(postedCourses().isEmpty());
        // Focus starts in the score box, so the first Backtab inside enterTwo reaches the code
        // box.
        score->setFocus();
        // Scores of two consecutive codes: the code moves on by itself, each box is typed over.
        auto enterTwo = [&](const char *first, const char *second) {
            // Focus is wherever the previous step left it, so the key goes to the current focus
            // widget.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), code);
            QTest::keyClicks(code, "0099");
            QTest::keyClick(code, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), score);
            QTest::keyClicks(score, first);
            QTest::keyClick(score, Qt::Key_Return);
            QCOMPARE(code->text(), QString("0100"));
            // After a save focus stays in the score box while the code advances. The next score is
            // typed straight in and has to replace the previous one.
            QCOMPARE(QApplication::focusWidget(), score);
            QTest::keyClicks(score, second);
            QTest::keyClick(score, Qt::Key_Return);
        };
        QCOMPARE(course->currentText(), QString("数学"));
        enterTwo("60", "81");
        QCOMPARE(courseRows(t.db(), exam.examId, "数学"), (QStringList{"01=60.00", "02=81.00"}));
        QCOMPARE(postedCourses(), QStringList{"数学"});

        course->setFocus();
        // Down in the course box selects the next course, 语文, without opening the list.
        QTest::keyClick(course, Qt::Key_Down);
        QCOMPARE(course->currentText(), QString("语文"));
        score->setFocus();
        enterTwo("75", "92.5");
        QCOMPARE(courseRows(t.db(), exam.examId, "语文"), (QStringList{"01=75.00", "02=92.50"}));
        QCOMPARE(postedCourses(), (QStringList{"数学", "语文"}));
        // Both rounds of entry ran without any message box.
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void manualEntrySaysWhereExamCodesComeFrom_data() { testsupport::addEngineRows(); }
    void manualEntrySaysWhereExamCodesComeFrom()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        // The students got no exam codes before the exam was added: its roster has none.
        addGrade(t.db(), "0101", 1, 2);
        // Students without codes when the exam is created leave the roster with empty exam codes.
        exec(t.db(), "UPDATE xj_student_info SET exam_code = ''");
        exec(t.db(), "INSERT INTO ac_course_list (course_name, grade_code, term, group_name) VALUES ('数学', '0101', '上半学期', '')");
        const qint64 id = Exams::create(t.db(), {"0101", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), ""}, 2).examId;
        Tfrm_exam_write w({id, "0101", "期中考试", "第一学年", "上半学期", "2026-11-05", ""});
        w.show();
        auto *code = child<QLineEdit>(&w, "edit_examcode");
        code->setFocus();
        QTest::keyClicks(code, "901010101");
        QTest::keyClick(code, Qt::Key_Return);
        QTest::keyClicks(child<QLineEdit>(&w, "edit_score"), "80");
        QTest::keyClick(child<QLineEdit>(&w, "edit_score"), Qt::Key_Return);
        const QString told = MessageBox::last().text;
        // The message names where exam codes are produced, checked by three fragments instead of
        // the full text.
        QVERIFY2(told.contains("还没有考号") && told.contains("考场编排") && told.contains("生成学生考号"), qPrintable(told));
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_current_score WHERE course_name = '数学'"), 0);

        // With codes in the roster, an unknown code is refused as before.
        exec(t.db(), "UPDATE ac_current_score SET exam_code = '901010101' WHERE stud_code = '01010101'");
        MessageBox::clear();
        code->setText("901010109");
        // Return in the score box saves whatever the code box holds, even if it was set without
        // typing.
        QTest::keyClick(child<QLineEdit>(&w, "edit_score"), Qt::Key_Return);
        QCOMPARE(MessageBox::last().text, QString("此考生在当前的考试列表中不存在，请检查！"));
    }

    void examListOpensTheDialogs()
    {
        // Only the SQLite engine is used here, since the test covers which dialog opens, not data
        // handling.
        TempDatabase t("sqlite");
        Tfrm_exam_list list;
        list.show();
        child<QPushButton>(&list, "btn_post")->click();
        // With no exam selected, either button refuses with a message.
        QCOMPARE(MessageBox::last().text, QString("请首先添加并选中一条考试列表记录！"));
        prepareExam(t.db());
        // The list has to be reloaded to show the exam added after it opened.
        list.refresh_query();
        for (const char *button : {"btn_post", "btn_write"}) {
            QString opened;
            // The zero timer fires while the dialog's own event loop runs. It records the active
            // modal widget's object name and presses its btn_return, so the click below can
            // return.
            QTimer::singleShot(0, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                opened = modal ? modal->objectName() : QString();
                if (modal)
                    child<QPushButton>(modal, "btn_return")->click();
            });
            child<QPushButton>(&list, button)->click();
            // btn_post must open Tfrm_exam_to_db and btn_write must open Tfrm_exam_write.
            QCOMPARE(opened, QString(QLatin1String(button) == QLatin1String("btn_post") ? "Tfrm_exam_to_db" : "Tfrm_exam_write"));
        }
    }
};

QTEST_MAIN(PostingTest)
#include "tst_posting.moc"
