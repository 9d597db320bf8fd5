#include "EvaluationFixture.h"
#include "evaluation/EvaluationReport.h"
#include "evaluation/EvaluationSettings.h"
#include "evaluation/windows/CardParaWindow.h"
#include "evaluation/windows/CountBrowseWindow.h"
#include "evaluation/windows/ComputationWindow.h"
#include "evaluation/windows/MainWindow.h"
#include "evaluation/windows/RollWindows.h"
#include "evaluation/windows/StandardWindows.h"
#include "evaluation/windows/SummaryWindows.h"
#include "evaluation/windows/VendorReadWindow.h"
#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/IniFile.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/Grid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace evaluation;
using namespace evaluationtest;
using frame::MessageBox;

namespace {

template <class T> T *child(const QObject *parent, const QString &name)
{
    T *c = parent->findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

template <class W> QList<W *> openWindows(const Tfrm_main &main)
{
    QList<W *> out;
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->metaObject() == &W::staticMetaObject)
            out << static_cast<W *>(sub->widget());
    return out;
}

void click(const QObject *window, const QString &button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

// Counts of one number in one class: two courses (x1a 1) and a row without a course (x1a 2).
void insertOneNumberInThreeRows(const QSqlDatabase &db)
{
    for (const char *course : {"英语", "物理"})
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, course_name, x1a) VALUES ('0003', '010101', ?, 1)",
                    {QString(course)});
    frame::exec(db, "INSERT INTO eva_read_score (id, class_code, x1a) VALUES ('0003', '010101', 2)");
}

void type(QLineEdit *box, const QString &text)
{
    box->clear();
    box->setFocus();
    // Key clicks carry Latin-1 only; other texts are put in as an input method would.
    if (text.toLatin1() == text.toUtf8())
        QTest::keyClicks(box, text);
    else
        box->insert(text);
}

} // namespace

