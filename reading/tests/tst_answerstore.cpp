// Keys and read sheets in the database, on both engines, and the reading ini files.
#include "reading/AnswerStore.h"
#include "reading/ReadingFiles.h"
#include "frame/Database.h"
#include "frame/IniFile.h"
#include "tests/support/TempDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace reading;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// Renders each key of the scope as "cardType:line", with "-" for a key stored without card type,
// so a whole key set compares as one list.
QStringList keyTexts(const AnswerStore &s)
{
    QStringList out;
    for (const KeyRow &k : s.keys())
        out << (k.cardType.isEmpty() ? "-" : k.cardType) + ":" + k.line;
    return out;
}

// Makes every insert into the table fail, the way a full disk or a lost
// connection would in the middle of an operation.
void breakInserts(const TempDatabase &t, const QString &table)
{
    // PostgreSQL triggers must call a function, so a function that raises is created first; SQLite
    // raises inside the trigger body itself. Either way the trigger is named refuse, which a later
    // test drops again by that name.
    if (t.isPostgres()) {
        exec(t.db(), "CREATE FUNCTION refuse_row() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                     "LANGUAGE plpgsql");
        exec(t.db(), "CREATE TRIGGER refuse BEFORE INSERT ON " + table + " FOR EACH ROW EXECUTE FUNCTION refuse_row()");
    } else {
        exec(t.db(), "CREATE TRIGGER refuse BEFORE INSERT ON " + table + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
}

} // namespace

class AnswerStoreTest : public QObject {
    Q_OBJECT
private slots:
    // The engine rows run this test once per database engine.
    void keysWithAndWithoutCardTypes_data() { testsupport::addEngineRows(); }
    void keysWithAndWithoutCardTypes()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        // The scope values are trimmed, so " 0101 " becomes "0101" and " " an empty group.
        const ReadingScope scope = ReadingScope::trimmed(" 0101 ", "英语", " ");
        AnswerStore s(t.db(), scope);
        // Both keys are unkeyed reads in the 英语 scope: the second replaces the first, and its G is
        // stored as Y, giving A000000000ABY.
        s.storeKey("A000000000ABF", false);
        s.storeKey("A000000000ABG", false);
        QCOMPARE(keyTexts(s), QStringList{"-:A000000000ABY"});
        // The first keyed read drops the key without card type.
        s.storeKey("A000000000CC", true);
        s.storeKey("B000000000DD", true);
        s.storeKey("A000000000EE", true);
        // Of the three keyed reads, the later A key replaces the earlier one, so only B and the
        // last A remain, B listed first.
        QCOMPARE(keyTexts(s), (QStringList{"B:B000000000DD", "A:A000000000EE"}));
        QCOMPARE(s.keyOfCardType("B"), QString("B000000000DD"));
        QCOMPARE(s.keyOfCardType("C"), QString());
        // Another scope is untouched; a quote in a line is a value like any other.
        AnswerStore other(t.db(), ReadingScope::trimmed("0101", "数学", ""));
        other.storeKey("A'0000000'F", false);
        QCOMPARE(keyTexts(other), QStringList{"-:A'0000000'F"});
        QCOMPARE(keyTexts(s).size(), 2);
        // An unkeyed read replaces every key of the scope.
        s.storeKey("C000000000AA", false);
        QCOMPARE(keyTexts(s), QStringList{"-:C000000000AA"});
    }

    void failedKeyWriteKeepsTheOldKey_data() { testsupport::addEngineRows(); }
    void failedKeyWriteKeepsTheOldKey()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        AnswerStore s(t.db(), ReadingScope::trimmed("0101", "数学", ""));
        s.storeKey("A000000000AB", false);
        breakInserts(t, "ac_answer_stand");
        for (bool byCardType : {false, true}) {
            // Both the replacing write and the per-card-type write are expected to throw and leave
            // the stored key as it was, so the removal of old keys must not outlive a failed
            // insert.
            QVERIFY_THROWS_EXCEPTION(frame::DbError, s.storeKey("A000000000CD", byCardType));
            QCOMPARE(keyTexts(s), QStringList{"-:A000000000AB"});
        }
    }

    void nullGroupMatchesTheEmptyGroup_data() { testsupport::addEngineRows(); }
    void nullGroupMatchesTheEmptyGroup()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        // This row's group is NULL and the next row's is 理科; a scope with an empty group must find
        // only this one.
        exec(t.db(), "INSERT INTO ac_stud_answer1 (num_code, grade_code, course_name, group_name, exam_code, answer_result) "
                     "VALUES (4, '0101', '数学', NULL, '000000001', 'A000000001AB')");
        exec(t.db(), "INSERT INTO ac_stud_answer1 (num_code, grade_code, course_name, group_name, exam_code, answer_result) "
                     "VALUES (2, '0101', '数学', '理科', '000000002', 'A000000002AB')");
        AnswerStore s(t.db(), ReadingScope::trimmed("0101", "数学", ""));
        QCOMPARE(s.findSheet(SheetKind::Objective, "000000001"), 4);
        QCOMPARE(s.findSheet(SheetKind::Objective, "000000002"), -1);
        // `lastNumber` gives the highest num_code among the scope's sheets of that kind: 4 here, 0
        // where the scope has none, and 2 in the 理科 scope.
        QCOMPARE(s.lastNumber(SheetKind::Objective), 4);
        QCOMPARE(s.lastNumber(SheetKind::Subjective), 0);
        QCOMPARE(AnswerStore(t.db(), ReadingScope::trimmed("0101", "数学", "理科")).lastNumber(SheetKind::Objective), 2);
        // `deleteSheet` returns the number of rows it removed; with that row gone the scope's last
        // number drops to 0.
        QCOMPARE(s.deleteSheet(SheetKind::Objective, "000000001"), 1);
        QCOMPARE(s.lastNumber(SheetKind::Objective), 0);
    }

    void intakeChecksCountsAndStores_data() { testsupport::addEngineRows(); }
    void intakeChecksCountsAndStores()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const ReadingScope scope = ReadingScope::trimmed("0101", "英语", "");
        AnswerStore store(t.db(), scope);
        // The counter starts at 5 and the prefix " 2007 " is used trimmed: the first stored sheet
        // becomes number 6, the second 7.
        SheetIntake objective(store, SheetKind::Objective, 9, " 2007 ", 5);
        QCOMPARE(objective.take("A200700001FG'").kind, SheetVerdict::Stored);
        QCOMPARE(objective.take("A200700002AB").kind, SheetVerdict::Stored);
        QCOMPARE(objective.counter(), 7);
        // The same exam code as sheet 6 is refused, and the counter stays at 7 through this and
        // the next two refusals.
        SheetVerdict v = objective.take("A200700001CC");
        QCOMPARE(v.kind, SheetVerdict::Refused);
        QCOMPARE(v.message, QString("200700001考号或学号与第6张重复错误！"));
        // The code begins 2006, not the required prefix 2007.
        v = objective.take("A200612345CC");
        QCOMPARE(v.message, QString("200612345考号或学号前4位涂写错误！"));
        // Only four code characters follow the mark, so the code counts as incomplete.
        QCOMPARE(objective.take("A2007").message, QString("本学生考号2007涂写不完整！"));
        QCOMPARE(objective.counter(), 7);
        // In the 英语 scope the stored line has F and G rewritten to X and Y, while the trailing
        // quote is kept as an ordinary character.
        QCOMPARE(frame::column(t.db(), "SELECT answer_result FROM ac_stud_answer1 ORDER BY num_code"),
                 (QStringList{"A200700001XY'", "A200700002AB"}));
        QCOMPARE(frame::column(t.db(), "SELECT exam_code FROM ac_stud_answer1 ORDER BY num_code"),
                 (QStringList{"200700001", "200700002"}));

        // Subjective sheets: no prefix, stored as read.
        SheetIntake subjective(store, SheetKind::Subjective, 9, "2007", 0);
        // The code 200600001 passes although the prefix is 2007, and FG stays as read; with the
        // counter starting at 0 this becomes sheet 1.
        QCOMPARE(subjective.take("A200600001FG 12").kind, SheetVerdict::Stored);
        QCOMPARE(frame::column(t.db(), "SELECT answer_result FROM ac_stud_answer2"), QStringList{"A200600001FG 12"});
        // The same exam code again, with nothing after it, is refused as a duplicate of subjective
        // sheet 1.
        QCOMPARE(subjective.take("A200600001").message, QString("200600001考号或学号与第1张重复错误！"));
    }

    void intakeReportsAFailedWrite_data() { testsupport::addEngineRows(); }
    void intakeReportsAFailedWrite()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        breakInserts(t, "ac_stud_answer1");
        // A failed insert comes back as a Failed verdict carrying the database's text rather than
        // as an exception, and the counter is not advanced.
        SheetIntake intake(AnswerStore(t.db(), ReadingScope::trimmed("0101", "数学", "")), SheetKind::Objective, 9, "", 0);
        const SheetVerdict v = intake.take("A000000001AB");
        QCOMPARE(v.kind, SheetVerdict::Failed);
        QVERIFY(v.message.contains("refused"));
        QCOMPARE(intake.counter(), 0);
        // Once the database takes rows again, the same run goes on storing.
        exec(t.db(), t.isPostgres() ? "DROP TRIGGER refuse ON ac_stud_answer1" : "DROP TRIGGER refuse");
        // Once the trigger is gone both sheets are stored and the counter reaches 2, so the failed
        // attempt used up no number.
        QCOMPARE(intake.take("A000000001AB").kind, SheetVerdict::Stored);
        QCOMPARE(intake.take("A000000002AB").kind, SheetVerdict::Stored);
        QCOMPARE(intake.counter(), 2);
        QCOMPARE(frame::column(t.db(), "SELECT exam_code FROM ac_stud_answer1 ORDER BY num_code"),
                 (QStringList{"000000001", "000000002"}));
    }

    void readingFiles()
    {
        QTemporaryDir dir;
        // On an empty folder loading falls back to defaults: kgh.txt for the key and objective
        // formats, fff.txt for the subjective one, and exam-code length "9"; the vendor variant
        // defaults to 40T.sht and fff.sht.
        FormatFiles f = FormatFiles::load(dir.path());
        QCOMPARE(f.keyFormat, dir.filePath("kgh.txt"));
        QCOMPARE(f.objectiveFormat, dir.filePath("kgh.txt"));
        QCOMPARE(f.subjectiveFormat, dir.filePath("fff.txt"));
        QCOMPARE(f.examCodeLength, QString("9"));
        QCOMPARE(FormatFiles::loadVendor(dir.path()).keyFormat, dir.filePath("40T.sht"));
        QCOMPARE(FormatFiles::loadVendor(dir.path()).subjectiveFormat, dir.filePath("fff.sht"));

        f.keyFormat = "/格式 文件/a.txt";
        f.examCodeLength = "12";
        // `save` writes read_file.ini, and a path with blanks and non-ASCII characters must load
        // back unchanged.
        QVERIFY(f.save(dir.path()));
        QCOMPARE(FormatFiles::load(dir.path()).keyFormat, QString("/格式 文件/a.txt"));
        QCOMPARE(FormatFiles::load(dir.path()).examCodeLength, QString("12"));
        // A lookup by KH_Len is expected to find the value that the file holds under KH_len.
        QVERIFY(frame::IniFile(dir.filePath("read_file.ini")).readString("FileName", "KH_Len").size() == 2);
        QFile ini(dir.filePath("read_file.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("KH_len=12"));

        // With no ini file in the folder, the vendor settings come back as COM1, 57600, grey level
        // 4 and skew 7.
        const VendorReaderSettings v = VendorReaderSettings::load(dir.path());
        QCOMPARE(QStringList({v.port, v.baudRate, v.greyLevel, v.skew}), (QStringList{"COM1", "57600", "4", "7"}));

        // `writeReaderType` stores the model number in card_type.ini under CardType/cardint, and
        // returns false when the folder does not exist.
        QVERIFY(writeReaderType(dir.path(), 4));
        QCOMPARE(frame::IniFile(dir.filePath("card_type.ini")).readString("CardType", "cardint"), QString("4"));
        QVERIFY(!writeReaderType(dir.filePath("no/such/folder"), 4));
    }
};

QTEST_GUILESS_MAIN(AnswerStoreTest)
#include "tst_answerstore.moc"
