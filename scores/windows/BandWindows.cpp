/*
 * Builds four statistics windows on StatWindow: per-course score bands, class place bands, teacher
 * course statistics and student standard scores. Each window fills its course list in examSet,
 * checks its inputs in runStat, and loads the exam scores for the current scope inside run(). A
 * successful run stores its table in m_result and passes it, with report variables, to preview.
 * designTemplate and openChart do nothing useful until m_result holds a table. BandPanel is the
 * band-list editor shared by the first two windows.
 */
#include "BandWindows.h"
#include "ChartWindow.h"
#include "scores/BandStats.h"
#include "scores/ClassAverages.h"
#include "scores/CourseScoreList.h"
#include "scores/StatColumns.h"
#include "scores/StatMath.h"
#include "scores/TeacherStats.h"
#include "students/StudCodeLayout.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace scores {

using frame::MessageBox;

namespace {

// Accepts unsigned decimal text after trimming. For example "150", "150.", ".5" and "12.5" match,
// while "-3", "1e2" and an empty or blank string do not.
bool isNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return number.match(text.trimmed()).hasMatch();
}

// Adds variables numbered from 1 in list order. Every band gets a quoted, trimmed course_title,
// but course_name is added only when parseBand accepts the text. An unparsable third band
// therefore yields title 3 with no name 3.
void bandVars(QList<ReportVar> &vars, const QStringList &bands)
{
    for (int i = 0; i < bands.size(); ++i) {
        const std::optional<Band> b = parseBand(bands[i]);
        vars << numberedVar("course_title", i + 1, quoted(bands[i].trimmed()));
        if (b)
            vars << numberedVar("course_name", i + 1, b->column());
    }
}

} // namespace

// Lays out a titled group box with the list on the left and, on the right, the editor above add,
// delete and modify buttons. The buttons change only the list; bands() reads it back.
BandPanel::BandPanel(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new QGroupBox(title, this);
    outer->addWidget(box);
    auto *row = new QHBoxLayout(box);
    m_list = new QListWidget(box);
    m_list->setObjectName("list_score_range");
    auto *col = new QVBoxLayout;
    m_edit = new QLineEdit(box);
    m_edit->setObjectName("edit_score_range");
    col->addWidget(m_edit);
    // Creates a button, names it and stacks it in the right-hand column. It returns the button so
    // each clicked signal can be connected in place. The lambda captures by reference and is only
    // called inside this constructor.
    auto button = [&](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), box);
        b->setObjectName(name);
        col->addWidget(b);
        return b;
    };
    connect(button("btn_add", "增加"), &QPushButton::clicked, this, [this] {
        const QString text = m_edit->text().trimmed();
        if (text.isEmpty()) {
            MessageBox::information(this, QStringLiteral("范围不能为空！"));
            m_edit->setFocus();
            return;
        }
        // Only emptiness is checked here, so duplicates and malformed ranges are accepted. Band
        // syntax is checked later by parseBand when a statistic runs.
        m_list->addItem(text);
    });
    connect(button("btn_del", "删除"), &QPushButton::clicked, this, [this] { removeSelectedEntry(this, m_list); });
    connect(button("btn_modi", "修改"), &QPushButton::clicked, this,
            [this] { replaceSelectedEntry(this, m_list, m_edit->text().trimmed()); });
    col->addStretch();
    row->addWidget(m_list);
    row->addLayout(col);
}

// Replaces the whole list rather than appending, so loading a preset discards any entries the user
// added.
void BandPanel::setBands(const QStringList &bands)
{
    m_list->clear();
    m_list->addItems(bands);
}

// Returns the texts in display order, and this order sets the numbering used by bandVars.
QStringList BandPanel::bands() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

// --- 单科分数段统计 ---

