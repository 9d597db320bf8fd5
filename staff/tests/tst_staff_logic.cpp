/*
 * Checks StaffDesk's storage logic against a temporary database, most cases once per engine:
 * teacher saves and searches, record saves, queries and deletes through RecordBook, article save,
 * search and purge, text file decoding and grid write-back. Each test opens its own TempDatabase.
 * Where records need an existing teacher code, TeacherArchive saves T1 first. Results are read
 * back with plain SQL through scalar, exec and column, or through GridModel, so each check sees
 * what was stored rather than what the saving class reported.
 */
#include "staff/ArticleBase.h"
#include "staff/ColumnWidths.h"
#include "staff/RecordBook.h"
#include "staff/TeacherArchive.h"
#include "frame/Database.h"
#include "tests/support/TempDatabase.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTest>

using namespace staff;
using frame::exec;
using frame::scalar;
using testsupport::TempDatabase;
using stafftest::jpegBytes;
using stafftest::writeFile;
using QHashOf = QHash<QString, QString>;

namespace {

// The extra texts go in first, and code and name are inserted over them, so a code or name key in
// more is overridden. Every teacher gets the same fixed birth date, which the grid check reads
// back.
TeacherInput teacher(const QString &code, const QString &name, const QHash<QString, QString> &more = {})
{
    TeacherInput in;
    in.texts = more;
    in.texts.insert("teacher_code", code);
    in.texts.insert("name", name);
    in.birth = QDate(1980, 5, 1);
    return in;
}

// Loads the table through a one-column GridModel under the filter and lists the codes row by row.
// Callers compare whole lists, so a missing, extra or reordered row fails.
QStringList codesOf(const QSqlDatabase &db, const QString &table, const SqlFilter &f)
{
    GridModel m(table, "id", {{"teacher_code", "code"}});
    m.load(db, f);
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.value(r, "teacher_code").toString();
    return out;
}

} // namespace

class StaffLogicTest : public QObject {
    Q_OBJECT
private slots:
    // One row per engine, under the column named engine.
    void teacherSaveChecks_data() { testsupport::addEngineRows(); }
    // Two saves must succeed, then six inputs must be refused. The final count of two proves no
    // refusal wrote a row, and the stored values show trimming, quotes and the photo round trip.
    void teacherSaveChecks()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        TeacherArchive archive(t.db());
        // Real files in the temporary app directory: a JPEG that decodes, and a .jpg holding plain
        // text that readPhotoFile passes on but QImage cannot decode.
        const QString photoPath = writeFile(t.appDir(), "me.jpg", jpegBytes());
        const QString notPicture = writeFile(t.appDir(), "notes.jpg", "plain text");

        // Blanks around code and name must be dropped, and the quoted duty value must come back as
        // typed.
        TeacherInput withPhoto = teacher(" T001 ", " 张三 ", {{"sex", "男"}, {"duty", "校长' or '1'='1"}});
        withPhoto.photoPath = photoPath;
        // save returns nullopt on success, so !save(...) means the teacher was accepted.
        QVERIFY(!archive.save(withPhoto));
        QVERIFY(!archive.save(teacher("T002", "李四")));

        struct Case {
            TeacherInput input;
            QString field, message;
        };
        TeacherInput badPhoto = teacher("T003", "王五");
        badPhoto.photoPath = notPicture;
        TeacherInput missingPhoto = teacher("T004", "赵六");
        missingPhoto.photoPath = t.appDir() + "/nothere.jpg";
        // A picture that shows, followed by more bytes than any photo needs.
        TeacherInput hugePhoto = teacher("T005", "钱七");
        // 9 << 20 appends 9 MiB of zeros, more than the 8 MB named in the expected message, so
        // this refusal must come from the size check.
        hugePhoto.photoPath = writeFile(t.appDir(), "huge.jpg", jpegBytes() + QByteArray(9 << 20, '\0'));
        // Each case gives the field that gets the focus and the exact message. Blank code and
        // blank name are refused before anything else; "T001  " collides with the stored T001 only
        // because the code is trimmed.
        const QList<Case> cases = {
            {teacher("  ", "某人"), "teacher_code", "教师编号不可为空!"},
            {teacher("T009", " "), "name", "教师姓名不可为空!"},
            {teacher("T001  ", "重复"), "teacher_code", "教师编号已经存在，不能添加!"},
            {badPhoto, "photo", "照片文件不是可以显示的图片：" + notPicture},
            {missingPhoto, "photo", "无法读取照片文件：" + missingPhoto.photoPath},
            {hugePhoto, "photo", "照片文件过大（超过 8 MB），请换一张较小的照片：" + hugePhoto.photoPath},
        };
        // QVERIFY2 prints the expected message when a case is wrongly accepted.
        for (const Case &c : cases) {
            const auto refusal = archive.save(c.input);
            QVERIFY2(refusal, qPrintable(c.message));
            QCOMPARE(refusal->field, c.field);
            QCOMPARE(refusal->message, c.message);
        }
        // Still two rows: none of the six refusals left anything behind.
        QCOMPARE(scalar(t.db(), "SELECT COUNT(*) FROM xj_teacher_info").toInt(), 2);

