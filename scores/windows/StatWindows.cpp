/*
 * Defines three statistics windows on top of StatWindow: class averages with a chart, per-class
 * rankings, and a single-course score list. Each constructor inserts its own controls just above
 * the button row, and each window implements examSet to fill the course lists by exam id. Its
 * runStat checks the input, runs the database work through run, stores the table in m_result and
 * builds the report variables. designTemplate stays empty until m_result is set, so "报表设计" needs a
 * run first. The ranking window only generates on its main button; its previews and printing come
 * from extra buttons reading the stored table.
 */
#include "StatWindows.h"
#include "ChartWindow.h"
#include "scores/ClassAverages.h"
#include "scores/CourseScoreList.h"
#include "scores/StatColumns.h"
#include "scores/StatMath.h"
#include "scores/StudentRanking.h"
#include "frame/DataModule.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Report.h"
#include "frame/windows/ReportPreview.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>

namespace scores {

using frame::MessageBox;

namespace {

// These columns already exist in the class-average table, so coursesUsable refuses a course with
// any of these names; kRankingColumns plays the same role for the ranking.
const QStringList kClassAverageColumns = {"class_code", "class_name", "charge_teacher", "prsnum", "top_prsnum",
                                          "all_avg_score", "place", "max_score", "min_score", "stand_dis",
                                          "stand_score", "pre_3", "course_pre1", "course_pre1place", "course_pre2",
                                          "course_pre2place", "all_score"};
const QStringList kRankingColumns = {"class_code", "class_name", "stud_name", "stud_code", "exam_code",
                                     "class_place", "grade_place", "avg_score", "all_avg_score", "max_score",
                                     "min_score", "stand_dis", "stand_score", "pre_1", "pre_2", "pre_3",
                                     "all_score"};

} // namespace

// --- 各班平均分统计 ---

Tfrm_avg_Print::Tfrm_avg_Print(QWidget *parent)
    : StatWindow(QStringLiteral("各班平均分统计"), Options{.chart = true}, parent)
{
    setObjectName("Tfrm_avg_Print");
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("控制人数"), this));
    m_top = new QLineEdit(this);
    m_top->setObjectName("edit_top_prsnum");
    m_top->setMaximumWidth(60);
    row->addWidget(m_top);
    row->addWidget(new QLabel(QStringLiteral("(取的前多少名)"), this));
    auto *layout = new QGroupBox(this);
    auto *layoutRow = new QHBoxLayout(layout);
    m_coursesAcross = addRadio(layout, layoutRow, "rad_1", QStringLiteral("课程横向"), true);
    m_classesAcross = addRadio(layout, layoutRow, "rad_2", QStringLiteral("班级横向"));
    row->addWidget(layout);
    row->addStretch();
    // The button row is the last item of the body, so count() - 1 places this row just above it;
    // the panel below goes in the same way, under this row.
    body()->insertLayout(body()->count() - 1, row);
    m_fullScores = new FullScorePanel(this);
    body()->insertWidget(body()->count() - 1, m_fullScores);
}

void Tfrm_avg_Print::examSet()
{
    run([&] {
        const QStringList courses = examCourses(frame::Database::db(), exam().id);
        fillCourses(courses);
        // The same course list fills both the course picker and the panel's combo; the panel's
        // entries start from the exam's preset full scores.
        m_fullScores->fill(courses, presetFullScores(frame::Database::db(), exam().id));
    });
}

QString Tfrm_avg_Print::templateBase() const
{
    // The layout radio chooses the template; its current state is read both at run time and when
    // design is clicked.
    return m_classesAcross->isChecked() ? QStringLiteral("rep_grade_classavg_x") : QStringLiteral("rep_grade_classavg");
}

QString Tfrm_avg_Print::designTemplate() const { return m_result ? templateBase() : QString(); }

// m_classRows is set only by a successful run, so before that the chart button does nothing.
void Tfrm_avg_Print::openChart()
{
    if (m_classRows)
        (new ChartWindow(ChartWindow::classAverageChart(), *m_classRows, this))->show();
}

