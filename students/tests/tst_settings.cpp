/*
 * Tests the rules behind the grade, class and grade-group settings: checkGrade and checkClass
 * judge typed boxes against a student-code layout and return a refusal, whose message is empty
 * when the input is accepted. The save, delete and refreshHeadCounts functions then write the
 * grade, class, group and student tables. The database cases run once per engine row from
 * addEngineRows, each on a fresh TempDatabase, and most are filled by fillSchool. The results are
 * read back with the scalar, column, count and exec helpers. The class rename and the group tests
 * also check the copy of each name that the student rows carry.
 */
#include "SchoolFixture.h"
#include "students/RegisterSettings.h"

#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace frame;
using namespace students;
using namespace studentstest;
using testsupport::TempDatabase;

namespace {

// Looks up one student's group_name by student code; the group tests read results through it
// because saveGroup stamps the group onto the students of the listed classes.
QString groupOf(const QSqlDatabase &db, const QString &studCode)
{
    return scalar(db, "SELECT group_name FROM xj_student_info WHERE stud_code = ?", {studCode}).toString();
}

// group_name of the first student of classes 01 ... 04 of grade 0102, joined.
QString groupsOfGrade0102(const QSqlDatabase &db)
{
    QStringList out;
    // Each code is a class code plus serial 01, so the joined text has one slot per class in class
    // order; "理科,理科,," means only classes 01 and 02 carry 理科.
    for (const char *c : {"01020101", "01020201", "01020301", "01020401"})
        out << groupOf(db, c);
    return out.join(',');
}

} // namespace

