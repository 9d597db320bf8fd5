/*
 * Builds the shared statistics dialog and the helpers its subclasses use. The constructor lays out
 * the exam boxes, the two course lists, the optional class group, class list, all/marked radios
 * and report index (all chosen by Options), and a button row that ends with close. setExam stores
 * the exam, fills the boxes and class groups, then calls the examSet hook. A subclass's runStat
 * reads chosenCourses, scope and commonVars and hands its table to preview, keeping it in m_result
 * for the design button and the chart. Each database step goes through run, which turns a
 * frame::DbError into an error box. FullScorePanel edits a list of "course-full" entries.
 */
#include "StatWindow.h"
#include "scores/StatColumns.h"
#include "scores/StatMath.h"
#include "frame/ClassRun.h"
#include "students/StudCodeLayout.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Report.h"
#include "frame/windows/ReportPreview.h"

#include <QComboBox>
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
#include <QSqlQuery>
#include <QVBoxLayout>

namespace scores {

using frame::MessageBox;

StatWindow::StatWindow(const QString &caption, const Options &options, QWidget *parent)
    : QDialog(parent), m_options(options)
{
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    m_body = new QVBoxLayout(this);

    auto *examBox = new QGroupBox(this);
    auto *examForm = new QGridLayout(examBox);
    // names, labels and m_boxes share one index; index 0 is the exam id, which gets a hidden box
    // and no label.
    const char *names[7] = {"edit_exam_id", "edit_gradecode", "edit_Examtype", "edit_year",
                            "edit_term",    "edit_time",      "edit_group"};
    const char *labels[7] = {"", "年级代码", "考试类型", "学    年", "学    期", "考试时间", "年 级 组"};
    for (int i = 0; i < 7; ++i) {
        m_boxes[i] = new QLineEdit(examBox);
        m_boxes[i]->setObjectName(names[i]);
        m_boxes[i]->setEnabled(false);
        if (i == 0) {
            m_boxes[i]->hide();
            continue;
        }
        // Boxes 1 to 6 fill a grid three wide, each taking a label column and a box column. For
        // example, i = 5 goes to grid row 1, with its label in column 2 and its box in column 3.
        examForm->addWidget(new QLabel(QString::fromUtf8(labels[i]), examBox), (i - 1) / 3, ((i - 1) % 3) * 2);
        examForm->addWidget(m_boxes[i], (i - 1) / 3, ((i - 1) % 3) * 2 + 1);
    }
    m_body->addWidget(examBox);

    auto *courses = new QGroupBox(QStringLiteral("课程选择："), this);
    auto *row = new QHBoxLayout(courses);
    m_all = new QListWidget(courses);
    m_all->setObjectName("list_allcourse");
    m_part = new QListWidget(courses);
    m_part->setObjectName("list_partcourse");
    auto *middle = new QVBoxLayout;
    // The lambda captures middle by reference, so each button lands in the column between the two
    // lists.
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, courses);
        b->setObjectName(name);
        middle->addWidget(b);
        return b;
    };
    connect(button("btn_select", "选中"), &QPushButton::clicked, this, &StatWindow::choose);
    // Deleting the item removes it from the list; with no current item this deletes null, which
    // does nothing.
    connect(button("btn_remove", "移去"), &QPushButton::clicked, this, [this] { delete m_part->currentItem(); });
    // The bulk buttons exist only when several courses may be chosen.
    if (!options.singleCourse) {
        // Selecting all replaces the chosen list instead of appending, so earlier picks are not
        // doubled.
        connect(button("btn_select_all", "全部选中"), &QPushButton::clicked, this, [this] {
            m_part->clear();
            for (int i = 0; i < m_all->count(); ++i)
                m_part->addItem(m_all->item(i)->text());
        });
        connect(button("btn_remove_all", "全部移去"), &QPushButton::clicked, m_part, &QListWidget::clear);
    }
    middle->addStretch();
    row->addWidget(m_all);
    row->addLayout(middle);
    row->addWidget(m_part);
    m_body->addWidget(courses);

    auto *choices = new QHBoxLayout;
    // When an option is off, its pointer stays null; loadGroupClasses, typedClasses, markedOnly
    // and reportIndex all check for that.
    if (options.classPicker) {
        if (options.classGroup) {
            choices->addWidget(new QLabel(QStringLiteral("班 级 组"), this));
            m_group = new QComboBox(this);
            m_group->setObjectName("combo_classgroup");
            m_group->setEditable(true);
            // The filter sits on both the combo and its line edit, so Enter in either one loads
            // the classes.
            m_group->installEventFilter(this);
            m_group->lineEdit()->installEventFilter(this);
            connect(m_group, &QComboBox::activated, this, &StatWindow::loadGroupClasses);
            choices->addWidget(m_group);
        }
        choices->addWidget(new QLabel(QStringLiteral("班级列表"), this));
        m_class = new QLineEdit(this);
        m_class->setObjectName("edit_class");
        m_class->setToolTip(QStringLiteral("格式：01020405"));
        m_class->setPlaceholderText(QStringLiteral("格式：01020405"));
        choices->addWidget(m_class);
    }
    if (options.markedChoice) {
        m_radioAll = new QRadioButton(QStringLiteral("全部统计"), this);
        m_radioAll->setObjectName("Radio_all");
        m_radioAll->setChecked(true);
        m_radioPart = new QRadioButton(QStringLiteral("只统计加标记学生"), this);
        m_radioPart->setObjectName("Radio_part");
        choices->addWidget(m_radioAll);
        choices->addWidget(m_radioPart);
    }
    if (options.reportIndex) {
        choices->addWidget(new QLabel(QStringLiteral("报表索引："), this));
        m_index = new QLineEdit(this);
        m_index->setObjectName("edReportIndex");
        m_index->setMaximumWidth(60);
        choices->addWidget(m_index);
    }
    choices->addStretch();
    m_body->addLayout(choices);

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    m_body->addLayout(m_buttons);
    // m_close is still null here, so these buttons are appended in order.
    connect(addButton("btn_preview", options.runCaption), &QPushButton::clicked, this, &StatWindow::runStat);
    auto *design = addButton("btn_reportdesign", QStringLiteral("报表设计"));
    design->setToolTip(QStringLiteral("报表设计"));
    // Before the first run designTemplate is empty and the click does nothing. If no template name
    // can be built, only the warning shows.
    connect(design, &QPushButton::clicked, this, [this] {
        const QString base = designTemplate();
        if (base.isEmpty())
            return;
        const std::optional<QString> name = reportTemplateName(base, reportIndex());
        if (!name)
            MessageBox::warning(this, kStatReportFailed);
        else
            frame::designReport(this, *name, kStatReportFailed);
    });
    if (options.chart)
        connect(addButton("btn_chart", QStringLiteral("图形分析")), &QPushButton::clicked, this,
                &StatWindow::openChart);
    // m_close is set last. From then on, addButton, including calls from subclass constructors,
    // inserts in front of it.
    m_close = addButton("btn_close", QStringLiteral("关闭"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
}

QPushButton *StatWindow::addButton(const QString &objectName, const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(objectName);
    // The close button stays last.
    if (m_close)
        m_buttons->insertWidget(m_buttons->indexOf(m_close), b);
    else
        m_buttons->addWidget(b);
    return b;
}

void StatWindow::setExam(const StatExam &exam)
{
    m_exam = exam;
    // The order matches m_boxes, with the id going into the hidden box 0.
    const QString texts[7] = {QString::number(exam.id), exam.gradeCode, exam.examType, exam.studYear,
                              exam.term, exam.examTime, exam.groupName};
    for (int i = 0; i < 7; ++i)
        m_boxes[i]->setText(texts[i]);
    // The leading empty entry lets the user choose no group, which loadGroupClasses treats as
    // clearing the class list.
    if (m_group)
        run([&] {
            m_group->clear();
            m_group->addItem(QString());
            m_group->addItems(frame::column(
                frame::Database::db(),
                "SELECT DISTINCT group_name FROM ac_class_group WHERE grade_code = ? ORDER BY group_name",
                {exam.gradeCode.trimmed()}));
        });
    // The hook runs after m_exam is stored, so a subclass can read exam() inside it.
    examSet();
}

void StatWindow::fillCourses(const QStringList &courses)
{
    m_all->clear();
    m_all->addItems(courses);
    // Making the first course current lets "选中" work without a click first.
    if (m_all->count() > 0)
        m_all->setCurrentRow(0);
}

QStringList StatWindow::chosenCourses() const
{
    QStringList out;
    for (int i = 0; i < m_part->count(); ++i)
        out << m_part->item(i)->text();
    return out;
}

void StatWindow::clearChosen() { m_part->clear(); }

void StatWindow::choose()
{
    QListWidgetItem *item = m_all->currentItem();
    if (!item)
        return;
    // With singleCourse, a second pick is refused while one course is already chosen.
    if (m_options.singleCourse && m_part->count() >= 1) {
        MessageBox::information(this, QStringLiteral("不能选择多科！"));
        return;
    }
    // Nothing stops the same course being added twice; the runs in StatWindows.cpp pass the list
    // through stats::distinctCourses.
    m_part->addItem(item->text());
}

// This is false when the radios were not built.
bool StatWindow::markedOnly() const { return m_radioPart && m_radioPart->isChecked(); }

QStringList StatWindow::typedClasses() const
{
    if (!m_class)
        return {};
    // Without a class list box the result is empty. Otherwise frame::classCodesOfRun expands the
    // typed text using the trimmed grade code and the class code length from the student code
    // layout.
    return frame::classCodesOfRun(m_exam.gradeCode.trimmed(), m_class->text(), students::code_layout().ClassLen());
}

std::optional<StatScope> StatWindow::scope()
{
    // This implementation always returns a scope; the typed classes and the marked choice are read
    // at call time.
    return StatScope{m_exam.id, m_exam.gradeCode.trimmed(), typedClasses(), markedOnly()};
}

QString StatWindow::reportIndex() const { return m_index ? m_index->text().trimmed() : QString(); }

QList<ReportVar> StatWindow::commonVars() const
{
    // The fourth value joins the trimmed grade code with the group name as stored, which is not
    // trimmed.
    return commonReportVars(m_exam.term.trimmed(), m_exam.examType.trimmed(), m_exam.examTime.trimmed(),
                            m_exam.gradeCode.trimmed() + m_exam.groupName);
}

bool StatWindow::preview(const QString &templateName, const StatTable &result, const QList<int> &rows,
                         const QList<ReportVar> &vars)
{
    // A null result from statReport means no report could be built; the caller gets false after
    // the warning.
    const std::optional<frame::Report> report = statReport(templateName, result, rows, vars);
    if (!report) {
        MessageBox::warning(this, kStatReportFailed);
        return false;
    }
    // This is true only when previewReport returns a window.
    return frame::previewReport(this, *report, kStatReportFailed) != nullptr;
}

// Only frame::DbError is caught; any other exception passes on to the caller.
bool StatWindow::run(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const frame::DbError &e) {
        MessageBox::error(this, e.message(), QStringLiteral("错误"));
        return false;
    }
}

