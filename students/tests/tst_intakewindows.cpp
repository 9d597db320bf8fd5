// The new-student intake as a clerk works it: RollBook's main window, the
// intake list and its small windows, typed into with the keyboard and clicked.
#include "Controls.h"
#include "SchoolFixture.h"
#include "windows/IntakeDialogs.h"
#include "windows/MainWindow.h"
#include "windows/DivisionWizard.h"
#include "windows/IntakeListWindow.h"

#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace frame;
using namespace students;
using namespace studentstest;
using testsupport::TempDatabase;

namespace {

void click(QWidget *w, const QString &button) { QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton); }

// Puts the focus into the box as a click does and types the text: Chinese
// comes from the input method, the rest from the keys.
void typeInto(QWidget *w, const QString &name, const QString &text)
{
    QWidget *box = child(w, name);
    if (auto *combo = qobject_cast<QComboBox *>(box))
        box = combo->lineEdit();
    box->setFocus(Qt::MouseFocusReason);
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(box, QString(c));
        } else {
            QInputMethodEvent composed;
            composed.setCommitString(QString(c));
            QApplication::sendEvent(box, &composed);
        }
    }
}

// A window of its own that opened: the desktop makes it the active window.
void broughtUp(QWidget *window)
{
    QVERIFY(window && window->isVisible());
    window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window);
}

void showPage(Tfrm_dispart *w, int page)
{
    QTabBar *tabs = child<QTabWidget>(w, "pages")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    QCOMPARE(child<QTabWidget>(w, "pages")->currentIndex(), page);
}

// Clicks the list row of the student.
void clickStudent(Tfrm_dispart *w, const QString &name)
{
    QTableView *grid = w->grid();
    const int nameColumn = w->model()->columnOf("stud_name");
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex cell = grid->model()->index(row, nameColumn);
        if (cell.data().toString() == name) {
            grid->scrollTo(cell);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            return;
        }
    }
    QFAIL(qPrintable("no row of " + name));
}

QStringList shownTexts()
{
    QStringList out;
    for (const auto &shown : MessageBox::shown())
        out << shown.text;
    return out;
}

// Stages a student of grade 0101 with a status number, as the intake lists them.
void stage(const QSqlDatabase &db, const QString &name, int score, int serial)
{
    exec(db,
         "INSERT INTO xj_new_student_info (grade_code, stud_name, stud_sex, all_score, stud_status, flag_group, "
         "stud_archive) VALUES ('0101', ?, '男', ?, ?, '', ?)",
         {name, score, QString("320100001%1").arg(serial, 5, 10, QChar('0')), QString::number(1000 + serial)});
}

struct Intake {
    explicit Intake(const QString &engine) : db(engine)
    {
        testsupport::showActive(&main);
    }
    Tfrm_dispart *open()
    {
        main.command("act_dispart")->trigger();
        auto *w = qobject_cast<Tfrm_dispart *>(testsupport::activeChild(&main));
        if (!w)
            qFatal("the intake list did not open");
        return w;
    }
    // Stages S1..Sn (S1 best), opens the list page with S1 current, presses
    // `button` and returns the window of its own that it brought up.
    template <class W>
    W *fromList(int students, const QString &button)
    {
        for (int i = 1; i <= students; ++i)
            stage(db.db(), QString("S%1").arg(i), 100 - i, i);
        Tfrm_dispart *w = open();
        showPage(w, 1);
        clickStudent(w, "S1");
        click(w, button);
        W *window = w->findChild<W *>();
        broughtUp(window);
        return window;
    }
    TempDatabase db;
    TFmain main;
};

} // namespace

class IntakeWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::clear();
        Session::setProgram(ProgramInfo::rollBook());
        code_layout() = StudCodeLayout{};
        read_only_user = false;
    }

    // An imported student whose sex is empty and whose 政治面貌, 户口类型 and group
    // marker are not in the entry page's lists: "修改" shows them as stored and
    // "保存修改" keeps them; only the box the clerk changes changes.
    void modifyingKeepsValuesOutsideTheLists_data() { testsupport::addEngineRows(); }
    void modifyingKeepsValuesOutsideTheLists()
    {
        QFETCH(QString, engine);
        Intake p(engine);
        const QSqlDatabase db = p.db.db();
        exec(db, "INSERT INTO xj_new_student_info (grade_code, stud_name, stud_sex, stud_polvis, stud_register, "
                 "flag_group, all_score, stud_status, stud_archive) "
                 "VALUES ('0101', '王一', '', '党员', '城镇', 'Z', 88, '32010000100001', '1001')");
        Tfrm_dispart *w = p.open();
        showPage(w, 1);
        clickStudent(w, "王一");
        click(w, "btn_modi");
        QCOMPARE(child<QTabWidget>(w, "pages")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(w, "ed_stud_sex")->currentText(), QString());
        QCOMPARE(child<QComboBox>(w, "ed_stud_polvis")->currentText(), QString("党员"));
        QCOMPARE(child<QComboBox>(w, "ed_stud_register")->currentText(), QString("城镇"));
        QCOMPARE(child<QComboBox>(w, "cmb_flag_group")->currentText(), QString("Z"));

        // The empty sex is not made up: the clerk is asked for it.
        click(w, "btn_add");
        QCOMPARE(MessageBox::last().text, QString("性别不能为空！"));
        QCOMPARE(MessageBox::last().caption, QString("错误"));
        testsupport::checkFocusIn(child(w, "ed_stud_sex"));
        QCOMPARE(scalar(db, "SELECT stud_sex FROM xj_new_student_info").toString(), QString());

        testsupport::pickWithMouse(child<QComboBox>(w, "ed_stud_sex"), "男");
        typeInto(w, "ed_stud_nation", "汉");
        click(w, "btn_add");
        QCOMPARE(MessageBox::last().text, QString("数据成功保存！"));
        QCOMPARE(frame::column(db, "SELECT stud_sex || ',' || stud_nation || ',' || stud_polvis || ',' || stud_register "
                                   "|| ',' || flag_group || ',' || stud_name FROM xj_new_student_info")
                     .join(';'),
                 QString("男,汉,党员,城镇,Z,王一"));

        // The next student entered does not inherit the extra items.
        QCOMPARE(child<QComboBox>(w, "ed_stud_polvis")->findText("党员"), -1);
        QCOMPARE(child<QComboBox>(w, "cmb_flag_group")->findText("Z"), -1);
    }

    // "*性别" opens empty, so a student whose sex was not chosen is refused.
    void sexMustBeChosen_data() { testsupport::addEngineRows(); }
    void sexMustBeChosen()
    {
        QFETCH(QString, engine);
        Intake p(engine);
        const QSqlDatabase db = p.db.db();
        Tfrm_dispart *w = p.open();
        QCOMPARE(child<QComboBox>(w, "ed_stud_sex")->currentText(), QString());
        typeInto(w, "ed_grade_code", "0101");
        typeInto(w, "ed_stud_name", "李二");
        typeInto(w, "ed_score1", "80");
        child(w, "ed_all_score")->setFocus(Qt::MouseFocusReason);
        QCOMPARE(child<QLineEdit>(w, "ed_all_score")->text(), QString("80"));
        click(w, "btn_add");
        QCOMPARE(MessageBox::last().text, QString("性别不能为空！"));
        testsupport::checkFocusIn(child(w, "ed_stud_sex"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info"), 0);

        testsupport::pickWithMouse(child<QComboBox>(w, "ed_stud_sex"), "女");
        click(w, "btn_add");
        QCOMPARE(MessageBox::last().text, QString("数据成功保存！"));
        QCOMPARE(scalar(db, "SELECT stud_sex FROM xj_new_student_info WHERE stud_name = '李二'").toString(),
                 QString("女"));
        // The sex stays for the next student, as the other boxes do.
        QCOMPARE(child<QComboBox>(w, "ed_stud_sex")->currentText(), QString("女"));
    }

    // A total the column cannot hold is refused with the box's name, and the
    // focus goes back to it.
    void refusedTotalNamesItsBox_data() { testsupport::addEngineRows(); }
    void refusedTotalNamesItsBox()
    {
        QFETCH(QString, engine);
        Intake p(engine);
        const QSqlDatabase db = p.db.db();
        Tfrm_dispart *w = p.open();
        typeInto(w, "ed_grade_code", "0101");
        typeInto(w, "ed_stud_name", "张三");
        testsupport::pickWithMouse(child<QComboBox>(w, "ed_stud_sex"), "男");
        auto *total = child<QLineEdit>(w, "ed_all_score");
        total->setFocus(Qt::MouseFocusReason);
        QCOMPARE(total->text(), QString("0"));
        QTest::keyClick(total, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(total, "1700");
        click(w, "btn_add");
        QCOMPARE(MessageBox::last().text,
                 QString("添加出现错误，请检查数据的正确性！\n“入学成绩”不是有效的分数（0至999.9，最多一位小数）。"));
        QCOMPARE(MessageBox::last().caption, QString("错误"));
        testsupport::checkFocusIn(total);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info"), 0);
    }

    // Class codes typed with a comma in "班级代码" lose the comma to the digit
    // filter: the wizard refuses a list that does not give "分班个数" classes.
    void divisionRefusesAListThatIsNotTheCount_data() { testsupport::addEngineRows(); }
    void divisionRefusesAListThatIsNotTheCount()
    {
        QFETCH(QString, engine);
        Intake p(engine);
        const QSqlDatabase db = p.db.db();
        auto *wizard = p.fromList<Tfrm_btn_dispart>(4, "btn_dispart");
        click(wizard, "btn_next");
        QCOMPARE(child<QLineEdit>(wizard, "ed3_stud_count")->text(), QString("4"));
        typeInto(wizard, "ed3_class_count", "2");
        typeInto(wizard, "ed3_class_code", "010101,010102");
        QCOMPARE(child<QLineEdit>(wizard, "ed3_class_code")->text(), QString("010101010102"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(wizard, "btn3_class");
        QCOMPARE(MessageBox::last().text,
                 QString("班级代码中有6个班号（每个班号2位，连续输入），与分班个数2不符，请重新输入！"));
        QCOMPARE(MessageBox::last().caption, QString("错误"));
        testsupport::checkFocusIn(child(wizard, "ed3_class_code"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info WHERE class_code <> ''"), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_class_info"), 0);

        child<QLineEdit>(wizard, "ed3_class_code")->clear();
        typeInto(wizard, "ed3_class_code", "0102");
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(wizard, "btn3_class");
        QCOMPARE(MessageBox::last().text, QString("分班已完成。请在将新生数据存入学生档案后，为每个班级设置班级名称！"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_class_info"), 2);
    }

    // Leaving "分班个数" with more classes than students is refused at once and
    // the focus goes back to it.
    void moreClassesThanStudents_data() { testsupport::addEngineRows(); }
    void moreClassesThanStudents()
    {
        QFETCH(QString, engine);
        Intake p(engine);
        auto *wizard = p.fromList<Tfrm_btn_dispart>(3, "btn_dispart");
        click(wizard, "btn_next");
        typeInto(wizard, "ed3_class_count", "3");
        QTest::keyClick(child(wizard, "ed3_class_count"), Qt::Key_Tab);
        QVERIFY(MessageBox::shown().isEmpty()); // as many classes as students is allowed
        auto *classCount = child<QLineEdit>(wizard, "ed3_class_count");
        classCount->clear();
        typeInto(wizard, "ed3_class_count", "4");
        QTest::keyClick(classCount, Qt::Key_Tab);
        QCOMPARE(MessageBox::last().text, QString("班级个数必须小于人数！"));
        QCOMPARE(MessageBox::last().caption, QString("错误"));
        testsupport::checkFocusIn(classCount);
    }

    // The status numbers are made for the grade of the list's current row only.
    void statusNumbersForTheCurrentGrade_data() { testsupport::addEngineRows(); }
    void statusNumbersForTheCurrentGrade()
    {
        QFETCH(QString, engine);
        Intake p(engine);
        const QSqlDatabase db = p.db.db();
        auto *status = p.fromList<Tfrm_btn_status>(2, "btn_status");
        typeInto(status, "cmb_grade", "0201");
        typeInto(status, "ed_stud_status", "32010000500001");
        click(status, "btn_start");
        QCOMPARE(MessageBox::last().text, QString("所选择的年级与要整理的年级不匹配！"));
        QCOMPARE(MessageBox::last().caption, QString("错误"));
        testsupport::checkFocusIn(child(status, "cmb_grade"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info WHERE stud_status LIKE '320100005%'"), 0);

        child<QComboBox>(status, "cmb_grade")->lineEdit()->clear();
        typeInto(status, "cmb_grade", "0101");
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(status, "btn_start");
        QCOMPARE(MessageBox::last().text, QString("学籍号生成完毕！"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info WHERE stud_status LIKE '320100005%'"), 2);
    }

    // A count that is not a number stops the group window: nothing is marked and
    // it does not go on to say it finished.
    void groupMarkersStopOnABadCount_data() { testsupport::addEngineRows(); }
    void groupMarkersStopOnABadCount()
    {
        QFETCH(QString, engine);
        Intake p(engine);
        const QSqlDatabase db = p.db.db();
        exec(db, "INSERT INTO xj_group_kind (kindcode, kindname) VALUES ('A', '实验班')");
        auto *group = p.fromList<Tfrm_btn_group>(2, "btn_group");
        testsupport::pickWithMouse(child<QComboBox>(group, "cmb_kind"), "A|实验班");
        typeInto(group, "ed_total", "两");
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(group, "btn_start");
        QCOMPARE(shownTexts(), (QStringList{"确认要生成组号吗？", "输入人数错误！"}));
        testsupport::checkFocusIn(child(group, "ed_total"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info WHERE flag_group <> ''"), 0);

        child<QLineEdit>(group, "ed_total")->clear();
        typeInto(group, "ed_total", "1");
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(group, "btn_start");
        QCOMPARE(MessageBox::last().text, QString("组号生成完毕！"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info WHERE flag_group = 'A'"), 1);
    }
};

QTEST_MAIN(IntakeWindowsTest)
#include "tst_intakewindows.moc"