void Tfrm_avg_Print::runStat()
{
    const QStringList courses = stats::distinctCourses(chosenCourses());
    if (!coursesUsable(this, courses, kClassAverageColumns))
        return;
    // The field allows 1 to 6 digits. An empty field is allowed and passes through toInt as 0.
    static const QRegularExpression whole(QStringLiteral("^\\d{1,6}$"));
    const QString top = m_top->text().trimmed();
    if (!top.isEmpty() && !whole.match(top).hasMatch()) {
        MessageBox::information(this, QStringLiteral("控制人数必须是整数！"));
        m_top->setFocus();
        return;
    }
    // Only the first bad entry is named in the message.
    const QStringList bad = stats::badFullScoreEntries(m_fullScores->entries());
    if (!bad.isEmpty()) {
        MessageBox::information(this, QStringLiteral("满分设定“%1”中的满分不是数字！").arg(bad.first()));
        return;
    }
    // The template name is checked before any database work, so a missing template costs no query.
    const std::optional<QString> name = reportTemplateName(templateBase(), reportIndex());
    if (!name) {
        MessageBox::warning(this, kStatReportFailed);
        return;
    }
    const std::optional<StatScope> s = scope();
    StatTable byClass;
    ClassAverageRun avgRun{courses, top.toInt(), m_fullScores->entries(), {}};
    // If run fails, the previous m_result and m_classRows stay as they were.
    if (!run([&] {
            const QSqlDatabase db = frame::Database::db();
            avgRun.lines = readPassLines(db);
            byClass = classAverages(ExamScores::load(db, *s), avgRun, ClassDirectory::load(db));
        }))
        return;

    // The chart draws the class rows whichever layout was printed.
    m_classRows = byClass;
    QList<ReportVar> vars = commonVars();
    // In the courses-across layout each course n, counting from 1, gets variables naming its
    // columns. For example, a course 数学 chosen second gets course_avg numbered 2 with the value
    // "数学avgplace".
    if (!m_classesAcross->isChecked()) {
        for (int i = 0; i < courses.size(); ++i) {
            const int n = i + 1;
            const QString &c = courses[i];
            vars << numberedVar("course_title", n, quoted(c)) << numberedVar("course_name", n, c)
                 << numberedVar("course_teacher", n, c + "教师") << numberedVar("course_avg", n, c + "avgplace")
                 << numberedVar("course_pre1", n, c + "pre_1") << numberedVar("course_pre1place", n, c + "pre_1place")
                 << numberedVar("course_pre2", n, c + "pre_2") << numberedVar("course_pre2place", n, c + "pre_2place");
        }
        m_result = byClass;
    } else {
        // In the classes-across layout the pivoted table is printed, and the variables go per
        // class row, with the class code as a suffix. For example, a class code 0301 gives prsnum
        // with the value "prsnum0301".
        const StatTable across = classesAcross(byClass, courses);
        for (int r = 0; r < byClass.rowCount(); ++r) {
            const int n = r + 1;
            const QString k = byClass.text(r, "class_code");
            vars << numberedVar("course_title", n, "class_code" + k) << numberedVar("course_name", n, "course_score" + k)
                 << numberedVar("course_teacher", n, "course_teacher" + k)
                 << numberedVar("course_avg", n, "course_avgplace" + k)
                 << numberedVar("course_pre1", n, "course_pre_1" + k)
                 << numberedVar("course_pre1place", n, "course_pre_1place" + k)
                 << numberedVar("course_pre2", n, "course_pre_2" + k)
                 << numberedVar("course_pre2place", n, "course_pre_2place" + k)
                 << numberedVar("charge_teacher", n, "charge_teacher" + k) << numberedVar("prsnum", n, "prsnum" + k)
                 << numberedVar("top_prsnum", n, "top_prsnum" + k)
                 << numberedVar("all_avg_score", n, "all_avg_score" + k) << numberedVar("place", n, "place" + k)
                 << numberedVar("all_course_pre1place", n, "course_pre1place" + k)
                 << numberedVar("all_course_pre1", n, "course_pre1" + k)
                 << numberedVar("all_course_pre2", n, "course_pre2" + k)
                 << numberedVar("all_course_pre2place", n, "course_pre2place" + k);
        }
        m_result = across;
    }
    preview(*name, *m_result, m_result->allRows(), vars);
}

