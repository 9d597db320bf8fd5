/*
 * Exercises the student archive code against real databases: building the filtered and ordered
 * archive query, renumbering status numbers and student codes, checking and adding one student,
 * storing photos, filling print templates and writing a workbook. Each database test runs once per
 * engine from testsupport::engines() on a fresh TempDatabase, which fillClass loads with four
 * students of class 010101. The helpers namesOf and idsOf run an archiveQuery result and read it
 * back in result order, while columnOf reads in id order, so a test can compare what the user saw
 * with what was stored. Failures of entry calls come back as a Refused value that is empty on
 * success and otherwise carries a message.
 */
#include "SchoolFixture.h"
#include "students/ArchiveEntry.h"
#include "students/ArchiveOutput.h"
#include "students/ArchiveQuery.h"
#include "students/ClassNaming.h"
#include "students/SerialWalk.h"

#include "tests/support/TempDatabase.h"

#include "frame/Session.h"
#include "frame/Workbook.h"

#include <QDir>
#include <QProcess>

#include <QBuffer>
#include <QSqlRecord>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace frame;
using namespace students;
using namespace studentstest;
using testsupport::TempDatabase;

namespace {

// Four students of class 010101 with the given names, sexes and scores, in id order.
void fillClass(const QSqlDatabase &db)
{
    // 王二 has a null score and 张%四 holds a literal percent sign, so the queries below can show how
    // nulls sort and that a typed % matches anything rather than only itself.
    const QList<QVariantList> rows{{"01010101", "32010000000001", "王一", "男", 90.5, "A1", "一中"},
                                   {"01010102", "32010000000002", "王二", "女", QVariant(), "A2", "二中"},
                                   {"01010103", "32010000000003", "李三", "男", 70.0, "A3", "一中"},
                                   {"01010104", "32010000000004", "张%四", "女", 80.0, "A4", "三中"}};
    // The eighth bind fills stud_kind_1: "1" only for 01010101, so 王一 is the one formal student in
    // the "formal" row below.
    for (const QVariantList &r : rows)
        exec(db,
             "INSERT INTO xj_student_info (stud_code, stud_status, stud_name, stud_sex, all_score, stud_archive, "
             "stud_origin, grade_code, class_code, class_name, stud_kind_1) VALUES (?, ?, ?, ?, ?, ?, ?, '0101', "
             "'010101', '0101年级01班', ?)",
             r + QVariantList{r[0].toString().endsWith('1') ? "1" : "0"});
}

// Names come in the order the query returns them, so the joined list checks both the filter and
// the ORDER BY.
QStringList namesOf(const QSqlDatabase &db, const BoundQuery &q)
{
    QStringList out;
    QSqlQuery r = exec(db, q.sql, q.binds);
    while (r.next())
        out << r.value("stud_name").toString();
    return out;
}

// Ids in shown order are what the renumber functions take; with 分数+性别 降序 they are 王一, 张%四, 李三, 王二,
// that is ids 1, 4, 3, 2.
QList<qint64> idsOf(const QSqlDatabase &db, const BoundQuery &q)
{
    QList<qint64> out;
    QSqlQuery r = exec(db, q.sql, q.binds);
    while (r.next())
        out << r.value("id").toLongLong();
    return out;
}

// Always ordered by id, so the expected lists below are independent of the order in which
// renumbering walked the rows.
QStringList columnOf(const QSqlDatabase &db, const QString &column)
{
    return frame::column(db, "SELECT " + column + " FROM xj_student_info ORDER BY id");
}

// A 4x4 red image saved as JPEG in the temporary directory, giving setPhoto a real picture file;
// the save result is not checked here.
QString jpegFile(const QTemporaryDir &dir)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath("photo.jpg");
    image.save(path, "JPEG");
    return path;
}

} // namespace