Tfrm_Print3::Tfrm_Print3(QWidget *parent)
    : StatWindow(QStringLiteral("单科分数段统计"), Options{.singleCourse = true, .chart = true}, parent)
{
    setObjectName("Tfrm_Print3");
    auto *row = new QHBoxLayout;
    m_bands = new BandPanel(QStringLiteral("分数段设定："), this);
    row->addWidget(m_bands);
    auto *form = new QFormLayout;
    m_full = new QLineEdit(QStringLiteral("150"), this);
    m_full->setObjectName("edit_fullscore");
    // Lets eventFilter catch Enter in the full-score field and reload the pass score and bands
    // from a preset.
    m_full->installEventFilter(this);
    m_pass = new QLineEdit(QStringLiteral("90"), this);
    m_pass->setObjectName("edit_passscore");
    form->addRow(QStringLiteral("满分"), m_full);
    form->addRow(QStringLiteral("及格"), m_pass);
    auto *absence = new QGroupBox(this);
    auto *absenceRow = new QVBoxLayout(absence);
    m_chosenCourse = addRadio(absence, absenceRow, "rad_2", QStringLiteral("选中课程缺考制"), true);
    m_anyCourse = addRadio(absence, absenceRow, "rad_1", QStringLiteral("任一课程缺考制"));
    form->addRow(absence);
    row->addLayout(form);
    // Inserts before the last item of the body layout, so the new row sits above that item.
    body()->insertLayout(body()->count() - 1, row);
    // Applies the preset for the default full score of 150, so the pass score and bands start
    // filled.
    applyPreset();
}

void Tfrm_Print3::examSet()
{
    run([&] { fillCourses(examCourses(frame::Database::db(), exam().id)); });
}

void Tfrm_Print3::applyPreset()
{
    // When no preset exists for the typed full score, both the pass score and the band list stay
    // as they are.
    const std::optional<BandPreset> preset = scoreBandPreset(m_full->text());
    if (!preset)
        return;
    m_pass->setText(preset->passScore);
    m_bands->setBands(preset->bands);
}

bool Tfrm_Print3::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the Enter key, so it goes no further once the preset has been
    // applied.
    if (watched == m_full && isEnterKey(event)) {
        applyPreset();
        return true;
    }
    return StatWindow::eventFilter(watched, event);
}

// Stays empty until a run has succeeded, so there is nothing to design before the first result.
QString Tfrm_Print3::designTemplate() const { return m_result ? QStringLiteral("rep_each_course") : QString(); }

void Tfrm_Print3::openChart()
{
    if (m_result)
        (new ChartWindow(ChartWindow::scoreBandChart(), *m_result, this))->show();
}

// Checks run in this order: a course is chosen, the full score is numeric, every band parses, and
// a report template is found. The pass score is never validated; it only appears as a report
// variable.
void Tfrm_Print3::runStat()
{
    const QStringList courses = chosenCourses();
    if (courses.isEmpty()) {
        MessageBox::information(this, QStringLiteral("请选择课程！"));
        return;
    }
    if (!isNumber(m_full->text())) {
        MessageBox::information(this, QStringLiteral("满分必须是数字！"));
        m_full->setFocus();
        return;
    }
    ScoreBandRun bandRun;
    // Only the first chosen course is counted, even if several are ticked.
    bandRun.course = courses.first();
    bandRun.fullScore = m_full->text().trimmed().toDouble();
    // The "any course" radio marks a student absent if any course is missing. Otherwise only the
    // chosen course counts.
    bandRun.absentAnyCourse = m_anyCourse->isChecked();
    for (const QString &text : m_bands->bands()) {
        const std::optional<Band> band = parseBand(text);
        if (!band) {
            MessageBox::information(this, QStringLiteral("范围错误！"));
            return;
        }
        bandRun.bands << *band;
    }
    const std::optional<QString> name = reportTemplateName(QStringLiteral("rep_each_course"), reportIndex());
    if (!name) {
        MessageBox::warning(this, kStatReportFailed);
        return;
    }
    const std::optional<StatScope> s = scope();
    StatTable result;
    const bool ran = run([&] {
        const QSqlDatabase db = frame::Database::db();
        bandRun.lines = readPassLines(db);
        result = scoreBands(ExamScores::load(db, *s), bandRun, ClassDirectory::load(db));
    });
    // The chosen courses are cleared whether or not the run succeeded.
    clearChosen();
    if (!ran)
        return;
    // Reached only when run() succeeded, so a failed run leaves the previous result in place for
    // the chart and the design template.
    m_result = result;
    QList<ReportVar> vars = commonVars();
    vars << ReportVar{"class", quoted(bandRun.course)} << ReportVar{"fullscore", quoted(m_full->text().trimmed())}
         << ReportVar{"passscore", quoted(m_pass->text().trimmed())};
    bandVars(vars, m_bands->bands());
    preview(*name, *m_result, m_result->allRows(), vars);
}

