/*
 * Tests ExamRooms. It covers splitting class restrictions, checking and proposing room entries,
 * room order and keys, random and ranking seating, refusals that leave the roster untouched,
 * ranking table names and exam code generation. Database cases run once per engine row on a fresh
 * TempDatabase, filled through the fixture helpers and addRoom. They read results back through
 * seating(), which maps each student code to its exam code, room code and room place.
 */
#include "ScoreFixture.h"
#include "scores/ExamRooms.h"
#include "frame/RankingTableName.h"
#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QSet>
#include <QTest>

using namespace scores;
using namespace scorestest;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// Grade 2006 with no group; a room added under another scope must not show up in this scope's
// lists.
const RoomScope kScope{"2006", ""};

void addRoom(const QSqlDatabase &db, const QString &number, const QString &start, int seats, const QString &end,
             const QString &restrict = {}, const RoomScope &scope = kScope)
{
    // The room's place is 教学楼 followed by its number, so a seating can be checked against its room
    // code.
    ExamRooms::addRoom(db, scope, {number, start, QString::number(seats), end, "教学楼" + number, restrict});
}

// stud_code → exam_code, exam_placecode, exam_place of the grade's students.
QMap<QString, QStringList> seating(const QSqlDatabase &db)
{
    QMap<QString, QStringList> out;
    // Covers grade 2006 only; the map is keyed and sorted by student code, so two seatings compare
    // as wholes.
    QSqlQuery q = exec(db, "SELECT stud_code, exam_code, exam_placecode, exam_place FROM xj_student_info "
                           "WHERE grade_code = '2006'");
    while (q.next())
        out.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

QStringList codesOf(const QMap<QString, QStringList> &seats)
{
    QStringList codes;
    for (const QStringList &s : seats)
        codes << s[0];
    // Sorted so that the set of codes compares regardless of which student got which code.
    codes.sort();
    return codes;
}

QStringList range(int first, int last)
{
    QStringList out;
    for (int k = first; k <= last; ++k)
        out << QString::number(k).rightJustified(4, '0');
    return out;
}

// A ranking table as the statistics build it: status numbers and grade places.
void addRanking(const QSqlDatabase &db, const QString &name, const QList<QPair<QString, QVariant>> &places)
{
    // stud_code is created but left NULL, so only status numbers tie ranking rows to students.
    exec(db, "CREATE TABLE " + name + " (stud_status varchar(20), stud_code varchar(8), grade_place int)");
    for (const auto &[status, place] : places)
        exec(db, "INSERT INTO " + name + " (stud_status, grade_place) VALUES (?, ?)", {status, place});
}

} // namespace

class ExamRoomsTest : public QObject {
    Q_OBJECT
private slots:
    void restrictionsAreCutByClassLen_data()
    {
        QTest::addColumn<QString>("restrict");
        QTest::addColumn<QStringList>("codes");
        // A blank restriction gives no class codes at all.
        QTest::newRow("none") << " " << QStringList{};
        QTest::newRow("one class") << "01" << QStringList{"200601"};
        QTest::newRow("short") << "1" << QStringList{"20061"};
        QTest::newRow("two classes") << "0102" << QStringList{"200601", "200602"};
        // The run is cut into two-character class numbers and the third character is dropped,
        // unlike frame::splitClassRun, which keeps a three-character run whole.
        QTest::newRow("remainder dropped") << "012" << QStringList{"200601"};
        QTest::newRow("blanks around") << " 0304 " << QStringList{"200603", "200604"};
    }
    void restrictionsAreCutByClassLen()
    {
        QFETCH(QString, restrict);
        QFETCH(QStringList, codes);
        QCOMPARE(ExamRooms::restrictClassCodes("2006", restrict, 2), codes);
    }

