/*
 * Qt Test cases drive the exam-room window and its room dialog, the room browser, the score
 * browser and the three-year sheet window against throwaway databases, one per test. Each test
 * seeds grades, classes or students, then clicks, types or sends focus events. It reads the
 * outcome back from MessageBox's recorded messages, grid columns in shown order, and SQL counts.
 * init puts the shared globals back before every test function, so no test depends on another's
 * order. A modal prompt must be answered before the click that raises it, either with
 * MessageBox::setNextAnswer or with answerNextDialog.
 */
#include "ScoreFixture.h"
#include "scores/ExamRooms.h"
#include "scores/Exams.h"
#include "scores/Score.h"
#include "scores/ScoreDeskState.h"
#include "scores/windows/ExamRoomBrowser.h"
#include "scores/windows/ExamRoomWindows.h"
#include "scores/windows/ScoreBrowserWindow.h"
#include "scores/windows/ThreeYearWindow.h"
#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/Workbook.h"
#include "frame/windows/Grid.h"
#include "tests/support/GridTyping.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace scores;
using namespace scorestest;
using frame::exec;
using frame::MessageBox;
using testsupport::TempDatabase;

namespace {

// Sets the text directly, so no key events reach the box; roomDialogRefusals types real keys
// wherever per-key handling matters.
void type(QWidget *w, const QString &name, const QString &text) { child<QLineEdit>(w, name)->setText(text); }
void click(QWidget *w, const QString &name) { child<QPushButton>(w, name)->click(); }

// Gives a box the focus as the operator's Tab would (the offscreen window is never active).
void focus(QWidget *box)
{
    // sendEvent delivers synchronously, so the box's focus-in handler has already run when the
    // caller checks the box on the next line.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box, &in);
}

// Counterpart of focus: a synchronous focus-out, which threeYearWindow needs so that leaving the
// status box rewrites the title.
void leave(QWidget *box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// Walks shownRows rather than every model row, so the list follows the grid's current sort and
// filter. The column is found by field name, so moved or hidden-order columns do not change the
// result.
QStringList column(const frame::Grid *grid, const QString &field)
{
    QStringList out;
    const frame::GridModel *m = grid->gridModel();
    for (const int r : grid->shownRows())
        out << m->index(r, m->columnOf(field)).data().toString();
    return out;
}

// Presses a button of the next modal dialog as soon as it runs.
void answerNextDialog(const QString &button)
{
    // A zero-delay timer fires only once an event loop runs, which is the modal dialog's own loop
    // started by the following click. That is why this must be called before that click. A failed
    // QVERIFY here leaves only the lambda, but the failure is still recorded.
    QTimer::singleShot(0, [button] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        child<QPushButton>(modal, button)->click();
    });
}

void addClass(const QSqlDatabase &db, const QString &grade, const QString &code, const QString &name)
{
    // Binds the three values in order. For example, ("2006", "200601", "一班") adds class 一班 to
    // grade 2006.
    exec(db, "INSERT INTO ac_class (grade_code, class_code, class_name) VALUES (?, ?, ?)", {grade, code, name});
}

} // namespace

class ExamWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Resets the globals that the windows read: recorded messages, the read-only user flag, the
    // running program and the sort direction. It runs before each data row as well.
    void init()
    {
        MessageBox::clear();
        frame::read_only_user = false;
        frame::Session::setProgram(frame::ProgramInfo::scoreDesk());
        sort_ascending = false;
    }

    // The room dialog's refusals, typed by the keys: the first box at fault
    // is refused in the dialog's own words (a box left empty), a number too
    // wide for its column in the column's words; the focus stays on the box
    // and nothing is written.
    void roomDialogRefusals_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("typed"); // 考场编号, 起始考号, 人数, 终止考号, 考试位置
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        // Ten digits, one more than the nine that the width messages below allow.
        const QString wide = "1234567890";
        // The expected messages show the checks run box by box, and an empty box counts only where
        // it stands. With no number and ten-digit seats, the empty number comes first. With no
        // place and ten-digit seats, the seat width comes first, because 人数 is checked before
        // 考试位置.
        const QList<std::tuple<const char *, QStringList, QString, QString>> cases{
            {"no number, seats too wide", {"", "0101", wide, "0130", "一楼"}, "考场编号不可为空！", "edit_number"},
            {"no start, seats too wide", {"1", "", wide, "0130", "一楼"}, "起始考号不可为空！", "edit_start"},
            {"start not digits", {"1", "01a1", "30", "0130", "一楼"}, "起始考号必须为有效数字！", "edit_start"},
            {"no seats", {"1", "0101", "", "0130", "一楼"}, "考场人数不可为空！", "edit_prsnum"},
            {"no end", {"1", "0101", "30", "", "一楼"}, "终止考号不可为空！", "edit_end"},
            {"no place, seats too wide", {"1", "0101", wide, "0130", ""}, "人数最多9位整数！", "edit_prsnum"},
            {"no place", {"1", "0101", "30", "0130", ""}, "考场位置不可为空！", "edit_place"},
            {"number too wide, no start", {wide, "", "30", "0130", "一楼"}, "考场编号最多9位整数！", "edit_number"},
        };
        // Every case runs once per database engine, giving rows named such as "sqlite no seats".
        for (const QString &e : testsupport::engines())
            for (const auto &[name, typed, message, box] : cases)
                QTest::addRow("%s %s", qPrintable(e), name) << e << typed << message << box;
    }
    void roomDialogRefusals()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, box);
        TempDatabase t(engine);
        addGrade(t.db(), "2006", 1, 30);
        addClass(t.db(), "2006", "200601", "一班");
        Tfrm_exam_place w;
        w.show();
        click(&w, "btn_add");
        auto *d = w.findChild<Tfrm_exam_place_mainten *>();
        QVERIFY(d);
        // Same order as the typed column, so typed[i] goes into boxes[i].
        const QStringList boxes{"edit_number", "edit_start", "edit_prsnum", "edit_end", "edit_place"};
        for (int i = 0; i < boxes.size(); ++i) {
            auto *edit = child<QLineEdit>(d, boxes[i]);
            // Real key presses after focusing, so the dialog's own key handling runs. The
            // comparison then proves none of the characters, such as the "a" in "01a1", were held
            // back before the OK check.
            edit->setFocus();
            testsupport::typeKeys(edit, typed[i]);
            QCOMPARE(edit->text(), typed[i]);
        }
        // Clears the messages raised while opening and typing, so the size of 1 below counts only
        // the OK's refusal.
        MessageBox::clear();
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().text, message);
        QCOMPARE(MessageBox::last().caption, QString("提示"));
        // The focus is left on the box at fault, not on the OK button that was just clicked.
        QCOMPARE(d->focusWidget(), child<QLineEdit>(d, box));
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_exam_place"), 0);
    }

    // Rooms are added through the dialog (checks, proposed end code, next
    // room), then the students seated at random.
    void roomsAndRandomSeating()
    {
        TempDatabase t("sqlite");
        addGrade(t.db(), "2006", 2, 30);
        addClass(t.db(), "2006", "200601", "一班");
        Tfrm_exam_place w;
        w.show();
        QCOMPARE(child<QComboBox>(&w, "cmb_grade")->currentText(), QString("2006"));

        click(&w, "btn_add");
        auto *d = w.findChild<Tfrm_exam_place_mainten *>();
        QVERIFY(d);
        // OK on the untouched dialog is refused on the first box.
        click(d, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("考场编号不可为空！"));
        type(d, "edit_number", "1");
        type(d, "edit_start", "0101");
        type(d, "edit_prsnum", "30");
        // Entering the end box proposes it from start and seats: 0101 plus 30 seats, less one,
        // gives 0130.
        focus(child<QLineEdit>(d, "edit_end"));
        QCOMPARE(child<QLineEdit>(d, "edit_end")->text(), QString("0130"));
        type(d, "edit_place", "一楼");
        click(d, "btn_ok");
        // After a room is saved, the dialog stays open with the next room proposed: number 2,
        // start 0131 (one past 0130), end 0160 (0131 + 30 − 1).
        QCOMPARE(child<QLineEdit>(d, "edit_number")->text(), QString("2"));
        QCOMPARE(child<QLineEdit>(d, "edit_start")->text(), QString("0131"));
        QCOMPARE(child<QLineEdit>(d, "edit_end")->text(), QString("0160"));
        click(d, "btn_ok");
        QCOMPARE(column(w.grid(), "start_code"), (QStringList{"0101", "0131"}));

        MessageBox::clear();
        // Ok answers the confirmation question. That question and the completion message make the
        // two messages counted next.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_random");
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::last().text, QString("随机分考场完毕！"));
        // Sixty distinct codes across rooms 1 and 2 means every student got a seat and no code was
        // given twice.
        QCOMPARE(count(t.db(), "SELECT count(DISTINCT exam_code) FROM xj_student_info WHERE exam_placecode IN ('1', '2')"), 60);

        // The rule arrangement with the dialog cancelled changes nothing.
        const QStringList codes = frame::column(t.db(), "SELECT exam_code FROM xj_student_info ORDER BY id");
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // The cancel is queued before btn_rule opens its dialog; otherwise the dialog would block
        // the test.
        answerNextDialog("btn_cancel");
        click(&w, "btn_rule");
        QCOMPARE(MessageBox::last().text, ExamRooms::kNoRanking);
        QCOMPARE(frame::column(t.db(), "SELECT exam_code FROM xj_student_info ORDER BY id"), codes);
    }

    // The arrangements take the rooms in the order the grid shows them, also
    // after a click on a column title.
    void roomsAreTakenInTheGridsOrder_data() { testsupport::addEngineRows(); }
    void roomsAreTakenInTheGridsOrder()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addGrade(t.db(), "2006", 2, 30);
        addClass(t.db(), "2006", "200601", "一班");
        // Room 1 takes anyone; room 2 only class 01 and has seats to spare.
        ExamRooms::addRoom(t.db(), {"2006", ""}, {"1", "0101", "20", "0120", "一楼", ""});
        ExamRooms::addRoom(t.db(), {"2006", ""}, {"2", "0201", "40", "0240", "二楼", "01"});
        Tfrm_exam_place w;
        w.show();
        auto classOneDownstairs = [&] {
            return count(t.db(), "SELECT count(*) FROM xj_student_info WHERE class_code = '200601' AND exam_place = '一楼'");
        };
        auto arrange = [&] {
            MessageBox::clear();
            MessageBox::setNextAnswer(QMessageBox::Ok);
            click(&w, "btn_random");
            QCOMPARE(MessageBox::last().text, QString("随机分考场完毕！"));
        };
        // As read (restricted rooms first): room 2 seats the whole class 01 before room 1 is filled.
        QCOMPARE(column(w.grid(), "id"), (QStringList{"2", "1"}));
        arrange();
        // Room 2's 40 seats take all 30 students of class 01 before room 1 is reached, leaving
        // none of them on 一楼.
        QCOMPARE(classOneDownstairs(), 0);

        // Two clicks on "考场编号" (descending, then ascending): room 1 is filled first, from the whole grade.
        QHeaderView *header = w.grid()->horizontalHeader();
        // The click lands 5 pixels into the id column's title, half-way down the header, at that
        // column's visual position.
        const int section = header->visualIndex(w.grid()->gridModel()->columnOf("id"));
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
        QCOMPARE(column(w.grid(), "id"), (QStringList{"1", "2"}));
        arrange();
        // 20 seats drawn at random from 60 students all of class 02 happens once in 10^9 runs.
        QVERIFY(classOneDownstairs() > 0);
        // Room 1 is filled to exactly its 20 seats.
        QCOMPARE(count(t.db(), "SELECT count(*) FROM xj_student_info WHERE exam_place = '一楼'"), 20);
    }

    // Codes only replace the room grid while they are made; the read-only
    // form hides every command that changes students or rooms.
    void codesOnlyAndReadOnly()
    {
        TempDatabase t("sqlite");
        addStudent(t.db(), "2006", "200601", "0101", "甲");
        addClass(t.db(), "2006", "200601", "一班");
        Tfrm_exam_place w;
        w.show();
        // While codes are made, the codes panel is shown and the room grid is hidden.
        click(&w, "btn_codes");
        QVERIFY(child<QWidget>(&w, "pnl_codes")->isVisible());
        QVERIFY(!w.grid()->isVisible());
        type(&w, "edit_prefix", "2006");
        // Each code is the prefix followed by the student's code: 2006 and 0101 give 20060101.
        click(&w, "btn_make_codes");
        QCOMPARE(MessageBox::last().text, QString("生成完毕！"));
        QVERIFY(w.grid()->isVisible());
        QCOMPARE(frame::column(t.db(), "SELECT exam_code FROM xj_student_info"), QStringList{"20060101"});

        // Switched after the window is shown, so the buttons must hide on a window that is already
        // open.
        w.setReadOnly(true);
        for (const char *name : {"btn_add", "btn_del", "btn_random", "btn_rule", "btn_codes"})
            QVERIFY2(!child<QPushButton>(&w, name)->isVisible(), name);
        // Browsing changes nothing, so it stays offered.
        QVERIFY(child<QPushButton>(&w, "btn_browse")->isVisible());
    }

    // The browser's three lists, the print title, and the read-only grid.
    void roomBrowser()
    {
        TempDatabase t("sqlite");
        addGrade(t.db(), "2006", 3, 2);
        addClass(t.db(), "2006", "200603", "三班");
        // Class 200602 is put in room 5, with each exam code equal to the student's code, so the
        // room list has known rows.
        exec(t.db(), "UPDATE xj_student_info SET exam_placecode = '5', exam_code = stud_code WHERE class_code = '200602'");
        // The second argument is false here and true for the read-only browser at the end.
        Tfrm_examplace_brower b({"2006", ""}, false);
        QCOMPARE(b.findChild<frame::Grid *>("grid")->gridModel()->rowCount(), 6);
        // The grade has no class groups, so every one of the six rows has an empty group name.
        QCOMPARE(column(b.findChild<frame::Grid *>("grid"), "group_name"), QStringList(6, ""));

        child<QRadioButton>(&b, "rb_class")->click();
        // "03" picks class 200603, and the print title uses that class's name 三班.
        type(&b, "edit_class", "03");
        click(&b, "btn_show_class");
        QCOMPARE(column(b.findChild<frame::Grid *>("grid"), "stud_code"), (QStringList{"20060301", "20060302"}));
        QCOMPARE(b.printTitle(), QString("年级代码：2006_班级：三班"));

        child<QRadioButton>(&b, "rb_room")->click();
        // The room is matched as written: "05" finds no one, although room 5 holds two students.
        type(&b, "edit_room", "05");
        click(&b, "btn_show_room");
        QCOMPARE(b.findChild<frame::Grid *>("grid")->gridModel()->rowCount(), 0);
        type(&b, "edit_room", "5");
        click(&b, "btn_show_room");
        QCOMPARE(column(b.findChild<frame::Grid *>("grid"), "exam_code"), (QStringList{"20060201", "20060202"}));
        QCOMPARE(b.printTitle(), QString("年级代码：2006_考场：5"));

        Tfrm_examplace_brower readOnly({"2006", ""}, true);
        frame::GridModel *m = readOnly.findChild<frame::Grid *>("grid")->gridModel();
        // The read-only browser's model refuses edits on the exam code column.
        QVERIFY(!(m->flags(m->index(0, m->columnOf("exam_code"))) & Qt::ItemIsEditable));
    }

    // Score browser: columns, scaling, a total from its parts, absence marks
    // on a roster row, and the export of absent students.
    void scoreBrowser()
    {
        TempDatabase t("sqlite");
        addGrade(t.db(), "2006", 1, 2);
        const qint64 exam =
            Exams::create(t.db(), {"2006", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), {}}, 2).examId;
        addCourseRows(t.db(), exam, "语文", 77);
        Tfrm_score_brower b(exam);
        auto *grid = b.findChild<frame::Grid *>("grid");
        QStringList titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"班级代码", "学籍号", "学号", "姓名", "课程名", "考号", "正式生否", "缺考标记", "客观成绩",
                                      "主观成绩", "成绩总分", "年级代码", "考试类型", "学期", "考试时间"}));
        auto *course = child<QComboBox>(&b, "cmb_course");
        QCOMPARE(course->itemText(0), QString("所有"));
        // Four rows: each of the two students has a roster row and a 语文 row, as the absence count
        // of 2 per student below shows.
        QCOMPARE(grid->gridModel()->rowCount(), 4);

        // "80." is refused, and the message quotes the text as typed.
        type(&b, "edit_percent", "80.");
        click(&b, "btn_scale");
        QVERIFY(MessageBox::last().text.contains("80."));
        type(&b, "edit_percent", "80");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&b, "btn_scale");
        QCOMPARE(MessageBox::last().text, QString("折算完成!"));
        // 80 percent of 77 gives 61.60 on the two 语文 rows; the roster rows have no score to scale.
        QCOMPARE(column(grid, "exam_score"), (QStringList{"", "", "61.60", "61.60"}));

        // A click on a total sets it from the parts.
        exec(t.db(), "UPDATE ac_current_score SET score1 = 45 WHERE course_name = '语文' AND stud_code = '20060101'");
        click(&b, "btn_show");
        child<QRadioButton>(&b, "rb_all")->click();
        const int row = column(grid, "course_name").indexOf("语文");
        // Column 10 is 成绩总分 in the title list checked above.
        const QModelIndex total = grid->model()->index(row, 10);
        // The current index is set as well as emitting clicked, as a real click would do both.
        grid->setCurrentIndex(total);
        emit grid->clicked(total);
        QCOMPARE(scoreText(frame::scalar(t.db(), "SELECT exam_score FROM ac_current_score WHERE course_name = '语文' "
                                                 "AND stud_code = '20060101'")),
                 QString("45.00"));

        // No one absent: the export holds the title row alone.
        QTemporaryDir dir;
        frame::FileDialog::setNextFileName(dir.filePath("absent.xlsx"));
        click(&b, "btn_absent_excel");
        QCOMPARE(MessageBox::last().text, QString("导出成功！"));
        // The sheet holds the grid's titles as its single row.
        QCOMPARE(frame::Workbook::readFirstSheet(dir.filePath("absent.xlsx")), QList<QStringList>{titles});

        // "缺考" on a roster row marks every row of the student after the question.
        grid->selectRow(grid->gridModel()->rowOfKey(
            frame::scalar(t.db(), "SELECT id FROM ac_current_score WHERE stud_code = '20060102' AND course_name IS NULL")));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        child<QAction>(&b, "act_absent")->trigger();
        // Both of the student's rows, roster and 语文, carry the mark 'T'.
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_current_score WHERE stud_code = '20060102' AND bool_absence = 'T'"), 2);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        child<QAction>(&b, "act_all_present")->trigger();
        // All present clears the mark to NULL on every row, not only the rows marked above.
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_current_score WHERE bool_absence IS NOT NULL"), 0);
    }

    void threeYearWindow()
    {
        TempDatabase t("sqlite");
        Tfrm_Print_threeyear w;
        // With neither title nor status code entered, preview is refused.
        click(&w, "btn_preview");
        QCOMPARE(MessageBox::last().text, QString("请输入条件！"));
        type(&w, "edit_title", "自拟");
        type(&w, "edit_status", "S1");
        // Leaving the status box replaces the hand-typed title with one built from the code S1.
        leave(child<QLineEdit>(&w, "edit_status"));
        QCOMPARE(child<QLineEdit>(&w, "edit_title")->text(), QString("学籍号为S1的同学三年成绩清单表"));
        // No focus-out follows this time, so the typed title stands.
        type(&w, "edit_title", "自拟");
        QCOMPARE(child<QLineEdit>(&w, "edit_title")->text(), QString("自拟"));
    }
};

// QTEST_MAIN supplies main and the application object; the moc include is needed because the
// Q_OBJECT class lives in this source file.
QTEST_MAIN(ExamWindowsTest)
#include "tst_examwindows.moc"