void StatWindow::loadGroupClasses()
{
    if (!m_group || !m_class)
        return;
    const QString group = m_group->currentText().trimmed();
    if (group.isEmpty()) {
        m_class->clear();
        return;
    }
    run([&] {
        // COALESCE lets a group stored as null match an empty name. If no row is found, the result
        // is invalid and the class list keeps its text.
        const QVariant classes =
            frame::scalar(frame::Database::db(),
                          "SELECT class_code FROM ac_class_group WHERE grade_code = ? AND COALESCE(group_name, '') = ?",
                          {m_exam.gradeCode.trimmed(), group});
        if (classes.isValid())
            m_class->setText(classes.toString().trimmed());
    });
}

bool StatWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes Enter, so it goes no further to the combo or the dialog.
    if (m_group && (watched == m_group || watched == m_group->lineEdit()) && isEnterKey(event)) {
        loadGroupClasses();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The button is parented to parent and placed in layout, which need not belong to the same widget.
QRadioButton *addRadio(QWidget *parent, QLayout *layout, const char *name, const QString &text, bool checked)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(name);
    r->setChecked(checked);
    layout->addWidget(r);
    return r;
}

bool coursesUsable(QWidget *w, const QStringList &courses, const QStringList &otherColumns)
{
    if (courses.isEmpty()) {
        MessageBox::information(w, QStringLiteral("请选择课程！"));
        return false;
    }
    // unusableCourseMessage checks the distinct names against the table's own columns; a non-empty
    // text means refuse.
    const QString refused = unusableCourseMessage(stats::distinctCourses(courses), otherColumns);
    if (!refused.isEmpty()) {
        MessageBox::information(w, refused);
        return false;
    }
    return true;
}

