#include "SchoolFixture.h"
#include "windows/TFclass_design.h"
#include "windows/TFgrade_design.h"
#include "windows/TStudCodeSetupForm.h"
#include "windows/Tfrm_Grade_Group.h"

#include "students/StudCodeLayout.h"

#include "frame/IniFile.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace frame;
using namespace students;
using namespace studentstest;
using testsupport::TempDatabase;

namespace {

void click(QWidget *w, const char *button)
{
    auto *b = w->findChild<QPushButton *>(button);
    QVERIFY2(b, button);
    b->click();
}

void type(QWidget *w, const char *box, const QString &text)
{
    auto *e = w->findChild<QLineEdit *>(box);
    QVERIFY2(e, box);
    e->setText(text);
}

QTableView *gridOf(QWidget *w) { return w->findChild<QTableView *>("grid"); }

} // namespace

class SettingsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::clear();
        read_only_user = false;
        Session::setProgram(ProgramInfo::rollBook());
        code_layout() = StudCodeLayout{};
    }

    void gradeWindow_data() { testsupport::addEngineRows(); }
    void gradeWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        TFgrade_design w;
        w.show();
        click(&w, "btn_add");
        Tfrm_grade_mainten *d = w.dialog();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowTitle(), QString("新增年级"));
        type(d, "edit_gradecode", "0101");
        type(d, "edit_gradename", QString(13, QChar(0x521d)));
        click(d, "btn_ok");
        QCOMPARE(MessageBox::last().caption, QString("错误"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::Warning);
        QCOMPARE(MessageBox::last().text, QString("年级名称在25字以内，且不能为空！"));
        QCOMPARE(gridOf(&w)->model()->rowCount(), 0);

        type(d, "edit_gradename", "初一");
        click(d, "btn_ok");
        QCOMPARE(gridOf(&w)->model()->rowCount(), 1);
        click(d, "btn_ok"); // the dialog kept its texts
        QCOMPARE(MessageBox::last().text, QString("此年级代码已经存在，不能添加！"));

        click(&w, "btn_modi");
        QCOMPARE(d->windowTitle(), QString("修改年级"));
        QVERIFY(!d->findChild<QLineEdit *>("edit_gradecode")->isEnabled());
        type(d, "edit_gradename", "七年级");
        click(d, "btn_ok");
        QCOMPARE(gridOf(&w)->model()->index(0, 2).data().toString(), QString("七年级"));

        MessageBox::setNextAnswer(QMessageBox::No);
        click(&w, "btn_del");
        QCOMPARE(gridOf(&w)->model()->rowCount(), 1);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(&w, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("确认要删除此记录吗？"));
        QCOMPARE(gridOf(&w)->model()->rowCount(), 0);
    }

    void classWindow_data() { testsupport::addEngineRows(); }
    void classWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 2, 3);
        TFclass_design w;
        w.show();
        QTableView *grid = gridOf(&w);
        QCOMPARE(grid->model()->rowCount(), 12);

        // Editing with the count box emptied writes 0 and renames the class for its students.
        click(&w, "btn_modi");
        Tfrm_class_mainten *d = w.dialog();
        QVERIFY(!d->findChild<QLineEdit *>("edit_classcode")->isEnabled());
        type(d, "edit_prsnum", "");
        type(d, "edit_classname", "实验班");
        click(d, "btn_ok");
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::last().text));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE class_name = ?", {"实验班"}), 3);
        QCOMPARE(scalar(db, "SELECT class_prsnum FROM xj_class_info WHERE class_code = ?", {"010101"}).toInt(), 0);

        // Adding clears the boxes for the next class; a refusal names the failing box.
        click(&w, "btn_add");
        type(d, "edit_gradecode", "0101");
        type(d, "edit_classcode", "");
        click(d, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("班级代码为6位，且不能为空！"));
        QCOMPARE(d->focusWidget(), d->findChild<QLineEdit *>("edit_classcode"));
        type(d, "edit_classcode", "010103");
        click(d, "btn_ok");
        QCOMPARE(d->findChild<QLineEdit *>("edit_classcode")->text(), QString());
        QCOMPARE(grid->model()->rowCount(), 13);

        // Head counts from the third row down.
        exec(db, "UPDATE xj_class_info SET class_prsnum = 99");
        w.refresh_query();
        grid->selectRow(2);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(&w, "btn_count");
        QCOMPARE(column(db, "SELECT class_prsnum FROM xj_class_info ORDER BY class_code").mid(0, 4),
                 QStringList({"99", "99", "0", "3"}));

        // A class with students: the question says the students stay, and they do.
        grid->selectRow(0);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(&w, "btn_del");
        QVERIFY(MessageBox::last().text.contains("共3人"));
        QVERIFY(MessageBox::last().text.contains("仍保留"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_class_info WHERE class_code = ?", {"010101"}), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE class_code = ?", {"010101"}), 3);

        // Title clicks sort ascending first, then descending.
        grid->horizontalHeader()->sectionClicked(2);
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QString("010102"));
        grid->horizontalHeader()->sectionClicked(2);
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QString("020302"));
    }

    void classReportFollowsTheGrid()
    {
        TempDatabase t("sqlite");
        fillSchool(t.db(), 2, 1);
        QDir(t.appDir()).mkpath("report");
        QVERIFY(QFile::copy(QStringLiteral(STUDENTS_REPORT_DIR "/rep_class.html"),
                            t.appDir() + "/report/rep_class.html"));
        TFclass_design w;
        w.show();
        gridOf(&w)->horizontalHeader()->sectionClicked(2);
        gridOf(&w)->horizontalHeader()->sectionClicked(2); // class codes descending
        const QString html = w.classReport().html();
        QVERIFY(html.contains("班级明细表"));
        QVERIFY(html.contains("<td>师020302</td>"));
        QVERIFY(html.indexOf("020302") < html.indexOf("010101"));
        QVERIFY(html.contains("打印日期：" + QDate::currentDate().toString("yyyy-MM-dd")));

        click(&w, "btn_print");
        auto *preview = w.findChild<QPrintPreviewDialog *>();
        QVERIFY(preview);
        QVERIFY(MessageBox::shown().isEmpty());
        preview->close();
    }

    void gradeGroupWindow_data() { testsupport::addEngineRows(); }
    void gradeGroupWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 3, 2);
        exec(db, "DELETE FROM ac_grade_group");
        exec(db, "UPDATE xj_student_info SET group_name = ''");
        Tfrm_Grade_Group w;
        w.show();
        auto *grade = w.findChild<QComboBox *>("combo_grade");
        QCOMPARE(grade->currentText(), QString("0101"));
        grade->setCurrentText("0102");

        click(&w, "btn_add");
        Tfrm_grade_group_mainten *d = w.dialog();
        QCOMPARE(d->findChild<QLineEdit *>("edit_gradecode")->text(), QString("0102"));
        type(d, "edit_groupname", "理科");
        type(d, "edit_classlist", "0102030");
        click(d, "btn_ok");
        QCOMPARE(MessageBox::last().caption, QString("提示"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::Information);
        QCOMPARE(MessageBox::last().text, QString("班级列表有误，应为每个班级编号的最后2位！"));
        type(d, "edit_classlist", "0102");
        click(d, "btn_ok");
        QCOMPARE(gridOf(&w)->model()->rowCount(), 1);
        QCOMPARE(d->findChild<QLineEdit *>("edit_groupname")->text(), QString());
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE group_name = ?", {"理科"}), 4);

        // Editing twice: the second edit takes out what the first put in.
        click(&w, "btn_modi");
        type(d, "edit_classlist", "03");
        click(d, "btn_ok");
        type(d, "edit_classlist", "02");
        click(d, "btn_ok");
        QCOMPARE(column(db, "SELECT DISTINCT class_code FROM xj_student_info WHERE group_name = ?", {"理科"}),
                 QStringList{"010202"});

        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("确定要删除吗？"));
        QCOMPARE(gridOf(&w)->model()->rowCount(), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE group_name <> ''"), 0);
    }

    void codeLayoutWindow()
    {
        TempDatabase t("sqlite");
        TStudCodeSetupForm w;
        w.show();
        auto *max = w.findChild<QLineEdit *>("edMaxLen");
        QCOMPARE(max->text(), QString("8"));
        QCOMPARE(w.findChild<QLineEdit *>("edClassLen")->text(), QString("2"));
        max->clear();
        QTest::keyClicks(max, "9");
        QCOMPARE(MessageBox::last().text, QString("学号最大长度不能超过8位"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::None);
        QCOMPARE(max->text(), QString("8"));

        type(&w, "edStudCodeLen", "3");
        click(&w, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("长度之和不能大于最大长度"));
        QVERIFY(!QFile::exists(Session::appFile("StudCode_para.ini")));

        type(&w, "edStudCodeLen", "2");
        type(&w, "edClassLen", "0");
        click(&w, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("班级代码所占长度不能为0！"));

        type(&w, "edClassLen", "2");
        type(&w, "edStudCodeLen", "1");
        MessageBox::clear();
        click(&w, "btn_ok");
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!w.isVisible());
        QCOMPARE(code_layout().code_end, 7);
        QCOMPARE(IniFile(Session::appFile("StudCode_para.ini")).readString("StudCodePara", "StudCodeLen"),
                 QString("1"));
        QCOMPARE(StudCodeLayoutFile::load(Session::appFile("StudCode_para.ini")), code_layout());
    }
};

QTEST_MAIN(SettingsWindowsTest)
#include "tst_settingswindows.moc"
