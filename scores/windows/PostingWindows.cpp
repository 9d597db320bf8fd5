/*
 * Builds two modal dialogs for entering one exam's scores on a shared base. ExamScoreDialog puts
 * the posted-course list and the course combo in grid column 0, and the read-only exam fields as
 * label/box pairs in columns 1 and 2, advancing m_nextRow so that subclasses append their rows
 * below. Each subclass loads its lists from the database only on its first show, guarded by
 * m_filled. Tfrm_exam_to_db posts a whole course of read scores with a source grade, group and
 * absence rule, while Tfrm_exam_write saves one typed score per exam code and then moves to the
 * next code. Database errors arrive as frame::DbError, are shown, and leave the dialog open.
 */
#include "PostingWindows.h"
#include "frame/FocusRefill.h"
#include "scores/Score.h"
#include "reading/ScoreParameters.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace scores {

using frame::MessageBox;

namespace {

// Shown by save instead of the plain not-found message when the exam's roster holds no exam codes
// at all, so no code typed could match.
const QString kNoExamCodes = QStringLiteral(
    "本次考试名单中的学生还没有考号，无法按考号录入成绩！\n请先在“成绩管理 ▸ 考场编排 ▸ 编排考场”中生成学生考号"
    "（随机分考场、规则分考场，或“不分考场”下的“生成学生考号”），再在“成绩编辑”中增加考试列表。");

// Parented to the dialog so Qt deletes it with it; read-only because the values come from the
// ExamInfo and are only displayed.
QLineEdit *readOnlyBox(QWidget *parent, const char *name, const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

} // namespace

// Column 0 takes rows 0 to 8 (label, posted list spanning rows 1 to 6, label, course row), while
// the six exam fields fill rows 0 to 5 of columns 1 and 2. That leaves m_nextRow at 6, so
// Tfrm_exam_to_db adds rows 6 to 8 and Tfrm_exam_write adds rows 6 and 7.
ExamScoreDialog::ExamScoreDialog(const ExamInfo &exam, const QString &caption, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_exam(exam)
{
    setWindowTitle(caption);
    setModal(true);
    m_posted = new QListWidget(this);
    m_posted->setObjectName("list_posted");
    m_course = new QComboBox(this);
    m_course->setObjectName("combo_course");
    // Editable, so a course missing from the list can still be typed; chosenCourse reads the text,
    // not the index.
    m_course->setEditable(true);
    m_fields = new QGridLayout;
    m_fields->addWidget(new QLabel(QStringLiteral("当前已入库科目："), this), 0, 0);
    m_fields->addWidget(m_posted, 1, 0, 6, 1);
    m_fields->addWidget(new QLabel(QStringLiteral("本次要入库科目："), this), 7, 0);
    auto *courseRow = new QHBoxLayout;
    courseRow->addWidget(new QLabel(QStringLiteral("课程"), this));
    courseRow->addWidget(m_course);
    m_fields->addLayout(courseRow, 8, 0);
    const QList<std::tuple<const char *, const char *, QString>> fields{
        {"年级代码", "edit_grade", exam.gradeCode}, {"考试类型", "edit_examtype", exam.examType},
        {"学期", "edit_term", exam.term},           {"考试时间", "edit_examtime", exam.examTime},
        {"学年", "edit_studyear", exam.studYear},   {"年级组", "edit_group", exam.groupName}};
    for (const auto &[label, name, text] : fields) {
        m_fields->addWidget(new QLabel(QString::fromUtf8(label), this), m_nextRow, 1);
        m_fields->addWidget(readOnlyBox(this, name, text), m_nextRow++, 2);
    }
    // Subclasses fetch this through layout() and cast it to QVBoxLayout to append their button
    // row, which relies on it being the dialog's layout.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_fields);
}

void ExamScoreDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base show on every show, not only the first.
    frame::placeWindow(this);
}

// Both widgets are cleared before filling, so a repeated call replaces their contents instead of
// appending. The combo ends at index 0, or at -1 when no course came back. An error thrown by the
// second query leaves the posted list filled and the combo empty.
bool ExamScoreDialog::fillCourses()
{
    try {
        const QSqlDatabase db = frame::Database::db();
        m_posted->clear();
        m_posted->addItems(ScorePosting::postedCourses(db, m_exam.examId));
        m_course->clear();
        m_course->addItems(ScorePosting::examCourses(db, m_exam));
        m_course->setCurrentIndex(m_course->count() > 0 ? 0 : -1);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return false;
    }
    return true;
}

// Callers treat an empty return as "stop". The message and the focus change have already happened
// here.
QString ExamScoreDialog::chosenCourse()
{
    const QString course = m_course->currentText().trimmed();
    if (course.isEmpty()) {
        MessageBox::show(this, QStringLiteral("提示"), QStringLiteral("入库科目不可为空！！！"), frame::MsgIcon::Information);
        m_course->setFocus();
    }
    return course;
}

// The source grade starts as the exam's own grade code. The filter is installed on both the combo
// and its line edit, so focus reaching either one can trigger a group refill.
Tfrm_exam_to_db::Tfrm_exam_to_db(const ExamInfo &exam, QWidget *parent)
    : ExamScoreDialog(exam, QStringLiteral("阅读卡成绩入库"), parent)
{
    setObjectName("Tfrm_exam_to_db");
    m_readingGrade = new QLineEdit(exam.gradeCode, this);
    m_readingGrade->setObjectName("edit_fromgrade");
    m_readingGroup = new QComboBox(this);
    m_readingGroup->setObjectName("combo_fromgroup");
    m_readingGroup->setEditable(true);
    m_readingGroup->installEventFilter(this);
    m_readingGroup->lineEdit()->installEventFilter(this);
    m_absence = new QCheckBox(QStringLiteral("0分自动设置为缺考"), this);
    m_absence->setObjectName("chk_absence");
    // Default used until a stored rule, if any, replaces it in showEvent.
    m_absence->setChecked(true);
    m_fields->addWidget(new QLabel(QStringLiteral("来自年级"), this), m_nextRow, 1);
    m_fields->addWidget(m_readingGrade, m_nextRow++, 2);
    m_fields->addWidget(new QLabel(QStringLiteral("来自年级组"), this), m_nextRow, 1);
    m_fields->addWidget(m_readingGroup, m_nextRow++, 2);
    m_fields->addWidget(m_absence, m_nextRow++, 2);
    auto *post = frame::makeButton(this, "btn_post", "入库");
    auto *back = frame::makeButton(this, "btn_return", "返回");
    connect(post, &QPushButton::clicked, this, &Tfrm_exam_to_db::post);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    static_cast<QVBoxLayout *>(layout())->addLayout(frame::buttonRow({post, back}));
}

// m_filled is set before loading, so a failed load is not retried on a later show, and
// eventFilter's refills wait for this first pass.
void Tfrm_exam_to_db::showEvent(QShowEvent *event)
{
    ExamScoreDialog::showEvent(event);
    if (m_filled)
        return;
    m_filled = true;
    // After a course load error the groups and the stored rule are skipped, and the toggle handler
    // below is never connected.
    if (!fillCourses())
        return;
    fillReadingGroups();
    try {
        // An empty optional, meaning no stored rule, keeps the checked default.
        if (const auto rule = ScorePosting::absenceRule(frame::Database::db()))
            m_absence->setChecked(*rule);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    // The rule is remembered for the next posting (nothing is written without a parameter row).
    connect(m_absence, &QCheckBox::toggled, this, [this](bool on) {
        try {
            reading::ScoreParameters::saveAbsenceRule(frame::Database::db(), on);
        } catch (const frame::DbError &e) {
            frame::showDbError(this, e.message());
        }
    });
}

bool Tfrm_exam_to_db::eventFilter(QObject *watched, QEvent *event)
{
    // The event is never consumed: the refill happens and the base still handles it.
    if ((watched == m_readingGroup || watched == m_readingGroup->lineEdit()) && frame::takesFocusToRefill(event)
        && m_filled)
        fillReadingGroups();
    return ExamScoreDialog::eventFilter(watched, event);
}

// Groups are read for the trimmed source grade. The signal blocker keeps clear and addItems from
// emitting combo signals. Every refill then resets the edit text to the exam's own group name,
// even when that name is not among the loaded groups.
void Tfrm_exam_to_db::fillReadingGroups()
{
    try {
        const QStringList groups = frame::column(
            frame::Database::db(), "SELECT DISTINCT group_name FROM ac_grade_group WHERE grade_code = ? ORDER BY group_name",
            {m_readingGrade->text().trimmed()});
        const QSignalBlocker block(m_readingGroup);
        m_readingGroup->clear();
        m_readingGroup->addItems(groups);
        m_readingGroup->setEditText(m_exam.groupName);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

void Tfrm_exam_to_db::post()
{
    const QString course = chosenCourse();
    // A second post needs both a course and the confirmation; grade and group are passed as typed,
    // untrimmed.
    if (course.isEmpty() || !MessageBox::confirm(this, QStringLiteral("确定要入库吗？")))
        return;
    try {
        ScorePosting::post(frame::Database::db(), m_exam.examId, course, m_readingGrade->text(),
                           m_readingGroup->currentText(), m_absence->isChecked());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    m_posted->addItem(course);
    MessageBox::information(this, QStringLiteral("入库成功。"));
}

// The score box is registered against ac_current_score.exam_score so that fit can check its
// decimals against that column.
Tfrm_exam_write::Tfrm_exam_write(const ExamInfo &exam, QWidget *parent)
    : ExamScoreDialog(exam, QStringLiteral("成绩手动入库"), parent)
{
    setObjectName("Tfrm_exam_write");
    m_examCode = new QLineEdit(this);
    m_examCode->setObjectName("edit_examcode");
    m_score = new QLineEdit(this);
    m_score->setObjectName("edit_score");
    m_fields->addWidget(new QLabel(QStringLiteral("考号"), this), m_nextRow, 1);
    m_fields->addWidget(m_examCode, m_nextRow++, 2);
    m_fields->addWidget(new QLabel(QStringLiteral("成绩"), this), m_nextRow, 1);
    m_fields->addWidget(m_score, m_nextRow++, 2);
    m_columns.add(m_score, QStringLiteral("成绩"), "ac_current_score", "exam_score");
    auto *save = frame::makeButton(this, "btn_save", "保存");
    auto *back = frame::makeButton(this, "btn_return", "返回");
    connect(save, &QPushButton::clicked, this, &Tfrm_exam_write::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the code box only moves focus to the score box; saving starts from the score box or
    // the button.
    connect(m_examCode, &QLineEdit::returnPressed, m_score, [this] { m_score->setFocus(); });
    // Enter in the score box saves, with the same checks as the button.
    connect(m_score, &QLineEdit::returnPressed, this, &Tfrm_exam_write::save);
    static_cast<QVBoxLayout *>(layout())->addLayout(frame::buttonRow({save, back}));
}

void Tfrm_exam_write::showEvent(QShowEvent *event)
{
    ExamScoreDialog::showEvent(event);
    if (!m_filled) {
        m_filled = true;
        // Its false result is not used here; the message has already been shown.
        fillCourses();
    }
}

// Checks run in a fixed order: code present, digits only, score parsed and in [0, 10000), column
// fit, course chosen, student on the roster. The first check that fails shows its message and
// stops. The refuse helper clears the box only for bad content: an empty code keeps the box as it
// is, while "12a" is cleared. A score of -1 or 10000 is refused, and 9999.5 passes the range test.
void Tfrm_exam_write::save()
{
    auto refuse = [this](QLineEdit *box, const QString &message, bool empty) {
        MessageBox::show(this, QStringLiteral("提示"), message, frame::MsgIcon::Information);
        if (empty)
            box->clear();
        box->setFocus();
    };
    const QString code = m_examCode->text().trimmed();
    if (code.isEmpty())
        return refuse(m_examCode, QStringLiteral("考号不可为空！！！"), false);
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (!digits.match(code).hasMatch())
        return refuse(m_examCode, QStringLiteral("考号必须是有效数值数据！！！"), true);
    bool ok = false;
    // Both the ok flag and a present value are required before the range test.
    const std::optional<double> score = parseScore(m_score->text(), &ok);
    if (!ok || !score || *score < 0 || *score >= 10000.0)
        return refuse(m_score, QStringLiteral("考号和科目成绩必须是有效数值数据！！！"), true);
    // More decimals than the column keeps are refused, not rounded away.
    if (!m_columns.fit(this))
        return;
    const QString course = chosenCourse();
    if (course.isEmpty())
        return;
    try {
        const QSqlDatabase db = frame::Database::db();
        if (!ScorePosting::hasRosterRow(db, m_exam.examId, code)) {
            // Without any code in the roster no code can be found: say where the codes come from.
            const QString message = ScorePosting::rosterHasExamCodes(db, m_exam.examId)
                                        ? QStringLiteral("此考生在当前的考试列表中不存在，请检查！")
                                        : kNoExamCodes;
            MessageBox::show(this, QStringLiteral("提示"), message, frame::MsgIcon::Information);
            m_examCode->selectAll();
            m_examCode->setFocus();
            return;
        }
        // The overwrite question is asked only when a row for this course and code already exists;
        // otherwise the score is saved directly.
        if (!ScorePosting::hasCourseRow(db, m_exam.examId, course, code)
            || MessageBox::confirm(this, QStringLiteral("此考生成绩数据已经存在，要覆盖它吗？"), QStringLiteral("提示"),
                                   QMessageBox::Yes | QMessageBox::No)) {
            ScorePosting::saveScore(db, m_exam.examId, course, code, *score);
            // The posted list gains the course only if it is not already shown, so repeated saves
            // do not duplicate it.
            if (m_posted->findItems(course, Qt::MatchExactly).isEmpty())
                m_posted->addItem(course);
        }
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    // This is also reached when the overwrite was declined, so the code moves on without saving.
    // The score is selected so the next value replaces it.
    m_examCode->setText(nextExamCode(code));
    m_score->selectAll();
    m_score->setFocus();
}

} // namespace scores