// --- 各班名次分段统计 ---

Tfrm_Print4::Tfrm_Print4(QWidget *parent) : StatWindow(QStringLiteral("各班名次分段统计"), Options{}, parent)
{
    setObjectName("Tfrm_Print4");
    m_bands = new BandPanel(QStringLiteral("名次段设定："), this);
    // Starts with the preset place bands rather than an empty list.
    m_bands->setBands(placeBandPresets());
    body()->insertWidget(body()->count() - 1, m_bands);
    // Pressing Enter on the class list loads the group's classes; see eventFilter.
    classList()->installEventFilter(this);
}

void Tfrm_Print4::examSet()
{
    run([&] { fillCourses(examCourses(frame::Database::db(), exam().id)); });
}

bool Tfrm_Print4::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == classList() && isEnterKey(event)) {
        loadGroupClasses();
        return true;
    }
    return StatWindow::eventFilter(watched, event);
}

QString Tfrm_Print4::designTemplate() const { return m_result ? QStringLiteral("rep_class_place") : QString(); }

void Tfrm_Print4::runStat()
{
    // Duplicates are removed before the courses are checked and joined into the explanation text.
    const QStringList courses = stats::distinctCourses(chosenCourses());
    // Requires the listed score columns to be usable for every chosen course before any data is
    // loaded.
    if (!coursesUsable(this, courses,
                       {"class_code", "class_name", "stud_name", "stud_code", "exam_code", "class_place",
                        "grade_place", "all_score"}))
        return;
    const std::optional<QString> name = reportTemplateName(QStringLiteral("rep_class_place"), reportIndex());
    if (!name) {
        MessageBox::warning(this, kStatReportFailed);
        return;
    }
    const std::optional<StatScope> s = scope();
    PlaceBandResult result;
    if (!run([&] {
            const QSqlDatabase db = frame::Database::db();
            result = placeBands(ExamScores::load(db, *s), courses, m_bands->bands(), ClassDirectory::load(db));
        }))
        return;
    // m_result is assigned before bandError is checked, so even after a band error the window
    // holds a result and designTemplate returns its name.
    m_result = result.classes;
    if (result.bandError) {
        MessageBox::information(this, QStringLiteral("范围错误！"));
        return;
    }
    QList<ReportVar> vars = commonVars();
    // Tells the reader which courses were summed to compute the places, joined with '+'.
    vars << ReportVar{"class", quoted(QStringLiteral("说明：") + courses.join('+') + QStringLiteral("+**** 计算名次"))};
    bandVars(vars, m_bands->bands());
    preview(*name, *m_result, m_result->allRows(), vars);
}

// --- 教师任课统计 ---

Tfrm_teacher_avg::Tfrm_teacher_avg(QWidget *parent)
    : StatWindow(QStringLiteral("教师任课统计表"), Options{.classPicker = false, .reportIndex = false, .chart = true},
                 parent)
{
    setObjectName("Tfrm_teacher_avg");
    m_fullScores = new FullScorePanel(this);
    body()->insertWidget(body()->count() - 1, m_fullScores);
}

