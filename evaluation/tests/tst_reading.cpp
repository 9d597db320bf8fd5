/*
 * Tests the card-reading layer without a device: error texts by code and reader type, the command
 * exchange of readCardRun, a refused store, and numbering and storing of cards on each database
 * engine. ScriptedReader records every command and answers from a queue in order; readCardRun
 * hands each card's class-teacher and ordinary parts to a callback whose non-empty return stops
 * the run.
 */
#include "EvaluationFixture.h"
#include "evaluation/CardReading.h"
#include "frame/Database.h"

#include <QTest>
#include <deque>

using namespace evaluation;
using namespace evaluationtest;

namespace {

// A reader that answers from a script: per card "OK", its ordinary part and
// its class-teacher part; then the closing "R/" reply.
class ScriptedReader : public reading::ReaderLink {
public:
    QList<QByteArray> sent;
    std::deque<QByteArray> replies;

    void send(const QByteArray &command) override { sent << command; }
    QByteArray fetch() override
    {
        // An exhausted script gives an empty reply instead of failing.
        if (replies.empty())
            return {};
        QByteArray r = replies.front();
        replies.pop_front();
        return r;
    }
};

} // namespace

class ReadingTest : public QObject {
    Q_OBJECT
private slots:
    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("readerType");
        QTest::addColumn<QString>("text");
        // Code 3 has driver text under type 3, while type 6 keeps its own list and an unknown type
        // 9 falls back to the driver texts.
        QTest::newRow("double sheet") << 3 << 3 << "双张错！";
        QTest::newRow("no answer in time") << 8 << 4 << "";
        QTest::newRow("type 6 own list") << 41 << 6 << "未打开 OMR 设备的电源开关，或串口参数设置错";
        QTest::newRow("type 6 has no driver codes") << 3 << 6 << "";
        QTest::newRow("unknown type reads as a driver") << 7 << 9 << "卡纸或同步信号错！";
    }
    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(int, readerType);
        QTEST(read_error_text(code, readerType), "text");
    }

    void runsSendTheCardCommands_data()
    {
        QTest::addColumn<int>("chargeGroup");
        QTest::addColumn<QByteArray>("lastReply");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("double sheet") << 15 << QByteArray("03") << int(CardRunResult::ReaderError) << "双张错！";
        QTest::newRow("no answer, silent") << 15 << QByteArray("08") << int(CardRunResult::ReaderError) << "";
        QTest::newRow("odd reply") << 15 << QByteArray("X?") << int(CardRunResult::ReaderError) << "";
        QTest::newRow("no class-teacher group") << 0 << QByteArray("09") << int(CardRunResult::ReaderError) << "";
    }
    void runsSendTheCardCommands()
    {
        QFETCH(int, chargeGroup);
        QFETCH(QByteArray, lastReply);
        // Column 1 plus 14 groups of 19 makes the ordinary part 267 characters, so the reader is
        // asked for 267 columns from 001 and, with a class-teacher group, 19 more from 268.
        const CardLayout layout{15, 19, 4, chargeGroup};
        ScriptedReader reader;
        const QByteArray ordinary = "A" + QByteArray(266, 'B');
        // Per card the script answers R/ with OK, the ordinary part, then the class-teacher part
        // only when the layout has one; the last reply answers the closing R/.
        for (int card = 0; card < 2; ++card) {
            reader.replies.push_back("OK");
            reader.replies.push_back(ordinary);
            if (chargeGroup)
                reader.replies.push_back("0009CCC");
        }
        reader.replies.push_back(lastReply);
        QList<QPair<QString, QString>> cards;
        const CardRunResult r = readCardRun(reader, " /tmp/pg.txt ", layout, 3, [&](const QString &a, const QString &b) {
            cards << qMakePair(a, b);
            return QString();
        });
        QTEST(int(r.end), "end");
        QTEST(r.message, "message");
        QCOMPARE(r.stored, 2);
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0].second, QString::fromLatin1(ordinary));
        // Without a class-teacher group the class part is 19 dots, one group's width.
        QCOMPARE(cards[0].first, chargeGroup ? QString("0009CCC") : QString(19, '.'));
        // The path is sent trimmed, after "S " and before a closing slash.
        QCOMPARE(reader.sent.first(), QByteArray("S /tmp/pg.txt/"));
        QCOMPARE(reader.sent.at(1), QByteArray("R/"));
        QCOMPARE(reader.sent.at(2), "001" + QByteArray(267, ' ') + "/");
        if (chargeGroup)
            QCOMPARE(reader.sent.at(3), "268" + QByteArray(19, ' ') + "/");
        QCOMPARE(reader.sent.last(), QByteArray("-/"));
        // Two cards plus the closing request make three R/ commands, and -/ ends the run whatever
        // reply stopped it.
        QCOMPARE(reader.sent.count("R/"), 3);
    }

    void failedStoreStillGivesTheReaderBack()
    {
        ScriptedReader reader;
        // Default layout, so each card gets three replies; the second store returns an error and
        // only one card counts as stored.
        reader.replies = {"OK", "A", "0009", "OK", "A", "0009"};
        int calls = 0;
        const CardRunResult r = readCardRun(reader, "pg.txt", CardLayout{}, 0, [&](const QString &, const QString &) {
            return ++calls == 2 ? QString("disk full") : QString();
        });
        QCOMPARE(int(r.end), int(CardRunResult::StoreFailed));
        QCOMPARE(r.message, QString("disk full"));
        QCOMPARE(r.stored, 1);
        QCOMPARE(reader.sent.last(), QByteArray("-/"));
    }

    void cardsNumberOnFromTheHighest_data() { testsupport::addEngineRows(); }
    void cardsNumberOnFromTheHighest()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        QCOMPARE(lastCardNumber(db, "010101"), 0);
        // The quotes check that both parts reach the table unchanged; store returns an empty
        // string on success.
        QVERIFY(CardInsert(db).store("010101", 12, "o'k", "A'B").isEmpty());
        addCard(db, "010102", 30, "", "");
        // The class code is matched after trimming, and each class keeps its own highest number:
        // 12 here although 010102 holds 30.
        QCOMPARE(lastCardNumber(db, " 010101"), 12);
        QCOMPARE(text(db, "SELECT result_2 FROM eva_read_answer WHERE id = 12"), QString("A'B"));
        deleteClassCards(db, "010101");
        QCOMPARE(lastCardNumber(db, "010101"), 0);
        QCOMPARE(lastCardNumber(db, "010102"), 30);
        QVERIFY(!CardInsert(db).store(QString(30, 'x'), 1, "", "").isEmpty() || !t.isPostgres());
        // One run stores card after card; a card the database refuses does not stop the next.
        CardInsert run(db);
        QVERIFY(run.store("010103", 1, "", "").isEmpty());
        // The overlong code is refused only on PostgreSQL, yet the same CardInsert still stores
        // the next card, so 010103's highest number is 2.
        QCOMPARE(run.store(QString(30, 'x'), 2, "", "").isEmpty(), !t.isPostgres());
        QVERIFY(run.store("010103", 2, "", "").isEmpty());
        QCOMPARE(lastCardNumber(db, "010103"), 2);
    }
};

// No widgets here, so a QCoreApplication suffices.
QTEST_GUILESS_MAIN(ReadingTest)
#include "tst_reading.moc"
