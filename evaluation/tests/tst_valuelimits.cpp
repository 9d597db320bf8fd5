// A full score past numeric(7,3) typed into MeritBoard's standard, in its grid
// or its item dialog, is refused with the same message on both engines and
// nothing is written; what the roll dialog takes fits the roll.
#include "EvaluationFixture.h"
#include "evaluation/windows/MainWindow.h"
#include "evaluation/windows/RollWindows.h"
#include "evaluation/windows/StandardWindows.h"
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

QString lastMessage() { return MessageBox::shown().isEmpty() ? QString() : MessageBox::last().text; }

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
        testsupport::typeKeys(dialog->findChild<QLineEdit *>("edit_id"), "00011");
        QCOMPARE(dialog->findChild<QLineEdit *>("edit_id")->text(), QString("0001"));
        auto *name = dialog->findChild<QLineEdit *>("edit_teacher");
        testsupport::typeKeys(name, QString(21, QChar(0x738b)));
        QCOMPARE(name->text(), QString(20, QChar(0x738b)));
        testsupport::typeKeys(dialog->findChild<QLineEdit *>("edit_grade"), "0101");
        testsupport::typeKeys(dialog->findChild<QLineEdit *>("edit_class"), "01");
        auto *course = dialog->findChild<QComboBox *>("edit_coursename");
        course->lineEdit()->clear();
        testsupport::typeKeys(course->lineEdit(), QString(21, QChar(0x8bfe)));
        QCOMPARE(course->currentText().size(), 20);
        MessageBox::clear();
        dialog->okButton()->click();
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(text(t.db(), "SELECT teacher_name FROM eva_teacher_list"), QString(20, QChar(0x738b)));
    }
};

QTEST_MAIN(ValueLimitsTest)
#include "tst_valuelimits.moc"