    void roomEntryChecks_data()
    {
        QTest::addColumn<QStringList>("fields"); // number, start, seats, end, place
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << QStringList{" ", "0101", "30", "0130", "一楼"} << int(RoomField::Number) << "考场编号不可为空！";
        QTest::newRow("number with blank") << QStringList{"1 2", "0101", "30", "0130", "一楼"} << int(RoomField::Number) << "考场编号必须为有效数字！";
        QTest::newRow("number with quote") << QStringList{"1'", "0101", "30", "0130", "一楼"} << int(RoomField::Number) << "考场编号必须为有效数字！";
        // Nine digits at most: ten are refused here even though the start is empty, so the number
        // is checked before the start.
        QTest::newRow("number too wide") << QStringList{"1234567890", "", "30", "0130", "一楼"} << int(RoomField::Number) << "考场编号最多9位整数！";
        QTest::newRow("no start") << QStringList{"1", "", "30", "0130", "一楼"} << int(RoomField::StartCode) << "起始考号不可为空！";
        QTest::newRow("start not digits") << QStringList{"1", "01a1", "30", "0130", "一楼"} << int(RoomField::StartCode) << "起始考号必须为有效数字！";
        QTest::newRow("no seats") << QStringList{"1", "0101", "", "0130", "一楼"} << int(RoomField::Seats) << "考场人数不可为空！";
        // Likewise, the seats are refused before the empty end and place are looked at.
        QTest::newRow("seats too wide") << QStringList{"1", "0101", "1234567890", "", ""} << int(RoomField::Seats) << "人数最多9位整数！";
        QTest::newRow("seats with blank") << QStringList{"1", "0101", "3 0", "0130", "一楼"} << int(RoomField::Seats) << "考场人数必须为有效数字！";
        QTest::newRow("no end") << QStringList{"1", "0101", "30", " ", "一楼"} << int(RoomField::EndCode) << "终止考号不可为空！";
        QTest::newRow("end not digits") << QStringList{"1", "0101", "30", "01-30", "一楼"} << int(RoomField::EndCode) << "终止考号必须为有效数字！";
        QTest::newRow("no place") << QStringList{"1", "0101", "30", "0130", ""} << int(RoomField::Place) << "考场位置不可为空！";
        // -1 and an empty message stand for an entry with no refusal.
        QTest::newRow("good") << QStringList{"1", "0101", "30", "0130", "一楼"} << -1 << "";
    }
    void roomEntryChecks()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, field);
        QFETCH(QString, message);
        const auto refusal = ExamRooms::checkEntry({fields[0], fields[1], fields[2], fields[3], fields[4], {}});
        QCOMPARE(refusal ? int(refusal->field) : -1, field);
        QCOMPARE(refusal ? refusal->message : QString(), message);
    }

    void roomDialogProposals()
    {
        // The end code is start + seats − 1 at the start's width: 0101 + 30 − 1 = 0130.
        QCOMPARE(ExamRooms::proposedEndCode("0101", "30"), QString("0130"));
        // Without seats there is no proposal.
        QCOMPARE(ExamRooms::proposedEndCode("0101", ""), QString());
        // 9 + 5 − 1 = 13: the width grows past the single-digit start.
        QCOMPARE(ExamRooms::proposedEndCode("9", "5"), QString("13"));
        // The next room follows on: number 1 + 1, start 0130 + 1 = 0131, end 0131 + 30 − 1 = 0160,
        // with seats, place and restriction kept.
        const RoomEntry next = ExamRooms::nextRoom({"1", "0101", "30", "0130", "一楼", "01"});
        QCOMPARE(next.number, QString("2"));
        QCOMPARE(next.startCode, QString("0131"));
        QCOMPARE(next.endCode, QString("0160"));
        QCOMPARE(next.seats, QString("30"));
        QCOMPARE(next.place, QString("一楼"));
        QCOMPARE(next.classRestrict, QString("01"));
    }

    // Restricted rooms first (descending), then the others by number, NULL
    // restrictions among the unrestricted on both engines; repeated numbers
    // are separate rooms.
    void roomOrderAndKeys_data() { testsupport::addEngineRows(); }
    void roomOrderAndKeys()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        // Rooms 1 and 2 are restricted; rooms 3 and 4 and the two rooms numbered 5 are not; room 9
        // belongs to group 一组 of the same grade.
        addRoom(t.db(), "3", "0301", 30, "0330");
        addRoom(t.db(), "1", "0101", 30, "0130", "01");
        addRoom(t.db(), "2", "0201", 30, "0230", "0203");
        addRoom(t.db(), "5", "0501", 30, "0530");
        addRoom(t.db(), "5", "0531", 30, "0560");
        addRoom(t.db(), "4", "0401", 30, "0430");
        // Sets one unrestricted room's restriction to NULL explicitly; that room must still sort
        // among the unrestricted rooms.
        exec(t.db(), "UPDATE ac_exam_place SET class_restrict = NULL WHERE id = 4");
        addRoom(t.db(), "9", "0901", 30, "0930", "", {"2006", "一组"});
        QStringList order;
        for (const ExamRoom &r : ExamRooms::rooms(t.db(), kScope))
            order << r.number + ":" + r.startCode;
        // Restriction 0203 sorts before 01, then the rest follow by number and start code; room 9
        // of the other scope is absent.
        QCOMPARE(order, (QStringList{"2:0201", "1:0101", "3:0301", "4:0401", "5:0501", "5:0531"}));

        const QList<ExamRoom> rooms = ExamRooms::rooms(t.db(), kScope);
        // rooms[4] is room 5 starting at 0501; its key removes that row alone, and the row with id
        // 5 still holds 0531.
        ExamRooms::removeRoom(t.db(), rooms[4].key);
        QCOMPARE(frame::column(t.db(), "SELECT start_code FROM ac_exam_place WHERE id = 5"), QStringList{"0531"});
        QCOMPARE(ExamRooms::roomsByKeys(t.db(), {rooms[5].key, rooms[0].key}).size(), 2);
        // The keys are passed as rooms[5] then rooms[0], and the first room back is 0531, so the
        // result follows the order of the keys rather than the room order.
        QCOMPARE(ExamRooms::roomsByKeys(t.db(), {rooms[5].key, rooms[0].key}).first().startCode, QString("0531"));
    }

    // Sixty students into two rooms of thirty: every student one code of
    // width four; the seed decides the seating.
    void randomSeating_data() { testsupport::addEngineRows(); }
    void randomSeating()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        // Two classes of thirty give sixty students, matching the sixty seats of rooms 0101–0130
        // and 0201–0230.
        addGrade(t.db(), "2006", 2, 30);
        addRoom(t.db(), "1", "0101", 30, "0130");
        addRoom(t.db(), "2", "0201", 30, "0230");
        const QList<ExamRoom> rooms = ExamRooms::rooms(t.db(), kScope);
        QCOMPARE(ExamRooms::seatingRefusal(t.db(), kScope, false), QString());

        // The last argument is the seed; using 1 here and again below must repeat the seating
        // exactly.
        const ArrangementOutcome first = ExamRooms::arrangeRandomly(t.db(), kScope, rooms, 2, 1);
        QVERIFY(first.done());
        QCOMPARE(first.seated, 60);
        QCOMPARE(first.unseated, 0);
        const auto seats = seating(t.db());
        QCOMPARE(codesOf(seats), range(101, 130) + range(201, 230));
        // The place written for each student is the one addRoom gave that student's room.
        for (const QStringList &s : seats)
            QCOMPARE(s[2], "教学楼" + s[1]);

        QVERIFY(ExamRooms::arrangeRandomly(t.db(), kScope, rooms, 2, 1).done());
        QCOMPARE(seating(t.db()), seats);
        // Seed 2 gives another seating of the same sixty codes.
        QVERIFY(ExamRooms::arrangeRandomly(t.db(), kScope, rooms, 2, 2).done());
        const auto other = seating(t.db());
        QVERIFY(other != seats);
        QCOMPARE(codesOf(other), codesOf(seats));
    }

    // The checks stop an arrangement before anything is written.
    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        for (const QString &engine : testsupport::engines()) {
            const QByteArray e = engine.toUtf8();
            // 61 students against 60 seats: the message gives both counts and the difference of 1.
            QTest::newRow(e + " one student too many") << engine << "extra"
                << "年级组实际人数为 61 人；\r\n考场编排人数为 60 人；\r\n相差人数为：1 人。\r\n不能分考场！！！";
            // Two codes, each used twice, are listed once each.
            QTest::newRow(e + " duplicate codes") << engine << "duplicate"
                << "本年级或年级组有重复的学号，不能继续。列表如下：\r\n20060101\r\n20060102\r\n";
            // Room 2's end code is set to 02x0 below, which is not a number.
            QTest::newRow(e + " bad room codes") << engine << "room" << "考场 2 的起始考号或终止考号不是有效的数字，不能分考场！";
        }
    }
    void refusalsChangeNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        TempDatabase t(engine);
        addGrade(t.db(), "2006", 2, 30);
        addRoom(t.db(), "1", "0101", 30, "0130");
        addRoom(t.db(), "2", "0201", 30, "0230");
        if (fault == "extra")
            addStudent(t.db(), "2006", "200602", "20060299", "多一人");
        if (fault == "duplicate") {
            // Two students of class 02 take the codes of the first two students of class 01, so
            // each of those codes appears twice.
            exec(t.db(), "UPDATE xj_student_info SET stud_code = '20060101' WHERE stud_code = '20060201'");
            exec(t.db(), "UPDATE xj_student_info SET stud_code = '20060102' WHERE stud_code = '20060202'");
        }
        if (fault == "room")
            exec(t.db(), "UPDATE ac_exam_place SET end_code = '02x0' WHERE id = 2");
        // The seating before the call must equal the seating after it, whatever the refusal.
        const auto before = seating(t.db());
        const ArrangementOutcome out = ExamRooms::arrangeRandomly(t.db(), kScope, ExamRooms::rooms(t.db(), kScope), 2, 7);
        QCOMPARE(out.refusal, message);
        QCOMPARE(seating(t.db()), before);
    }

    // A restricted room takes only its classes, before the others; seats it
    // cannot fill stay empty, and students left over stay without a room.
    void restrictedRoomsAndEmptyRanges_data() { testsupport::addEngineRows(); }
    void restrictedRoomsAndEmptyRanges()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addGrade(t.db(), "2006", 3, 10);
        addRoom(t.db(), "1", "001", 10, "010");
        addRoom(t.db(), "2", "201", 12, "212", "0102"); // classes 01 and 02 have 20 students
        addRoom(t.db(), "3", "301", 8, "300");           // ends before it starts: no seat
        // Room 2 takes twelve of the twenty students of classes 01 and 02, room 1 takes ten more
        // and room 3 takes none: 22 seated and 30 − 22 = 8 left over.
        const ArrangementOutcome out =
            ExamRooms::arrangeRandomly(t.db(), kScope, ExamRooms::rooms(t.db(), kScope), 2, 3);
        QVERIFY(out.done());
        QCOMPARE(out.seated, 22);
        QCOMPARE(out.unseated, 8);
        int inRoom2 = 0, unseated = 0;
        for (const auto &[code, s] : seating(t.db()).asKeyValueRange()) {
            if (s[1] == "2") {
                ++inRoom2;
                QVERIFY2(code.startsWith("200601") || code.startsWith("200602"), qPrintable(code));
            }
            QVERIFY(s[1] != "3");
            // A student left over has an empty exam code, room code and place.
            if (s[1].isEmpty()) {
                ++unseated;
                QCOMPARE(s[0], QString());
                QCOMPARE(s[2], QString());
            }
        }
        QCOMPARE(inRoom2, 12);
        QCOMPARE(unseated, 8);
    }

    // Seated by grade place, best first, ties by status number; students the
    // ranking table lacks are counted and left without a room.
    void rankingSeating_data() { testsupport::addEngineRows(); }
    void rankingSeating()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addGrade(t.db(), "2006", 1, 5);
        // One room of five seats, codes 01 to 05.
        addRoom(t.db(), "1", "01", 5, "05");
        const QString table = QStringLiteral("temp_2006_12_345");
        // Places: 0103 first, 0105 and 0101 tied at 2, 0104 with a NULL place, S99 matching no
        // student, and 0102 absent.
        addRanking(t.db(), table,
                   {{"S20060103", 1}, {"S20060105", 2}, {"S20060101", 2}, {"S20060104", QVariant()}, {"S99", 3}});
        const ArrangementOutcome out =
            ExamRooms::arrangeByRanking(t.db(), kScope, ExamRooms::rooms(t.db(), kScope), 2, table);
        QVERIFY(out.done());
        QCOMPARE(out.seated, 4);
        QCOMPARE(out.unseated, 1);
        const auto seats = seating(t.db());
        QCOMPARE(seats["20060103"][0], QString("01"));
        // The tie goes to S20060101 before S20060105, so 0101 takes seat 02 and 0105 seat 03.
        QCOMPARE(seats["20060101"][0], QString("02"));
        QCOMPARE(seats["20060105"][0], QString("03"));
        // A NULL place still seats 0104, after the ranked students.
        QCOMPARE(seats["20060104"][0], QString("04"));
        // 0102, missing from the ranking table, gets no code, room or place.
        QCOMPARE(seats["20060102"], (QStringList{"", "", ""}));
    }

    // Only a table with the ranking table's name form that exists is read.
    void rankingTableMustBeOne_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        for (const QString &engine : testsupport::engines()) {
            const QByteArray e = engine.toUtf8();
            // An empty name, a well-formed name of a table never built, an existing non-ranking
            // table and names carrying extra SQL are all tried.
            QTest::newRow(e + " empty") << engine << "";
            QTest::newRow(e + " not built") << engine << "temp_2006_1_2";
            QTest::newRow(e + " another table") << engine << "xj_student_info";
            QTest::newRow(e + " injection") << engine << "temp_2006_1_2; DELETE FROM xj_student_info";
            QTest::newRow(e + " quoted") << engine << "temp_2006_1_2\" --";
        }
    }
    void rankingTableMustBeOne()
    {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        TempDatabase t(engine);
        addGrade(t.db(), "2006", 1, 3);
        addRoom(t.db(), "1", "01", 3, "03");
        const auto before = seating(t.db());
        const ArrangementOutcome out =
            ExamRooms::arrangeByRanking(t.db(), kScope, ExamRooms::rooms(t.db(), kScope), 2, table);
        // Every case gives the same refusal and leaves the seating as it was.
        QCOMPARE(out.refusal, ExamRooms::kNoRanking);
        QCOMPARE(seating(t.db()), before);
    }

    void rankingTableNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        // Grade parts may hold letters, while a five-digit numeric part, a missing part, a
        // trailing line break or a quote all fail.
        QTest::newRow("built") << "temp_2006_0_9999" << true;
        QTest::newRow("letters in grade") << "temp_g1_12_3" << true;
        QTest::newRow("five digits") << "temp_2006_10000_1" << false;
        QTest::newRow("missing part") << "temp_2006_1" << false;
        QTest::newRow("trailing line") << "temp_2006_1_2\n" << false;
        QTest::newRow("other table") << "ac_exam_list" << false;
        QTest::newRow("quote in grade") << "temp_20'6_1_2" << false;
    }
    void rankingTableNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(frame::isRankingTableName(name), valid);
        // The grade code check refuses a quote, as the name check does.
        QVERIFY(frame::isRankingGradeCode("2006"));
        QVERIFY(!frame::isRankingGradeCode("20'6"));
    }

    // Codes only: prefix + basis + suffix; a NULL basis gives a NULL code;
    // duplicates and codes too long for the column write nothing.
    void codesOnly_data() { testsupport::addEngineRows(); }
    void codesOnly()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addStudent(t.db(), "2006", "200601", "0101", "甲");
        addStudent(t.db(), "2006", "200601", "0102", "乙");
        addStudent(t.db(), "2006", "200601", "0103", "丙");
        // The third student gets a NULL archive number for the archive-number basis below.
        exec(t.db(), "UPDATE xj_student_info SET stud_archive = NULL WHERE stud_code = '0103'");

        // An empty basis is refused with a message.
        QCOMPARE(ExamRooms::generateCodes(t.db(), kScope, "", "2006", ""), QString("请选择考号生成依据！"));
        // An empty return means success: prefix 2006 + student code 0101 gives 20060101.
        QCOMPARE(ExamRooms::generateCodes(t.db(), kScope, "学号", "2006", ""), QString());
        QCOMPARE(frame::column(t.db(), "SELECT exam_code FROM xj_student_info ORDER BY stud_code"),
                 (QStringList{"20060101", "20060102", "20060103"}));
        // Archive basis with prefix 9 and suffix 'x gives 9 + A0101 + 'x; the quote is stored as
        // typed.
        QCOMPARE(ExamRooms::generateCodes(t.db(), kScope, "档案号", "9", "'x"), QString());
        QSqlQuery q = exec(t.db(), "SELECT exam_code FROM xj_student_info ORDER BY stud_code");
        QVERIFY(q.next() && q.value(0).toString() == "9A0101'x");
        QVERIFY(q.next() && q.value(0).toString() == "9A0102'x");
        // The NULL archive number gives a NULL exam code.
        QVERIFY(q.next() && q.value(0).isNull());
        // Ends the read before the next generation writes to the table.
        q.finish();

        // 2006 + 0101 + 12345 is 13 characters, over the 10 allowed, so every code is listed in
        // the refusal.
        QCOMPARE(ExamRooms::generateCodes(t.db(), kScope, "学号", "2006", "12345"),
                 QString("以下考号超过 10 位，不能生成。列表如下：\r\n2006010112345\r\n2006010212345\r\n2006010312345\r\n"));
        // Student 0102 now shares code 0101, which refuses the next generation.
        exec(t.db(), "UPDATE xj_student_info SET stud_code = '0101' WHERE stud_code = '0102'");
        QCOMPARE(ExamRooms::generateCodes(t.db(), kScope, "学号", "1", ""),
                 QString("有重复的学号，不能继续。列表如下：\r\n0101\r\n"));
        // Ordered by id because two rows now share a student code; the first row still holds its
        // earlier code, so neither refusal wrote anything.
        q = exec(t.db(), "SELECT exam_code FROM xj_student_info ORDER BY id");
        QVERIFY(q.next() && q.value(0).toString() == "9A0101'x");
    }
};

// No widgets are shown, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(ExamRoomsTest)
#include "tst_examrooms.moc"