class ArchiveTest : public QObject {
    Q_OBJECT
private slots:
    // Only the number standing directly before 班 is replaced, so the "01" inside grade code "0101"
    // survives; with no 班 the last occurrence changes, and a name without the number comes back
    // unchanged.
    void classNameRewrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grade and class share the digits") << "0101年级01班" << "01" << "05" << "0101年级05班";
        QTest::newRow("number before 班") << "初一(03)班" << "03" << "05" << "初一(05)班";
        QTest::newRow("no 班: last occurrence") << "03-实验03" << "03" << "07" << "03-实验07";
        QTest::newRow("number not before 班") << "03班实验03" << "03" << "07" << "07班实验03";
        QTest::newRow("number absent") << "实验班" << "03" << "05" << "实验班";
        QTest::newRow("same number") << "0101年级01班" << "01" << "01" << "0101年级01班";
    }
    void classNameRewrite()
    {
        QFETCH(QString, name);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        QCOMPARE(renumberedClassName(name, from, to), expected);
    }

    // Expected names are comma-joined in result order; a row with an empty field sets no filter,
    // and an empty direction keeps id order even when orderBy is set.
    void conditionsAndOrders_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("expected");
        for (const QString &e : testsupport::engines()) {
            const auto row = [&](const char *name, const QString &field, const QString &value, const QString &order,
                                 const QString &dir, const QString &expected) {
                QTest::addRow("%s: %s", qPrintable(e), name) << e << field << value << order << dir << expected;
            };
            row("all", "", "", "", "", "王一,王二,李三,张%四");
            row("name prefix", "name", "王", "", "", "王一,王二");
            row("typed % is a wildcard", "name", "%四", "", "", "张%四");
            row("typed _ is a wildcard", "name", "_三", "", "", "李三");
            row("quote is a value", "name", "王'", "", "", "");
            row("one status box: no condition", "status1", "32010000000003", "", "", "王一,王二,李三,张%四");
            // status1 and status2 together act as an inclusive range: …02 to …03 keeps 王二 and 李三,
            // while status1 alone adds no condition at all.
            row("status range", "range", "32010000000002", "", "", "王二,李三");
            row("origin", "origin", "一", "", "", "王一,李三");
            row("formal", "formal", "", "", "", "王一");
            row("code prefix", "code", "0101010", "", "", "王一,王二,李三,张%四");
            row("sex+score up", "", "", "性别+分数", "升序", "李三,王一,王二,张%四");
            row("sex+score down", "", "", "性别+分数", "降序", "张%四,王二,王一,李三");
            // Ascending by score puts the null score of 王二 first, then 70, 80, 90.5; descending
            // puts it last.
            row("score+sex up: null lowest", "", "", "分数+性别", "升序", "王二,李三,张%四,王一");
            row("score+sex down: null last", "", "", "分数+性别", "降序", "王一,张%四,李三,王二");
            row("code down", "", "", "学号", "降序", "张%四,李三,王二,王一");
            row("no direction: table order", "", "", "学号", "", "王一,王二,李三,张%四");
        }
    }
    // Unknown field names leave the criteria default, which is how the order-only rows get no
    // filter.
    void conditionsAndOrders()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, orderBy);
        QFETCH(QString, direction);
        QFETCH(QString, expected);
        TempDatabase t(engine);
        fillClass(t.db());
        ArchiveCriteria c;
        if (field == "name")
            c.name = value;
        else if (field == "status1")
            c.status1 = value;
        else if (field == "range") {
            // The fixed upper bound …03 pairs with the row's lower bound to form the range case.
            c.status1 = value;
            c.status2 = "32010000000003";
        } else if (field == "origin")
            c.origin = value;
        else if (field == "formal")
            c.formal = true;
        else if (field == "code")
            c.code = value;
        c.orderBy = orderBy;
        c.direction = direction;
        QCOMPARE(namesOf(t.db(), archiveQuery(c)).join(','), expected);
    }

    void titleColumnCarriesTheText_data() { testsupport::addEngineRows(); }
    // The second argument of archiveQuery comes back as a column named title on each row, and the
    // result carries no photo column, so large pictures are not fetched with the list.
    void titleColumnCarriesTheText()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        fillClass(t.db());
        const BoundQuery q = archiveQuery({}, "学生档案");
        QSqlQuery r = exec(t.db(), q.sql, q.binds);
        QVERIFY(r.next());
        QCOMPARE(r.value("title").toString(), QString("学生档案"));
        QVERIFY(!r.record().contains("photo"));
    }

    // Trace of the first row: shown ids 1, 4, 3, 2 get …100001 to …100004 in that order, so in id
    // order they read …100001, …100004, …100003, …100002; a count above the row count stops at the
    // last row, count 2 changes only ids 1 and 4, and every refused row leaves all four values as
    // fillClass wrote them.
    void renumbering_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("expected"); // in id order, after a 降序 score sort
        for (const QString &e : testsupport::engines()) {
            const auto row = [&](const char *name, const QString &column, const QString &first, const QString &count,
                                 const QString &message, const QStringList &expected) {
                QTest::addRow("%s: %s", qPrintable(e), name) << e << column << first << count << message << expected;
            };
            row("status in shown order", "stud_status", "32010000100001", "4", "",
                {"32010000100001", "32010000100004", "32010000100003", "32010000100002"});
            row("status count above rows", "stud_status", "32010000100001", "9", "",
                {"32010000100001", "32010000100004", "32010000100003", "32010000100002"});
            row("status count 2", "stud_status", "32010000100001", "2", "",
                {"32010000100001", "32010000000002", "32010000000003", "32010000100002"});
            row("status count 0", "stud_status", "32010000100001", "0", "",
                {"32010000000001", "32010000000002", "32010000000003", "32010000000004"});
            // Starting at …199998 four rows are refused with the overflow message even though the
            // last number still has 14 digits, and nothing is written.
            row("status overflow", "stud_status", "32010000199998", "4", "生成的学籍号将超过14位，请重新输入第一个学籍号！",
                {"32010000000001", "32010000000002", "32010000000003", "32010000000004"});
            row("status short", "stud_status", "3201000010001", "4", "所输入的学籍号不足14位，请重新输入！",
                {"32010000000001", "32010000000002", "32010000000003", "32010000000004"});
            row("status count letters", "stud_status", "32010000100001", "x", "输入人数错误！",
                {"32010000000001", "32010000000002", "32010000000003", "32010000000004"});
            row("status count empty", "stud_status", "32010000100001", "", "输入人数错误！",
                {"32010000000001", "32010000000002", "32010000000003", "32010000000004"});
            // Codes from 01010215 run 15, 16, 17, 18 over shown ids 1, 4, 3, 2; starting at
            // 01010298 four rows are refused and nothing changes.
            row("code from 15", "stud_code", "01010215", "4", "", {"01010215", "01010218", "01010217", "01010216"});
            row("code overflow", "stud_code", "01010298", "4", "生成的学号将超过8位，请重新输入第一个学号！",
                {"01010101", "01010102", "01010103", "01010104"});
            row("code short", "stud_code", "0101021", "4", "所输入的学号不足8位，请重新输入！",
                {"01010101", "01010102", "01010103", "01010104"});
        }
    }
    // An empty expected message means the call must not be refused; the column is then compared in
    // id order whatever happened.
    void renumbering()
    {
        QFETCH(QString, engine);
        QFETCH(QString, column);
        QFETCH(QString, first);
        QFETCH(QString, count);
        QFETCH(QString, message);
        QFETCH(QStringList, expected);
        TempDatabase t(engine);
        fillClass(t.db());
        ArchiveCriteria c;
        c.orderBy = "分数+性别";
        c.direction = "降序";
        const QList<qint64> shown = idsOf(t.db(), archiveQuery(c));
        const Refused r = column == "stud_status" ? renumber_stud_status(t.db(), shown, first, count)
                                                  : renumber_stud_code(t.db(), shown, first, count, 6, 8);
        QCOMPARE(r ? r->message : QString(), message);
        QCOMPARE(columnOf(t.db(), column), expected);
    }

    // A value of blanks counts as empty, and a code, grade or class code of the wrong digit count
    // is refused with its width message.
    void addingChecksInOrder_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("status") << "stud_status" << " " << "学籍号不能为空！";
        QTest::newRow("code") << "stud_code" << "" << "学号不能为空！";
        QTest::newRow("code width") << "stud_code" << "0101011" << "学号为8位数字，请重新输入！";
        QTest::newRow("name") << "stud_name" << "  " << "姓名不能为空！";
        QTest::newRow("grade") << "grade_code" << "" << "年级编号不能为空!";
        QTest::newRow("grade width") << "grade_code" << "010" << "年级编号为4位数字，请重新输入！";
        QTest::newRow("class") << "class_code" << "" << "班级编号不能为空！";
        QTest::newRow("class width") << "class_code" << "01010" << "班级编号为6位数字，请重新输入！";
    }
    // The check runs on a default QSqlDatabase, so it needs no database, and a refusal also names
    // the field and carries the caption 出错.
    void addingChecksInOrder()
    {
        QFETCH(QString, blank);
        QFETCH(QString, value);
        QFETCH(QString, message);
        ArchiveStudent s;
        s.texts = {{"stud_status", "32010000000009"}, {"stud_code", "01010109"}, {"stud_name", "赵九"},
                   {"grade_code", "0101"}, {"class_code", "010101"}};
        s.texts[blank] = value;
        // Every later field is blank too: the first failing check speaks.
        bool after = false;
        // The flag turns on at the field under test, so only the fields after it are cleared; a
        // message naming that field proves the earlier fields passed and the check stops at the
        // first failure.
        for (const QString &f : {"stud_status", "stud_code", "stud_name", "grade_code", "class_code"}) {
            if (after)
                s.texts[f] = "";
            after = after || f == blank;
        }
        // StudCodeLayout{} is the default layout, for which the code widths checked above are 8, 4
        // and 6.
        const ArchiveEntry entry(QSqlDatabase(), StudCodeLayout{});
        const Refused r = entry.check(s);
        QVERIFY(r);
        QCOMPARE(r->message, message);
        QCOMPARE(r->field, blank);
        QCOMPARE(r->caption, QString("出错"));
    }

    void adding_data() { testsupport::addEngineRows(); }
    // Quotes and SQL text in the values are stored word for word, an empty score becomes 0, no
    // enter time is stored, formal sets stud_kind_1 to "1" with stud_kind_2 "0", and add reports
    // the new id through its pointer.
    void adding()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        ArchiveEntry entry(db, StudCodeLayout{});
        ArchiveStudent s;
        s.texts = {{"stud_status", "32010000000009"}, {"stud_code", "01010109"}, {"stud_name", "O'Brien"},
                   {"grade_code", "0101"}, {"class_code", "010101"}, {"class_name", "'); DROP TABLE x;--"},
                   {"all_score", ""}};
        s.birth = QDate(2012, 3, 4);
        s.formal = true;
        qint64 id = 0;
        QVERIFY(!entry.add(s, &id));
        QVERIFY(id > 0);
        QSqlQuery q = exec(db, "SELECT stud_name, class_name, all_score, stud_birth, stud_enter_time, stud_kind_1, "
                               "stud_kind_2, group_name FROM xj_student_info WHERE id = ?",
                           {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("O'Brien"));
        QCOMPARE(q.value(1).toString(), QString("'); DROP TABLE x;--"));
        QCOMPARE(q.value(2).toDouble(), 0.0);
        QCOMPARE(q.value(3).toDate(), QDate(2012, 3, 4));
        QVERIFY(q.value(4).isNull());
        QCOMPARE(q.value(5).toString(), QString("1"));
        QCOMPARE(q.value(6).toString(), QString("0"));
        QCOMPARE(q.value(7).toString(), QString(""));

        // The same code again is refused; a score that does not fit writes nothing.
        QCOMPARE(entry.add(s)->message, QString("此学号已经存在，请重新录入！"));
        // The code is moved to an unused one so only the score can fail; each bad score is refused
        // as a database error and the row count stays at 1.
        for (const char *bad : {"1000", "8.5.1", "99.55", "abc"}) {
            s.texts["stud_code"] = "01010110";
            s.texts["all_score"] = bad;
            QCOMPARE(entry.add(s)->message, QString("数据库操作出错！"));
        }
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info"), 1);
        // 999.9 is accepted where 1000 and 99.55 were refused, so the stored score is read back
        // exactly.
        s.texts["all_score"] = "999.9";
        QVERIFY(!entry.add(s));
        QCOMPARE(scalar(db, "SELECT all_score FROM xj_student_info WHERE stud_code = ?", {"01010110"}).toDouble(),
                 999.9);
    }

    void photo_data() { testsupport::addEngineRows(); }
    // Success is an empty Refused; a file that is not a JPEG and a file that does not exist are
    // both refused and leave the stored bytes unchanged.
    void photo()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        fillClass(t.db());
        ArchiveEntry entry(t.db(), StudCodeLayout{});
        const qint64 id = scalar(t.db(), "SELECT MIN(id) FROM xj_student_info").toLongLong();
        QTemporaryDir dir;
        QVERIFY(entry.photo(id).isEmpty());
        QVERIFY(!entry.setPhoto(id, jpegFile(dir)));
        const QByteArray stored = entry.photo(id);
        QVERIFY(!QImage::fromData(stored, "JPEG").isNull());

        // Not a JPEG: refused, the photo stays.
        QFile text(dir.filePath("notes.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        QVERIFY(entry.setPhoto(id, text.fileName()));
        QVERIFY(entry.setPhoto(id, dir.filePath("missing.jpg")));
        QCOMPARE(entry.photo(id), stored);
    }
    // byArchive picks 录取编号 with stud_archive as the value, otherwise 学生来源 with stud_origin; the
    // null origin of 王二 prints as nothing.
    void posterRowsCarryTheirValue_data()
    {
        QTest::addColumn<bool>("byArchive");
        QTest::addColumn<QString>("expected");
        QTest::newRow("source") << false << "学生来源|王一:一中|王二:|";
        QTest::newRow("archive number") << true << "录取编号|王一:A1|王二:A2|";
    }
    // Templates are looked up under report/ in the application directory set just before, so each
    // test writes its own template into a temporary directory.
    void posterRowsCarryTheirValue()
    {
        QFETCH(bool, byArchive);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        frame::Session::setAppDir(dir.path());
        QDir(dir.path()).mkdir("report");
        QFile tpl(dir.filePath("report/rep_student3.html"));
        QVERIFY(tpl.open(QIODevice::WriteOnly));
        tpl.write("<p>{{paratitle}}|{{#rows}}{{stud_name}}:{{paravalue}}|{{/rows}}</p>");
        tpl.close();
        const frame::Report report = archiveReport(ArchivePrint::Poster, "大字表", byArchive,
                                                   {"stud_name", "stud_origin", "stud_archive"},
                                                   {{"王一", "一中", "A1"}, {"王二", QVariant(), "A2"}});
        QVERIFY(report.html().contains(expected));
        // A template without `title` prints without it.
        const frame::Report card = archiveReport(ArchivePrint::CardFront, "学生证", false, {"stud_name"}, {{"王一"}});
        // The card template is written after archiveReport returned yet is still used, so the file
        // is read when html() is called, not when the report is built.
        QFile cardTpl(dir.filePath("report/rep_studcard.html"));
        QVERIFY(cardTpl.open(QIODevice::WriteOnly));
        cardTpl.write("<p>{{#rows}}{{stud_name}}{{/rows}}</p>");
        cardTpl.close();
        QVERIFY(card.html().contains("王一"));
        QVERIFY(!card.html().contains("学生证"));
        // A missing template is an error the window shows.
        QVERIFY_THROWS_EXCEPTION(frame::ReportError,
                                 archiveReport(ArchivePrint::Standard, "x", false, {"stud_name"}, {}).html());
    }

    // The header row holds the column names; a null telephone or score reads back empty.
    void exportKeepsCodesAsText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("archive.xlsx");
        writeArchiveWorkbook(path, {"stud_code", "stud_status", "stud_tel", "stud_name", "all_score", "title"},
                             {{"01010101", "12345678900001", "13800000000", "王一", 90.5, "学生档案"},
                              {"01010102", "32010000000002", QVariant(), "O'Brien", QVariant(), "学生档案"}});
        const QList<QStringList> rows = frame::Workbook::readFirstSheet(path);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], (QStringList{"stud_code", "stud_status", "stud_tel", "stud_name", "all_score", "title"}));
        QCOMPARE(rows[1], (QStringList{"01010101", "12345678900001", "13800000000", "王一", "90.5", "学生档案"}));
        QCOMPARE(rows[2].mid(0, 4), (QStringList{"01010102", "32010000000002", "", "O'Brien"}));
        // Codes and telephones are text cells (a spreadsheet would show 1.23457E+13), the score a number.
        QProcess unzip;
        // python3 unpacks the sheet XML so the cell types can be checked; the test needs it on the
        // path.
        unzip.start("python3", {"-c",
                                "import sys, zipfile; "
                                "print(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode())",
                                path});
        QVERIFY(unzip.waitForFinished());
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        for (const char *cell : {"A2", "B2", "C2"})
            QVERIFY2(xml.contains(QString("<c r=\"%1\" t=\"inlineStr\">").arg(cell)), cell);
        QVERIFY(xml.contains(QString("<c r=\"E2\"><v>")));
    }
};

QTEST_GUILESS_MAIN(ArchiveTest)
#include "tst_archive.moc"
