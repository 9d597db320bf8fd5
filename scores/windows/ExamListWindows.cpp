/*
 * Implements the exam list window and its add-exam dialog. The window lists ac_exam_list rows. Its
 * panel buttons add an exam, delete an exam together with all its scores, and open the browser,
 * posting or manual-entry dialog for the selected row. Another button deletes one course's scores,
 * or all of them, picked from a combo that is refilled on focus. The dialog gathers grade, type,
 * year, term, date and group, creates the exam and its roster through Exams::create, then clears
 * only the grade for the next exam.
 */
#include "ExamListWindows.h"
#include "frame/FocusRefill.h"
#include "ScoreBrowserWindow.h"
#include "PostingWindows.h"
#include "students/StudCodeLayout.h"
#include "scores/Exams.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/ShowForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace scores {

namespace {
// Shown when no exam type exists; prepared also uses it, with the final '！' removed, as the type
// combo's placeholder.
const QString kNoExamTypes = QStringLiteral("请先在“系统设置 ▸ 考试种类编辑”中增加考试类型！");
} // namespace

using frame::MessageBox;

Tfrm_exam_list::Tfrm_exam_list(QWidget *parent)
    : frame::ListWindow(QStringLiteral("成绩编辑"), QStringLiteral("考试列表设置："),
                 new frame::GridModel("ac_exam_list", "exam_id",
                               {{"grade_code", "年级代码"},
                                {"exam_type", "考试类型"},
                                {"stud_year", "学年"},
                                {"term", "学期"},
                                {"exam_time", "考试时间", frame::GridColumn::Date},
                                {"group_name", "年级组"}}),
                 parent, frame::toggleDirection(&sort_ascending))
{
    setObjectName("Tfrm_exam_list");
    panel()->setObjectName("Panel2");
    hideWhenReadOnly(panel());
    connect(addPanelButton("btn_add", "增加考试列表"), &QPushButton::clicked, this, &Tfrm_exam_list::openNewExam);
    connect(addPanelButton("btn_del", "删除列表记录"), &QPushButton::clicked, this, &Tfrm_exam_list::deleteExam);
    connect(addPanelButton("btn_browse", "浏览考试成绩"), &QPushButton::clicked, this, [this] {
        // Without rows there is no current exam id to pass.
        if (!hasRows())
            return;
        // The browser is modal and lives on the stack; the list is re-read once it returns.
        Tfrm_score_brower browser(currentId(), this);
        browser.exec();
        refresh_query();
    });
    connect(addPanelButton("btn_post", "阅卷成绩入库"), &QPushButton::clicked, this,
            [this] { openScoreDialog<Tfrm_exam_to_db>(); });
    connect(addPanelButton("btn_write", "手动录入成绩"), &QPushButton::clicked, this,
            [this] { openScoreDialog<Tfrm_exam_write>(); });
    auto *label = new QLabel(QStringLiteral("选择删除科目："), panel());
    panel()->layout()->addWidget(label);
    m_course = new QComboBox(panel());
    m_course->setObjectName("cmb_course");
    m_course->setMinimumContentsLength(8);
    // The filter refills the course choices when the combo takes focus, so they follow the exam
    // selected at that moment.
    m_course->installEventFilter(this);
    panel()->layout()->addWidget(m_course);
    connect(addPanelButton("btn_del_course", "删除科目成绩"), &QPushButton::clicked, this,
            &Tfrm_exam_list::deleteCourseScores);
    resize(820, 460);
    refresh_query();
}

void Tfrm_exam_list::loadRows()
{
    model()->setQuery(frame::Database::db(), "SELECT * FROM ac_exam_list ORDER BY exam_id");
}

bool Tfrm_exam_list::eventFilter(QObject *watched, QEvent *event)
{
    // frame::takesFocusToRefill decides which events count as taking focus.
    if (watched == m_course && frame::takesFocusToRefill(event))
        fillCourses();
    // Passes every event on, so the base window's own filtering still runs.
    return frame::ListWindow::eventFilter(watched, event);
}

ExamInfo Tfrm_exam_list::currentExam() const
{
    // Reads the grid's current row; openScoreDialog calls this only after hasRows.
    const int row = grid()->currentRow();
    ExamInfo e;
    e.examId = model()->idAt(row);
    e.gradeCode = model()->value(row, "grade_code").toString();
    e.examType = model()->value(row, "exam_type").toString();
    e.studYear = model()->value(row, "stud_year").toString();
    e.term = model()->value(row, "term").toString();
    e.examTime = model()->value(row, "exam_time").toString();
    e.groupName = model()->value(row, "group_name").toString();
    return e;
}

void Tfrm_exam_list::openNewExam() { openEditor<Tfrm_exam_list_mainten>(false, QStringLiteral("增加考试列表"), {}); }

void Tfrm_exam_list::deleteExam()
{
    // The confirmation is asked only when a row exists.
    if (!hasRows() || !MessageBox::confirm(this, QStringLiteral("这样，将把本次考试的全部成绩删除。确定要删除吗？")))
        return;
    const qint64 id = currentId();
    // The list is re-read only when run reports success.
    if (run([id] { Exams::remove(frame::Database::db(), id); }))
        refresh_query();
}

