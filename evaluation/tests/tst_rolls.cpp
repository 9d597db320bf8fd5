/*
 * Qt Test cases for the teacher roll, the scoring standards and model, and the summaries; most run
 * once for each engine in testsupport::engines(). Each test builds a fresh EvaluationDb and seeds
 * it through addRollRow, addScore or plain INSERTs. It then calls one evaluation function
 * (summarise, summariseItems, generateClassTeacherRoll, addTeacher, importRoll, saveModelRows,
 * clearTables and others) and reads the tables back to compare. The two helpers turn a score into
 * one row and the summary's places into "id:course:grade:place" strings, so a whole ranking is
 * checked in one QCOMPARE.
 */
#include "EvaluationFixture.h"
#include "evaluation/Standards.h"
#include "evaluation/Summaries.h"
#include "evaluation/TeacherRoll.h"
#include "frame/Database.h"
#include "frame/Workbook.h"
#include "frame/tests/xls_fixture.h"

#include <QSqlQuery>
#include <QTest>

using namespace evaluation;
using namespace evaluationtest;
using frame::exec;

namespace {

// Writes one eva_teacher_score row. The teacher name is always "T" plus the id. part defaults to a
// null QVariant, and callers pass QVariant() for a1 when they want that score missing too.
void addScore(const QSqlDatabase &db, const QString &id, const QString &course, const QString &classCode,
              const QVariant &a1, const QVariant &all, const QVariant &part = {})
{
    exec(db, "INSERT INTO eva_teacher_score (id, teacher_name, course_name, class_code, a1, all_score, part_score) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
         {id, "T" + id, course, classCode, a1, all, part});
}

// Returns one string per summary row. COALESCE turns a null grade_place into an empty last field,
// so "0009:班主任:0101:" means the row got no place. The order text is appended to the SQL as it is,
// so callers pass column names only.
QStringList placesBy(const QSqlDatabase &db, const QString &order = "grade_code, id, course_name")
{
    return frame::column(db, "SELECT id || ':' || course_name || ':' || grade_code || ':' || COALESCE(CAST(grade_place AS VARCHAR(10)), '') "
                             "FROM eva_teacher_sumscore ORDER BY " + order);
}

} // namespace

