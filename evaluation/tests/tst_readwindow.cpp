/*
 * Drives the card-reading windows end to end: Tfrm_read over installed drivers and a simulated K7
 * reader, Tfrm_read_forqs over a scripted vendor interface, plus the cutting of vendor card lines.
 * Card layout and reader type are globals the windows read, so init resets them and puts
 * MessageBox into scripted mode. A window loads its driver after showing, so each test waits for
 * driverSettled before acting, and readAndWait waits for a run to stop before checking stored
 * cards, the card count in Edit12 and the scores.
 */
#include "EvaluationFixture.h"
#include "evaluation/EvaluationSettings.h"
#include "evaluation/ScoreComputation.h"
#include "evaluation/TeacherRoll.h"
#include "evaluation/VendorCardReading.h"
#include "evaluation/windows/CardReadWindow.h"
#include "evaluation/windows/VendorReadWindow.h"
#include "reading/ScriptedVendor.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "reading/tests/ReaderFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace evaluation;
using namespace evaluationtest;
using frame::MessageBox;

namespace {

// A card of the default layout: column 1, 14 ordinary groups, the class teacher's group.
QString card(const QString &firstGroup, const QString &classTeacherGroup)
{
    // Example: "0001AB" is padded with 13 dots to 19, and longer text is cut to 19, so every card
    // is 1 + 15 × 19 = 286 characters.
    QString line = "A" + firstGroup.leftJustified(19, '.', true);
    for (int g = 1; g < 14; ++g)
        line += QString(19, '.');
    return line + classTeacherGroup.leftJustified(19, '.', true);
}

// Hands the window a vendor interface that the test keeps.
class VendorProxy : public reading::VendorInterface {
public:
    // The window owns what its factory returns, so it gets this forwarding proxy while the
    // scripted vendor, held by reference, stays with the test for later checks; the vendor must
    // outlive the window.
    explicit VendorProxy(reading::VendorInterface &to) : m(to) {}
    int initialize(const QString &port, int baud) override { return m.initialize(port, baud); }
    void clearFormats() override { m.clearFormats(); }
    int loadFormat(const QString &path) override { return m.loadFormat(path); }
    void setGrey(int level) override { m.setGrey(level); }
    void setSkew(int level) override { m.setSkew(level); }
    void startReading() override { m.startReading(); }
    int readResult() override { return m.readResult(); }
    QByteArray resultLine() override { return m.resultLine(); }
    int lastError() override { return m.lastError(); }
    QString errorText(int code) override { return m.errorText(code); }
    void exit() override { m.exit(); }

private:
    reading::VendorInterface &m;
};

// The card file of the README's example of the simulated reader, as it stands there.
QString readmeCards()
{
    QFile readme(QStringLiteral(SUITE_README));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const QString fence = QStringLiteral("```text\n");
    // Finds the cards.txt label, then the first text fence after it, then the fence closing it;
    // any of them missing, or an unreadable README, gives an empty string, which the caller's
    // two-line count rejects.
    const qsizetype named = text.indexOf(QStringLiteral("`cards.txt`:"));
    const qsizetype open = named < 0 ? -1 : text.indexOf(fence, named);
    const qsizetype close = open < 0 ? -1 : text.indexOf(QStringLiteral("```"), open + fence.size());
    // Example: "`cards.txt`:\n```text\nL1\nL2\n```" yields "L1\nL2\n".
    return close < 0 ? QString() : text.mid(open + fence.size(), close - open - fence.size());
}

void click(QWidget *w, const QString &name)
{
    QTest::mouseClick(w->findChild<QPushButton *>(name), Qt::LeftButton);
}

void readAndWait(Tfrm_read &w, const QString &button)
{
    if (button == "btn_start") // it asks first
        MessageBox::setNextAnswer(QMessageBox::Ok);
    click(&w, button);
    // Waits up to 20 s for the run to stop; a failed QVERIFY here returns only from this helper,
    // not from the test.
    QVERIFY(QTest::qWaitFor([&] { return !w.isReading(); }, 20000));
}

} // namespace

class ReadWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Messages are recorded and questions answered from the queue of set answers.
        MessageBox::setScripted(true);
        MessageBox::clear();
        // Tests change the layout and reader type, so each starts from the default layout and type
        // 3.
        card_layout() = CardLayout{};
        reader_type = 3;
    }

    void readsCountsAndComputesAClass()
    {
        EvaluationDb t(testsupport::engines().last());
        const QSqlDatabase db = t.db();
        readingtest::installDrivers(t.appDir());
        readingtest::SimulatedK7 reader;
        // Two cards, then a 03 reply whose double-sheet text the first check expects; both cards
        // are stored before it.
        reader.load(card("0001AB", "0009A") + "\n" + card("0001BB", "0009C") + "\n!03\n");

        Tfrm_read w;
        w.show();
        QVERIFY(QTest::qWaitFor([&] { return w.driverSettled(); }, 15000));
        QVERIFY(MessageBox::shown().isEmpty()); // the driver was bound
        w.findChild<QComboBox *>("edit_read_class")->setEditText("010101");
        readAndWait(w, "btn_start");
        QCOMPARE(MessageBox::last().text, QString("双张错！"));
        QCOMPARE(w.findChild<QLineEdit *>("Edit12")->text(), QString("2"));
        QCOMPARE(w.findChild<QTableView *>("DBGrid1")->model()->rowCount(), 2);
        // The second card's class-teacher group, padded with dots to the 19-character width, is
        // stored in result_1.
        QCOMPARE(text(db, "SELECT result_1 FROM eva_read_answer WHERE id = 2"), QString("0009C").leftJustified(19, '.'));

        // More cards are numbered on; a reader that stops answering ends the run silently.
        reader.load(card("0001AA", "0009B") + "\n!08\n");
        MessageBox::clear();
        readAndWait(w, "btn_append");
        QVERIFY(MessageBox::shown().isEmpty());
        // Appending numbers on from the highest card, 2, instead of restarting.
        QCOMPARE(frame::column(db, "SELECT id FROM eva_read_answer ORDER BY id"), (QStringList{"1", "2", "3"}));
        QCOMPARE(w.findChild<QLineEdit *>("Edit12")->text(), QString("3"));

        // The class's cards counted and computed.
        addClassRollRow(db, "010101", "0001", "王", "语文");
        addClassRollRow(db, "010101", "0009", "赵", "班主任");
        addRollRow(db, "0001", "王", "0101", "01", "语文");
        addItem(db, "0101", "语文", 1, "5");
        addItem(db, "0101", "语文", 2, "10");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_analyse");
        QCOMPARE(MessageBox::last().text, QString("评估数据计算完成！"));
        // After the teacher id comes one letter per item, counted into x<item><letter>: 0001's
        // item 1 is A on AB and AA, item 2 is B on AB and BB, and 0009's item 1 is C once.
        QCOMPARE(count(db, "SELECT x1a FROM eva_read_score WHERE id = '0001'"), 2);
        QCOMPARE(count(db, "SELECT x2b FROM eva_read_score WHERE id = '0001'"), 2);
        QCOMPARE(count(db, "SELECT x1c FROM eva_read_score WHERE id = '0009'"), 1);
        QCOMPARE(computer(db, "010101", class_teacher_mode::ordinary(), {}, {}), ComputeResult::Done);
        // Item 1: A, B, A of 5 -> (2*5 + 1*5*75/100 cut to 3) / 3; item 2: B, B, A of 10 -> (2*10*75/100 + 10) / 3.
        QCOMPARE(number(db, "SELECT a1 FROM eva_teacher_score"), 4.333);
        QCOMPARE(number(db, "SELECT a2 FROM eva_teacher_score"), 8.333);
        w.close();
    }

    // The README's two cards, read through the serial K7 driver from the
    // simulator with the card layout and rolls the README sets, count and
    // compute to the figures it gives.
    void readmeExample_data() { testsupport::addEngineRows(); }
    void readmeExample()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        const QString cards = readmeCards();
        QCOMPARE(cards.split('\n', Qt::SkipEmptyParts).size(), 2);
        readingtest::installDrivers(t.appDir());
        readingtest::SimulatedK7 reader;
        reader.load(cards);
        // Two groups of width 7, the second the class teacher's.
        card_layout() = CardLayout{2, 7, 4, 2};
        addRollRow(db, "0001", "王老师", "0101", "01", "语文");
        addRollRow(db, "0009", "赵老师", "0101", "01", "班主任");
        generateClassTeacherRoll(db, 2);
        for (const char *course : {"语文", "班主任"})
            for (int n = 1; n <= 3; ++n)
                addItem(db, "0101", QString::fromUtf8(course), n, "20");

        Tfrm_read w;
        w.show();
        QVERIFY(QTest::qWaitFor([&] { return w.driverSettled(); }, 15000));
        QVERIFY(MessageBox::shown().isEmpty());
        w.findChild<QComboBox *>("edit_read_class")->setEditText("010101");
        readAndWait(w, "btn_start");
        QCOMPARE(MessageBox::shown().size(), 1); // the question only: no card left ends the run quietly
        QCOMPARE(w.findChild<QLineEdit *>("Edit12")->text(), QString("2"));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_analyse");
        QCOMPARE(MessageBox::last().text, QString("评估数据计算完成！"));
        QCOMPARE(computer(db, "010101", class_teacher_mode::ordinary(), {}, {}), ComputeResult::Done);
        QCOMPARE(computer(db, "010101", class_teacher_mode::classTeacher(), {}, {}), ComputeResult::Done);
        const QList<std::pair<const char *, QList<double>>> expected{{"0001", {17.5, 15, 15, 47.5}},
                                                                     {"0009", {20, 17.5, 17.5, 55}}};
        // all_score is the sum of the three items, e.g. 17.5 + 15 + 15 = 47.5.
        for (const auto &[id, scores] : expected) {
            const QVariantList who{QString::fromLatin1(id)};
            QCOMPARE(number(db, "SELECT a1 FROM eva_teacher_score WHERE id = ?", who), scores[0]);
            QCOMPARE(number(db, "SELECT a2 FROM eva_teacher_score WHERE id = ?", who), scores[1]);
            QCOMPARE(number(db, "SELECT a3 FROM eva_teacher_score WHERE id = ?", who), scores[2]);
            QCOMPARE(number(db, "SELECT all_score FROM eva_teacher_score WHERE id = ?", who), scores[3]);
        }
        w.close();
    }

    void vendorCardsAreCut()
    {
        const CardLayout layout{3, 5, 4, 3};
        // With three 5-character groups and group 3 the class teacher's, the ordinary part is A
        // followed by groups 1 and 2, with or without leading blanks on the line.
        QCOMPARE(cutVendorCard("  0001A0002B0009C", layout).result_2, QString("A0001A0002B"));
        QCOMPARE(cutVendorCard("A0001A0002B0009C\0rest", layout).result_1, QString("0009C"));
        // Class-teacher group 0 gives a class part of five dots, one group's width.
        QCOMPARE(cutVendorCard("A0001A", CardLayout{3, 5, 4, 0}).result_1, QString("....."));
    }

    void vendorWindowPollsUntilStopped()
    {
        EvaluationDb t("sqlite");
        reader_type = 6;
        reading::ScriptedVendor vendor;
        reading::ScriptedVendor *script = &vendor;
        // The first sheet lacks column 1, the second fails with code 16 and a text ending in a
        // blank, the third has an empty class-teacher group.
        script->sheets = {{card("0001AB", "0009A").mid(1).toLatin1(), 0, {}},
                          {{}, 16, QStringLiteral("信息卡重张 ")},
                          {card("0001BB", "").toLatin1(), 0, {}}};
        Tfrm_read_forqs::setVendorFactory([script] {
            return std::unique_ptr<reading::VendorInterface>(new VendorProxy(*script));
        });
        Tfrm_read_forqs w;
        w.show();
        QVERIFY(QTest::qWaitFor([&] { return w.driverSettled(); }, 15000));
        MessageBox::clear();
        // An earlier card numbered 7 makes the appended sheets 8 and 9; the failed sheet takes no
        // number.
        addCard(t.db(), "010101", 7, "", "");
        w.findChild<QComboBox *>("edit_read_class")->setEditText("010101");
        click(&w, "btn_append");
        QVERIFY(w.isReading());
        QVERIFY(QTest::qWaitFor([&] { return script->sheets.isEmpty(); }, 5000));
        // The script empties when the last sheet is taken; the short wait lets the window handle
        // it before the checks.
        QTest::qWait(50);
        // The vendor's error text follows the fixed prefix with its trailing blank dropped.
        QCOMPARE(MessageBox::last().text, QString("本张卡阅读失败，错误信息如下:信息卡重张"));
        QVERIFY(w.isReading()); // a failed card does not end the run
        click(&w, "btn_stop");
        QVERIFY(!w.isReading());
        QVERIFY(script->calls.contains("exit"));
        QCOMPARE(frame::column(t.db(), "SELECT id FROM eva_read_answer ORDER BY id"), (QStringList{"7", "8", "9"}));
        // The first sheet came without column 1, yet the stored ordinary part starts with A.
        QVERIFY(text(t.db(), "SELECT result_2 FROM eva_read_answer WHERE id = 8").startsWith("A0001AB"));
        QCOMPARE(w.findChild<QLineEdit *>("Edit12")->text(), QString("9"));
        // Cleared so the static factory no longer points at this test's local vendor once it
        // returns.
        Tfrm_read_forqs::setVendorFactory({});
        w.close();
    }

    void noDriverNoRun()
    {
        EvaluationDb t("sqlite");
        reader_type = 0; // a library that is not there
        Tfrm_read w;
        w.show();
        QVERIFY(QTest::qWaitFor([&] { return w.driverSettled(); }, 15000));
        QCOMPARE(MessageBox::last().text, QString("调用驱动文件错误或者未联机！"));
        addCard(t.db(), "010101", 1, "", "");
        w.findChild<QComboBox *>("edit_read_class")->setEditText("010101");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_start");
        QVERIFY(!w.isReading());
        // Without a driver, start runs nothing and the card stored beforehand remains the only
        // row.
        QCOMPARE(count(t.db(), "SELECT count(*) FROM eva_read_answer"), 1);
    }
};

QTEST_MAIN(ReadWindowTest)
#include "tst_readwindow.moc"
