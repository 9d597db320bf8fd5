/*
 * Drives the evaluation program's windows through Qt Test and checks what the operator would see.
 * Each test slot builds a scratch database with TempDatabase or EvaluationDb and opens either the
 * main window or one window on its own. It then clicks buttons, types into boxes or edits grid
 * cells, and compares the scripted message boxes, the grid contents and the rows left in the
 * tables. init runs before every slot and resets the shared state: the message-box script, the
 * file dialog, the read-only flag, the program info and the global card layout. reader_type is not
 * reset there, so the slots that depend on it set it themselves. The helpers below find controls
 * by object name, list the MDI windows of one exact class, copy report templates, and read or edit
 * the score model table.
 */
#include "EvaluationFixture.h"
#include "evaluation/EvaluationReport.h"
#include "evaluation/EvaluationSettings.h"
#include "evaluation/Summaries.h"
#include "evaluation/windows/CardParaWindow.h"
#include "evaluation/windows/CardReadWindow.h"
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
#include "frame/Workbook.h"
#include "frame/windows/Grid.h"
#include "frame/windows/ReportPreview.h"
#include "frame/Report.h"
#include "tests/support/ReportTables.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace evaluation;
using namespace evaluationtest;
using frame::MessageBox;

namespace {

// Searches all descendants by object name. A missing control aborts the whole run with qFatal, so
// a renamed control stops the tests at once instead of failing later on a null pointer.
template <class T> T *child(const QObject *parent, const QString &name)
{
    T *c = parent->findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// Matches the exact meta-object, so a subclass of W is not counted, and sub-windows without a
// widget are skipped. The list follows subWindowList's order. Callers use value(0), which yields
// nullptr when nothing matches, and then check that pointer with QVERIFY.
template <class W> QList<W *> openWindows(const Tfrm_main &main)
{
    QList<W *> out;
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->metaObject() == &W::staticMetaObject)
            out << static_cast<W *>(sub->widget());
    return out;
}

// The program's report templates beside the test's program folder.
void copyReportTemplates(const QString &appDir)
{
    // Creates the report folder under the program folder if it is missing. QFile::copy refuses to
    // overwrite, so calling this twice keeps the first copies.
    QDir(appDir).mkpath("report");
    // EVALUATION_REPORT_DIR is a build-time macro; only the *.html files in that folder are
    // copied.
    const QDir source(QStringLiteral(EVALUATION_REPORT_DIR));
    for (const QString &f : source.entryList({"*.html"}))
        QFile::copy(source.filePath(f), appDir + "/report/" + f);
}

// Clicks the centre of the named button with a real mouse event, so the button's clicked signal
// fires just as it would for an operator.
void click(const QObject *window, const QString &button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

// Counts of one number in one class: two courses (x1a 1) and a row without a course (x1a 2).
void insertOneNumberInThreeRows(const QSqlDatabase &db)
{
    // The course is bound as a parameter for each of the two course rows. Both rows belong to
    // number 0003 in class 010101 and hold x1a 1.
    for (const char *course : {"英语", "物理"})
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, course_name, x1a) VALUES ('0003', '010101', ?, 1)",
                    {QString(course)});
    // The third row leaves course_name NULL, which later slots use to single it out (an empty cell
    // in grid column 3, or course_name IS NULL).
    frame::exec(db, "INSERT INTO eva_read_score (id, class_code, x1a) VALUES ('0003', '010101', 2)");
}

// The model list 1 "态度" 5, 2 "方法" 4.5, 3 "效果" 3.
void insertModel(const QSqlDatabase &db)
{
    // Item numbers 1, 2 and 3; later slots move, rename and delete them and compare against these
    // starting values.
    frame::exec(db, "INSERT INTO eva_score_model (id, item_name, score) VALUES (1, '态度', 5), (2, '方法', 4.5), (3, '效果', 3)");
}

QStringList modelRows(const QSqlDatabase &db)
{
    QStringList out;
    QSqlQuery q = frame::exec(db, "SELECT id, item_name, score FROM eva_score_model ORDER BY id");
    while (q.next())
        out << QString("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toDouble());
    return out;
}

// Returns the first model row whose field, compared as text, equals the value; for example the int
// 2 matches the cell "2". Returns -1 when no row matches.
int rowOf(frame::GridModel *m, const QString &field, const QVariant &value)
{
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->value(r, field).toString() == value.toString())
            return r;
    return -1;
}

void edit(frame::GridModel *m, int row, const QString &field, const QString &typed)
{
    // Goes through the model's setData, so the grid's own checks run. A refusal is recorded as a
    // failure labelled with the field and the text that was typed.
    QVERIFY2(m->setData(m->index(row, m->columnOf(field)), typed), qPrintable(field + " " + typed));
}

void type(QLineEdit *box, const QString &text)
{
    // Clearing first makes the typed text replace the old value rather than add to it.
    box->clear();
    // Focus is given so that the box's focus-out and editing-finished handling apply to this box.
    box->setFocus();
    // Key clicks carry Latin-1 only; other texts are put in as an input method would.
    if (text.toLatin1() == text.toUtf8())
        QTest::keyClicks(box, text);
    else
        box->insert(text);
}

} // namespace