class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::setScripted(true);
        MessageBox::clear();
        frame::FileDialog::clear();
        frame::read_only_user = false;
        frame::Session::setProgram(frame::ProgramInfo::meritBoard());
        card_layout() = CardLayout{};
    }

    void commandsAndReadOnlyRules_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full operator") << false;
        QTest::newRow("read-only operator") << true;
    }
    void commandsAndReadOnlyRules()
    {
        QFETCH(bool, readOnly);
        testsupport::TempDatabase t("sqlite");
        frame::read_only_user = readOnly;
        Tfrm_main main;
        QCOMPARE(main.windowTitle(), QString("教师评估系统"));
        for (const char *name : {"menu_prepare", "menu_read", "tb_prepare", "tb_read"})
            QCOMPARE(main.command(name)->isVisible(), !readOnly);
        for (const char *name : {"menu_para", "menu_compute", "act_search", "act_search2", "tb_teacher", "tb_pgbz"})
            QVERIFY2(main.command(name)->isVisible(), name);
        QCOMPARE(main.command("act_cardpara")->text(), QString("卡参数设置"));

        // Leaving asks first; "No" keeps the program.
        MessageBox::setNextAnswer(QMessageBox::No);
        QVERIFY(!main.close());
        QCOMPARE(MessageBox::last().caption, QString("退出提示"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        QVERIFY(main.close());
    }

    void everyCommandOpensItsWindowOnce()
    {
        EvaluationDb t("sqlite");
        Tfrm_main main;
        const QStringList commands = {"act_before_del", "act_teacher", "act_class_teacher", "act_pgbz", "act_readtype",
                                      "act_cardpara", "act_read", "act_pgsum", "act_pgsum2", "act_search", "act_sum",
                                      "act_sum2"};
        for (int round = 0; round < 2; ++round)
            for (const QString &name : commands)
                main.command(name)->trigger();
        QCOMPARE(main.mdiArea()->subWindowList().size(), 10); // the roles share their windows
        QCOMPARE(openWindows<TPgPrintForm>(main).value(0)->windowTitle(), QString("班主任评估项汇总"));
        QCOMPARE(openWindows<TTeacherPrintForm>(main).value(0)->windowTitle(), QString("班主任汇总计算与打印"));
        QCOMPARE(openWindows<Tfrm_read>(main).size(), 1);

        // Reader type 6 opens the vendor reader's window.
        reader_type = 6;
        main.command("act_read")->trigger();
        QCOMPARE(openWindows<Tfrm_read_forqs>(main).size(), 1);
        QTest::qWait(200); // the driver bindings settle before the windows go
        reader_type = 0;
        MessageBox::setNextAnswer(QMessageBox::Yes);
    }

    void badSettingsFilesTakeDefaults()
    {
        testsupport::TempDatabase t("sqlite");
        frame::IniFile(frame::Session::appFile("card_para.ini")).writeString("CardPara", "GroupLen", "abc");
        frame::IniFile(frame::Session::appFile("card_type.ini")).writeString("CardType", "cardint", "x");
        Tfrm_main main;
        QCOMPARE(card_layout(), CardLayout{});
        QCOMPARE(reader_type, 0);
        QTRY_COMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::last().text.contains("GroupLen"));
        QVERIFY(MessageBox::last().text.contains("cardint"));
    }

    void computationWindowFollowsItsRole()
    {
        testsupport::TempDatabase t("sqlite");
        frame::IniFile(frame::Session::appFile("pg_score2.ini")).writeString("Score", "Score1", "90");
        Tfrm_main main;
        main.command("act_search")->trigger();
        auto *w = openWindows<Tfrm_search>(main).value(0);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("普通教师数据计算"));
        QCOMPARE(child<QLineEdit>(w, "EditA")->text(), QString("100"));
        child<QLineEdit>(w, "EditB")->setText("70");

        // The open window switches; its boxes go to the ordinary file first.
        main.command("act_search2")->trigger();
        QCOMPARE(openWindows<Tfrm_search>(main).size(), 1);
        QCOMPARE(w->windowTitle(), QString("班主任数据计算"));
        QVERIFY(w->role().isClassTeacher());
        QCOMPARE(child<QLineEdit>(w, "EditA")->text(), QString("90"));
        QCOMPARE(child<QLineEdit>(w, "EditB")->text(), QString("75"));
        QCOMPARE(RateFile::load(frame::Session::appFile("pg_score.ini")).b, QString("70"));

        // Part 0 is taken as 20 when the box is left.
        QLineEdit *part = child<QLineEdit>(w, "EditPart");
        type(part, "0");
        QMetaObject::invokeMethod(part, "editingFinished");
        QCOMPARE(part->text(), QString("20"));
        w->close();
        QCOMPARE(RateFile::load(frame::Session::appFile("pg_score2.ini")).part, QString("20"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
    }

    void computingAndPrintingAClass_data() { testsupport::addEngineRows(); }
    void computingAndPrintingAClass()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        addRollRow(db, "0001", "王", "0101", "01", "语文");
        addItem(db, "0101", "语文", 1, "5");
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1b) "
                        "VALUES ('0001', '010101', '王', '语文', 1)");
        Tfrm_search w;
        w.setRole(class_teacher_mode::ordinary());
        w.show();

        click(&w, "btn_compute");
        QCOMPARE(MessageBox::last().text, QString("请选择要计算的班级代码！"));

        auto *classBox = child<QComboBox>(&w, "combo_class");
        classBox->setEditText("010101");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_compute");
        QCOMPARE(MessageBox::last().text, QString("计算完毕，现在可以查询！"));
        auto *grid = child<QTableView>(&w, "DBGrid1");
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->headerData(5, Qt::Horizontal).toString(), QString("A1"));
        QCOMPARE(grid->model()->index(0, 3).data().toString(), QString("0101"));
        QCOMPARE(grid->model()->index(0, 5).data().toDouble(), 3.0);

        // A grade without teachers of the role is refused by name.
        classBox->setEditText("020101");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_compute");
        QCOMPARE(MessageBox::last().text, QString("0201年级：选择的教师列表为空！此班不能继续！"));

        // Export keeps codes as text; a missing template gives the report error.
        const QString file = t.appDir() + "/scores.xlsx";
        frame::FileDialog::setNextFileName(file);
        w.exportGrid();
        QCOMPARE(MessageBox::last().text, QString("导出成功！"));
        QVERIFY(QFileInfo::exists(file));
        MessageBox::clear();
        click(&w, "btn_print");
        QCOMPARE(MessageBox::last().text, kReportError);
    }

    void cardParameters()
    {
        testsupport::TempDatabase t("sqlite");
        Tfrm_cardpara w;
        w.show();
        QLineEdit *groups = child<QLineEdit>(&w, "edit_groupnum");
        QLineEdit *length = child<QLineEdit>(&w, "edit_grouplen");
        QLineEdit *idLen = child<QLineEdit>(&w, "edit_TeacherIdLen");
        QLineEdit *charge = child<QLineEdit>(&w, "edit_chargegroup");
        QCOMPARE(groups->text(), QString("15"));

        type(length, "25");
        QCOMPARE(MessageBox::last().text, QString("每组长度不能超过24位"));
        QCOMPARE(length->text(), QString("20"));
        type(groups, "10");
        type(charge, "12");
        QCOMPARE(MessageBox::last().text, QString("班主任组位置不能超过20位"));
        QCOMPARE(charge->text(), QString("10"));
        type(idLen, "x"); // not a digit: refused by the box
        QCOMPARE(idLen->text(), QString());

        // Nothing is written while a box is wrong.
        MessageBox::clear();
        click(&w, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("教师编号长度必须是整数！"));
        QVERIFY(!QFileInfo::exists(frame::Session::appFile("card_para.ini")));
        QCOMPARE(card_layout(), CardLayout{});

        type(idLen, "4");
        click(&w, "btn_ok");
        QCOMPARE(card_layout(), (CardLayout{10, 20, 4, 10}));
        QCOMPARE(CardParaFile::load(frame::Session::appFile("card_para.ini")), (CardLayout{10, 20, 4, 10}));
    }

    void rollWindowsAndTheirRules_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full operator") << false;
        QTest::newRow("read-only operator") << true;
    }
    void rollWindowsAndTheirRules()
    {
        QFETCH(bool, readOnly);
        EvaluationDb t("sqlite");
        addRollRow(t.db(), "0001", "王", "0101", "01", "语文");
        frame::read_only_user = readOnly;
        Tfrm_main main;
        main.command("act_teacher")->trigger();
        main.command("act_pgbz")->trigger();
        auto *roll = openWindows<Tfrm_teacher>(main).value(0);
        auto *standards = openWindows<Tfrm_teacher_pgbz>(main).value(0);
        QVERIFY(roll && standards);
        for (const char *name : {"btn_add", "btn_modi", "btn_del", "btn_import"})
            QCOMPARE(child<QPushButton>(roll, name)->isHidden(), readOnly);
        for (const char *name : {"btn_add", "btn_modi", "btn_del", "btn_to_model", "btn_from_model", "btn_model",
                                 "btn_set_grade"})
            QCOMPARE(child<QPushButton>(standards, name)->isHidden(), readOnly);
        QVERIFY(!child<QPushButton>(roll, "btn_print")->isHidden());
        QCOMPARE(child<QComboBox>(standards, "Combo_Grade")->currentText(), QString("0101"));
        QCOMPARE(child<QComboBox>(standards, "combo_course")->currentText(), QString("语文"));
        if (readOnly)
            return;

        // A teacher added through the dialog: the next number is proposed, grade and course kept.
        click(roll, "btn_add");
        auto *dialog = openWindows<Tfrm_teacher_mainten>(main).value(0);
        QVERIFY(dialog);
        type(child<QLineEdit>(dialog, "edit_id"), "0009");
        type(child<QLineEdit>(dialog, "edit_teacher"), "李");
        type(child<QLineEdit>(dialog, "edit_grade"), "0101");
        type(child<QLineEdit>(dialog, "edit_class"), "0203");
        child<QComboBox>(dialog, "edit_coursename")->setEditText("数学");
        click(dialog, "btn_ok");
        QCOMPARE(count(t.db(), "SELECT count(*) FROM eva_teacher_list"), 2);
        QCOMPARE(child<QLineEdit>(dialog, "edit_id")->text(), QString("0010"));
        QCOMPARE(child<QLineEdit>(dialog, "edit_grade")->text(), QString("0101"));
        QCOMPARE(child<QComboBox>(dialog, "edit_coursename")->currentText(), QString("数学"));
        QCOMPARE(roll->grid()->model()->rowCount(), 2);
        QVERIFY(roll->rollChanged());

        // Closing the changed roll reminds and opens the class-teacher roll.
        MessageBox::clear();
        roll->parentWidget()->close();
        QCOMPARE(MessageBox::last().text, QString("您已经做了更改，请重新生成班级教师名册表！"));
        auto *classRoll = openWindows<Tfrm_class_teacher>(main).value(0);
        QVERIFY(classRoll);
        click(classRoll, "btn_generate");
        QCOMPARE(MessageBox::last().text, QString("生成完毕！"));
        QCOMPARE(classRoll->grid()->model()->rowCount(), 3);
        MessageBox::setNextAnswer(QMessageBox::Yes);
    }

    void countBrowseDeletesTheSelectedRowOnly_data() { testsupport::addEngineRows(); }
    void countBrowseDeletesTheSelectedRowOnly()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        insertOneNumberInThreeRows(t.db());
        Tfrm_PgBrow w("010101");
        auto *grid = child<QTableView>(&w, "DBGrid1");
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(child<QComboBox>(&w, "cmbCourse")->count(), 2);
        for (int r = 0; r < 3; ++r)
            if (grid->model()->index(r, 3).data().toString().isEmpty())
                grid->setCurrentIndex(grid->model()->index(r, 0));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("确定要删除吗？"));
        QCOMPARE(frame::column(t.db(), "SELECT course_name FROM eva_read_score ORDER BY course_name"),
                 (QStringList{"物理", "英语"}));
        QCOMPARE(grid->model()->rowCount(), 2);
    }

    void countCellsAreEditedInPlace_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // x1a of the course-less row afterwards
        const QList<std::pair<const char *, const char *>> cases{
            {"7", "7"}, {"", ""}, {"-1", "2"}, {"1.5", "2"}, {"3a", "2"}};
        for (const QString &e : testsupport::engines())
            for (const auto &[typed, stored] : cases)
                QTest::addRow("%s '%s'", e.toLatin1().constData(), typed) << e << QString(typed) << QString(stored);
    }
    void countCellsAreEditedInPlace()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        EvaluationDb t(engine);
        insertOneNumberInThreeRows(t.db());
        Tfrm_PgBrow w("010101");
        auto *grid = child<frame::Grid>(&w, "DBGrid1");
        const int x1a = grid->gridModel()->columnOf("x1a");
        QVERIFY(x1a > 0);
        int row = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 3).data().toString().isEmpty())
                row = r;
        QVERIFY(row >= 0);
        QVERIFY(!(grid->model()->index(row, 2).flags() & Qt::ItemIsEditable));
        grid->setCurrentIndex(grid->model()->index(row, x1a));
        MessageBox::clear();
        const bool accepted = grid->model()->setData(grid->model()->index(row, x1a), typed);
        QVERIFY(grid->submitCurrent());
        QCOMPARE(accepted, typed == stored);
        QCOMPARE(MessageBox::shown().isEmpty(), accepted);
        QCOMPARE(frame::column(t.db(), "SELECT COALESCE(CAST(x1a AS VARCHAR(10)), '') FROM eva_read_score "
                                       "WHERE course_name IS NULL"),
                 QStringList{stored});
        // The rows of the courses keep their counts.
        QCOMPARE(count(t.db(), "SELECT count(*) FROM eva_read_score WHERE course_name IS NOT NULL AND x1a = 1"), 2);
    }

    void clearingWithNothingTicked()
    {
        EvaluationDb t("sqlite");
        frame::exec(t.db(), "INSERT INTO eva_read_answer (class_code, id) VALUES ('010101', 1)");
        Tfrm_before_del w;
        for (QCheckBox *box : w.findChildren<QCheckBox *>())
            box->setChecked(false);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_clear");
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown()[0].text, QString("确定要清除选择表的数据吗？"));
        QCOMPARE(MessageBox::last().text, QString("清除成功！"));
        QCOMPARE(count(t.db(), "SELECT count(*) FROM eva_read_answer"), 1);
    }

    void summaryWindowRanks()
    {
        EvaluationDb t("sqlite");
        frame::exec(t.db(), "INSERT INTO eva_teacher_score (id, teacher_name, course_name, class_code, all_score) "
                            "VALUES ('0001', '王', '语文', '010101', 90), ('0002', '李', '数学', '010101', 95)");
        TTeacherPrintForm w;
        w.setRole(class_teacher_mode::ordinary());
        w.show();
        QCOMPARE(w.windowTitle(), QString("任课教师汇总计算与打印"));
        child<QComboBox>(&w, "combo_class")->setEditText("0101");
        click(&w, "btn_compute");
        QCOMPARE(MessageBox::last().text, QString("计算完成！"));
        auto *grid = child<QTableView>(&w, "DBGrid1");
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(frame::column(t.db(), "SELECT grade_place FROM eva_teacher_sumscore ORDER BY id"), (QStringList{"2", "1"}));
        // The first design button of the print group does nothing.
        MessageBox::clear();
        click(&w, "btn_design1");
        QVERIFY(MessageBox::shown().isEmpty());
    }
};

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
