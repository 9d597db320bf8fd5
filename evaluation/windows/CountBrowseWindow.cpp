/*
 * Lists the per-mark counts stored in eva_read_score for a class-code prefix and an optional
 * course prefix, in a grid whose count cells can be edited. It also deletes the selected row and
 * prints or designs a list report by counts or by percentages. The constructor fills the class box
 * from the table and calls showClass, which refills the course box and then calls showRows.
 * showRows rebuilds the grid query from the text of both boxes. Key presses in either box re-run
 * these through eventFilter, and sort_ascending is defined here and handed to the grid as its
 * toggle state.
 */
#include "CountBrowseWindow.h"
#include "GridQuery.h"
#include "ReportActions.h"
#include "evaluation/CardLayout.h"
#include "evaluation/EvaluationReport.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/Grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace evaluation {

// Defined once here for the header's extern; this window's grid gets its address through
// frame::toggleDirection, so it reads and flips this one variable rather than a copy.
bool sort_ascending = false;

namespace {

// The order fixes column indexes used below: all_score at index 4 is the column hidden after each
// load, and CountModel treats every column from index 5 on as a count.
const QStringList kFixedFields{"class_code", "teacher_name", "id", "course_name", "all_score"};

// Four names per item, in item order: with kMaxItems of 2 the list is x1a, x1b, x1c, x1d, x2a,
// x2b, x2c, x2d, so 4 × kMaxItems names in all.
QStringList countFields()
{
    QStringList fields;
    for (int n = 1; n <= kMaxItems; ++n)
        for (const char letter : {'a', 'b', 'c', 'd'})
            fields << QString("x%1%2").arg(n).arg(QChar(letter));
    return fields;
}

// Fixed fields first, then count fields, so the selected columns line up one for one with
// gridColumns().
QString countColumns() { return (kFixedFields + countFields()).join(", "); }

// Same order as countColumns(); the fixed columns carry Chinese titles and the extra 0, true
// arguments, while each count column is titled by its own field name and typed Integer.
QList<frame::GridColumn> gridColumns()
{
    const QStringList titles{"班级代码", "教师", "编号", "课程", "all_score"};
    QList<frame::GridColumn> columns;
    for (int c = 0; c < kFixedFields.size(); ++c)
        columns << frame::GridColumn{kFixedFields[c], titles[c], frame::GridColumn::Text, 0, true};
    for (const QString &field : countFields())
        columns << frame::GridColumn{field, field, frame::GridColumn::Integer};
    return columns;
}

// A count is a number of sheets: digits only (empty clears it), no sign or point.
class CountModel : public frame::GridModel {
public:
    // Rows are keyed on id, class_code and course_name in that order; deleteRow reads the key back
    // by position (0 number, 1 class, 2 course).
    explicit CountModel(QObject *parent)
        : frame::GridModel("eva_read_score", QStringList{"id", "class_code", "course_name"}, gridColumns(), parent)
    {
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        // Nine digits at most, so any accepted value fits a 32-bit int (999999999 < 2147483647);
        // "" is accepted, while "-1", "1.5" and "1234567890" are not.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{0,9}$"));
        // Only edits to count columns are checked, and the text is trimmed first, so " 12 "
        // passes; other roles and the fixed columns go straight to the base class.
        if (role == Qt::EditRole && index.column() >= kFixedFields.size() &&
            !digits.match(value.toString().trimmed()).hasMatch()) {
            // The base setData is never reached, so the model keeps the cell's old value; the
            // message leaves through the refused signal.
            emit refused(QStringLiteral("人数只能输入数字！"));
            return false;
        }
        return frame::GridModel::setData(index, value, role);
    }
};

} // namespace