// --- 各班名次打印 ---

Tfrm_Print2::Tfrm_Print2(QWidget *parent)
    : StatWindow(QStringLiteral("各班名次打印"),
                 Options{.reportIndex = false, .runCaption = QStringLiteral("生成")}, parent)
{
    setObjectName("Tfrm_Print2");
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("请选择要班级："), this));
    m_class = new QComboBox(this);
    m_class->setObjectName("combo_class");
    row->addWidget(m_class);
    auto *order = new QGroupBox(QStringLiteral("请选择排序方式："), this);
    auto *orderRow = new QHBoxLayout(order);
    m_byPlace = addRadio(order, orderRow, "radio_place", QStringLiteral("按名次"), true);
    m_byCode = addRadio(order, orderRow, "radio_studcode", QStringLiteral("按学号"));
    row->addWidget(order);
    auto *layout = new QGroupBox(this);
    auto *layoutRow = new QHBoxLayout(layout);
    m_leaders = addRadio(layout, layoutRow, "rad_1", QStringLiteral("领导格式"), true);
    m_students = addRadio(layout, layoutRow, "rad_2", QStringLiteral("学生格式"));
    row->addWidget(layout);
    row->addStretch();
    body()->insertLayout(body()->count() - 1, row);
    // These buttons go in front of close but after the design button that the base constructor
    // added.
    connect(addButton("btn_preview_one", QStringLiteral("单个打印预览")), &QPushButton::clicked, this,
            &Tfrm_Print2::previewOne);
    connect(addButton("btn_print_all", QStringLiteral("全部直接打印")), &QPushButton::clicked, this,
            &Tfrm_Print2::printAll);
}

void Tfrm_Print2::examSet()
{
    run([&] { fillCourses(examCourses(frame::Database::db(), exam().id)); });
}

QString Tfrm_Print2::designTemplate() const
{
    if (!m_result)
        return {};
    return m_leaders->isChecked() ? QStringLiteral("rep_grade_place") : QStringLiteral("rep_grade_place2");
}

// This only builds the ranking and the class list; reports come from the two extra buttons.
void Tfrm_Print2::runStat()
{
    const QStringList courses = stats::distinctCourses(chosenCourses());
    if (!coursesUsable(this, courses, kRankingColumns))
        return;
    const std::optional<StatScope> s = scope();
    StatTable ranking;
    if (!run([&] {
            const QSqlDatabase db = frame::Database::db();
            ranking = studentRanking(ExamScores::load(db, *s), courses, ClassDirectory::load(db));
        }))
        return;
    m_result = ranking;
    m_ranCourses = courses;
    // "所有" comes first and stands for every class; listReport matches that exact text, and any
    // other item is compared with class_code.
    m_class->clear();
    m_class->addItem(QStringLiteral("所有"));
    m_class->addItems(rankedClasses(ranking));
    m_class->setCurrentIndex(0);
    MessageBox::information(this, QStringLiteral("生成完毕！"));
}

std::optional<frame::Report> Tfrm_Print2::listReport(const QString &item)
{
    const bool all = item == QStringLiteral("所有");
    QList<int> rows = all ? m_result->allRows() : m_result->rowsWhere("class_code", item);
    const QString key = m_byPlace->isChecked() ? QStringLiteral("grade_place") : QStringLiteral("stud_code");
    // The sort is stable, so ties keep their earlier order. Grade places compare as numbers, so 9
    // comes before 10; student codes compare as text.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return key == QLatin1String("grade_place") ? m_result->number(a, key) < m_result->number(b, key)
                                                   : m_result->text(a, key) < m_result->text(b, key);
    });
    QString title;
    // On a database error the message shows and the title stays empty; the report is still built.
    run([&] {
        const QSqlDatabase db = frame::Database::db();
        title = (all ? frame::grade_name_of(db, exam().gradeCode.trimmed()) : frame::class_name_of(db, item)) +
                QStringLiteral(" 名次统计报表");
    });
    QList<ReportVar> vars = commonVars();
    vars << ReportVar{"class", quoted(title)};
    for (int i = 0; i < m_ranCourses.size(); ++i) {
        vars << numberedVar("course_title", i + 1, quoted(m_ranCourses[i]))
             << numberedVar("course_name", i + 1, m_ranCourses[i]);
    }
    const QString name = m_leaders->isChecked() ? QStringLiteral("rep_grade_place") : QStringLiteral("rep_grade_place2");
    std::optional<frame::Report> report = statReport(name, *m_result, rows, vars);
    // The title is also set as a report value, as well as being passed in the class variable.
    if (report)
        report->setValue("title", title);
    return report;
}