void Tfrm_teacher_avg::examSet()
{
    run([&] {
        const QStringList courses = examCourses(frame::Database::db(), exam().id);
        fillCourses(courses);
        // The full-score panel receives the exam's courses together with any preset full scores
        // saved for this exam.
        m_fullScores->fill(courses, presetFullScores(frame::Database::db(), exam().id));
    });
}

QString Tfrm_teacher_avg::designTemplate() const { return m_result ? QStringLiteral("rep_teacher_course") : QString(); }

void Tfrm_teacher_avg::openChart()
{
    if (m_result)
        (new ChartWindow(ChartWindow::teacherChart(), *m_result, this))->show();
}

void Tfrm_teacher_avg::runStat()
{
    const QStringList courses = stats::distinctCourses(chosenCourses());
    if (courses.isEmpty()) {
        MessageBox::information(this, QStringLiteral("请选择课程！"));
        return;
    }
    // Only the first bad entry is reported, and nothing is loaded until every full-score entry is
    // numeric.
    const QStringList bad = stats::badFullScoreEntries(m_fullScores->entries());
    if (!bad.isEmpty()) {
        MessageBox::information(this, QStringLiteral("满分设定“%1”中的满分不是数字！").arg(bad.first()));
        return;
    }
    const std::optional<StatScope> s = scope();
    StatTable result;
    if (!run([&] {
            const QSqlDatabase db = frame::Database::db();
            // Passes the user's full scores, the stored pass lines and the student-code layout's
            // grade end and class length to teacherStats.
            TeacherRun teacherRun{m_fullScores->entries(), readPassLines(db), students::code_layout().grade_end,
                                  students::code_layout().ClassLen()};
            // Teachers are looked up for the scope's grade and for the chosen courses only.
            result = teacherStats(ExamScores::load(db, *s), courseTeachers(db, s->gradeCode, courses), teacherRun);
        }))
        return;
    m_result = result;
    preview(QStringLiteral("rep_teacher_course"), *m_result, m_result->allRows(), commonVars());
}

// --- 学生课程标准分 ---

Tfrm_student_course_avg::Tfrm_student_course_avg(QWidget *parent)
    : StatWindow(QStringLiteral("学生课程标准分"), Options{.classPicker = false, .reportIndex = false}, parent)
{
    setObjectName("Tfrm_student_course_avg");
    auto *group = new QGroupBox(this);
    auto *row = new QHBoxLayout(group);
    m_byStudent = addRadio(group, row, "rad_student", QStringLiteral("按学生汇总"), true);
    m_byCourse = addRadio(group, row, "rad_course", QStringLiteral("按科目汇总"));
    body()->insertWidget(body()->count() - 1, group);
}

void Tfrm_student_course_avg::examSet()
{
    run([&] { fillCourses(examCourses(frame::Database::db(), exam().id)); });
}

QString Tfrm_student_course_avg::designTemplate() const
{
    if (!m_result)
        return {};
    // Picks the template from the radio as it is now, choosing the by-course variant when that
    // button is checked.
    return m_byCourse->isChecked() ? QStringLiteral("rep_student_standscore2") : QStringLiteral("rep_student_standscore");
}

void Tfrm_student_course_avg::runStat()
{
    const QStringList courses = stats::distinctCourses(chosenCourses());
    if (courses.isEmpty()) {
        MessageBox::information(this, QStringLiteral("请选择课程！"));
        return;
    }
    const std::optional<StatScope> s = scope();
    StatTable result;
    // The radio is read once before the run, so the lambda and the template name passed to preview
    // agree.
    const bool byCourse = m_byCourse->isChecked();
    if (!run([&] {
            const QSqlDatabase db = frame::Database::db();
            result = studentStandardScores(ExamScores::load(db, *s), courses, ClassDirectory::load(db), byCourse);
        }))
        return;
    m_result = result;
    preview(byCourse ? QStringLiteral("rep_student_standscore2") : QStringLiteral("rep_student_standscore"), *m_result,
            m_result->allRows(), commonVars());
}

} // namespace scores
