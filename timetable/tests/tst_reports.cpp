// The timetable reports: rows chosen by prefix, headings, the slots printed
// and the pages of the PDF, on both engines.
#include "TimetableFixture.h"
#include "timetable/ArrangeSettings.h"
#include "timetable/GridOps.h"
#include "timetable/TimetableReports.h"

#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace timetable;
using testsupport::TempDatabase;

namespace {

// Two classes of 初一 and one of 初一A (a grade whose name begins with 初一), each
// cell marked by its slot: "<class>-<slot>".
void buildGrids(const QSqlDatabase &db)
{
    // Grade 初一 gets plans for two classes whose teachers' names are prefixes of one another, so a
    // teacher search by the shorter name matches both of them.
    fixture::addGrade(db, "初一", 6, 8, 4);
    fixture::addPlan(db, "初一", "01", "语文", "张三", 5);
    fixture::addPlan(db, "初一", "02", "语文", "张三丰", 5);
    // This teacher name contains a literal %. The row "a literal %" expects searching "5%" to find
    // only this teacher and not the others, so % is not treated as a LIKE wildcard.
    fixture::addPlan(db, "初一A", "01", "语文", "5%老师", 5);
    // Called after every plan exists and before any cell is written. setCell and the UPDATE below
    // then fill the grid rows that the plans describe.
    prepare_grid_rows(db);
    // Each slot string is a day digit followed by a lesson digit, split by left(1) and mid(1). For
    // example "66" is day 6, lesson 6 and "17" is day 1, lesson 7. The absent lists in
    // timetables_data assert which of these slots each report leaves out.
    for (const QString cls : {"初一01", "初一02", "初一A01"})
        for (const QString slot : {"11", "66", "71", "81", "17"})
            fixture::setCell(db, cls, slot.left(1).toInt(), slot.mid(1).toInt(), cls + "-" + slot, "");
    // Teacher grids are filled by a direct UPDATE of column "day" + slot, for example day66. The
    // values are marked "<teacher>-<slot>" so teacher reports can be checked the same way as class
    // reports.
    for (const QString teacher : {"张三", "张三丰", "5%老师"})
        for (const QString slot : {"66", "71", "17"})
            frame::exec(db, "UPDATE pk_teacher_course_t SET day" + slot + " = ? WHERE teacher = ?",
                        {teacher + "-" + slot, teacher});
}

} // namespace