void Tfrm_Print2::previewOne()
{
    if (m_class->count() == 0 || !m_result)
        return;
    const std::optional<frame::Report> report = listReport(m_class->currentText());
    if (!report) {
        MessageBox::warning(this, kStatReportFailed);
        return;
    }
    frame::previewReport(this, *report, kStatReportFailed);
}

void Tfrm_Print2::printAll()
{
    // The question comes first, even when there is nothing to print.
    if (!MessageBox::confirm(this, QStringLiteral("本操作没有预览，直接打印输出，确定要全部打印吗？")))
        return;
    if (m_class->count() == 0 || !m_result)
        return;
    QList<frame::Report> reports;
    for (int i = 0; i < m_class->count(); ++i) {
        // The combo moves through each item in turn, so the last item stays current afterwards.
        m_class->setCurrentIndex(i);
        // A class whose report fails gets a warning; the others are still printed together in one
        // call.
        if (const std::optional<frame::Report> report = listReport(m_class->itemText(i)))
            reports << *report;
        else
            MessageBox::warning(this, kStatReportFailed);
    }
    frame::printReports(this, reports, kStatReportFailed);
}

// --- 打印简表 ---

Tfrm_Print5::Tfrm_Print5(QWidget *parent)
    : StatWindow(QStringLiteral("打印简表"),
                 Options{.singleCourse = true, .classGroup = false, .markedChoice = false, .reportIndex = false},
                 parent)
{
    setObjectName("Tfrm_Print5");
    auto *order = new QGroupBox(QStringLiteral("排序方式："), this);
    auto *orderRow = new QHBoxLayout(order);
    m_byExamCode = addRadio(order, orderRow, "RadioButton1", QStringLiteral("按考号"), true);
    m_byStudCode = addRadio(order, orderRow, "RadioButton2", QStringLiteral("按学号"));
    body()->insertWidget(body()->count() - 1, order);
}

void Tfrm_Print5::examSet()
{
    // By the exam's id: other exams may share every attribute.
    run([&] { fillCourses(examCourses(frame::Database::db(), exam().id)); });
}

QString Tfrm_Print5::designTemplate() const { return m_result ? QStringLiteral("rep_coursescore_list") : QString(); }

void Tfrm_Print5::runStat()
{
    // Only the first chosen course is used; singleCourse keeps the list to one, and no column
    // check applies.
    const QStringList courses = chosenCourses();
    if (courses.isEmpty()) {
        MessageBox::information(this, QStringLiteral("请选择课程！"));
        return;
    }
    StatTable list;
    if (!run([&] {
            // The last argument is true when sorting by exam number and false when sorting by
            // student code.
            list = courseScoreList(frame::Database::db(), exam().id, typedClasses(), courses.first(),
                                   m_byExamCode->isChecked());
        }))
        return;
    m_result = list;
    QList<ReportVar> vars = commonVars();
    // The class variable joins the grade code, "年级", the typed class list, the term and the exam
    // type, separated by spaces.
    vars << ReportVar{"class", quoted(exam().gradeCode.trimmed() + QStringLiteral("年级") + classList()->text().trimmed() +
                                      ' ' + exam().term.trimmed() + ' ' + exam().examType.trimmed())};
    preview(QStringLiteral("rep_coursescore_list"), *m_result, m_result->allRows(), vars);
}

} // namespace scores