// A slot ending in _data supplies the rows its namesake runs once per row; the database cases take
// their rows from addEngineRows, so they repeat per engine.
class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void gradeChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString badCode = "年级代码为4位，且不能为空！";
        const QString badName = "年级名称在25字以内，且不能为空！";
        QTest::newRow("ok") << "0104" << "初四" << "";
        // A code shorter than four digits passes; only a blank code or a longer one is refused.
        QTest::newRow("shorter code") << "01" << "初四" << "";
        QTest::newRow("empty code") << " " << "初四" << badCode;
        QTest::newRow("long code") << "01041" << "初四" << badCode;
        QTest::newRow("empty name") << "0104" << "  " << badName;
        // The name limit counts bytes, with a Chinese character taking two: 12 characters and a
        // letter make 24 + 1 = 25 and pass, 13 characters make 26 and fail, and plain letters pass
        // up to 25.
        QTest::newRow("12 characters and a letter: 25 bytes") << "0104" << QString(12, QChar(0x521d)) + "A" << "";
        QTest::newRow("13 characters: 26 bytes") << "0104" << QString(13, QChar(0x521d)) << badName;
        QTest::newRow("25 letters") << "0104" << QString(25, 'a') << "";
        QTest::newRow("26 letters") << "0104" << QString(26, 'a') << badName;
    }
    void gradeChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // The empty first field is the id of a new grade, and the check runs against the default
        // layout, whose grade code is 4 digits as the messages say.
        QCOMPARE(checkGrade({{}, code, name}, StudCodeLayout{}).message, message);
    }

    void classChecks_data()
    {
        QTest::addColumn<QStringList>("boxes"); // grade, class, name, teacher, count
        QTest::addColumn<QList<int>>("parts");  // layout: section, grade, class, serial (max 8)
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        // With parts {2,2,2,2} the grade code is section plus grade, 4 digits, and the class code
        // adds the class part, 6 digits.
        const QList<int> standard{2, 2, 2, 2};
        // An empty count is accepted; the field is kept as an int so the column holds a plain int,
        // and an accepted row expects Field::None.
        QTest::newRow("ok") << QStringList{"0101", "010101", "一班", "王", ""} << standard << "" << int(Field::None);
        QTest::newRow("no grade") << QStringList{"", "010101", "", "", ""} << standard
                                  << "年级代码为4位，且不能为空！" << int(Field::GradeCode);
        QTest::newRow("long class") << QStringList{"0101", "0101011", "", "", ""} << standard
                                    << "班级代码为6位，且不能为空！" << int(Field::ClassCode);
        QTest::newRow("long name") << QStringList{"0101", "010101", QString(51, 'x'), "", ""} << standard
                                   << "班级名称在50字以内！" << int(Field::ClassName);
        QTest::newRow("long teacher") << QStringList{"0101", "010101", "", QString(11, 'x'), ""} << standard
                                      << "班主任姓名在10字以内！" << int(Field::Teacher);
        QTest::newRow("count not a number") << QStringList{"0101", "010101", "", "", "4x"} << standard
                                            << "人数应为5位以内的数字！" << int(Field::Count);
        // With {2,1,3,2} the grade code shrinks to 2 + 1 = 3 digits while the class code stays 3 +
        // 3 = 6, so "012" and "012001" pass and a 4-digit grade is refused with a message naming
        // 3.
        const QList<int> wideClasses{2, 1, 3, 2};
        QTest::newRow("layout 2,1,3,2: ok") << QStringList{"012", "012001", "", "", ""} << wideClasses << ""
                                            << int(Field::None);
        QTest::newRow("layout 2,1,3,2: grade of 4") << QStringList{"0120", "012001", "", "", ""} << wideClasses
                                                    << "年级代码为3位，且不能为空！" << int(Field::GradeCode);
        // {2,2,3,1} keeps the grade at 4 digits and makes the class code 4 + 3 = 7, so the 7-digit
        // "0101001" passes.
        QTest::newRow("layout 2,2,3,1: class of 7") << QStringList{"0101", "0101001", "", "", ""}
                                                    << QList<int>{2, 2, 3, 1} << "" << int(Field::None);
    }
    void classChecks()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QList<int>, parts);
        QFETCH(QString, message);
        QFETCH(int, field);
        // The maximum stays 8 and the four parts come from the row, so each row checks its own
        // layout.
        const StudCodeLayout layout = StudCodeLayout::fromParts(8, parts[0], parts[1], parts[2], parts[3]);
        const Refusal r = checkClass({{}, boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]}, layout);
        QCOMPARE(r.message, message);
        // Both the message and the refused field must match, so a refusal that names the wrong box
        // fails too.
        QCOMPARE(int(r.field), field);
    }

    void gradesAddEditDelete_data() { testsupport::addEngineRows(); }
    void gradesAddEditDelete()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const StudCodeLayout layout;
        // The blanks around code and name are dropped, which is why the lookup by "0101" below
        // finds the row.
        QVERIFY(saveGrade(db, {{}, " 0101 ", " 初一 "}, layout).isEmpty());
        // A second add with the same code is refused, whatever the name.
        QCOMPARE(saveGrade(db, {{}, "0101", "again"}, layout).message, QString("此年级代码已经存在，不能添加！"));
        // Passing this id makes the following saves edits of the same row.
        const QString id = scalar(db, "SELECT id FROM xj_grade_info WHERE grade_code = ?", {"0101"}).toString();
        // Editing keeps the code, whatever the box says, and takes quotes as text.
        QVERIFY(saveGrade(db, {id, "0101", "初一'年级"}, layout).isEmpty());
        QCOMPARE(column(db, "SELECT grade_name FROM xj_grade_info"), QStringList{"初一'年级"});
        // A refused save writes nothing.
        QVERIFY(!saveGrade(db, {id, "0101", QString(13, QChar(0x521d))}, layout).isEmpty());
        // The edit above had 13 Chinese characters, 26 bytes, so it was refused and the name from
        // the previous save is still stored.
        QCOMPARE(column(db, "SELECT grade_name FROM xj_grade_info"), QStringList{"初一'年级"});
        // deleteGrade takes the grade code, not the id.
        deleteGrade(db, "0101");
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_grade_info"), 0);
    }

    void classesAddEditDelete_data() { testsupport::addEngineRows(); }
    void classesAddEditDelete()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // fillSchool(db, 2, 3) gives each grade classes 01 and 02 with three students each, so
        // 010103 is still free to add.
        fillSchool(db, 2, 3);
        const StudCodeLayout layout;
        QVERIFY(saveClass(db, {{}, "0101", "010103", "三班", "李", ""}, layout).isEmpty());
        // An empty count box is stored as 0.
        QCOMPARE(scalar(db, "SELECT class_prsnum FROM xj_class_info WHERE class_code = ?", {"010103"}).toInt(), 0);
        QCOMPARE(saveClass(db, {{}, "0101", "010103", "", "", ""}, layout).message,
                 QString("此班级代码已经存在，不能添加！"));

        // Editing with an empty count writes 0 and renames the class for its students.
        const QString id = scalar(db, "SELECT id FROM xj_class_info WHERE class_code = ?", {"010101"}).toString();
        // With the id given, the code box is not used to find the row.
        QVERIFY(saveClass(db, {id, "0101", "010101", "实验班", "赵", ""}, layout).isEmpty());
        QSqlQuery q = exec(db, "SELECT class_name, class_prsnum, charge_teacher FROM xj_class_info WHERE id = ?",
                           {id.toInt()});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("实验班"));
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toString(), QString("赵"));
        QCOMPARE(column(db, "SELECT DISTINCT class_name FROM xj_student_info WHERE class_code = ?", {"010101"}),
                 QStringList{"实验班"});
        // Class 010102 keeps the name 2班 on its three students, so the rename reaches only the
        // students of the edited class.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE class_code = ? AND class_name = ?",
                       {"010102", "2班"}),
                 3);

        // Deleting a class keeps its students.
        QCOMPARE(studentsInClass(db, "010101"), 3);
        // deleteClass removes only the class row, matched by code.
        deleteClass(db, "010101");
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_class_info WHERE class_code = ?", {"010101"}), 0);
        QCOMPARE(studentsInClass(db, "010101"), 3);
    }

    void headCountsFromAGivenRow_data() { testsupport::addEngineRows(); }
    void headCountsFromAGivenRow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 2, 3);
        // Every class starts at 99, so any refreshed count stands out.
        exec(db, "UPDATE xj_class_info SET class_prsnum = 99");
        // Removes serial 01 from classes 010101 and 010102, leaving two students in each.
        exec(db, "DELETE FROM xj_student_info WHERE stud_code IN (?, ?)", {"01010101", "01010201"});
        QList<int> ids;
        QSqlQuery q = exec(db, "SELECT id FROM xj_class_info ORDER BY class_code");
        while (q.next())
            ids << q.value(0).toInt();
        // Only the listed ids are recounted. 010101, the first row, keeps 99; 010102 drops to 2;
        // the other ten of the twelve classes get their real 3.
        refreshHeadCounts(db, ids.mid(1)); // from the second row on
        QCOMPARE(column(db, "SELECT class_prsnum FROM xj_class_info WHERE grade_code = ? ORDER BY class_code",
                        {"0101"}),
                 QStringList({"99", "2"}));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_class_info WHERE class_prsnum = 3"), 10);
    }

    void gradeGroupsKeepStudentsInStep_data() { testsupport::addEngineRows(); }
    void gradeGroupsKeepStudentsInStep()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // fillSchool(db, 4, 2) gives each grade classes 01 to 04 with two students, the four
        // classes groupsOfGrade0102 reads.
        fillSchool(db, 4, 2);
        // Start with no groups and with no group on any student, so every result below comes from
        // the saves alone.
        exec(db, "DELETE FROM ac_grade_group");
        exec(db, "UPDATE xj_student_info SET group_name = ''");

        // The last argument is the class-number length: the list is read in 2-digit pieces, so a
        // 7-character list cannot be split. None of these refused saves writes a group row.
        QCOMPARE(saveGroup(db, {{}, "理科", "0102", "0102030", {}, {}}, 2).message,
                 QString("班级列表有误，应为每个班级编号的最后2位！"));
        QCOMPARE(saveGroup(db, {{}, " ", "0102", "01", {}, {}}, 2).message, QString("组名不可为空！"));
        QCOMPARE(saveGroup(db, {{}, "理科", "0102", " ", {}, {}}, 2).message, QString("班级列表不可为空！"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM ac_grade_group"), 0);

        // "0102" is classes 01 and 02 of grade 0102.
        QVERIFY(saveGroup(db, {{}, "理科", "0102", "0102", {}, {}}, 2).isEmpty());
        QCOMPARE(groupsOfGrade0102(db), QString("理科,理科,,"));
        // Only the group's own grade is touched, even where class numbers repeat.
        QCOMPARE(groupOf(db, "01010101"), QString()); // same class number, other grade
        QCOMPARE(groupOf(db, "01020102"), QString("理科"));

        // Editing: class 01 leaves, class 03 joins.
        const QString id = scalar(db, "SELECT id FROM ac_grade_group").toString();
        // The last two fields carry the grade and class list as they were before the edit; that is
        // how the save finds class 01 to take out.
        QVERIFY(saveGroup(db, {id, "理科组", "0102", "0203", "0102", "0102"}, 2).isEmpty());
        QCOMPARE(groupsOfGrade0102(db), QString(",理科组,理科组,"));

        // A class in two groups carries the group saved last; deleting either clears it.
        QVERIFY(saveGroup(db, {{}, "文科", "0102", "0304", {}, {}}, 2).isEmpty());
        // Class 03 belongs to both groups and shows 文科, the group saved last.
        QCOMPARE(groupsOfGrade0102(db), QString(",理科组,文科,文科"));
        deleteGroup(db, id.toInt(), 2);
        QCOMPARE(groupsOfGrade0102(db), QString(",,,文科"));
        QCOMPARE(column(db, "SELECT group_name FROM ac_grade_group"), QStringList{"文科"});

        // Three-digit class numbers cut by the layout's ClassLen.
        exec(db, "UPDATE xj_student_info SET class_code = ? WHERE class_code = ?", {"0102004", "010204"});
        // The class moved to a 7-digit code ends in "004", which matches a 3-digit class list.
        QVERIFY(saveGroup(db, {{}, "宽", "0102", "004", {}, {}}, 3).isEmpty());
        QCOMPARE(groupOf(db, "01020401"), QString("宽"));
        // A class length of 0 is refused on the class-list field.
        QCOMPARE(saveGroup(db, {{}, "零", "0102", "01", {}, {}}, 0).field, Field::ClassList);

        // The six grades filled by fillSchool all have classes and come back in code order.
        QCOMPARE(gradesWithClasses(db), QStringList({"0101", "0102", "0103", "0201", "0202", "0203"}));
    }
};

// QTEST_GUILESS_MAIN builds only a QCoreApplication, which is enough because this test opens no
// window.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