// Builds every timetable and list report on a fresh database for each engine. It checks the text
// in the HTML, the page setup and the number of PDF pages.
class ReportsTest : public QObject {
    Q_OBJECT
private slots:
    void timetables_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("byClass");
        QTest::addColumn<int>("number");
        // For class reports timetables() splits this at '|': the grade comes before it and the
        // class after it. An empty side widens the choice, as in "|". For teacher reports the
        // whole string is a name prefix.
        QTest::addColumn<QString>("selection"); // grade|class, or teacher
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        for (const QString &e : testsupport::engines()) {
            // Prefixes the row name with the engine and streams the engine as the first column, so
            // every case below runs once per engine.
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(e + ": " + name)) << e; };
            // number picks which report of the class or teacher family is built, and also decides
            // the page setup checked in timetables().
            row("school by class, a grade") << true << 1 << "初一|" << 1
                                            << QStringList{"第一中学全校班级课程表", "2026学年", "初一01-66", "初一A01-11"}
                                            << QStringList{"-71", "-81", "-17"};
            row("school teachers by class, one class") << true << 2 << "初一|02" << 1 << QStringList{"全校教师课程表"}
                                                       << QStringList{"初一01-", "初一A01"};
            row("school both by class") << true << 3 << "|" << 1 << QStringList{"全校班级教师课程表", "初一A01-66"}
                                        << QStringList{"-71"};
            // Three pages: one for each class whose grade begins with 初一, including 初一A01.
            row("class timetables, a grade") << true << 4 << "初一|" << 3
                                             << QStringList{"初一01-71", "初一A01-66", "班主任："}
                                             << QStringList{"-81", "-17", "全校"};
            row("class timetables with teachers, one class") << true << 5 << "初一|01" << 1
                                                             << QStringList{"初一01-71"} << QStringList{"初一02"};
            // Two pages, one for each teacher whose name begins with the prefix.
            row("teacher timetables, a prefix") << false << 1 << "张三" << 2 << QStringList{"张三丰-71", "老师："}
                                                << QStringList{"-17", "5%老师"};
            row("teacher timetables, a literal %") << false << 1 << "5%" << 1 << QStringList{"5%老师-71"}
                                                   << QStringList{"张三"};
            row("school by teacher") << false << 2 << "" << 1 << QStringList{"全校班级课程表", "张三-66"}
                                     << QStringList{"-71", "-17"};
            row("school teachers by teacher") << false << 3 << "张" << 1 << QStringList{"全校教师课程表"}
                                              << QStringList{"5%老师"};
            row("school both by teacher") << false << 4 << "" << 1 << QStringList{"全校班级教师课程表"} << QStringList{};
        }
    }
    void timetables()
    {
        QFETCH(QString, engine);
        QFETCH(bool, byClass);
        QFETCH(int, number);
        QFETCH(QString, selection);
        QFETCH(int, pages);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        TempDatabase t(engine);
        // The report templates must be in the app directory before any report is built.
        fixture::copyTemplates(t.appDir(), TIMETABLE_REPORT_DIR);
        buildGrids(t.db());
        // Headings are saved so that the school and year texts appear. headingsAndLists covers the
        // case with no headings row.
        QVERIFY(saveReportHeadings(t.db(), {"第一中学", "2026学年"}).ok());
        const frame::Report report =
            byClass ? classTimetableReport(t.db(), number, selection.section('|', 0, 0), selection.section('|', 1))
                    : teacherTimetableReport(t.db(), number, selection);
        const QString html = report.html();
        // Each expected text is HTML-escaped before the search, so any character that html()
        // escapes still matches.
        for (const QString &s : shown)
            QVERIFY2(html.contains(s.toHtmlEscaped()), qPrintable(s));
        for (const QString &s : absent)
            QVERIFY2(!html.contains(s.toHtmlEscaped()), qPrintable(s));
        // One-entity timetables (class numbers 4 and 5, teacher number 1) are A5 portrait. Every
        // other report here is A3 landscape.
        const bool single = byClass ? number >= 4 : number == 1;
        QCOMPARE(report.pageSize(), single ? QPageSize::A5 : QPageSize::A3);
        QCOMPARE(report.orientation(), single ? QPageLayout::Portrait : QPageLayout::Landscape);
        const QString pdf = t.appDir() + "/out.pdf";
        report.writePdf(pdf);
        QCOMPARE(fixture::pdfPages(pdf), pages);
    }

    // Without a headings row the school-wide headings are empty; the lists are A4.
    void headingsAndLists_data() { testsupport::addEngineRows(); }
    void headingsAndLists()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        fixture::copyTemplates(t.appDir(), TIMETABLE_REPORT_DIR);
        buildGrids(t.db());
        // No saveReportHeadings call is made here, so the school-wide heading h4 is expected to be
        // empty.
        const QString html = classTimetableReport(t.db(), 1, "", "").html();
        QVERIFY(html.contains("<h2>全校班级课程表</h2>"));
        QVERIFY(html.contains("<h4></h4>"));
        // Gives the duties list a pk_teacher row with a cando value to show.
        frame::exec(t.db(), "INSERT INTO pk_teacher (grade_name, teacher, course, cando) VALUES ('初一', '张三', '语文', '组长')");
        // Each entry has a list report, its expected title and a text from its body. An empty text
        // always passes, because contains("") is true.
        const struct {
            ListReport which;
            const char *title, *text;
        } lists[] = {{ListReport::TeacherDuties, "教师任课情况表", "组长"},
                     {ListReport::TeachingPlan, "教师授课情况表", "张三丰"},
                     {ListReport::Courses, "课程设置情况表", ""},
                     {ListReport::PrepMeetings, "备课组活动时间表", ""}};
        for (const auto &l : lists) {
            const frame::Report report = listReport(t.db(), l.which);
            QVERIFY(report.html().contains(QString::fromUtf8(l.title)));
            QVERIFY(report.html().contains(QString::fromUtf8(l.text)));
            QCOMPARE(report.pageSize(), QPageSize::A4);
        }
    }
};

QTEST_MAIN(ReportsTest)
#include "tst_reports.moc"