        // The unpadded literals find the rows, which proves the codes were stored trimmed.
        const qint64 first = scalar(t.db(), "SELECT id FROM xj_teacher_info WHERE teacher_code = 'T001'").toLongLong();
        const qint64 second = scalar(t.db(), "SELECT id FROM xj_teacher_info WHERE teacher_code = 'T002'").toLongLong();
        QCOMPARE(scalar(t.db(), "SELECT name FROM xj_teacher_info WHERE id = ?", {first}).toString(), QString("张三"));
        // The quotes survive because save binds its values.
        QCOMPARE(scalar(t.db(), "SELECT duty FROM xj_teacher_info WHERE id = ?", {first}).toString(),
                 QString("校长' or '1'='1"));
        // Compared with a fresh jpegBytes(), which requires the writer to produce the same bytes
        // on each call.
        QCOMPARE(archive.photo(first), jpegBytes());
        QVERIFY(archive.photo(second).isEmpty());
        // A teacher without a photo has SQL NULL in the column, while photo() still returns empty
        // bytes.
        QVERIFY(scalar(t.db(), "SELECT photo FROM xj_teacher_info WHERE id = ?", {second}).isNull());
        // The Date column from gridColumns reads the birth date back as a QDate.
        GridModel grid("xj_teacher_info", "id", TeacherArchive::gridColumns());
        grid.load(t.db());
        QCOMPARE(grid.value(0, "birth").toDate(), QDate(1980, 5, 1));
    }

    // One row per engine.
    void teacherSearch_data() { testsupport::addEngineRows(); }
    // Four teachers chosen to test the two kinds of match: B1's course group lacks 组, B1's name
    // contains a %, and B_2's code contains an _.
    void teacherSearch()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        TeacherArchive archive(t.db());
        QVERIFY(!archive.save(teacher("A1", "张三", {{"sex", "男"}, {"duty", "教师"}, {"course_group", "语文组"},
                                                     {"edu_level", "大学本科"}, {"tech", "中级职称"}})));
        QVERIFY(!archive.save(teacher("A2", "张三丰", {{"sex", "男"}, {"duty", "班主任"}, {"course_group", "数学组"},
                                                       {"edu_level", "研究生"}, {"tech", "高级职称"}})));
        QVERIFY(!archive.save(teacher("B1", "李%四", {{"sex", "女"}, {"duty", "教师"}, {"course_group", "语文"},
                                                      {"edu_level", "大学专科"}, {"tech", "中级职称"}})));
        QVERIFY(!archive.save(teacher("B_2", "王五", {{"sex", "女"}, {"course_group", "英语组"}})));

        struct Case {
            TeacherCriteria criteria;
            QStringList codes;
        };
        // Criteria run code, name, sex, duty, course group, education level, tech. " A " matches
        // after trimming, "语文" matches both 语文组 and 语文, and "大学" matches both degrees. "李%" finds
        // only the literal percent, "%" alone finds nothing, and the last case requires all seven
        // criteria at once.
        const QList<Case> cases = {
            {{}, {"A1", "A2", "B1", "B_2"}},
            {{" A ", "", "", "", "", "", ""}, {"A1", "A2"}},
            {{"", "张三", "", "", "", "", ""}, {"A1", "A2"}},
            {{"", "三", "", "", "", "", ""}, {}},                       // names match by prefix only
            {{"", "", "女", "", "", "", ""}, {"B1", "B_2"}},
            {{"", "", "", "教", "", "", ""}, {}},                       // duty is an exact match
            {{"", "", "", "教师", "", "", ""}, {"A1", "B1"}},
            {{"", "", "", "", "语文", "", ""}, {"A1", "B1"}},
            {{"", "", "", "", "", "大学", ""}, {"A1", "B1"}},
            {{"", "", "", "", "", "", "中级职称"}, {"A1", "B1"}},
            {{"B_", "", "", "", "", "", ""}, {"B_2"}},                   // "_" typed is no wildcard
            {{"", "李%", "", "", "", "", ""}, {"B1"}},
            {{"", "%", "", "", "", "", ""}, {}},
            {{"", "x' or '1'='1", "", "", "", "", ""}, {}},
            {{"A", "张", "男", "教师", "语", "大学本科", "中级职称"}, {"A1"}},
        };
        // A case passes only when codesOf yields exactly these codes in this order.
        for (const Case &c : cases)
            QCOMPARE(codesOf(t.db(), "xj_teacher_info", TeacherArchive::filter(c.criteria)), c.codes);
    }

    // Builds rows per engine and record kind from one valid text hash per kind plus variants that
    // each break one thing. An empty message means the save must succeed.
    void recordSaveChecks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QHashOf>("texts");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        const QHash<QString, QString> award = {{"gain_year", "2024"}, {"item_name", "优质课"}, {"teacher_code", "T1"},
                                               {"teacher", "张三"}};
        const QHash<QString, QString> lesson = {{"gkk_year", "2024"}, {"teacher_code", "T1"}, {"teacher", "张三"},
                                                {"tea_subject", "分数"}, {"attend_peoplecount", "30"}};
        const QHash<QString, QString> paper = {{"lwlz_year", "2024"}, {"teacher_code", "T1"}, {"teacher", "张三"},
                                               {"tea_subject", "论教学"}, {"lw_wordcount", "3000"}};
        // Takes the hash by value, so each variant leaves award, lesson and paper unchanged.
        const auto with = [](QHash<QString, QString> h, const QString &k, const QString &v) {
            h.insert(k, v);
            return h;
        };
        // The engine name prefixes each row name, keeping rows distinct across engines.
        for (const QString &engine : testsupport::engines()) {
            const auto row = [&](const char *name, const QString &kind, const QHash<QString, QString> &texts,
                                 const QString &field, const QString &message) {
                QTest::newRow(qPrintable(engine + ": " + name)) << engine << kind << texts << field << message;
            };
            row("award ok", "gain", award, "", "");
            row("award year", "gain", with(award, "gain_year", " "), "gain_year", "获奖年度不可为空!");
            // Item and code are both blank, yet item_name is expected, so the item check must come
            // before the code check.
            row("award item before code", "gain", with(with(award, "item_name", ""), "teacher_code", ""), "item_name",
                "获奖项目不可为空!");
            row("award code", "gain", with(award, "teacher_code", ""), "teacher_code", "教师编号不可为空!");
            row("award name", "gain", with(award, "teacher", ""), "teacher", "获奖教师不可为空!");
            // T9 is absent from the archive, which holds only T1.
            row("award unknown teacher", "gain", with(award, "teacher_code", "T9"), "teacher_code",
                "此教师编号不存在，不能添加!");
            row("lesson ok", "gkk", lesson, "", "");
            // A blank count is accepted and stored as a null count.
            row("lesson empty count", "gkk", with(lesson, "attend_peoplecount", " "), "", "");
            row("lesson topic", "gkk", with(lesson, "tea_subject", ""), "tea_subject", "授课题目不可为空!");
            row("lesson name", "gkk", with(lesson, "teacher", ""), "teacher", "教师姓名不可为空!");
            row("lesson count with blank", "gkk", with(lesson, "attend_peoplecount", "1 2"), "attend_peoplecount",
                "听课人数必须为有效数值!");
            // "3O" ends in a letter O, not a zero.
            row("lesson count letter", "gkk", with(lesson, "attend_peoplecount", "3O"), "attend_peoplecount",
                "听课人数必须为有效数值!");
            row("lesson count sign", "gkk", with(lesson, "attend_peoplecount", "-3"), "attend_peoplecount",
                "听课人数必须为有效数值!");
            // Eleven digits exceed parseCount's nine-character limit.
            row("lesson count too large", "gkk", with(lesson, "attend_peoplecount", "99999999999"),
                "attend_peoplecount", "听课人数必须为有效数值!");
            // A bad count together with an unknown code is refused on the count, so the count is
            // checked before the teacher lookup.
            row("lesson count before teacher", "gkk",
                with(with(lesson, "attend_peoplecount", "x"), "teacher_code", "T9"), "attend_peoplecount",
                "听课人数必须为有效数值!");
            row("paper ok", "lwlz", paper, "", "");
            row("paper title", "lwlz", with(paper, "tea_subject", " "), "tea_subject", "题目或书名不可为空!");
            row("paper year", "lwlz", with(paper, "lwlz_year", ""), "lwlz_year", "获奖年度不可为空!");
            row("paper word count", "lwlz", with(paper, "lw_wordcount", "3 000"), "lw_wordcount",
                "文章字数必须为有效数值!");
            // Lower-case t1 must not find T1 on any engine.
            row("paper unknown teacher", "lwlz", with(paper, "teacher_code", "t1"), "teacher_code",
                "此教师编号不存在，不能添加!");
        }
    }
    // T1 is archived first, so only codes other than T1 count as unknown.
    void recordSaveChecks()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        QFETCH(QHashOf, texts);
        QFETCH(QString, field);
        QFETCH(QString, message);
        TempDatabase t(engine);
        QVERIFY(!TeacherArchive(t.db()).save(teacher("T1", "张三")));
        // "gain" and "gkk" select awards and open lessons; anything else selects papers.
        const RecordKind &k = kind == "gain" ? RecordKind::awards()
                              : kind == "gkk" ? RecordKind::openLessons()
                                              : RecordKind::papers();
        RecordBook book(k, t.db());
        RecordInput input{texts, {}};
        // Kinds with a date column get a date, so the only fault left is the one in texts.
        if (!k.dateColumn.isEmpty())
            input.dates.insert(k.dateColumn, QDate(2024, 3, 8));
        const auto refusal = book.save(input);
        // Counted after the save: one row on success, none after a refusal.
        const int stored = scalar(t.db(), "SELECT COUNT(*) FROM " + k.table).toInt();
        if (message.isEmpty()) {
            QVERIFY2(!refusal, refusal ? qPrintable(refusal->message) : "");
            QCOMPARE(stored, 1);
        } else {
            QVERIFY(refusal);
            QCOMPARE(refusal->field, field);
            QCOMPARE(refusal->message, message);
            // clearField must be true exactly when the refused field is the kind's count column.
            QCOMPARE(refusal->clearField, field == k.countColumn);
            QCOMPARE(stored, 0);
        }
    }

    // One row per engine.
    void recordValuesStoredAsTyped_data() { testsupport::addEngineRows(); }
    // Saves one lesson twice, first with padded texts and count, then with a blank count, and
    // inspects what was stored.
    void recordValuesStoredAsTyped()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        QVERIFY(!TeacherArchive(t.db()).save(teacher("T1", "张三")));
        RecordBook lessons(RecordKind::openLessons(), t.db());
        RecordInput in{{{"gkk_year", " 2024年 "}, {"teacher_code", " T1 "}, {"teacher", "张三"},
                        {"tea_subject", "O'Brien's \"lesson\""}, {"attend_peoplecount", " 45 "}},
                       {{"gkk_date", QDate(2024, 3, 8)}}};
        QVERIFY(!lessons.save(in));
        in.texts.insert("attend_peoplecount", "");
        QVERIFY(!lessons.save(in));
        // Ordering by id returns the rows in save order.
        QSqlQuery q = exec(t.db(), "SELECT gkk_year, teacher_code, tea_subject, attend_peoplecount FROM xx_tea_gkk ORDER BY id");
        QVERIFY(q.next());
        // The year is text, so 年 stays and only the surrounding blanks go.
        QCOMPARE(q.value(0).toString(), QString("2024年"));
        QCOMPARE(q.value(1).toString(), QString("T1"));
        QCOMPARE(q.value(2).toString(), QString("O'Brien's \"lesson\""));
        // " 45 " is stored as the integer 45.
        QCOMPARE(q.value(3).toInt(), 45);
        QVERIFY(q.next());
        // The blank count of the second save is stored as NULL.
        QVERIFY(q.value(3).isNull());
        GridModel grid(RecordKind::openLessons().table, "id", RecordKind::openLessons().gridColumns);
        grid.load(t.db());
        // The lesson date comes back through the grid's Date column.
        QCOMPARE(grid.value(0, "gkk_date").toDate(), QDate(2024, 3, 8));
    }

    // One row per engine.
    void recordQuery_data() { testsupport::addEngineRows(); }
    // Three papers are inserted with plain SQL, bypassing RecordBook's checks; P3 has a null word
    // count and a title starting with "50%".
    void recordQuery()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const auto addPaper = [&](const QString &code, const QString &title, const QDate &date, const QVariant &words) {
            exec(t.db(), "INSERT INTO xx_tea_lwlz (lwlz_year, teacher_code, teacher, tea_subject, lwlz_date, lw_wordcount) "
                         "VALUES ('2024', ?, '某', ?, ?, ?)",
                 {code, title, date, words});
        };
        addPaper("P1", "论教学", QDate(2024, 1, 10), 3000);
        addPaper("P2", "论教学方法", QDate(2024, 6, 30), 5000);
        addPaper("P3", "50%的课堂", QDate(2023, 12, 31), QVariant(QMetaType::fromType<int>()));
        RecordBook papers(RecordKind::papers(), t.db());

        struct Case {
            QHash<QString, QString> texts;
            QDate from, to;
            QString low, high;
            QStringList codes;
            QString refusedField;
        };
        // y0 to y1 covers all three paper dates.
        const QDate y0(2023, 1, 1), y1(2024, 12, 31);
        // Date ranges include both ends, and titles match by prefix with % and _ taken literally.
        // A 3000 to 4000 word range keeps P1 and drops P3's null, but a range with only one end is
        // not applied at all. A non-numeric end is refused and names its own box.
        const QList<Case> cases = {
            {{}, y0, y1, "", "", {"P1", "P2", "P3"}, ""},
            {{}, QDate(2024, 1, 10), QDate(2024, 6, 30), "", "", {"P1", "P2"}, ""}, // both ends count
            {{}, QDate(2024, 1, 11), QDate(2024, 6, 29), "", "", {}, ""},
            {{{"tea_subject", "论教学"}}, y0, y1, "", "", {"P1", "P2"}, ""},
            {{{"tea_subject", "教学"}}, y0, y1, "", "", {}, ""},
            {{{"tea_subject", "50%"}}, y0, y1, "", "", {"P3"}, ""},
            {{{"tea_subject", "5_%"}}, y0, y1, "", "", {}, ""},
            {{}, y0, y1, "3000", "4000", {"P1"}, ""},
            {{}, y0, y1, " 3000 ", "", {"P1", "P2", "P3"}, ""}, // one end only: no range
            {{}, y0, y1, "", "4000", {"P1", "P2", "P3"}, ""},
            {{}, y0, y1, "3a", "", {}, "lw_wordcount_from"},
            {{}, y0, y1, "1", "4 000", {}, "lw_wordcount_to"},
        };
        // filter returns a variant holding either a Refusal or a SqlFilter; refused cases check
        // field and message and skip the query.
        for (const Case &c : cases) {
            const auto outcome = papers.filter({c.texts, c.from, c.to, c.low, c.high});
            if (!c.refusedField.isEmpty()) {
                const auto *refusal = std::get_if<Refusal>(&outcome);
                QVERIFY(refusal);
                QCOMPARE(refusal->field, c.refusedField);
                QCOMPARE(refusal->message, QString("文章字数必须为有效数值!"));
                continue;
            }
            QCOMPARE(codesOf(t.db(), "xx_tea_lwlz", std::get<SqlFilter>(outcome)), c.codes);
        }

        // The award level is an exact match, the other criteria prefixes.
        for (const auto &[code, level] : QList<QPair<QString, QString>>{{"G1", "省"}, {"G2", "省级"}, {"G3", "市"}})
            exec(t.db(), "INSERT INTO xx_tea_gain (gain_year, teacher_code, teacher, gain_level, unit) VALUES ('2024', ?, '某', ?, '教育局')",
                 {code, level});
        // G1 has level 省, G2 has 省级 and G3 has 市, all under the unit 教育局.
        RecordBook awards(RecordKind::awards(), t.db());
        const auto awardCodes = [&](const QHash<QString, QString> &texts) {
            return codesOf(t.db(), "xx_tea_gain", std::get<SqlFilter>(awards.filter({texts, {}, {}, {}, {}})));
        };
        // An exact level match finds 省 but not 省级.
        QCOMPARE(awardCodes({{"gain_level", "省"}}), (QStringList{"G1"}));
        // The unit matches by prefix, so 教育 finds all three.
        QCOMPARE(awardCodes({{"unit", "教育"}}), (QStringList{"G1", "G2", "G3"}));
        QCOMPARE(awardCodes({{"teacher_code", "G"}, {"gain_level", "市"}}), (QStringList{"G3"}));
    }

    void removeAllDeletesTheResultOnly_data() { testsupport::addEngineRows(); }
    // Deletes through the ids of a loaded result, so only rows the filter showed are removed.
    void removeAllDeletesTheResultOnly()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        for (const QString &code : {"T1", "T1", "T2"})
            exec(t.db(), "INSERT INTO xx_tea_gain (gain_year, teacher_code, teacher) VALUES ('2024', ?, '某')", {code});
        RecordBook awards(RecordKind::awards(), t.db());
        GridModel result("xx_tea_gain", "id", RecordKind::awards().gridColumns);
        result.load(t.db(), std::get<SqlFilter>(awards.filter({{{"teacher_code", "T1"}}, {}, {}, {}, {}})));
        // Both T1 rows are listed; the direct inserts allow a repeated code.
        QCOMPARE(result.rowCount(), 2);
        awards.removeAll(result.ids());
        // Only the T2 row, which the filter excluded, remains.
        QCOMPARE(frame::column(t.db(), "SELECT teacher_code FROM xx_tea_gain"), QStringList{"T2"});
    }

    void removeAllIsOneTransaction()
    {
        // A failure in the middle leaves every row in place (SQLite: a trigger refuses one row).
        TempDatabase t("sqlite");
        for (const QString &code : {"T1", "T2", "T3"})
            exec(t.db(), "INSERT INTO xx_tea_gain (gain_year, teacher_code, teacher) VALUES ('2024', ?, '某')", {code});
        // SQLite's RAISE(ABORT) in this trigger makes deleting the T2 row fail, which is why this
        // test runs on sqlite only.
        exec(t.db(), "CREATE TRIGGER keep_t2 BEFORE DELETE ON xx_tea_gain WHEN old.teacher_code = 'T2' "
                     "BEGIN SELECT RAISE(ABORT, 'kept'); END");
        RecordBook awards(RecordKind::awards(), t.db());
        // All three ids in ascending order.
        const QList<qint64> ids = [&] {
            QList<qint64> out;
            for (const QString &id : frame::column(t.db(), "SELECT id FROM xx_tea_gain ORDER BY id"))
                out << id.toLongLong();
            return out;
        }();
        // removeAll must throw DbError, and a count of three shows that no deletion was kept.
        QVERIFY_THROWS_EXCEPTION(frame::DbError, awards.removeAll(ids));
        QCOMPARE(scalar(t.db(), "SELECT COUNT(*) FROM xx_tea_gain").toInt(), 3);
    }

    // One row per engine.
    void deletingTeacherKeepsRecords_data() { testsupport::addEngineRows(); }
    // After the archive row is deleted, the award still holds T1 and the copied name.
    void deletingTeacherKeepsRecords()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        TeacherArchive archive(t.db());
        QVERIFY(!archive.save(teacher("T1", "张三")));
        RecordBook awards(RecordKind::awards(), t.db());
        QVERIFY(!awards.save({{{"gain_year", "2024"}, {"item_name", "优质课"}, {"teacher_code", "T1"}, {"teacher", "张三"}}, {}}));
        archive.remove(scalar(t.db(), "SELECT id FROM xj_teacher_info").toLongLong());
        QCOMPARE(scalar(t.db(), "SELECT COUNT(*) FROM xj_teacher_info").toInt(), 0);
        QCOMPARE(scalar(t.db(), "SELECT teacher FROM xx_tea_gain WHERE teacher_code = 'T1'").toString(), QString("张三"));
    }

    // One row per engine.
    void articleSaveAndSearch_data() { testsupport::addEngineRows(); }
    // Saves two articles 400 days apart, then checks stored values, searches and purgeBefore.
    void articleSaveAndSearch()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        ArticleBase base(t.db());
        // A blank title is refused, and an empty zrz is refused naming zrz.
        QCOMPARE(base.save({{"ztm", " "}, {"zrz", "某"}})->message, QString("文章题名不可为空!"));
        QCOMPARE(base.save({{"ztm", "题"}, {"zrz", ""}})->field, QString("zrz"));

        // The text contains quotes, a newline and trailing blanks; it comes back whole, so nr is
        // not trimmed while ztm is.
        const QString text = "It's \"quoted\" 'text'\n第二行  \n";
        const QDateTime now = QDateTime::currentDateTime();
        // flh " g40 " is stored as "G40", trimmed and upper-cased.
        QHash<QString, QString> article = {{"ztm", " O'Neil's 题名 "}, {"zrz", "张'三"}, {"wzdj", "国家级"},
                                           {"zc", "中级职称"},         {"zt", "教学;方法"}, {"flh", " g40 "},
                                           {"nr", text},               {"issn", "1234-5678"}};
        QVERIFY(!base.save(article, now));
        article.insert("ztm", "旧文章");
        article.insert("nr", "100% 的努力");
        // The second article reuses the hash with a new title and a text starting "100%", dated
        // 400 days back.
        QVERIFY(!base.save(article, now.addDays(-400)));

        QSqlQuery q = exec(t.db(), "SELECT ztm, zrz, flh, nr, id FROM xx_fbk ORDER BY id");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("O'Neil's 题名"));
        QCOMPARE(q.value(1).toString(), QString("张'三"));
        QCOMPARE(q.value(2).toString(), QString("G40"));
        QCOMPARE(q.value(3).toString(), text);
        // text(id) returns the same nr content.
        QCOMPARE(base.text(q.value(4).toLongLong()), text);

        const QDate today = now.date();
        struct Case {
            ArticleCriteria criteria;
            QStringList titles;
        };
        // Criteria run title, author, level, tech title, subject, text, from, to. A 365-day window
        // keeps only the new article, and from and to both set to today still find it. Level must
        // match whole, so 国家 finds nothing. The text matches by prefix after trimming, and % and _
        // are literal.
        const QList<Case> cases = {
            {{"", "", "", "", "", "", today.addDays(-365), today}, {"O'Neil's 题名"}},
            {{"", "", "", "", "", "", today.addDays(-500), today}, {"O'Neil's 题名", "旧文章"}},
            {{"", "", "", "", "", "", today, today}, {"O'Neil's 题名"}}, // the whole last day counts
            {{"O'Neil", "", "", "", "", "", today.addDays(-500), today}, {"O'Neil's 题名"}},
            {{"", "张'", "国家级", "中级职称", "教学", "", today.addDays(-500), today}, {"O'Neil's 题名", "旧文章"}},
            {{"", "", "国家", "", "", "", today.addDays(-500), today}, {}},
            {{"", "", "", "", "", " It's ", today.addDays(-500), today}, {"O'Neil's 题名"}},
            {{"", "", "", "", "", "quoted", today.addDays(-500), today}, {}}, // the text matches by its beginning
            {{"", "", "", "", "", "100%", today.addDays(-500), today}, {"旧文章"}},
            {{"", "", "", "", "", "1_0", today.addDays(-500), today}, {}},
        };
        for (const Case &c : cases) {
            GridModel grid("xx_fbk", "id", ArticleBase::gridColumns());
            grid.load(t.db(), ArticleBase::filter(c.criteria));
            QStringList titles;
            for (int r = 0; r < grid.rowCount(); ++r)
                titles << grid.value(r, "ztm").toString();
            QCOMPARE(titles, c.titles);
        }

        // purgeBefore returns how many articles it removed: the old one here, then none, since
        // today's article is not before today, then that one for the following day.
        QCOMPARE(base.purgeBefore(today.addDays(-365)), 1);
        QCOMPARE(frame::column(t.db(), "SELECT ztm FROM xx_fbk"), QStringList{"O'Neil's 题名"});
        QCOMPARE(base.purgeBefore(today), 0);
        QCOMPARE(base.purgeBefore(today.addDays(1)), 1);
    }

    // The five text encodings must all decode to the same text, with CRLF turned into plain
    // newlines; bytes with a NUL must be refused with an error.
    void loadTextFile()
    {
        QTemporaryDir dir;
        const QString text = "教师论文\n第二行 'quoted'";
        QStringEncoder gbk("GB18030");
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        struct Case {
            QByteArray bytes;
            bool ok;
        };
        const QList<Case> cases = {
            {text.toUtf8(), true},
            {"\xEF\xBB\xBF" + text.toUtf8(), true},
            {QByteArray(gbk.encode(text)), true},
            {QByteArray(utf16.encode(text)), true},
            {QString(text).replace("\n", "\r\n").toUtf8(), true},
            {QByteArray("binary\0data", 11), false},
        };
        int n = 0;
        for (const Case &c : cases) {
            const QString path = writeFile(dir.path(), QString("f%1.txt").arg(n++), c.bytes);
            const LoadedText loaded = ArticleBase::loadTextFile(path);
            QCOMPARE(loaded.ok, c.ok);
            if (c.ok)
                QCOMPARE(loaded.text, text);
            else
                QVERIFY(!loaded.error.isEmpty());
        }
        // A missing file is refused, and its error starts with the can't-read prefix.
        const LoadedText missing = ArticleBase::loadTextFile(dir.path() + "/none.txt");
        QVERIFY(!missing.ok);
        QVERIFY(missing.error.startsWith("无法读取文件："));
    }

    // One row per engine.
    void gridWritesBack_data() { testsupport::addEngineRows(); }
    // Rows come back in insert order B, A, C, so row 1 is A with its null count. AtOnce writes
    // each accepted edit to the database by id.
    void gridWritesBack()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const auto add = [&](const QString &code, const QVariant &count, const QDate &date) {
            exec(t.db(), "INSERT INTO xx_tea_gkk (gkk_year, teacher_code, teacher, gkk_date, attend_peoplecount) VALUES ('2024', ?, '某', ?, ?)",
                 {code, date, count});
        };
        add("B", 30, QDate(2024, 3, 1));
        add("A", QVariant(QMetaType::fromType<int>()), QDate(2024, 1, 1));
        add("C", 5, QDate(2024, 2, 1));
        GridModel grid("xx_tea_gkk", "id", RecordKind::openLessons().gridColumns);
        grid.setWriteBack(GridModel::WriteBack::AtOnce);
        grid.load(t.db());
        QStringList failures;
        // Both writeFailed and refused messages are collected, so the tally counts every rejected
        // edit.
        connect(&grid, &GridModel::writeFailed, this, [&](const QString &m) { failures << m; });
        connect(&grid, &GridModel::refused, this, [&](const QString &m) { failures << m; });
        const int countCol = grid.columnOf("attend_peoplecount");
        const int codeCol = grid.columnOf("teacher_code");
        QCOMPARE(grid.value(1, "teacher_code").toString(), QString("A"));
        QVERIFY(grid.value(1, "attend_peoplecount").isNull());

        // Edits are written back by id, bad values refused.
        QVERIFY(grid.setData(grid.index(1, countCol), " 12 "));
        // "1 2" is refused, and setData returns false.
        QVERIFY(!grid.setData(grid.index(1, countCol), "1 2"));
        QCOMPARE(failures.size(), 1);
        // The padded code with a quote is stored trimmed, as "A' x".
        QVERIFY(grid.setData(grid.index(1, codeCol), " A' x "));
        QVERIFY(grid.setData(grid.index(1, grid.columnOf("gkk_date")), QDate(2020, 2, 29)));
        QSqlQuery q = exec(t.db(), "SELECT attend_peoplecount, teacher_code, gkk_date FROM xx_tea_gkk WHERE id = ?",
                           {grid.idAt(1)});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 12);
        QCOMPARE(q.value(1).toString(), QString("A' x"));
        // Reloading reads the stored leap-day date back through the grid.
        grid.load(t.db());
        QCOMPARE(grid.value(1, "gkk_date").toDate(), QDate(2020, 2, 29));
        // Eleven characters exceed teacher_code's width of 10.
        QVERIFY(!grid.setData(grid.index(0, codeCol), "ABCDEFGHIJK")); // wider than the column
        QCOMPARE(failures.size(), 2);
    }
};

QTEST_MAIN(StaffLogicTest)
#include "tst_staff_logic.moc"