// classCode only becomes the class box's edit text; it need not be one of the listed codes, since
// every query uses it as a prefix.
Tfrm_PgBrow::Tfrm_PgBrow(const QString &classCode, QWidget *parent) : QDialog(parent)
{
    setObjectName("Tfrm_PgBrow");
    setWindowTitle(QStringLiteral("评估数据浏览"));
    edit_class = new QComboBox(this);
    edit_class->setObjectName("edit_class");
    edit_class->setEditable(true);
    // Typed text filters the rows but is never added to the box's list.
    edit_class->setInsertPolicy(QComboBox::NoInsert);
    cmbCourse = new QComboBox(this);
    cmbCourse->setObjectName("cmbCourse");
    cmbCourse->setEditable(true);
    cmbCourse->setInsertPolicy(QComboBox::NoInsert);
    m_byCount = new QRadioButton(QStringLiteral("按人数"), this);
    m_byCount->setObjectName("rb_count");
    // Count mode is the default, so printing uses rep_read_score until the percent button is
    // chosen.
    m_byCount->setChecked(true);
    auto *byPercent = new QRadioButton(QStringLiteral("按百分数"), this);
    byPercent->setObjectName("rb_percent");
    m_model = new CountModel(this);
    m_grid = new frame::Grid(m_model, this, frame::toggleDirection(&sort_ascending));
    m_grid->setObjectName("DBGrid1");
    m_grid->setColumnHidden(4, true);

    auto *del = frame::makeButton(this, "btn_del", QStringLiteral("删除"));
    auto *print = frame::makeButton(this, "btn_print", QStringLiteral("打印列表"));
    auto *design = frame::makeButton(this, "btn_design", QStringLiteral("设计"));
    auto *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    connect(del, &QPushButton::clicked, this, &Tfrm_PgBrow::deleteRow);
    connect(print, &QPushButton::clicked, this, &Tfrm_PgBrow::printList);
    connect(design, &QPushButton::clicked, this, &Tfrm_PgBrow::designList);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(edit_class, &QComboBox::activated, this, &Tfrm_PgBrow::showClass);
    connect(cmbCourse, &QComboBox::activated, this, &Tfrm_PgBrow::showRows);
    // The filters sit on the combos' line edits because that is where the key presses arrive.
    edit_class->lineEdit()->installEventFilter(this);
    cmbCourse->lineEdit()->installEventFilter(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择班级代码："), this));
    top->addWidget(edit_class);
    top->addWidget(new QLabel(QStringLiteral("选择课程："), this));
    top->addWidget(cmbCourse);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(frame::buttonRow({m_byCount, byPercent, del, print, design, close}));

    // A failure to list class codes is reported, but the window still opens with an empty class
    // list.
    try {
        edit_class->addItems(frame::column(frame::Database::db(),
                                           "SELECT DISTINCT class_code FROM eva_read_score ORDER BY class_code"));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    // Setting the text and calling showClass loads the course list and the rows for the given code
    // without waiting for the user.
    edit_class->setEditText(classCode);
    showClass();
}

bool Tfrm_PgBrow::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the class box reloads courses and rows and is consumed here, so the key goes no
    // further.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == edit_class->lineEdit() && enter) {
            showClass();
            return true;
        }
        if (watched == cmbCourse->lineEdit()) {
            // Any key in the course box shows the rows of what it then holds.
            const bool handled = QDialog::eventFilter(watched, event);
            // Queued so showRows runs after the line edit has handled this key and its text
            // includes it; a direct call would read the text from before the key.
            QMetaObject::invokeMethod(this, &Tfrm_PgBrow::showRows, Qt::QueuedConnection);
            return handled || enter;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_PgBrow::showClass()
{
    try {
        // The typed course is saved across clear(), which empties an editable combo's text, and
        // put back after the refill.
        const QString text = cmbCourse->currentText();
        // No signals from the course box during the refill; the rows are loaded once, by the
        // showRows call at the end.
        const QSignalBlocker block(cmbCourse);
        cmbCourse->clear();
        // Only courses of rows whose class starts with the typed text are listed; with backslash
        // declared as the escape character the text is matched as typed, followed by %.
        cmbCourse->addItems(frame::column(frame::Database::db(),
                                          "SELECT DISTINCT course_name FROM eva_read_score WHERE class_code LIKE ? ESCAPE '\\' "
                                          "AND course_name IS NOT NULL ORDER BY course_name",
                                          {frame::likePrefix(edit_class->currentText().trimmed()) + "%"}));
        cmbCourse->setEditText(text);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    // Runs even after a failed course query, with whatever text the boxes then hold.
    showRows();
}

void Tfrm_PgBrow::showRows()
{
    // An empty class box gives the pattern "%", which matches every row with a class code.
    SqlText q{"SELECT " + countColumns() + " FROM eva_read_score WHERE class_code LIKE ? ESCAPE '\\'",
              {frame::likePrefix(edit_class->currentText().trimmed()) + "%"}};
    // Rows without a course show until a course is typed.
    if (!cmbCourse->currentText().isEmpty()) {
        // Once a course is typed, rows whose course_name is NULL drop out, because NULL LIKE
        // anything is never true.
        q.sql += " AND course_name LIKE ? ESCAPE '\\'";
        q.binds << frame::likePrefix(cmbCourse->currentText()) + "%";
    }
    m_grid->reload([&] { m_model->setQuery(frame::Database::db(), q.sql, q.binds); });
    // Hidden after every load as well as in the constructor, so all_score stays out of view
    // whatever the reload does to the columns.
    m_grid->setColumnHidden(4, true);
}

void Tfrm_PgBrow::deleteRow()
{
    // Nothing is asked or deleted with an empty grid or no current cell.
    if (m_model->rowCount() == 0 || !m_grid->currentIndex().isValid())
        return;
    if (!frame::MessageBox::confirm(this, QStringLiteral("确定要删除吗？")))
        return;
    const int row = m_grid->currentRow();
    // The selected row only: its number, class and course as loaded (a row may have no course).
    const QVariantList key = m_model->key(row).toList();
    const QVariant course = key.value(2);
    QString sql = "DELETE FROM eva_read_score WHERE id = ? AND class_code = ? AND ";
    QVariantList binds{key.value(0), key.value(1)};
    // A NULL course needs IS NULL, because "course_name = ?" bound to NULL matches no row at all.
    if (course.isNull()) {
        sql += "course_name IS NULL";
    } else {
        sql += "course_name = ?";
        binds << course;
    }
    try {
        // On failure the message shows and the grid keeps its rows; on success the reload drops
        // the deleted row.
        frame::exec(frame::Database::db(), sql, binds);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    showRows();
}

// 按人数 checked picks rep_read_score, 按百分数 picks rep_read_score2, for both printing and design.
QString Tfrm_PgBrow::templateName() const { return m_byCount->isChecked() ? "rep_read_score" : "rep_read_score2"; }

void Tfrm_PgBrow::printList()
{
    try {
        const QSqlDatabase db = frame::Database::db();
        // After the count columns come x1 to xN, so with kMaxItems of 2 the list ends "..., x2d,
        // x1, x2". The course filter always applies through COALESCE: an empty box ("%") keeps
        // rows with no course, while a typed course matches only rows that have one.
        SqlText q{"SELECT " + countColumns() + ", " +
                      [] {
                          QStringList marked;
                          for (int n = 1; n <= kMaxItems; ++n)
                              marked << QString("x%1").arg(n);
                          return marked.join(", ");
                      }() +
                      " FROM eva_read_score WHERE class_code LIKE ? ESCAPE '\\' AND COALESCE(course_name, '') LIKE ? ESCAPE '\\'",
                  {frame::likePrefix(edit_class->currentText().trimmed()) + "%", frame::likePrefix(cmbCourse->currentText()) + "%"}};
        // The rows are read once; in percent mode addMarkPercentages rewrites them before the
        // report is built.
        ReportRows rows = queryRows(db, q.sql, q.binds);
        if (!m_byCount->isChecked())
            addMarkPercentages(rows);
        previewEvaluationReport(this, evaluationReport(db, rows, {templateName(), {}, {}, false}));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

// Uses the same template choice as printList, so design opens the template that printing would
// fill.
void Tfrm_PgBrow::designList() { designEvaluationReport(this, templateName()); }

} // namespace evaluation