bool isEnterKey(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast is valid only because the event type was checked first.
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void removeSelectedEntry(QWidget *w, QListWidget *list)
{
    const int row = list->currentRow();
    // A list can have a current row that is not selected; both are required here.
    if (row < 0 || !list->currentItem()->isSelected()) {
        MessageBox::information(w, QStringLiteral("请选择要删除的项！"));
        return;
    }
    delete list->takeItem(row);
    // The item now in the removed one's place becomes current, or the new last one. For example,
    // removing row 2 of three leaves rows 0 and 1, so row 1 becomes current.
    if (list->count() > 0)
        list->setCurrentRow(std::min(row, list->count() - 1));
}

void replaceSelectedEntry(QWidget *w, QListWidget *list, const QString &text)
{
    QListWidgetItem *item = list->currentItem();
    // An empty text also refuses; change passes an empty text when either field is blank.
    if (!item || !item->isSelected() || text.isEmpty()) {
        MessageBox::information(w, QStringLiteral("请选择要修改的项或修改值不能为空！"));
        return;
    }
    item->setText(text);
}

FullScorePanel::FullScorePanel(QWidget *parent) : QWidget(parent)
{
    auto *box = new QGroupBox(QStringLiteral("满分分数设定："), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    auto *row = new QHBoxLayout(box);
    auto *form = new QFormLayout;
    m_course = new QComboBox(box);
    m_course->setObjectName("combo_course");
    m_course->setEditable(true);
    m_full = new QLineEdit(box);
    m_full->setObjectName("edit_fullscore");
    form->addRow(QStringLiteral("科目"), m_course);
    form->addRow(QStringLiteral("满分"), m_full);
    auto *buttons = new QHBoxLayout;
    // Each tuple pairs an object name and caption with the slot it triggers.
    for (const auto &[name, text, slot] :
         {std::tuple{"btn_add", "增加", &FullScorePanel::add}, std::tuple{"btn_del", "删除", &FullScorePanel::remove},
          std::tuple{"btn_modi", "修改", &FullScorePanel::change}}) {
        auto *b = new QPushButton(QString::fromUtf8(text), box);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    }
    form->addRow(buttons);
    row->addLayout(form);
    m_list = new QListWidget(box);
    m_list->setObjectName("list_score_range");
    // Clicking an entry loads it back into the two fields for editing.
    connect(m_list, &QListWidget::itemClicked, this, &FullScorePanel::pick);
    row->addWidget(m_list);
}

void FullScorePanel::fill(const QStringList &courses, const QStringList &entries)
{
    m_course->clear();
    m_course->addItems(courses);
    m_list->clear();
    m_list->addItems(entries);
}

QStringList FullScorePanel::entries() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

void FullScorePanel::pick()
{
    const QString entry = m_list->currentItem() ? m_list->currentItem()->text() : QString();
    // The split is at the first dash. For example, "语文-150" puts 语文 in the course box and 150 in
    // the full box; an entry without a dash is ignored.
    const int dash = entry.indexOf('-');
    if (dash < 0)
        return;
    m_course->setCurrentText(entry.left(dash));
    m_full->setText(entry.mid(dash + 1));
}

void FullScorePanel::add()
{
    const QString course = m_course->currentText().trimmed(), full = m_full->text().trimmed();
    if (course.isEmpty() || full.isEmpty()) {
        MessageBox::information(this, QStringLiteral("内容不能为空！"));
        m_course->setFocus();
        return;
    }
    // Duplicate courses are not checked; badFullScoreEntries in StatWindows.cpp only checks that
    // each full score is a number.
    m_list->addItem(course + '-' + full);
}

void FullScorePanel::remove() { removeSelectedEntry(this, m_list); }

void FullScorePanel::change()
{
    const QString course = m_course->currentText().trimmed(), full = m_full->text().trimmed();
    replaceSelectedEntry(this, m_list, course.isEmpty() || full.isEmpty() ? QString() : course + '-' + full);
}

} // namespace scores
