// A full score past numeric(7,3) typed into MeritBoard's standard, in its grid
// or its item dialog, is refused with the same message on both engines and
// nothing is written; what the roll dialog takes fits the roll.
#include "EvaluationFixture.h"
#include "evaluation/windows/MainWindow.h"
#include "evaluation/windows/RollWindows.h"
#include "evaluation/windows/StandardWindows.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/Grid.h"
#include "tests/support/GridTyping.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace evaluation;
using namespace evaluationtest;
using frame::MessageBox;

namespace {

// Returns an empty string when no box was shown, so a comparison with the expected message fails
// cleanly instead of reading past the end.
QString lastMessage() { return MessageBox::shown().isEmpty() ? QString() : MessageBox::last().text; }

// Returns the widget of the first MDI sub-window that is a W, or null. Callers check the result
// with QVERIFY.
template <class W> W *openWindow(const Tfrm_main &main)
{
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        if (auto *w = qobject_cast<W *>(sub->widget()))
            return w;
    return nullptr;
}

} // namespace

class ValueLimitsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function. It resets the recorded boxes, lets the user
    // write, and selects the MeritBoard program, whose commands open the windows used below.
    void init()
    {
        MessageBox::clear();
        frame::read_only_user = false;
        frame::Session::setProgram(frame::ProgramInfo::meritBoard());
    }

    void standardScores_data() { testsupport::addEngineRows(); }
    void standardScores()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        addRollRow(t.db(), "0001", "王", "0101", "01", "语文");
        addItem(t.db(), "0101", "语文", 1, "5");
        Tfrm_main main;
        main.show();
        main.command("act_pgbz")->trigger();
        auto *standards = openWindow<Tfrm_teacher_pgbz>(main);
        QVERIFY(standards);
        QCOMPARE(standards->model()->rowCount(), 1);
        const QString stored = "SELECT score FROM eva_score_stand WHERE id = '1'";

        // In the grid.
        for (const auto &[typed, message] : {std::pair{"12345", "分数最多4位整数、3位小数！"},
                                             std::pair{"1.2345", "分数最多4位整数、3位小数！"},
                                             std::pair{"-1", "分数不能为负数！"}}) {
            MessageBox::clear();
            testsupport::typeIntoCell(standards->grid(), 0, "分数", typed);
            QCOMPARE(lastMessage(), QString(message));
            standards->grid()->submitCurrent();
            QCOMPARE(number(t.db(), stored), 5.0);
        }
        // 9999.999 is the widest value that fits, four integer and three decimal digits, and it is
        // stored.
        testsupport::typeIntoCell(standards->grid(), 0, "分数", "9999.999");
        standards->grid()->submitCurrent();
        QCOMPARE(number(t.db(), stored), 9999.999);

        // In the item dialog, on "确定", with the focus back on the score.
        standards->findChild<QPushButton *>("btn_add")->click();
        auto *dialog = openWindow<Tfrm_teacher_pgbz_mainten>(main);
        QVERIFY(dialog);
        testsupport::typeKeys(dialog->findChild<QLineEdit *>("edit_id"), "2");
        testsupport::typeKeys(dialog->findChild<QLineEdit *>("edit_item"), "方法");
        auto *score = dialog->findChild<QLineEdit *>("edit_score");
        // Five integer digits are refused only when 确定 is pressed. The focus goes back to the
        // score and no row is added. "10" is then accepted, giving two rows.
        testsupport::typeKeys(score, "10000");
        MessageBox::clear();
        dialog->okButton()->click();
        QCOMPARE(lastMessage(), QString("分数最多4位整数、3位小数！"));
        QCOMPARE(dialog->focusWidget(), score);
        QCOMPARE(count(t.db(), "SELECT count(*) FROM eva_score_stand"), 1);
        score->clear();
        testsupport::typeKeys(score, "10");
        dialog->okButton()->click();
        QCOMPARE(count(t.db(), "SELECT count(*) FROM eva_score_stand"), 2);
    }

    // The roll dialog's boxes are as wide as the roll's columns: a number, a
    // name or a course typed one character too long keeps what fits.
    void rollDialog_data() { testsupport::addEngineRows(); }
    void rollDialog()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        Tfrm_main main;
        main.show();
        main.command("act_teacher")->trigger();
        auto *roll = openWindow<Tfrm_teacher>(main);
        QVERIFY(roll);
        roll->findChild<QPushButton *>("btn_add")->click();
        auto *dialog = openWindow<Tfrm_teacher_mainten>(main);
        QVERIFY(dialog);
        // One character too many: the box keeps the first four, "0001".
        testsupport::typeKeys(dialog->findChild<QLineEdit *>("edit_id"), "00011");
        QCOMPARE(dialog->findChild<QLineEdit *>("edit_id")->text(), QString("0001"));
        auto *name = dialog->findChild<QLineEdit *>("edit_teacher");
        // 21 copies of one character, of which the box keeps 20.
        testsupport::typeKeys(name, QString(21, QChar(0x738b)));
        QCOMPARE(name->text(), QString(20, QChar(0x738b)));
        testsupport::typeKeys(dialog->findChild<QLineEdit *>("edit_grade"), "0101");
        testsupport::typeKeys(dialog->findChild<QLineEdit *>("edit_class"), "01");
        auto *course = dialog->findChild<QComboBox *>("edit_coursename");
        // The course box is an editable combo box, so typing goes through its line edit. The text
        // is cleared first so only the typed characters count.
        course->lineEdit()->clear();
        testsupport::typeKeys(course->lineEdit(), QString(21, QChar(0x8bfe)));
        QCOMPARE(course->currentText().size(), 20);
        MessageBox::clear();
        dialog->okButton()->click();
        // A value cut to fit is accepted without a message, and the 20-character name is stored.
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(text(t.db(), "SELECT teacher_name FROM eva_teacher_list"), QString(20, QChar(0x738b)));
    }

    // The item dialog, typed by the keys: a box left empty (or a number
    // outside 1..20) is refused in the dialog's own words, before a score the
    // column cannot hold in a later box; a score alone at fault in the
    // column's words. The focus stays on the box; nothing is written.
    void itemDialogRefusals_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QStringList>("typed"); // 编号 (adding only), 项目名称, 分数
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        const QString empty = "录入项目不能为空！";
        // The order of checks shows here. Empty boxes are refused first, then a number outside
        // 1..20, then the score. So "abc" or "-1" after such a fault goes unmentioned. On adding,
        // those first two faults put the focus on the number. On changing, they put it on the
        // name.
        const QList<std::tuple<const char *, bool, QStringList, QString, QString>> cases{
            {"add: no number, score no number", false, {"", "方法", "abc"}, empty, "edit_id"},
            {"add: no name, score no number", false, {"2", "", "abc"}, empty, "edit_id"},
            {"add: no score", false, {"2", "方法", ""}, empty, "edit_id"},
            {"add: number past 20, score negative", false, {"21", "方法", "-1"}, "编号必须是1到20的整数！", "edit_id"},
            {"add: score no number", false, {"2", "方法", "abc"}, "分数必须为有效数值！", "edit_score"},
            {"change: no name, score no number", true, {"", "", "abc"}, empty, "edit_item"},
            {"change: no score", true, {"", "方法", ""}, empty, "edit_item"},
            {"change: score too wide", true, {"", "方法", "1.2345"}, "分数最多4位整数、3位小数！", "edit_score"},
        };
        for (const QString &e : testsupport::engines())
            for (const auto &[name, change, typed, message, box] : cases)
                QTest::addRow("%s %s", qPrintable(e), name) << e << change << typed << message << box;
    }
    void itemDialogRefusals()
    {
        QFETCH(QString, engine);
        QFETCH(bool, change);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, box);
        EvaluationDb t(engine);
        addRollRow(t.db(), "0001", "王", "0101", "01", "语文");
        addItem(t.db(), "0101", "语文", 1, "5");
        const QString stored = "SELECT id || ' ' || item_name FROM eva_score_stand";
        Tfrm_main main;
        main.show();
        main.command("act_pgbz")->trigger();
        auto *standards = openWindow<Tfrm_teacher_pgbz>(main);
        QVERIFY(standards);
        standards->findChild<QPushButton *>(change ? "btn_modi" : "btn_add")->click();
        auto *dialog = openWindow<Tfrm_teacher_pgbz_mainten>(main);
        QVERIFY(dialog);
        const QStringList boxes{"edit_id", "edit_item", "edit_score"};
        // When changing, the number box is skipped, so typed[0] is unused. Each other box is
        // focused, cleared and then typed into.
        for (int i = change ? 1 : 0; i < boxes.size(); ++i) {
            auto *edit = dialog->findChild<QLineEdit *>(boxes[i]);
            edit->setFocus();
            edit->clear();
            testsupport::typeKeys(edit, typed[i]);
        }
        MessageBox::clear();
        // A real mouse click on 确定, not a direct call.
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // Exactly one box must be shown, with the caption 提示. The single seeded item must keep its
        // number, name and score of 5.
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(lastMessage(), message);
        QCOMPARE(MessageBox::last().caption, QString("提示"));
        QCOMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit *>(box));
        QCOMPARE(frame::column(t.db(), stored), QStringList{"1 项目1"});
        QCOMPARE(number(t.db(), "SELECT score FROM eva_score_stand"), 5.0);
    }

    // The roll dialog: a box left empty is refused in the dialog's words, with
    // the focus on the number when adding and on the name when changing.
    void rollDialogEmptyBoxes_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("box");
        // Adding tries each of the five boxes empty. Changing tries only the name, class and
        // course.
        for (const QString &e : testsupport::engines()) {
            for (const char *emptied : {"edit_id", "edit_teacher", "edit_grade", "edit_class", "edit_coursename"})
                QTest::addRow("%s add, no %s", qPrintable(e), emptied) << e << false << QString(emptied) << "edit_id";
            for (const char *emptied : {"edit_teacher", "edit_class", "edit_coursename"})
                QTest::addRow("%s change, no %s", qPrintable(e), emptied) << e << true << QString(emptied) << "edit_teacher";
        }
    }
    void rollDialogEmptyBoxes()
    {
        QFETCH(QString, engine);
        QFETCH(bool, change);
        QFETCH(QString, emptied);
        QFETCH(QString, box);
        EvaluationDb t(engine);
        addRollRow(t.db(), "0001", "王", "0101", "01", "语文");
        const QString stored = "SELECT id || '/' || teacher_name || '/' || grade_code || '/' || class_code || '/' || course_name "
                               "FROM eva_teacher_list";
        Tfrm_main main;
        main.show();
        main.command("act_teacher")->trigger();
        auto *roll = openWindow<Tfrm_teacher>(main);
        QVERIFY(roll);
        roll->findChild<QPushButton *>(change ? "btn_modi" : "btn_add")->click();
        auto *dialog = openWindow<Tfrm_teacher_mainten>(main);
        QVERIFY(dialog);
        const QList<std::pair<const char *, const char *>> typed{
            {"edit_id", "0002"}, {"edit_teacher", "李"}, {"edit_grade", "0101"}, {"edit_class", "02"}, {"edit_coursename", "数学"}};
        for (const auto &[name, text] : typed) {
            QWidget *w = dialog->findChild<QWidget *>(name);
            QLineEdit *edit = qobject_cast<QLineEdit *>(w);
            // The course is a combo box, so its line edit is the one typed into.
            if (!edit)
                edit = qobject_cast<QComboBox *>(w)->lineEdit();
            // Disabled boxes are left as they are.
            if (!w->isEnabled())
                continue;
            edit->setFocus();
            edit->clear();
            // Every enabled box is cleared, and all but the emptied one get their text again.
            if (emptied != name)
                testsupport::typeKeys(edit, text);
        }
        MessageBox::clear();
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(lastMessage(), QString("录入项目不能为空！"));
        QCOMPARE(MessageBox::last().caption, QString("提示"));
        QCOMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit *>(box));
        // The roll keeps only its original row, unchanged.
        QCOMPARE(frame::column(t.db(), stored), QStringList{"0001/王/0101/01/语文"});
    }
};

// Windows are shown, so unlike the roll tests this needs a full GUI application.
QTEST_MAIN(ValueLimitsTest)
#include "tst_valuelimits.moc"