class RollsTest : public QObject {
    Q_OBJECT
private slots:
    // Places within a grade by the sum of all items: equal values share a place
    // and the next value skips; values equal at the scores' three decimals (and
    // so in single precision) are equal.
    void places_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QList<int>>("places");
        for (const QString &e : testsupport::engines()) {
            // 95.5 and 95.5 share place 1, and the tie uses up place 2, so 90 is placed 3.
            QTest::newRow(qPrintable(e + ": tie then a gap")) << e << QStringList{"95.5", "95.5", "90"} << QList<int>{1, 1, 3};
            QTest::newRow(qPrintable(e + ": all zero")) << e << QStringList{"0", "0", "0"} << QList<int>{1, 1, 1};
            // 100.0000001 and 100.0 agree to three decimals, so they tie at 1 and 99 follows at 3.
            QTest::newRow(qPrintable(e + ": equal in single precision"))
                << e << QStringList{"100.0000001", "100.0", "99"} << QList<int>{1, 1, 3};
            QTest::newRow(qPrintable(e + ": all different")) << e << QStringList{"3", "2", "1"} << QList<int>{1, 2, 3};
            // With no scores at all, summarise must still run and leave the summary empty.
            QTest::newRow(qPrintable(e + ": none")) << e << QStringList{} << QList<int>{};
        }
    }
    void places()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, values);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        for (int i = 0; i < values.size(); ++i)
            addScore(db, QString("000%1").arg(i + 1), "语文", "010101", QVariant(), values[i]);
        summarise(db, class_teacher_mode::ordinary(), RankGroup::Grade, RankValue::AllItems, 4);
        QList<int> places;
        QSqlQuery q = exec(db, "SELECT grade_place FROM eva_teacher_sumscore ORDER BY id");
        while (q.next())
            places << q.value(0).toInt();
        QTEST(places, "places");
    }

    void summaryAveragesAndPlaces_data() { testsupport::addEngineRows(); }
    void summaryAveragesAndPlaces()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        // The roll gives 0001 the class list "0102" in grade 0101 and "01" in 0201. The summary's
        // class_code is checked against "0102" below.
        addRollRow(db, "0001", "T0001", "0101", "0102", "语文");
        addRollRow(db, "0001", "T0001", "0201", "01", "语文");
        // 0001 teaches 语文 in two grades: two classes in 0101, one in 0201.
        addScore(db, "0001", "语文", "010101", 90, "95.5", 10);
        addScore(db, "0001", "语文", "010102", QVariant(), "95.5", 20);
        addScore(db, "0002", "数学", "010101", 80, "95.5", 30);
        addScore(db, "0003", "英语", "010101", 70, "90", 40);
        addScore(db, "0001", "语文", "020101", 60, "50", 5);
        addScore(db, "0004", "语文", "020101", 60, "80", 6);
        addScore(db, "0009", "班主任", "010101", 1, "99", 1);
        // A ready-made summary row for the class teacher 0009. The ordinary summary must leave its
        // place empty.
        exec(db, "INSERT INTO eva_teacher_sumscore (id, course_name, grade_code) VALUES ('0009', '班主任', '0101')");

        summarise(db, class_teacher_mode::ordinary(), RankGroup::Grade, RankValue::AllItems, 4);
        const QString one = "FROM eva_teacher_sumscore WHERE id = '0001' AND grade_code = '0101'";
        // a1 averages 0001's two 0101 classes, counting the null as 0: (90 + 0) / 2 = 45. Likewise
        // part is (10 + 20) / 2 = 15.
        QCOMPARE(number(db, "SELECT a1 " + one), 45.0); // a missing score counts 0
        QCOMPARE(number(db, "SELECT part_score " + one), 15.0);
        QCOMPARE(text(db, "SELECT class_code " + one), QString("0102"));
        // Three teachers are counted in 0101 (0001, 0002, 0003), not 0009. The average is (95.5 +
        // 95.5 + 90) / 3 = 93.667.
        QCOMPARE(count(db, "SELECT grade_prs_num " + one), 3);
        QCOMPARE(number(db, "SELECT grade_avg_score " + one), 93.667);
        // 0001 and 0002 tie at 95.5 for place 1, so 0003 at 90 is 3rd. In 0201, 0004 at 80 leads
        // 0001 at 50.
        QCOMPARE(placesBy(db), (QStringList{"0001:语文:0101:1", "0002:数学:0101:1", "0003:英语:0101:3",
                                            "0009:班主任:0101:", "0001:语文:0201:2", "0004:语文:0201:1"}));

        // The item summary pairs 0001 with two count rows in the view; places stay.
        exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1a, x1) "
                 "VALUES ('0001', '010101', 'T0001', '语文', 3, 3)");
        exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1a, x1b, x1) "
                 "VALUES ('0001', '010102', 'T0001', '语文', 1, 2, 3)");
        exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1a, x1) "
                 "VALUES ('0001', '020101', 'T0001', '语文', 4, 4)");
        // Item scores are summed per teacher and grade, not averaged: x1a in 0101 is 3 + 1 = 4 and
        // x1 is 3 + 3 = 6. Items missing in 0201 come out as 0.
        summariseItems(db, class_teacher_mode::ordinary(), 4);
        QCOMPARE(count(db, "SELECT x1a FROM eva_read_sumscore WHERE grade_code = '0101'"), 4);
        QCOMPARE(count(db, "SELECT x1 FROM eva_read_sumscore WHERE grade_code = '0101'"), 6);
        QCOMPARE(count(db, "SELECT x1b FROM eva_read_sumscore WHERE grade_code = '0201'"), 0);
        QCOMPARE(count(db, "SELECT part_score FROM eva_read_sumscore WHERE grade_code = '0201'"), 0);
        QCOMPARE(text(db, "SELECT class_code FROM eva_read_sumscore WHERE grade_code = '0101'"), QString("0102"));
        // After the item summary the view holds four rows for 0001. Running summarise again must
        // still give the places found before.
        QCOMPARE(count(db, "SELECT count(*) FROM VTeacherScore WHERE id = '0001'"), 4);
        summarise(db, class_teacher_mode::ordinary(), RankGroup::Grade, RankValue::AllItems, 4);
        QCOMPARE(placesBy(db), (QStringList{"0001:语文:0101:1", "0002:数学:0101:1", "0003:英语:0101:3",
                                            "0009:班主任:0101:", "0001:语文:0201:2", "0004:语文:0201:1"}));

        // Within a course, across grades, by the part sum.
        summarise(db, class_teacher_mode::ordinary(), RankGroup::Course, RankValue::PartItems, 4);
        QCOMPARE(placesBy(db), (QStringList{"0001:语文:0101:1", "0002:数学:0101:1", "0003:英语:0101:1",
                                            "0009:班主任:0101:", "0001:语文:0201:3", "0004:语文:0201:2"}));
        // The group count and average now follow the 语文 group rather than the grade: three rows,
        // and (15 + 6 + 5) / 3 = 8.667.
        QCOMPARE(count(db, "SELECT grade_prs_num " + one), 3);
        QCOMPARE(number(db, "SELECT grade_avg_score " + one), 8.667);

        // The class teachers' summary leaves the other role alone.
        summarise(db, class_teacher_mode::classTeacher(), RankGroup::Grade, RankValue::AllItems, 4);
        QCOMPARE(count(db, "SELECT grade_place FROM eva_teacher_sumscore WHERE id = '0009'"), 1);
        QCOMPARE(count(db, "SELECT count(*) FROM eva_teacher_sumscore"), 6);
    }

    // The item summary holds what the roll holds: a name of 11 characters, a
    // course of 20 and a teacher of 26 classes.
    void itemSummaryTakesWhatTheRollTakes_data() { testsupport::addEngineRows(); }
    void itemSummaryTakesWhatTheRollTakes()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        const QString name = "阿卜杜热合曼·买买提明";
        // A course name of 20 copies of one character.
        const QString course = QString(20, QChar(0x8bfe));
        QString classes;
        for (int n = 1; n <= 26; ++n)
            classes += QString("%1").arg(n, 2, 10, QChar('0'));
        addRollRow(db, "0001", name, "0101", classes, course);
        // The score row is for class 010126, the grade 0101 followed by the last class in the
        // list.
        exec(db, "INSERT INTO eva_read_score (id, class_code, teacher_name, course_name, x1a, x1) VALUES ('0001', '010126', ?, ?, 5, 5)",
             {name, course});
        summariseItems(db, class_teacher_mode::ordinary(), 4);
        QCOMPARE(text(db, "SELECT teacher_name FROM eva_read_sumscore"), name);
        QCOMPARE(text(db, "SELECT course_name FROM eva_read_sumscore"), course);
        // Every field must come back whole from the item summary, with no truncation.
        QCOMPARE(text(db, "SELECT class_code FROM eva_read_sumscore"), classes);
        QCOMPARE(count(db, "SELECT x1a FROM eva_read_sumscore"), 5);
    }

    void classTeacherRollCuts_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("classLen");
        QTest::addColumn<QStringList>("classes");
        // The class list is cut into classLen-wide pieces, and each piece is prefixed with the
        // grade: "010203" becomes 010101, 010102 and 010103.
        QTest::newRow("three classes") << "010203" << 2 << QStringList{"010101", "010102", "010103"};
        QTest::newRow("one class") << "01" << 2 << QStringList{"010101"};
        // A list of three characters is kept as one class rather than cut.
        QTest::newRow("three characters taken whole") << "010" << 2 << QStringList{"0101010"};
        // A trailing piece shorter than classLen is dropped: "01020" yields only 01 and 02.
        QTest::newRow("five characters, rest dropped") << "01020" << 2 << QStringList{"010101", "010102"};
        QTest::newRow("empty") << "" << 2 << QStringList{};
        // With classLen 3, "001002" becomes 0101001 and 0101002.
        QTest::newRow("three wide") << "001002" << 3 << QStringList{"0101001", "0101002"};
    }
    void classTeacherRollCuts()
    {
        QFETCH(QString, list);
        QFETCH(int, classLen);
        QFETCH(QStringList, classes);
        // Runs only on the last listed engine.
        EvaluationDb t(testsupport::engines().last());
        // This stale row must be gone afterwards, so generation replaces the table rather than
        // adding to it. Teacher 0002's empty list adds nothing.
        exec(t.db(), "INSERT INTO eva_class_teacher (class_code) VALUES ('old')");
        addRollRow(t.db(), "0001", "王", "0101", list, "语文");
        addRollRow(t.db(), "0002", "李", "0201", "", "数学");
        // The return value is the number of classes written.
        QCOMPARE(generateClassTeacherRoll(t.db(), classLen), classes.size());
        QCOMPARE(frame::column(t.db(), "SELECT class_code FROM eva_class_teacher ORDER BY class_code"), classes);
    }

    void rollEditing_data() { testsupport::addEngineRows(); }
    void rollEditing()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        struct Case {
            RollEntry entry;
            RollCheck expected;
        };
        // The first entry checks that padded id and name are trimmed, and that the apostrophe is
        // stored as typed. The same id in another course is Ok. Same id, grade and course is a
        // Duplicate. An empty name is Empty. A five-character id is TooWide. A non-numeric id like
        // "abc" is accepted.
        const QList<Case> cases = {
            {{" 0009 ", " O'Neil ", "0101", "0102", "语文"}, RollCheck::Ok},
            {{"0009", "O'Neil", "0101", "03", "数学"}, RollCheck::Ok},
            {{"0009", "X", "0101", "04", "语文"}, RollCheck::Duplicate},
            {{"0009", "", "0101", "04", "语文"}, RollCheck::Empty},
            {{"00091", "X", "0101", "04", "语文"}, RollCheck::TooWide},
            {{"abc", "X", "0101", "04", "音乐"}, RollCheck::Ok},
        };
        for (const Case &c : cases)
            QCOMPARE(addTeacher(db, c.entry), c.expected);
        QCOMPARE(text(db, "SELECT teacher_name FROM eva_teacher_list WHERE id = '0009' AND course_name = '语文'"),
                 QString("O'Neil"));
        // The next number keeps the width: 0009 is followed by 0010. A non-numeric number has no
        // successor, so the result is an empty string.
        QCOMPARE(nextTeacherNumber("0009"), QString("0010"));
        QCOMPARE(nextTeacherNumber("abc"), QString()); // stored, nothing proposed

        // The opened row is changed, not the teacher's other course.
        const RollEntry math{"0009", "O'Neil", "0101", "03", "数学"};
        // The first entry locates the row to change (the 数学 row) and the second gives its new
        // values. The teacher's 语文 row must keep class 0102.
        QCOMPARE(changeTeacher(db, math, {"0009", "王", "0101", "0304", "物理"}), RollCheck::Ok);
        QCOMPARE(text(db, "SELECT class_code FROM eva_teacher_list WHERE id = '0009' AND course_name = '语文'"),
                 QString("0102"));
        QCOMPARE(text(db, "SELECT class_code FROM eva_teacher_list WHERE id = '0009' AND course_name = '物理'"),
                 QString("0304"));
        // Changing 物理 into 语文 with the same id and grade would collide with the existing 语文 row,
        // so nothing changes.
        QCOMPARE(changeTeacher(db, {"0009", "王", "0101", "0304", "物理"}, {"0009", "王", "0101", "05", "语文"}),
                 RollCheck::Duplicate);
        // Only id, grade and course are filled in, and that is enough to delete the 物理 row. The 语文
        // row remains.
        removeTeacher(db, {"0009", "", "0101", "", "物理"});
        QCOMPARE(count(db, "SELECT count(*) FROM eva_teacher_list WHERE id = '0009'"), 1);
    }

    void rollImport_data() { testsupport::addEngineRows(); }
    void rollImport()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        // This earlier roll row must be gone after the import below with true, whose ids end up as
        // 0001 and 0003 only.
        addRollRow(db, "0100", "旧", "0101", "01", "语文");
        const QString xlsx = t.appDir() + "/roll.xlsx";
        // The first row is the header. Of the data rows, only the first 0001 and 0003 are stored.
        // The first reported error is for 0002.
        frame::Workbook::writeRows(xlsx, {{"编号", "姓名", "年级", "班级", "课程"},
                                          {"0001", "王", "0101", "0102", "语文"},
                                          {"", "空", "0101", "01", "数学"},
                                          {"0002", "李", "010101", "01", "数学"}, // grade too wide
                                          {"0001", "王", "0101", "03", "语文"},   // twice
                                          {"0003", "张", "0101", "03", "英语"}});
        const RollImport added = importRollFile(db, xlsx, true);
        QCOMPARE(added.stored, 2);
        QCOMPARE(added.errors.count('\n'), 2);
        QVERIFY(added.errors.startsWith("编号：0002\t课程：数学\t错误原因："));
        QCOMPARE(frame::column(db, "SELECT id FROM eva_teacher_list ORDER BY id"), (QStringList{"0001", "0003"}));

        // .xls, appended: the date in the grade column is too wide, the other row is kept.
        const QString xls = t.appDir() + "/roll.xls";
        QVERIFY(xlsfixture::write(xls));
        const RollImport appended = importRollFile(db, xls, false);
        QCOMPARE(appended.stored, 1);
        QVERIFY(appended.errors.startsWith("编号：012\t"));
        QCOMPARE(count(db, "SELECT count(*) FROM eva_teacher_list"), 3);
        // A missing file throws WorkbookError, and the roll keeps its three rows. The replacing
        // import therefore does not clear the table before the file is read.
        QVERIFY_THROWS_EXCEPTION(frame::WorkbookError, importRollFile(db, t.appDir() + "/none.xlsx", true));
        QCOMPARE(count(db, "SELECT count(*) FROM eva_teacher_list"), 3);
    }

    // A row the database itself refuses is listed on one line with the
    // database's text; the rows around it are kept, and its key stays free for
    // a later row.
    void rollImportRowTheDatabaseRefuses_data() { testsupport::addEngineRows(); }
    void rollImportRowTheDatabaseRefuses()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        // Both engines get a rule refusing the name '拒绝': a CHECK constraint on PostgreSQL, a
        // BEFORE INSERT trigger raising ABORT on the other engine.
        if (t.isPostgres())
            exec(db, "ALTER TABLE eva_teacher_list ADD CONSTRAINT refuse_name CHECK (teacher_name <> '拒绝')");
        else
            exec(db, "CREATE TRIGGER refuse_name BEFORE INSERT ON eva_teacher_list WHEN NEW.teacher_name = '拒绝' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // Rows go straight to importRoll without a workbook. Three are stored: 0001 王, 0002 李 (the
        // key left free by the refused row) and 0003 张.
        const RollImport done = importRoll(db,
                                           {{"0001", "王", "0101", "01", "语文"},
                                            {"0002", "拒绝", "0101", "01", "数学"},
                                            {"0001", "王", "0101", "02", "语文"},
                                            {"0002", "李", "0101", "01", "数学"},
                                            {"0003", "张", "0101", "03", "英语"}},
                                           true);
        QCOMPARE(done.stored, 3);
        const QStringList lines = done.errors.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith("编号：0002\t课程：数学\t错误原因："));
        // The refused row's line must carry text after the fixed prefix, which is the database's
        // own error.
        QVERIFY(lines[0].size() > QString("编号：0002\t课程：数学\t错误原因：").size());
        // The second 0001 row is refused by the import's own duplicate check, with a fixed
        // message.
        QCOMPARE(lines[1], QString("编号：0001\t课程：语文\t错误原因：此年级已有该编号该课程的教师！"));
        QCOMPARE(frame::column(db, "SELECT id || teacher_name FROM eva_teacher_list ORDER BY id"),
                 (QStringList{"0001王", "0002李", "0003张"}));
    }

    void standardsAndModel_data() { testsupport::addEngineRows(); }
    void standardsAndModel()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        addRollRow(db, "0001", "王", "0101", "01", "语文");
        addRollRow(db, "0002", "李", "0101", "01", "数学");
        addRollRow(db, "0009", "赵", "0101", "01", "班主任");
        addRollRow(db, "0003", "张", "0201", "01", "语文");
        // Grades come from the roll once each, in ascending order. Grade 0101 has three courses,
        // 班主任 among them.
        QCOMPARE(rollGrades(db), (QStringList{"0101", "0201"}));
        QCOMPARE(rollCoursesOfGrade(db, "0101").size(), 3);

        struct Case {
            StandardItem item;
            ItemCheck expected;
        };
        // Numbers must lie in 1..20, so 21 and 0 are refused. A score must be numeric, so "五" is
        // refused. An empty name is refused. A number already used in the same grade and course is
        // a Duplicate.
        const QList<Case> cases = {
            {{"1", "态度", "0101", "语文", "5"}, ItemCheck::Ok},
            {{"1", "态度", "0101", "语文", "5"}, ItemCheck::Duplicate},
            {{"21", "x", "0101", "语文", "5"}, ItemCheck::BadNumber},
            {{"0", "x", "0101", "语文", "5"}, ItemCheck::BadNumber},
            {{"2", "x", "0101", "语文", "五"}, ItemCheck::BadScore},
            {{"2", "", "0101", "语文", "5"}, ItemCheck::Empty},
        };
        for (const Case &c : cases)
            QCOMPARE(addStandardItem(db, c.item), c.expected);
        // Adds items 2 to 15, so 0101 语文 ends with 15 items.
        for (int n = 2; n <= 15; ++n)
            QCOMPARE(addStandardItem(db, {QString::number(n), QString("项%1").arg(n), "0101", "语文", "4.5"}), ItemCheck::Ok);
        QCOMPARE(changeStandardItem(db, {"1", "态度's", "0101", "语文", "6"}), ItemCheck::Ok);
        // A bad score in a change is refused and the stored score stays at the 6 set just before.
        QCOMPARE(changeStandardItem(db, {"1", "态度", "0101", "语文", "x"}), ItemCheck::BadScore);
        QCOMPARE(number(db, "SELECT score FROM eva_score_stand WHERE id = '1'"), 6.0);

        // A stale model item numbered 19. After exportToModel the model holds exactly the 15 items
        // of 0101 语文, so it has been replaced.
        exec(db, "INSERT INTO eva_score_model (id, item_name, score) VALUES (19, 'old', 1)");
        exportToModel(db, "0101", "语文");
        QCOMPARE(count(db, "SELECT count(*) FROM eva_score_model"), 15);
        QCOMPARE(count(db, "SELECT max(id) FROM eva_score_model"), 15);
        removeModelItem(db, "3");
        QCOMPARE(count(db, "SELECT count(*) FROM eva_score_model"), 14);
        QCOMPARE(count(db, "SELECT count(*) FROM eva_score_model WHERE id = 3"), 0);
        // An empty first argument adds a model row, so the second identical call finds number 3
        // taken. 22 is outside 1..20 and abc is not a score.
        QCOMPARE(saveModelItem(db, "", "3", "新", "2"), ItemCheck::Ok);
        QCOMPARE(saveModelItem(db, "", "3", "新", "2"), ItemCheck::Duplicate);
        QCOMPARE(saveModelItem(db, "3", "22", "新", "2"), ItemCheck::BadNumber);
        QCOMPARE(saveModelItem(db, "3", "3", "新", "abc"), ItemCheck::BadScore);

        // Every course of the grade in the roll gets the model, the other grade keeps its own.
        addStandardItem(db, {"7", "旧", "0201", "语文", "1"});
        addStandardItem(db, {"20", "旧", "0101", "数学", "1"});
        // Every course of 0101 in the roll, 班主任 included, gets the 15 model items. The extra item
        // 20 in 数学 is removed, and 0201 keeps its one item.
        set_stand_by_model(db, "0101");
        for (const QString &course : {"语文", "数学", "班主任"})
            QCOMPARE(count(db, "SELECT count(*) FROM eva_score_stand WHERE grade_code = '0101' AND course_name = ?", {course}),
                     15);
        QCOMPARE(count(db, "SELECT count(*) FROM eva_score_stand WHERE grade_code = '0101' AND id = '20'"), 0);
        QCOMPARE(count(db, "SELECT count(*) FROM eva_score_stand WHERE grade_code = '0201'"), 1);

        // After the model is imported, 0201 语文 holds 15 items. Removing one by number leaves 14.
        importFromModel(db, "0201", "语文");
        QCOMPARE(count(db, "SELECT count(*) FROM eva_score_stand WHERE grade_code = '0201'"), 15);
        removeStandardItem(db, "0201", "语文", "3");
        QCOMPARE(count(db, "SELECT count(*) FROM eva_score_stand WHERE grade_code = '0201'"), 14);
    }

    // The model grid's "保存": all rows together or none; numbers may move between rows.
    void modelRowsSaveTogether_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("check");
        QTest::addColumn<int>("refusedRow");
        QTest::addColumn<QStringList>("after");
        const QStringList untouched{"1 a 5", "2 b 4"};
        // Each case gives a name, the batch index, the expected check, the index of the refused
        // row (-1 when none) and the table rows expected afterwards.
        const QList<std::tuple<const char *, int, ItemCheck, int, QStringList>> cases{
            {"numbers swapped", 0, ItemCheck::Ok, -1, {"1 b 4", "2 a 5"}},
            {"new row after a good one", 1, ItemCheck::Ok, -1, {"1 a 5.25", "2 b 4", "20 c 1"}},
            {"bad score in the second row", 2, ItemCheck::BadScore, 1, untouched},
            {"number of an unchanged row", 3, ItemCheck::Duplicate, 1, untouched},
            {"two new rows of one number", 4, ItemCheck::Duplicate, 1, untouched},
            {"number missing", 5, ItemCheck::Empty, 0, untouched},
        };
        for (const QString &e : testsupport::engines())
            for (const auto &[name, batch, check, row, after] : cases)
                QTest::addRow("%s %s", e.toLatin1().constData(), name) << e << batch << int(check) << row << after;
    }
    void modelRowsSaveTogether()
    {
        QFETCH(QString, engine);
        QFETCH(int, batch);
        QFETCH(int, check);
        QFETCH(int, refusedRow);
        QFETCH(QStringList, after);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        exec(db, "INSERT INTO eva_score_model (id, item_name, score) VALUES (1, 'a', 5), (2, 'b', 4)");
        const QVariant none;
        // Each row starts with the id it was loaded with (null for a new row). Batch 0 swaps
        // numbers 1 and 2, which saves only because the batch is checked as a whole. Batch 1 shows
        // score and name being trimmed. Batches 2 to 5 each fail at one row, and even the good
        // rows before it are not written.
        const QList<QList<ModelRow>> batches{
            {{1, "2", "a", "5"}, {2, "1", "b", "4"}},
            {{1, "1", "a", " 5.25 "}, {none, "20", " c ", "1"}},
            {{1, "1", "a", "6"}, {2, "2", "b", "x"}},
            {{1, "1", "aa", "5"}, {none, "2", "c", "1"}},
            {{none, "3", "c", "1"}, {none, "3", "d", "1"}},
            {{none, " ", "c", "1"}},
        };
        const ModelSave result = saveModelRows(db, batches[batch]);
        QCOMPARE(int(result.check), check);
        QCOMPARE(result.row, refusedRow);
        QStringList rows;
        QSqlQuery q = exec(db, "SELECT id, item_name, score FROM eva_score_model ORDER BY id");
        while (q.next())
            rows << QString("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toDouble());
        QCOMPARE(rows, after);
    }

    void clearing_data() { testsupport::addEngineRows(); }
    void clearing()
    {
        QFETCH(QString, engine);
        EvaluationDb t(engine);
        const QSqlDatabase db = t.db();
        // The order here matches the order of the expected counts below.
        const QStringList tables = {"eva_read_answer", "eva_read_score", "eva_teacher_score", "eva_teacher_sumscore",
                                    "eva_teacher_list", "eva_score_stand", "eva_score_model"};
        auto fill = [&] {
            exec(db, "INSERT INTO eva_read_answer (class_code, id) VALUES ('010101', 1)");
            exec(db, "INSERT INTO eva_read_score (id, class_code) VALUES ('0001', '010101')");
            exec(db, "INSERT INTO eva_teacher_score (id, class_code) VALUES ('0001', '010101')");
            exec(db, "INSERT INTO eva_teacher_sumscore (id, grade_code) VALUES ('0001', '0101')");
            addRollRow(db, "0001", "王", "0101", "01", "语文");
            addItem(db, "0101", "语文", 1, "5");
            exec(db, "INSERT INTO eva_score_model (id, item_name, score) VALUES (1, 'x', 1)");
        };
        auto counts = [&] {
            QList<int> out;
            for (const QString &table : tables)
                out << count(db, "SELECT count(*) FROM " + table);
            return out;
        };
        // fill runs only once, so after the first clear the first four tables stay empty. The
        // later calls show only which of the roll, standard and model tables each choice also
        // removes.
        fill();
        // The default choice empties answers, item scores, scores and sums, and keeps the roll,
        // standard and model.
        clearTables(db, ClearChoice{});
        QCOMPARE(counts(), (QList<int>{0, 0, 0, 0, 1, 1, 1}));
        clearTables(db, ClearChoice{false, false, false, false, false, false});
        QCOMPARE(counts(), (QList<int>{0, 0, 0, 0, 1, 1, 1}));
        // With every flag set, the roll, standard and model go as well.
        clearTables(db, ClearChoice{true, true, true, true, true, true});
        QCOMPARE(counts(), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
    }
};

// No widgets are used, so no GUI application is needed.
QTEST_GUILESS_MAIN(RollsTest)
#include "tst_rolls.moc"