void Tfrm_exam_list::fillCourses()
{
    if (!hasRows())
        return;
    const qint64 id = currentId();
    QStringList courses;
    // On a database error the combo keeps its previous items.
    if (!run([&] { courses = Exams::courseNames(frame::Database::db(), id); }))
        return;
    m_course->clear();
    // The all-courses entry comes first and is selected, so the default choice removes every
    // course's scores.
    m_course->addItem(Exams::kAllCourses);
    m_course->addItems(courses);
    m_course->setCurrentIndex(0);
}

void Tfrm_exam_list::deleteCourseScores()
{
    if (!hasRows())
        return MessageBox::information(this, QStringLiteral("没有可供删除的数据！"));
    const QString course = m_course->currentText().trimmed();
    // An empty text means the combo was never filled, for example when it never took focus.
    if (course.isEmpty()) {
        MessageBox::information(this, QStringLiteral("请选择一门或所有课程！"));
        m_course->setFocus();
        return;
    }
    if (!MessageBox::confirm(this, QStringLiteral("确定要删除所选科目的成绩吗？")))
        return;
    const qint64 id = currentId();
    if (!run([&] { Exams::removeCourseScores(frame::Database::db(), id, course); }))
        return;
    refresh_query();
    MessageBox::information(this, QStringLiteral("删除完毕！"));
}

Tfrm_exam_list_mainten::Tfrm_exam_list_mainten(QWidget *parent) : frame::EditDialog(parent)
{
    setObjectName("Tfrm_exam_list_mainten");
    // Grade codes are limited to 4 characters.
    m_grade = addEdit("edit_gradecode", "年级代码", 4);
    // Starts empty; prepared fills it from the database.
    m_type = addCombo("cmb_examtype", "考试类型", {}, false);
    m_year = addCombo("cmb_year", "学年", {"第一学年", "第二学年", "第三学年"}, false);
    m_term = addCombo("cmb_term", "学期", {"上半学期", "下半学期"}, false);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName("date_exam");
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat("yyyy-MM-dd");
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    addRow(QStringLiteral("考试时间"), dateRow);
    // Editable, so a group name not yet in the list can be typed; the list is refilled from the
    // grade when the combo takes focus.
    m_group = addCombo("cmb_group", "年级组", {}, true);
    m_group->installEventFilter(this);
}

void Tfrm_exam_list_mainten::prepared()
{
    m_type->clear();
    m_type->setPlaceholderText(QString(kNoExamTypes).remove(QChar(u'！')));
    run([this] { m_type->addItems(Exams::examTypes(frame::Database::db())); });
    // Selects the first type if any; otherwise no index, so confirm sees empty text and shows
    // kNoExamTypes.
    m_type->setCurrentIndex(m_type->count() > 0 ? 0 : -1);
    // Each prepare resets the date to today.
    m_date->setDate(QDate::currentDate());
    m_grade->setFocus();
}

bool Tfrm_exam_list_mainten::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_group && frame::takesFocusToRefill(event))
        fillGroups();
    return frame::EditDialog::eventFilter(watched, event);
}

void Tfrm_exam_list_mainten::fillGroups()
{
    // The typed text is saved and restored around the refill, so focusing the combo never loses
    // the user's entry; a blank grade leaves the list empty.
    const QString typed = m_group->currentText();
    m_group->clear();
    const QString grade = m_grade->text().trimmed();
    if (!grade.isEmpty())
        run([&] { m_group->addItems(Exams::groupsOfGrade(frame::Database::db(), grade)); });
    m_group->setEditText(typed);
}

void Tfrm_exam_list_mainten::confirm()
{
    if (!require(m_grade, m_grade->text(), QStringLiteral("年级代码不可为空！")))
        return;
    // Types come from their own window; without one the exam could not be told apart later.
    if (m_type->currentText().trimmed().isEmpty()) {
        MessageBox::information(this, kNoExamTypes);
        m_type->setFocus();
        return;
    }
    const ExamSpec spec{m_grade->text().trimmed(),
                        m_type->currentText().trimmed(),
                        m_year->currentText(),
                        m_term->currentText(),
                        m_date->date(),
                        m_group->currentText().trimmed()};
    ExamCreation made;
    // The class length from the student code layout goes to Exams::create.
    if (!run([&] { made = Exams::create(frame::Database::db(), spec, students::code_layout().ClassLen()); }))
        return;
    // When duplicate codes are reported, the fields stay as they are and saved is not emitted.
    if (!made.duplicateCodes.isEmpty()) {
        MessageBox::show(this, frame::Session::program().title, Exams::duplicateMessage(made.duplicateCodes),
                         frame::MsgIcon::None);
        return;
    }
    // Only the grade is cleared; type, year, term, date and group carry over to the next exam.
    m_grade->clear();
    emit saved();
    m_grade->setFocus();
}

} // namespace scores