// One slot per behaviour. Slots ending in _data fill the rows that QFETCH reads in the slot of the
// same name.
class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and before every data row of a data-driven
    // slot.
    void init()
    {
        // In scripted mode the slots read each box's caption and text from shown() and last(), and
        // set the answer a box receives with setNextAnswer.
        MessageBox::setScripted(true);
        MessageBox::clear();
        frame::FileDialog::clear();
        // Every slot starts as an operator who may edit; only the read-only rows turn this on.
        frame::read_only_user = false;
        frame::Session::setProgram(frame::ProgramInfo::meritBoard());
        // card_layout() returns the global layout by reference. Putting it back to a default
        // CardLayout lets badSettingsFilesTakeDefaults and cardParameters compare against the
        // default.
        card_layout() = CardLayout{};
    }

    // Runs the same checks once for an operator who may edit and once for a read-only operator.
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
        // The flag is set before Tfrm_main is built, and the visibility checks made afterwards
        // show that the window applies it when it is created.
        frame::read_only_user = readOnly;
        Tfrm_main main;
        QCOMPARE(main.windowTitle(), QString("教师评估系统"));
        // The preparing and reading commands are hidden only from read-only operators.
        for (const char *name : {"menu_prepare", "menu_read", "tb_prepare", "tb_read"})
            QCOMPARE(main.command(name)->isVisible(), !readOnly);
        // These commands stay visible for both kinds of operator.
        for (const char *name : {"menu_para", "menu_compute", "act_search", "act_search2", "tb_teacher", "tb_pgbz"})
            QVERIFY2(main.command(name)->isVisible(), name);
        QCOMPARE(main.command("act_cardpara")->text(), QString("卡参数设置"));

        // Leaving asks first; "No" keeps the program.
        MessageBox::setNextAnswer(QMessageBox::No);
        // close() returns false when the close is refused; the box's caption is checked as well as
        // its answer.
        QVERIFY(!main.close());
        QCOMPARE(MessageBox::last().caption, QString("退出提示"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // After a Yes the main window closes and close() returns true.
        QVERIFY(main.close());
    }

    // Each command is triggered twice, and the second round must add no window.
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
        // Twelve commands leave ten windows: act_pgsum with act_pgsum2 and act_sum with act_sum2
        // share one window per pair, so 12 − 2 = 10.
        QCOMPARE(main.mdiArea()->subWindowList().size(), 10); // the roles share their windows
        // The shared windows show the class-teacher title because the "2" command of each pair ran
        // last.
        QCOMPARE(openWindows<TPgPrintForm>(main).value(0)->windowTitle(), QString("班主任评估项汇总"));
        QCOMPARE(openWindows<TTeacherPrintForm>(main).value(0)->windowTitle(), QString("班主任汇总计算与打印"));
        // The reading window exists once although act_read was triggered in both rounds.
        QCOMPARE(openWindows<Tfrm_read>(main).size(), 1);

        // Reader type 6 opens the vendor reader's window.
        reader_type = 6;
        main.command("act_read")->trigger();
        // With reader type 6, act_read opens a Tfrm_read_forqs rather than reusing the Tfrm_read.
        QCOMPARE(openWindows<Tfrm_read_forqs>(main).size(), 1);
        QTest::qWait(200); // the driver bindings settle before the windows go
        // reader_type is global and init does not reset it, so it is put back here for the slots
        // that follow.
        reader_type = 0;
        MessageBox::setNextAnswer(QMessageBox::Yes);
    }

    // Two unreadable values in two settings files: GroupLen "abc" and cardint "x".
    void badSettingsFilesTakeDefaults()
    {
        testsupport::TempDatabase t("sqlite");
        frame::IniFile(frame::Session::appFile("card_para.ini")).writeString("CardPara", "GroupLen", "abc");
        frame::IniFile(frame::Session::appFile("card_type.ini")).writeString("CardType", "cardint", "x");
        Tfrm_main main;
        // The card layout falls back to the default CardLayout, and the reader type falls back to
        // 0.
        QCOMPARE(card_layout(), CardLayout{});
        QCOMPARE(reader_type, 0);
        // A single box names both bad keys. QTRY_COMPARE waits in case the box is raised after the
        // constructor has returned.
        QTRY_COMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::last().text.contains("GroupLen"));
        QVERIFY(MessageBox::last().text.contains("cardint"));
    }

    // Only the class-teacher file holds a value (Score1 90) before the main window opens; the
    // ordinary role reads no file and shows 100 in EditA.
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
        // Changing EditB by program lets the switch below show where the ordinary boxes are saved.
        child<QLineEdit>(w, "EditB")->setText("70");

        // The open window switches; its boxes go to the ordinary file first.
        main.command("act_search2")->trigger();
        QCOMPARE(openWindows<Tfrm_search>(main).size(), 1);
        QCOMPARE(w->windowTitle(), QString("班主任数据计算"));
        // The same Tfrm_search now holds the class-teacher role. EditA reads 90 from
        // pg_score2.ini, and EditB shows 75 because that file gives no B.
        QVERIFY(w->role().isClassTeacher());
        QCOMPARE(child<QLineEdit>(w, "EditA")->text(), QString("90"));
        QCOMPARE(child<QLineEdit>(w, "EditB")->text(), QString("75"));
        // The ordinary boxes were written to pg_score.ini before the switch, so the 70 typed
        // earlier is kept there.
        QCOMPARE(RateFile::load(frame::Session::appFile("pg_score.ini")).b, QString("70"));

        // Part 0 is taken as 20 when the box is left.
        QLineEdit *part = child<QLineEdit>(w, "EditPart");
        type(part, "0");
        // Emitting editingFinished by invokeMethod stands for leaving the box. A part of 0 is
        // replaced by 20.
        QMetaObject::invokeMethod(part, "editingFinished");
        QCOMPARE(part->text(), QString("20"));
        w->close();
        // Closing the window saves the class-teacher boxes, including the corrected part, to
        // pg_score2.ini.
        QCOMPARE(RateFile::load(frame::Session::appFile("pg_score2.ini")).part, QString("20"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
    }

    // testsupport::addEngineRows supplies one row per database engine in the engine column.
    void computingAndPrintingAClass_data() { testsupport::addEngineRows(); }
    // One teacher of grade 0101 in class 01 for 语文, one item worth "5", and one card count in x1b
    // for class 010101.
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

        // Computing with no class code chosen is refused with a message.
        click(&w, "btn_compute");
        QCOMPARE(MessageBox::last().text, QString("请选择要计算的班级代码！"));

        auto *classBox = child<QComboBox>(&w, "combo_class");
        classBox->setEditText("010101");
        // The Ok answers the box that reports the end of the computation.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_compute");
        QCOMPARE(MessageBox::last().text, QString("计算完毕，现在可以查询！"));
        auto *grid = child<QTableView>(&w, "DBGrid1");
        QCOMPARE(grid->model()->rowCount(), 1);
        // Column 5 carries the first item, titled A1; column 3 holds the grade code 0101.
        QCOMPARE(grid->model()->headerData(5, Qt::Horizontal).toString(), QString("A1"));
        QCOMPARE(grid->model()->index(0, 3).data().toString(), QString("0101"));
        // The first item's score for the one teacher comes out as 3.0.
        QCOMPARE(grid->model()->index(0, 5).data().toDouble(), 3.0);

        // A grade without teachers of the role is refused by name.
        classBox->setEditText("020101");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_compute");
        // The refusal names the grade taken from the class code: 020101 gives 0201.
        QCOMPARE(MessageBox::last().text, QString("0201年级：选择的教师列表为空！此班不能继续！"));

        // Export keeps codes as text; a missing template gives the report error.
        const QString file = t.appDir() + "/scores.xlsx";
        frame::FileDialog::setNextFileName(file);
        // exportGrid takes the file name queued just before it instead of asking.
        w.exportGrid();
        QCOMPARE(MessageBox::last().text, QString("导出成功！"));
        QVERIFY(QFileInfo::exists(file));
        MessageBox::clear();
        click(&w, "btn_print");
        // The report templates were not copied for this slot, so printing shows kReportError.
        QCOMPARE(MessageBox::last().text, kReportError);
    }

    // An empty rate box: the computation takes the default, and the box shows it afterwards.
    void emptyRateBoxShowsTheDefaultTaken_data() { testsupport::addEngineRows(); }
    // Same roll, card and ordinary role as the computing slot, but the item is worth "4" so that
    // the default rate can be read from the result.
    void emptyRateBoxShowsTheDefaultTaken()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        addRollRow(db, "0001", "王", "0101", "01", "语文");
        addItem(db, "0101", "语文", 1, "4");
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1b) "
                        "VALUES ('0001', '010101', '王', '语文', 1)");
        Tfrm_search w;
        w.setRole(class_teacher_mode::ordinary());
        w.show();
        auto *rateB = child<QLineEdit>(&w, "EditB");
        rateB->setFocus();
        rateB->selectAll();
        // Real key events empty EditB, so the box's own handling sees the change.
        QTest::keyClick(rateB, Qt::Key_Backspace);
        QCOMPARE(rateB->text(), QString());
        child<QComboBox>(&w, "combo_class")->setEditText("010101");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_compute");
        QCOMPARE(MessageBox::last().text, QString("计算完毕，现在可以查询！"));
        // After computing, the box shows the rate 75 that the computation took.
        QCOMPARE(rateB->text(), QString("75"));
        QCOMPARE(number(db, "SELECT a1 FROM eva_teacher_score"), 3.0); // 1 × 4 × 75 / 100
        // "全部计算" alike.
        rateB->clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // Computing all classes fills the emptied box the same way.
        click(&w, "btn_compute_all");
        QCOMPARE(rateB->text(), QString("75"));
    }

    // The standard window's grade box offers a grade added to the roll while it was open.
    void standardGradeBoxIsRefilledWhenEntered_data() { testsupport::addEngineRows(); }
    // At first the roll holds only grade 0102, so the grade box offers one entry.
    void standardGradeBoxIsRefilledWhenEntered()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        addRollRow(t.db(), "0001", "王", "0102", "01", "语文");
        Tfrm_teacher_pgbz w;
        w.show();
        // The window must be active before focus moves by Tab can happen.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *grades = child<QComboBox>(&w, "Combo_Grade");
        auto *courses = child<QComboBox>(&w, "combo_course");
        QCOMPARE(grades->count(), 1);
        // Grade 0101 and its 数学 item are added while the window is open.
        addRollRow(t.db(), "0002", "李", "0101", "01", "数学");
        addItem(t.db(), "0101", "数学", 1, "5");
        // Entered with Tab: refilled; the grade on show stays chosen.
        courses->setFocus();
        // Backtab moves the focus from the course box into the grade box, and entering the box
        // refills it.
        QTest::keyClick(courses, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), grades);
        QCOMPARE(grades->count(), 2);
        // After the refill the list holds 0101 and 0102, and the grade on show stays 0102.
        QCOMPARE(grades->currentText(), QString("0102"));
        // The new grade is taken with the keyboard, with its courses and items.
        QTest::keyClick(grades, Qt::Key_Home);
        QCOMPARE(grades->currentText(), QString("0101"));
        QCOMPARE(courses->currentText(), QString("数学"));
        QCOMPARE(w.model()->rowCount(), 1);
    }

    // The card parameter boxes check each value as it is typed and restore the last good value on
    // refusal.
    void cardParameters()
    {
        testsupport::TempDatabase t("sqlite");
        Tfrm_cardpara w;
        w.show();
        QLineEdit *groups = child<QLineEdit>(&w, "edit_groupnum");
        QLineEdit *length = child<QLineEdit>(&w, "edit_grouplen");
        QLineEdit *idLen = child<QLineEdit>(&w, "edit_TeacherIdLen");
        QLineEdit *charge = child<QLineEdit>(&w, "edit_chargegroup");
        // The group count opens at 15.
        QCOMPARE(groups->text(), QString("15"));

        type(length, "25");
        QCOMPARE(MessageBox::last().text, QString("每组长度不能超过24位"));
        // 25 is over the limit of 24 named in the message, so the box goes back to 20.
        QCOMPARE(length->text(), QString("20"));
        type(groups, "10");
        type(charge, "12");
        QCOMPARE(MessageBox::last().text, QString("班主任组位置不能超过20位"));
        // With 10 groups, 12 for the class-teacher group is refused and the box goes back to 10.
        QCOMPARE(charge->text(), QString("10"));
        type(idLen, "x"); // not a digit: refused by the box
        QCOMPARE(idLen->text(), QString());

        // Nothing is written while a box is wrong.
        MessageBox::clear();
        click(&w, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("教师编号长度必须是整数！"));
        // No card_para.ini is written, and the global layout keeps its default.
        QVERIFY(!QFileInfo::exists(frame::Session::appFile("card_para.ini")));
        QCOMPARE(card_layout(), CardLayout{});

        type(idLen, "4");
        click(&w, "btn_ok");
        // With a valid teacher-number length the accepted values reach both the global layout and
        // card_para.ini.
        QCOMPARE(card_layout(), (CardLayout{10, 20, 4, 10}));
        QCOMPARE(CardParaFile::load(frame::Session::appFile("card_para.ini")), (CardLayout{10, 20, 4, 10}));
    }

    // The same roll and standard checks for both kinds of operator.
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
        // The flag is set before the main window and the windows it opens are built.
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
        // The roll is edited in place by operators who may edit.
        QCOMPARE(bool(roll->model()->index(0, 1).flags() & Qt::ItemIsEditable), !readOnly);
        // The standard window opens on the first grade and course of the roll, here 0101 and 语文.
        QCOMPARE(child<QComboBox>(standards, "Combo_Grade")->currentText(), QString("0101"));
        QCOMPARE(child<QComboBox>(standards, "combo_course")->currentText(), QString("语文"));
        // The standard's names and scores too; its number, grade and course never.
        addItem(t.db(), "0101", "语文", 1, "5");
        // The item was added after the window opened, so the query is refreshed before the cells
        // are checked.
        standards->refresh_query();
        QCOMPARE(standards->model()->rowCount(), 1);
        for (const char *field : {"id", "item_name", "grade_code", "course_name", "score"}) {
            const QModelIndex cell = standards->model()->index(0, standards->model()->columnOf(field));
            const bool editable = QByteArray(field) == "item_name" || QByteArray(field) == "score";
            // Of the five fields only item_name and score may be editable, and even those not for
            // a read-only operator.
            QCOMPARE(bool(cell.flags() & Qt::ItemIsEditable), editable && !readOnly);
        }
        // The rest of this slot changes data, which a read-only operator cannot do.
        if (readOnly)
            return;

        // A teacher added through the dialog: the next number is proposed, grade and course kept.
        click(roll, "btn_add");
        auto *dialog = openWindows<Tfrm_teacher_mainten>(main).value(0);
        QVERIFY(dialog);
        // The dialog's fields are filled with key clicks through type(), so their checks run.
        type(child<QLineEdit>(dialog, "edit_id"), "0009");
        type(child<QLineEdit>(dialog, "edit_teacher"), "李");
        type(child<QLineEdit>(dialog, "edit_grade"), "0101");
        type(child<QLineEdit>(dialog, "edit_class"), "0203");
        child<QComboBox>(dialog, "edit_coursename")->setEditText("数学");
        click(dialog, "btn_ok");
        QCOMPARE(count(t.db(), "SELECT count(*) FROM eva_teacher_list"), 2);
        // After saving 0009 the dialog proposes 0010 and keeps grade 0101 and course 数学 for the
        // next entry.
        QCOMPARE(child<QLineEdit>(dialog, "edit_id")->text(), QString("0010"));
        QCOMPARE(child<QLineEdit>(dialog, "edit_grade")->text(), QString("0101"));
        QCOMPARE(child<QComboBox>(dialog, "edit_coursename")->currentText(), QString("数学"));
        QCOMPARE(roll->grid()->model()->rowCount(), 2);
        // The roll grid shows both teachers, and rollChanged reports the addition.
        QVERIFY(roll->rollChanged());

        // Closing the changed roll reminds and opens the class-teacher roll.
        MessageBox::clear();
        // The roll's parent is its QMdiSubWindow; closing that is what raises the reminder and
        // opens the class-teacher roll.
        roll->parentWidget()->close();
        QCOMPARE(MessageBox::last().text, QString("您已经做了更改，请重新生成班级教师名册表！"));
        auto *classRoll = openWindows<Tfrm_class_teacher>(main).value(0);
        QVERIFY(classRoll);
        click(classRoll, "btn_generate");
        QCOMPARE(MessageBox::last().text, QString("生成完毕！"));
        // Class lists are read as two-digit classes after the grade. 0001's "01" gives 010101, and
        // 0009's "0203" gives 010102 and 010103: 3 rows.
        QCOMPARE(classRoll->grid()->model()->rowCount(), 3);
        // Yes is queued as the next answer after the slot's checks.
        MessageBox::setNextAnswer(QMessageBox::Yes);
    }

    // A roll's class list that names a class twice ("0101") gives the teacher
    // the class once: one class-teacher row, and once the class's cards are
    // analysed, one counts row holding each card once, summed once.
    void classNamedTwiceInARunIsOneClass_data() { testsupport::addEngineRows(); }
    void classNamedTwiceInARunIsOneClass()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        // 0001's list "0101" names class 01 twice, 0002's "020302" names 02 twice, and 0003's
        // "0201" names two classes.
        addRollRow(db, "0001", "王", "0101", "0101", "语文");
        addRollRow(db, "0002", "李", "0101", "020302", "数学");
        addRollRow(db, "0003", "张", "0101", "0201", "英语");
        reader_type = 0;
        Tfrm_main main;
        main.command("act_class_teacher")->trigger();
        auto *classRoll = openWindows<Tfrm_class_teacher>(main).value(0);
        QVERIFY(classRoll);
        MessageBox::clear();
        click(classRoll, "btn_generate");
        QCOMPARE(MessageBox::last().text, QString("生成完毕！"));
        QStringList shown;
        for (int r = 0; r < classRoll->grid()->model()->rowCount(); ++r)
            shown << classRoll->grid()->model()->index(r, 1).data().toString() + " " +
                         classRoll->grid()->model()->index(r, 2).data().toString();
        // Rows run teacher by teacher in the order of each class list, with a repeat dropped:
        // 0002's "020302" gives 010102 and 010103, and 0003's "0201" gives 010102 and then 010101.
        QCOMPARE(shown, (QStringList{"010101 0001", "010102 0002", "010103 0002", "010102 0003", "010101 0003"}));

        // Two cards of the class marking 0001; the class analysed in the reading window.
        const QString card = "A" + QString("0001AB").leftJustified(19, '.') + QString(13 * 19, '.');
        addCard(db, "010101", 1, "", card);
        addCard(db, "010101", 2, "", card);
        main.command("act_read")->trigger();
        auto *read = openWindows<Tfrm_read>(main).value(0);
        QVERIFY(read);
        // The analysis waits, up to 15 seconds, until the reading window reports its driver
        // settled.
        QVERIFY(QTest::qWaitFor([&] { return read->driverSettled(); }, 15000));
        QLineEdit *classBox = child<QComboBox>(read, "edit_read_class")->lineEdit();
        // The click focuses the combo's line edit, so the key clicks go into it.
        QTest::mouseClick(classBox, Qt::LeftButton);
        QTest::keyClicks(classBox, "010101");
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(read, "btn_analyse");
        QCOMPARE(MessageBox::last().text, QString("评估数据计算完成！"));
        QCOMPARE(frame::column(db, "SELECT id || ' ' || course_name || ' ' || COALESCE(x1a, 0) || ' ' || "
                                   "COALESCE(x2b, 0) FROM eva_read_score WHERE class_code = '010101' ORDER BY id"),
                 (QStringList{"0001 语文 2 2", "0003 英语 0 0"}));
        summariseItems(db, class_teacher_mode::ordinary(), 4);
        // The item summary counts each card once, so x1a stays 2.
        QCOMPARE(count(db, "SELECT x1a FROM eva_read_sumscore WHERE id = '0001'"), 2);

        // A class-teacher roll generated before holds the class twice: analysed, still one counts row.
        addClassRollRow(db, "010101", "0001", "王", "语文");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(read, "btn_analyse");
        QCOMPARE(MessageBox::last().text, QString("评估数据计算完成！"));
        // Analysing again still leaves one counts row for 0001 in the class, and its summary stays
        // at 2.
        QCOMPARE(count(db, "SELECT count(*) FROM eva_read_score WHERE class_code = '010101' AND id = '0001'"), 1);
        summariseItems(db, class_teacher_mode::ordinary(), 4);
        QCOMPARE(count(db, "SELECT x1a FROM eva_read_sumscore WHERE id = '0001'"), 2);
        MessageBox::setNextAnswer(QMessageBox::Yes);
    }

    void countBrowseDeletesTheSelectedRowOnly_data() { testsupport::addEngineRows(); }
    void countBrowseDeletesTheSelectedRowOnly()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        insertOneNumberInThreeRows(t.db());
        // The browsing window is opened for class 010101 and lists all three rows of number 0003.
        Tfrm_PgBrow w("010101");
        auto *grid = child<QTableView>(&w, "DBGrid1");
        QCOMPARE(grid->model()->rowCount(), 3);
        // The course box offers the two distinct courses; the course-less row adds no entry.
        QCOMPARE(child<QComboBox>(&w, "cmbCourse")->count(), 2);
        for (int r = 0; r < 3; ++r)
            if (grid->model()->index(r, 3).data().toString().isEmpty())
                grid->setCurrentIndex(grid->model()->index(r, 0));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("确定要删除吗？"));
        // Only the chosen row is deleted after the confirmation; both course rows stay.
        QCOMPARE(frame::column(t.db(), "SELECT course_name FROM eva_read_score ORDER BY course_name"),
                 (QStringList{"物理", "英语"}));
        QCOMPARE(grid->model()->rowCount(), 2);
    }

    // Each pair is the typed text and the x1a the course-less row holds afterwards. 7 and the
    // empty text are accepted; -1, 1.5 and 3a are refused, so the 2 stays.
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
    // Each case edits the x1a cell of the course-less row in place.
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
        // Column 2 is never editable in this grid.
        QVERIFY(!(grid->model()->index(row, 2).flags() & Qt::ItemIsEditable));
        grid->setCurrentIndex(grid->model()->index(row, x1a));
        MessageBox::clear();
        const bool accepted = grid->model()->setData(grid->model()->index(row, x1a), typed);
        // submitCurrent must succeed whether or not the cell took the text.
        QVERIFY(grid->submitCurrent());
        QCOMPARE(accepted, typed == stored);
        // A message appears exactly when the text is refused.
        QCOMPARE(MessageBox::shown().isEmpty(), accepted);
        // The CAST makes the comparison textual on every engine, and COALESCE turns a cleared cell
        // into the empty string.
        QCOMPARE(frame::column(t.db(), "SELECT COALESCE(CAST(x1a AS VARCHAR(10)), '') FROM eva_read_score "
                                       "WHERE course_name IS NULL"),
                 QStringList{stored});
        // The rows of the courses keep their counts.
        QCOMPARE(count(t.db(), "SELECT count(*) FROM eva_read_score WHERE course_name IS NOT NULL AND x1a = 1"), 2);
    }

    // The model is edited in place; nothing is written before "保存", which writes it all.
    void modelGridHoldsEditsUntilSaved_data() { testsupport::addEngineRows(); }
    // Edits in the model grid are held until 保存, and then all of them are written together.
    void modelGridHoldsEditsUntilSaved()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        insertModel(t.db());
        Tfrm_Model w;
        w.show();
        frame::GridModel *m = w.grid()->gridModel();
        QCOMPARE(m->rowCount(), 3);
        const QStringList before = modelRows(t.db());
        // The spaces around the typed name are trimmed when the row is saved, as the stored "2
        // 教学方法 6.5" shows.
        edit(m, rowOf(m, "id", 2), "item_name", " 教学方法 ");
        edit(m, rowOf(m, "id", 2), "score", "6.5");
        // Item 3 moves to number 7, which frees number 3 for the new row.
        edit(m, rowOf(m, "id", 3), "id", "7"); // a number moved
        click(&w, "btn_add");
        const int added = m->rowCount() - 1;
        QCOMPARE(added, 3);
        // 增加 appends the new row as row 3 and makes it current.
        QCOMPARE(w.grid()->currentRow(), added);
        edit(m, added, "item_name", "作业");
        // Unlike the standard grid, leaving a row here writes nothing.
        w.grid()->selectRow(0); // leaving the row writes nothing
        QCOMPARE(modelRows(t.db()), before);

        // A new row without number or score is refused at "保存", and nothing at all is written.
        click(&w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("录入项目不能为空！"));
        // The refusal moves the current row back to the incomplete new row.
        QCOMPARE(w.grid()->currentRow(), added);
        QCOMPARE(modelRows(t.db()), before);

        edit(m, added, "id", "3"); // the number the moved row gave up
        edit(m, added, "score", "2");
        click(&w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("保存完毕"));
        // Every held edit is written: the rename, the score, the moved number and the new row,
        // ordered by id.
        QCOMPARE(modelRows(t.db()), (QStringList{"1 态度 5", "2 教学方法 6.5", "3 作业 2", "7 效果 3"}));
        // Nothing is left pending, and the grid keeps its four rows.
        QVERIFY(m->pendingRows().isEmpty());
        QCOMPARE(m->rowCount(), 4);
        // Nothing held: "保存" says so all the same.
        MessageBox::clear();
        click(&w, "btn_save");
        QCOMPARE(MessageBox::last().text, QString("保存完毕"));
    }

    // Numbers must be whole numbers from 1 to 20 and not already used (2 is taken). Scores must be
    // plain numbers, so an exponent form such as 1e3 is refused too.
    void modelGridRefusesBadCells_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QList<std::tuple<const char *, const char *, const char *>> cases{
            {"id", "0", "编号必须是1到20的整数！"},     {"id", "21", "编号必须是1到20的整数！"},
            {"id", "x", "编号必须是1到20的整数！"},     {"id", "1.5", "编号必须是1到20的整数！"},
            {"id", "2", "此编号已经存在！"},            {"score", "abc", "分数必须是数字！"},
            {"score", "1e3", "分数必须是数字！"},
        };
        for (const QString &e : testsupport::engines())
            for (const auto &[field, typed, message] : cases)
                QTest::addRow("%s %s '%s'", e.toLatin1().constData(), field, typed)
                    << e << QString(field) << QString(typed) << QString(message);
    }
    // Each case is tried first on the stored item 1 and then on a freshly appended row.
    void modelGridRefusesBadCells()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        EvaluationDb t(engine);
        insertModel(t.db());
        Tfrm_Model w;
        frame::GridModel *m = w.grid()->gridModel();
        const QStringList before = modelRows(t.db());
        for (const bool added : {false, true}) {
            const int row = added ? m->appendRow() : rowOf(m, "id", 1);
            const QModelIndex cell = m->index(row, m->columnOf(field));
            const QVariant old = cell.data();
            MessageBox::clear();
            // A refused text returns false, shows the case's message, and leaves the cell
            // unchanged.
            QVERIFY(!m->setData(cell, typed));
            QCOMPARE(MessageBox::last().text, message);
            QCOMPARE(cell.data(), old);
        }
        click(&w, "btn_save");
        // Saving afterwards still leaves the table as it started.
        QCOMPARE(modelRows(t.db()), before);
    }

    // "删除" removes item 3 from the table; the grid keeps what the other rows hold.
    void modelGridDeletesItemThree_data() { testsupport::addEngineRows(); }
    // An unsaved rename of item 1 is made before item 3 is deleted, to show that deleting does not
    // save other edits.
    void modelGridDeletesItemThree()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        insertModel(t.db());
        Tfrm_Model w;
        frame::GridModel *m = w.grid()->gridModel();
        edit(m, rowOf(m, "id", 1), "item_name", "态度端正");
        w.grid()->selectRow(rowOf(m, "id", 3));
        // Cancel on the confirmation keeps all three rows.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(&w, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("确定要删除吗？"));
        QCOMPARE(count(t.db(), "SELECT count(*) FROM eva_score_model"), 3);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_del");
        // Item 3 is gone from the table, and item 1 is still stored under its old name.
        QCOMPARE(modelRows(t.db()), (QStringList{"1 态度 5", "2 方法 4.5"}));
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(rowOf(m, "id", 3), -1);
        // The grid keeps the held rename of item 1 after the delete.
        QCOMPARE(m->value(rowOf(m, "id", 1), "item_name").toString(), QString("态度端正"));
        // An added row not saved yet goes from the grid only.
        click(&w, "btn_add");
        edit(m, 2, "id", "3");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_del");
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(count(t.db(), "SELECT count(*) FROM eva_score_model"), 2);
    }

    // Closing with edits held asks: Yes saves and closes, No drops them and closes, Cancel stays.
    void modelGridAsksBeforeClosing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("stored"); // item 1's name afterwards
        for (const QString &e : testsupport::engines()) {
            const QByteArray name = e.toLatin1();
            QTest::addRow("%s yes", name.constData()) << e << int(QMessageBox::Yes) << true << "态度端正";
            QTest::addRow("%s no", name.constData()) << e << int(QMessageBox::No) << true << "态度";
            QTest::addRow("%s cancel", name.constData()) << e << int(QMessageBox::Cancel) << false << "态度";
        }
    }
    // The same edit of item 1 is closed with each of the three answers.
    void modelGridAsksBeforeClosing()
    {
        QFETCH(QString, engine);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QString, stored);
        EvaluationDb t(engine);
        insertModel(t.db());
        Tfrm_Model w;
        w.show();
        frame::GridModel *m = w.grid()->gridModel();
        // Untouched: closing asks nothing.
        click(&w, "btn_close");
        // Closing an untouched grid raises no box.
        QVERIFY(MessageBox::shown().isEmpty());
        w.show();
        edit(m, rowOf(m, "id", 1), "item_name", "态度端正");
        MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        click(&w, "btn_close");
        // The question is the first box shown after the edit.
        QCOMPARE(MessageBox::shown().first().text, QString("模版已修改，是否保存？"));
        QCOMPARE(w.isVisible(), !closed);
        // Yes has written the rename; No and Cancel have not.
        QCOMPARE(text(t.db(), "SELECT item_name FROM eva_score_model WHERE id = 1"), stored);
        // Shown again, the grid holds what the table holds; a cancelled close keeps the edit.
        if (closed)
            w.show();
        // A window that closed reloads the table when shown again. A cancelled close keeps the
        // unsaved 态度端正.
        QCOMPARE(m->value(rowOf(m, "id", 1), "item_name").toString(), closed ? stored : QString("态度端正"));
    }

    // The roll edited in place, by an operator who may edit: the dialog's checks, written at once
    // into that row only, and a changed roll is reminded of on closing.
    void rollCellsAreEditedInPlace_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<QString>("row");     // the edited row afterwards: number/name/course
        const QList<std::tuple<const char *, const char *, const char *, const char *>> cases{
            {"teacher_name", " 张 ", "", "0001/张/语文"},
            {"course_name", "英语", "", "0001/王/英语"},
            {"id", "0003", "", "0003/王/语文"},
            {"course_name", "数学", "此年级已有该编号该课程的教师！", "0001/王/语文"},
            {"id", "0002", "此年级已有该编号该课程的教师！", "0001/王/语文"},
            {"id", "00011", "编号最多4位、姓名最多20字、年级代码最多4位、班级列表最多200位、课程最多20字！",
             "0001/王/语文"},
            {"teacher_name", "  ", "录入项目不能为空！", "0001/王/语文"},
        };
        for (const QString &e : testsupport::engines())
            for (const auto &[field, typed, message, row] : cases)
                QTest::addRow("%s %s '%s'", e.toLatin1().constData(), field, typed)
                    << e << QString(field) << QString(typed) << QString(message) << QString(row);
    }
    // Every case edits the 语文 row of 0001.
    void rollCellsAreEditedInPlace()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, row);
        EvaluationDb t(engine);
        // One teacher in two courses of a grade, and another teacher of the first course.
        addRollRow(t.db(), "0001", "王", "0101", "01", "语文");
        // With 0001 also teaching 数学 and 0002 teaching 语文 in grade 0101, moving the row to 数学 or
        // to number 0002 would repeat a number and course within the grade.
        addRollRow(t.db(), "0001", "王", "0101", "01", "数学");
        addRollRow(t.db(), "0002", "李", "0101", "02", "语文");
        Tfrm_main main;
        main.command("act_teacher")->trigger();
        auto *roll = openWindows<Tfrm_teacher>(main).value(0);
        QVERIFY(roll);
        frame::GridModel *m = roll->model();
        int r = -1;
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->value(i, "id").toString() == "0001" && m->value(i, "course_name").toString() == "语文")
                r = i;
        QVERIFY(r >= 0);
        const QModelIndex cell = m->index(r, m->columnOf(field));
        QVERIFY(cell.flags() & Qt::ItemIsEditable);
        // The roll starts unchanged.
        QVERIFY(!roll->rollChanged());
        MessageBox::clear();
        // The result of setData tells whether the text was taken, and a message appears only on
        // refusal.
        QCOMPARE(m->setData(cell, typed), message.isEmpty());
        QCOMPARE(MessageBox::shown().isEmpty(), message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(MessageBox::last().text, message);
        const QString shown = m->value(r, "id").toString() + "/" + m->value(r, "teacher_name").toString() + "/" +
                              m->value(r, "course_name").toString();
        // The grid row shows the trimmed or refused outcome at once.
        QCOMPARE(shown, row);
        QStringList stored = frame::column(t.db(), "SELECT id || '/' || teacher_name || '/' || course_name FROM eva_teacher_list");
        QStringList expected{row, "0001/王/数学", "0002/李/语文"};
        stored.sort();
        expected.sort();
        // The table already holds the new row without leaving it, and the other two rows are
        // untouched; sorting makes the comparison independent of row order.
        QCOMPARE(stored, expected);
        // Only an accepted edit marks the roll changed.
        QCOMPARE(roll->rollChanged(), message.isEmpty());

        // Closing reminds only after a change, then opens the class-teacher roll.
        MessageBox::clear();
        roll->parentWidget()->close();
        const bool reminded = !MessageBox::shown().isEmpty() &&
                              MessageBox::last().text == QString("您已经做了更改，请重新生成班级教师名册表！");
        // The reminder, and the class-teacher roll it opens, follow only an accepted change.
        QCOMPARE(reminded, message.isEmpty());
        QCOMPARE(openWindows<Tfrm_class_teacher>(main).size(), message.isEmpty() ? 1 : 0);
        MessageBox::setNextAnswer(QMessageBox::Yes);
    }

    // The standard edited in place: the dialog's checks, written when the row is
    // left, into that grade's and course's item only.
    void standardCellsAreEditedInPlace_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<QString>("stored");  // item 2 of 0101 语文 afterwards: name score
        // 201 copies of one character: one more than the 200 allowed for an item name.
        const QString longName(201, QChar(0x4e2d));
        // Scores take at most 4 whole digits and 3 decimals, so 1.235 passes while 1.2345 and
        // 99999 do not. Negative, non-numeric and blank scores, and blank names, are refused with
        // their own messages.
        const QList<std::tuple<QString, QString, QString, QString>> cases{
            {"item_name", " 教学方法 ", "", "教学方法 4.5"},
            {"score", " 6.5 ", "", "方法 6.5"},
            {"score", "1.235", "", "方法 1.235"},
            {"score", "1.2345", "分数最多4位整数、3位小数！", "方法 4.5"},
            {"score", "abc", "分数必须为有效数值！", "方法 4.5"},
            {"score", "99999", "分数最多4位整数、3位小数！", "方法 4.5"},
            {"score", "-1", "分数不能为负数！", "方法 4.5"},
            {"score", "123456789", "分数最多4位整数、3位小数！", "方法 4.5"},
            {"score", " ", "录入项目不能为空！", "方法 4.5"},
            {"item_name", "  ", "录入项目不能为空！", "方法 4.5"},
            {"item_name", longName, "项目名称最多200个字！", "方法 4.5"},
        };
        for (const QString &e : testsupport::engines())
            for (const auto &[field, typed, message, stored] : cases)
                QTest::addRow("%s %s '%s'", e.toLatin1().constData(), qPrintable(field), qPrintable(typed.left(12)))
                    << e << field << typed << message << stored;
    }
    // The standard for 0101 语文 is edited in place while identical items exist in two other
    // standards.
    void standardCellsAreEditedInPlace()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        EvaluationDb t(engine);
        addRollRow(t.db(), "0001", "王", "0101", "01", "语文");
        addRollRow(t.db(), "0002", "李", "0101", "01", "数学");
        addRollRow(t.db(), "0003", "张", "0201", "01", "语文");
        // Item 2 in three standards: only the one shown may change.
        for (const auto &[grade, course] : {std::pair{"0101", "语文"}, {"0101", "数学"}, {"0201", "语文"}}) {
            addItem(t.db(), grade, course, 1, "5");
            addItem(t.db(), grade, course, 2, "4.5");
            frame::exec(t.db(), "UPDATE eva_score_stand SET item_name = '方法' WHERE id = '2'");
        }
        const auto items = [&] {
            QStringList out;
            QSqlQuery q = frame::exec(t.db(), "SELECT grade_code, course_name, id, item_name, score FROM eva_score_stand");
            while (q.next())
                out << QString("%1 %2 %3 %4 %5")
                           .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString())
                           .arg(q.value(4).toDouble());
            out.sort();
            return out;
        };
        const QStringList before = items();
        Tfrm_teacher_pgbz w;
        w.show();
        auto *course = child<QComboBox>(&w, "combo_course");
        // The course box is set to 语文 and the query refreshed, so the grid shows grade 0101 语文
        // with its two items.
        course->setCurrentIndex(course->findText("语文"));
        w.refresh_query();
        QCOMPARE(w.grade(), QString("0101"));
        frame::GridModel *m = w.model();
        QCOMPARE(m->rowCount(), 2);
        frame::Grid *grid = w.grid();
        int viewRow = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == "2")
                viewRow = r;
        QVERIFY(viewRow >= 0);
        grid->selectRow(viewRow);
        const int row = grid->currentRow();
        const QModelIndex cell = m->index(row, m->columnOf(field));
        const QVariant old = cell.data();
        MessageBox::clear();
        QCOMPARE(m->setData(cell, typed), message.isEmpty());
        QCOMPARE(MessageBox::shown().isEmpty(), message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(MessageBox::last().text, message);
            // A refused text leaves the cell as it was.
            QCOMPARE(cell.data(), old);
        }
        // While the edited row stays current, nothing reaches the table.
        QCOMPARE(items(), before); // nothing written while the row is current
        // With two rows, 1 − viewRow is the other row; moving to it writes the held edit.
        grid->selectRow(1 - viewRow);
        QStringList expected = before;
        // Only the 0101 语文 item 2 line changes, to the case's name and score.
        expected.replace(expected.indexOf("0101 语文 2 方法 4.5"), "0101 语文 2 " + stored);
        QCOMPARE(items(), expected);
        QVERIFY(m->pendingRows().isEmpty());
    }

    // "覆盖" with nothing to import: a message, and the roll stays.
    void rollImportWithNothingToImportKeepsTheRoll_data() { testsupport::addEngineRows(); }
    void rollImportWithNothingToImportKeepsTheRoll()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        addRollRow(t.db(), "0001", "王", "0101", "01", "语文");
        // The roll import window is opened on its own, over a roll of one teacher.
        Tfrm_imp_excel w;
        w.show();
        // The overwrite option is chosen with a real click before importing.
        QTest::mouseClick(child<QRadioButton>(&w, "rb_overwrite"), Qt::LeftButton);
        QVERIFY(child<QRadioButton>(&w, "rb_overwrite")->isChecked());
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(&w, "btn_import");
        QCOMPARE(MessageBox::last().text, QString("没有可导入的教师名册，请先点“浏览”选择并加载Excel文件！"));
        // With nothing loaded, one message is shown and the roll stays as it was.
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(frame::column(t.db(), "SELECT teacher_name FROM eva_teacher_list"), QStringList{"王"});

        // A sheet whose every row is refused: listed, and the roll is not emptied.
        const QString book = t.appDir() + "/roll.xlsx";
        // The grade 010101 is longer than the four characters roll grades allow, so every row of
        // the sheet is refused.
        frame::Workbook::writeRows(book, {{"编号", "姓名", "年级", "班级", "课程"}, {"0002", "李", "010101", "01", "数学"}});
        frame::FileDialog::setNextFileName(book);
        // 浏览 takes the queued file name and loads the sheet.
        click(&w, "btn_browse");
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(&w, "btn_import");
        QVERIFY2(MessageBox::last().text.contains("原有的名册没有改动"), qPrintable(MessageBox::last().text));
        // The refused row is listed by its number in the error memo.
        QVERIFY(child<QPlainTextEdit>(&w, "memo_errors")->toPlainText().contains("编号：0002"));
        QCOMPARE(frame::column(t.db(), "SELECT teacher_name FROM eva_teacher_list"), QStringList{"王"});
    }

    // Each box of the clearing window empties its own tables; the class-teacher
    // roll and the item summary are never cleared here.
    void clearingEmptiesTheTablesOfEachBox_data()
    {
        // Each row names one check box and the tables it must empty.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("emptied");
        const QList<std::pair<const char *, QStringList>> boxes{
            {"chk_cards", {"eva_read_answer"}},
            {"chk_counts", {"eva_read_score"}},
            {"chk_scores", {"eva_teacher_score", "eva_teacher_sumscore"}},
            {"chk_roll", {"eva_teacher_list"}},
            {"chk_standard", {"eva_score_stand"}},
            {"chk_model", {"eva_score_model"}}};
        for (const QString &engine : testsupport::engines())
            for (const auto &[box, emptied] : boxes)
                QTest::newRow(qPrintable(engine + " " + box)) << engine << QString(box) << emptied;
    }
    void clearingEmptiesTheTablesOfEachBox()
    {
        QFETCH(QString, engine);
        QFETCH(QString, box);
        QFETCH(QStringList, emptied);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        // One row goes into each of the nine tables, so every count afterwards is either 0 or 1.
        frame::exec(db, "INSERT INTO eva_read_answer (class_code, id) VALUES ('010101', 1)");
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code) VALUES ('0001', '010101')");
        frame::exec(db, "INSERT INTO eva_teacher_score (id, class_code) VALUES ('0001', '010101')");
        frame::exec(db, "INSERT INTO eva_teacher_sumscore (id, grade_code) VALUES ('0001', '0101')");
        addRollRow(db, "0001", "王", "0101", "01", "语文");
        addItem(db, "0101", "语文", 1, "5");
        frame::exec(db, "INSERT INTO eva_score_model (id, item_name, score) VALUES (1, 'x', 1)");
        addClassRollRow(db, "010101", "0001", "王", "语文");
        frame::exec(db, "INSERT INTO eva_read_sumscore (id, grade_code, course_name) VALUES ('0001', '0101', '语文')");

        Tfrm_before_del w;
        w.show();
        // A box is clicked only when its state differs from "ticked if and only if it is the box
        // under test", which leaves exactly that box ticked.
        for (QCheckBox *b : w.findChildren<QCheckBox *>())
            if (b->isChecked() != (b->objectName() == box))
                QTest::mouseClick(b, Qt::LeftButton);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_clear");
        QCOMPARE(MessageBox::last().text, QString("清除成功！"));
        for (const QString table : {"eva_read_answer", "eva_read_score", "eva_teacher_score", "eva_teacher_sumscore",
                                    "eva_teacher_list", "eva_score_stand", "eva_score_model", "eva_class_teacher",
                                    "eva_read_sumscore"})
            QVERIFY2(count(db, "SELECT count(*) FROM " + table) == (emptied.contains(table) ? 0 : 1), qPrintable(table));
    }

    // After a summary the grid keeps its titles over their columns, shows the
    // columns it lists and nothing of the view beside them, and prints readably.
    void summaryGridAndPrintsAfterComputing_data() { testsupport::addEngineRows(); }
    void summaryGridAndPrintsAfterComputing()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        copyReportTemplates(t.appDir());
        addRollRow(db, "0001", "王老师", "0101", "0102", "语文");
        addRollRow(db, "0002", "李老师", "0101", "01", "数学");
        // Item 1 as given, items 2 to 20 at 4.875: totals near 190, averages with three decimals.
        QStringList items;
        for (int n = 1; n <= 20; ++n)
            items << QString("a%1").arg(n);
        for (const auto &[id, name, course, cls, a1] :
             {std::tuple{"0001", "王老师", "语文", "010101", 95.5}, {"0001", "王老师", "语文", "010102", 90.0},
              {"0002", "李老师", "数学", "010101", 99.75}}) {
            // Five leading values, 19 items at 4.875, and then part_score and all_score: 26 values
            // for the 26 placeholders.
            QVariantList values{id, name, course, cls, a1};
            for (int n = 2; n <= 20; ++n)
                values << 4.875;
            // part_score adds items 2 to 10 and all_score adds items 2 to 20; for a1 95.5 that is
            // 95.5 + 92.625 = 188.125 in all_score.
            values << a1 + 9 * 4.875 << a1 + 19 * 4.875;
            frame::exec(db, "INSERT INTO eva_teacher_score (id, teacher_name, course_name, class_code, " + items.join(", ") +
                                ", part_score, all_score) VALUES (" + QString("?, ").repeated(25) + "?)",
                        values);
        }
        // Mark counts of every item, as the item summary leaves them beside the averages.
        QStringList counters;
        QVariantList counts;
        for (int n = 1; n <= 20; ++n)
            for (const auto &[letter, marks] : {std::pair{'a', 30}, {'b', 12}, {'c', 5}, {'d', 1}}) {
                counters << QString("x%1%2").arg(n).arg(QChar(letter));
                counts << marks;
            }
        for (const char *id : {"0001", "0002"})
            frame::exec(db, "INSERT INTO eva_read_sumscore (id, course_name, grade_code, " + counters.join(", ") +
                                ") VALUES (?, ?, '0101', " + QString("?, ").repeated(79) + "?)",
                        QVariantList{id, QString(id) == "0001" ? "语文" : "数学"} + counts);
        TTeacherPrintForm w;
        w.setRole(class_teacher_mode::ordinary());
        w.show();
        auto *grid = child<QTableView>(&w, "DBGrid1");
        // Lists the titles of the visible columns only, so hidden view columns do not count.
        auto titles = [&] {
            QStringList out;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    out << grid->model()->headerData(c, Qt::Horizontal).toString();
            return out;
        };
        QStringList expected{"教师", "编号", "课程", "年级代码", "任课班级"};
        for (int n = 1; n <= 20; ++n)
            expected << QString("A%1").arg(n);
        // Five leading titles, the 20 items, and four ranking and total titles: 29 visible
        // columns.
        expected << "年级/课程名次" << "年级/课程人数" << "年级/课程平均分" << "总分";
        QCOMPARE(titles(), expected);
        // The choices the window opens with, one in each group.
        for (const char *chosen : {"rbGrade", "rbAll", "rb_by_grade", "rb_percent"})
            QVERIFY2(child<QRadioButton>(&w, chosen)->isChecked(), chosen);
        auto *grade = child<QComboBox>(&w, "combo_class");
        grade->setFocus();
        // The grade is typed into the combo and confirmed with Return, as an operator would.
        QTest::keyClicks(grade, "0101");
        QTest::keyClick(grade, Qt::Key_Return);
        click(&w, "btn_compute");
        QCOMPARE(MessageBox::last().text, QString("计算完成！"));
        // Computing leaves the titles, and which columns are visible, unchanged.
        QCOMPARE(titles(), expected);
        // Each title stands over its value: 编号 over 0001, A1 over the first item's average.
        const QAbstractItemModel *m = grid->model();
        QCOMPARE(m->rowCount(), 2);
        // Rows may come in either order, so 0001's row is found by its number in column 1.
        int row = m->index(0, 1).data().toString() == "0001" ? 0 : 1;
        QCOMPARE(m->index(row, expected.indexOf("编号")).data().toString(), QString("0001"));
        // A1 averages 0001's two classes: (95.5 + 90) / 2 = 92.75.
        QCOMPARE(m->index(row, expected.indexOf("A1")).data().toDouble(), 92.75);
        QCOMPARE(m->index(row, expected.indexOf("任课班级")).data().toString(), QString("0102"));

        // The prints: the columns of their templates, no digit broken over two lines.
        frame::clearPrintedReports();
        // The list prints the group and detail reports, prints scores in percent, switches
        // rb_count, and prints scores again in counts: four reports in all.
        for (const char *button : {"btn_group_print", "btn_detail", "btn_scores", "rb_count", "btn_scores"}) {
            MessageBox::clear();
            if (QByteArray(button) == "rb_count") {
                QTest::mouseClick(child<QRadioButton>(&w, button), Qt::LeftButton);
                continue;
            }
            click(&w, button);
            // A print that works shows no box.
            QVERIFY2(MessageBox::shown().isEmpty(), button);
        }
        const QList<frame::Report> reports = frame::previewedReports();
        QCOMPARE(reports.size(), 4);
        // Each teacher's marks in percent, then in counts: a row per mark, the items across.
        QCOMPARE(testsupport::labelledRows(reports[2], "A").value(0).mid(0, 2), (QStringList{"62.5", "62.5"}));
        QCOMPARE(testsupport::labelledRows(reports[3], "D").value(0).mid(0, 2), (QStringList{"1", "1"}));
        QCOMPARE(testsupport::reportTableColumns(reports[0]), 30);
        QCOMPARE(testsupport::reportTableColumns(reports[1]), 30);
        for (const frame::Report &r : reports) {
            // No report may wrap a body cell, and each table must fit its page.
            QVERIFY2(testsupport::wrappedBodyCells(r).isEmpty(),
                     qPrintable(r.name() + ": " + testsupport::wrappedBodyCells(r).join(' ')));
            QVERIFY2(testsupport::tableFitsThePage(r), qPrintable(r.name()));
        }
        // The group heading stands in the group print, over the whole width.
        QCOMPARE(testsupport::reportTable(reports[0]).value(1), QStringList{"0101"});
        // The previews opened by the prints are closed before the window goes.
        for (QWidget *p : w.findChildren<QWidget *>("ReportPreview"))
            p->close();
    }

    // The item summary grid shows the counts of each item, not the totals and scratch columns.
    void itemSummaryGridShowsTheCounts_data() { testsupport::addEngineRows(); }
    // A counts row for 0001 holds 3 in x1a, 1 in x1b and 4 in the item total x1.
    void itemSummaryGridShowsTheCounts()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        addRollRow(t.db(), "0001", "王老师", "0101", "01", "语文");
        frame::exec(t.db(), "INSERT INTO eva_read_score (id, teacher_name, course_name, class_code, x1a, x1b, x1) "
                            "VALUES ('0001', '王老师', '语文', '010101', 3, 1, 4)");
        TPgPrintForm w;
        w.setRole(class_teacher_mode::ordinary());
        w.show();
        child<QComboBox>(&w, "combo_class")->setEditText("0101");
        click(&w, "btn_compute");
        QCOMPARE(MessageBox::last().text, QString("计算完成！"));
        auto *grid = child<QTableView>(&w, "DBGrid1");
        QStringList shown;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                shown << grid->model()->headerData(c, Qt::Horizontal).toString();
        // 85 visible columns: five leading columns and 20 items × 4 marks.
        QCOMPARE(shown.size(), 85);
        QCOMPARE(shown.mid(0, 7), (QStringList{"年级代码", "任课班级列表", "教师", "编号", "课程", "x1a", "x1b"}));
        QCOMPARE(shown.last(), QString("x20d"));
        // Totals and scratch columns such as x1, x20 and part_score are hidden.
        for (const QString hidden : {"总分", "all_score", "end1", "end2", "x1", "x20", "part_score"})
            QVERIFY2(!shown.contains(hidden), qPrintable(hidden));
        QCOMPARE(grid->model()->index(0, shown.indexOf("x1a")).data().toInt(), 3);

        // Its two prints: a row per mark, the items across, within the page.
        copyReportTemplates(t.appDir());
        frame::clearPrintedReports();
        click(&w, "btn_detail");
        click(&w, "btn_group_print");
        const QList<frame::Report> reports = frame::previewedReports();
        QCOMPARE(reports.size(), 2);
        for (const frame::Report &r : reports) {
            // Each print's row A starts with 3 / (3 + 1) × 100 = 75.0 for the first item.
            QCOMPARE(testsupport::labelledRows(r, "A").value(0).value(0), QString("75.0"));
            QVERIFY2(testsupport::wrappedBodyCells(r).isEmpty(), qPrintable(r.name()));
            QVERIFY2(testsupport::tableFitsThePage(r), qPrintable(r.name()));
        }
        for (QWidget *p : w.findChildren<QWidget *>("ReportPreview"))
            p->close();
    }

    // With every box unticked, clearing still asks, then reports success and empties nothing.
    void clearingWithNothingTicked()
    {
        EvaluationDb t("sqlite");
        frame::exec(t.db(), "INSERT INTO eva_read_answer (class_code, id) VALUES ('010101', 1)");
        Tfrm_before_del w;
        for (QCheckBox *box : w.findChildren<QCheckBox *>())
            box->setChecked(false);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_clear");
        // Exactly two boxes appear: the confirmation and the success message.
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown()[0].text, QString("确定要清除选择表的数据吗？"));
        QCOMPARE(MessageBox::last().text, QString("清除成功！"));
        QCOMPARE(count(t.db(), "SELECT count(*) FROM eva_read_answer"), 1);
    }

    // Two teachers of class 010101 with all_score 90 and 95.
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
        // Ranked by all_score within the grade, 0002 (95) is first and 0001 (90) second; ordered
        // by id this reads "2", "1".
        QCOMPARE(frame::column(t.db(), "SELECT grade_place FROM eva_teacher_sumscore ORDER BY id"), (QStringList{"2", "1"}));
        // The first design button of the print group does nothing.
        MessageBox::clear();
        click(&w, "btn_design1");
        // Clicking btn_design1 shows no box.
        QVERIFY(MessageBox::shown().isEmpty());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs every private slot in turn.
QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
