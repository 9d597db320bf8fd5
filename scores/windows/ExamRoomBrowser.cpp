/*
 * Implements a modal browser of the students in one grade and group, read from xj_student_info,
 * with their rooms and exam codes. Three radio choices show the whole scope, one class or one
 * room. Each choice calls load with its own extra condition, bound values and ordering, and load
 * builds one shared SELECT around them. save stores hand edits of the current row. print submits
 * any pending edit, then previews a report whose title follows the scope and the chosen view.
 */
#include "ExamRoomBrowser.h"
#include "scores/ScoreDeskState.h"
#include "frame/DataModule.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "GridReportRows.h"
#include "frame/Report.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/Grid.h"
#include "frame/windows/ReportPreview.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace scores {

using frame::GridColumn;

namespace {

// Shows a scope value that the dialog never edits.
QLineEdit *readOnlyBox(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(objectName);
    e->setReadOnly(true);
    return e;
}

} // namespace

Tfrm_examplace_brower::Tfrm_examplace_brower(const RoomScope &scope, bool readOnly, QWidget *parent)
    : QDialog(parent), m_scope{scope.grade.trimmed(), scope.group.trimmed()}
{
    setObjectName("Tfrm_examplace_brower");
    setWindowTitle(QStringLiteral("考场浏览"));
    // The group is the list's scope: it is shown, not edited here.
    auto *model = new frame::GridModel("xj_student_info", "id",
                                       {{"grade_code", "年级代码"},
                                        {"group_name", "年级组", GridColumn::Text, 0, true},
                                        {"stud_status", "学籍号"},
                                        {"class_code", "班级代码"},
                                        {"stud_code", "学号"},
                                        {"stud_name", "姓名"},
                                        {"exam_placecode", "考场号"},
                                        {"exam_code", "考号"},
                                        {"exam_place", "考场位置"}},
                                       this);
    // With readOnly set, the grid's codes cannot be corrected.
    model->setReadOnly(readOnly);
    m_grid = new frame::Grid(model, this, frame::toggleDirection(&sort_ascending));
    m_grid->setObjectName("grid");

    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("年级代码"), readOnlyBox(this, "edit_grade", scope.grade));
    fields->addRow(QStringLiteral("年级组  "), readOnlyBox(this, "edit_group", scope.group));
    layout->addLayout(fields);

    auto *choices = new QGridLayout;
    m_all = new QRadioButton(QStringLiteral("全部显示   "), this);
    m_all->setObjectName("rb_all");
    m_byClass = new QRadioButton(QStringLiteral("指定班级(两位)"), this);
    m_byClass->setObjectName("rb_class");
    m_byRoom = new QRadioButton(QStringLiteral("指定考场号"), this);
    m_byRoom->setObjectName("rb_room");
    m_class = new QLineEdit(this);
    m_class->setObjectName("edit_class");
    // Two characters are appended to the grade to form class_code; for example, grade "2101" with
    // "03" selects class_code "210103".
    m_class->setMaxLength(2);
    m_room = new QLineEdit(this);
    m_room->setObjectName("edit_room");
    QPushButton *showClass = frame::makeButton(this, "btn_show_class", QStringLiteral("显示"));
    QPushButton *showRoom = frame::makeButton(this, "btn_show_room", QStringLiteral("显示"));
    choices->addWidget(m_all, 0, 0);
    choices->addWidget(m_byClass, 1, 0);
    choices->addWidget(m_class, 1, 1);
    choices->addWidget(showClass, 1, 2);
    choices->addWidget(m_byRoom, 2, 0);
    choices->addWidget(m_room, 2, 1);
    choices->addWidget(showRoom, 2, 2);
    layout->addLayout(choices);
    layout->addWidget(m_grid, 1);

    QPushButton *print = frame::makeButton(this, "btn_print", QStringLiteral("打印预览"));
    QPushButton *design = frame::makeButton(this, "btn_design", QStringLiteral("报表设计"));
    design->setToolTip(QStringLiteral("报表设计"));
    QPushButton *save = frame::makeButton(this, "btn_save", QStringLiteral("修改保存"));
    QPushButton *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    layout->addLayout(frame::buttonRow({print, design, save, close}));

    connect(m_all, &QRadioButton::clicked, this, &Tfrm_examplace_brower::showAll);
    connect(m_byClass, &QRadioButton::clicked, this, &Tfrm_examplace_brower::showClass);
    connect(showClass, &QPushButton::clicked, this, &Tfrm_examplace_brower::showClass);
    connect(m_class, &QLineEdit::returnPressed, this, &Tfrm_examplace_brower::showClass);
    connect(m_byRoom, &QRadioButton::clicked, this, &Tfrm_examplace_brower::showRoom);
    connect(showRoom, &QPushButton::clicked, this, &Tfrm_examplace_brower::showRoom);
    connect(m_room, &QLineEdit::returnPressed, this, &Tfrm_examplace_brower::showRoom);
    connect(save, &QPushButton::clicked, this, &Tfrm_examplace_brower::save);
    connect(print, &QPushButton::clicked, this, &Tfrm_examplace_brower::print);
    connect(design, &QPushButton::clicked, this, [this] { frame::designReport(this, QStringLiteral("rep_examplace_brow")); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Opens on the whole list.
    m_all->setChecked(true);
    showAll();
    resize(860, 540);
}

void Tfrm_examplace_brower::load(const QString &condition, const QVariantList &binds, const QString &orderBy,
                                 bool withGroup)
{
    // The whole list has no group column: its "年级组" stays empty.
    const QString select = QStringLiteral("SELECT id, grade_code, ") + (withGroup ? "group_name" : "'' AS group_name")
                           + ", stud_status, class_code, stud_code, stud_name, exam_placecode, exam_code, exam_place "
                             "FROM xj_student_info WHERE grade_code = ? AND COALESCE(group_name, '') = ?"
                           + condition + " ORDER BY " + orderBy;
    // The grade and the group are bound first, followed by the view's own values, in the order of
    // the condition's placeholders. COALESCE lets a null group_name match an empty scope group.
    m_grid->reload([&] {
        m_grid->gridModel()->setQuery(frame::Database::db(), select,
                                      QVariantList{frame::boundText(m_scope.grade), frame::boundText(m_scope.group)} + binds);
    });
}

// Ordered by id, with no real group column.
void Tfrm_examplace_brower::showAll() { load({}, {}, QStringLiteral("id"), false); }

void Tfrm_examplace_brower::showClass()
{
    // The button and the Enter key act only while this choice is checked; otherwise nothing
    // reloads.
    if (m_byClass->isChecked())
        load(QStringLiteral(" AND class_code = ?"), {m_scope.grade + m_class->text().trimmed()}, QStringLiteral("stud_code"),
             true);
}

void Tfrm_examplace_brower::showRoom()
{
    // Rows are ordered by exam code within the room.
    if (m_byRoom->isChecked())
        load(QStringLiteral(" AND exam_placecode = ?"), {frame::boundText(m_room->text())}, QStringLiteral("exam_code"),
             true);
}

void Tfrm_examplace_brower::save()
{
    const int row = m_grid->currentRow();
    // No current row, or no pending edit in it, means nothing is done and no message is shown.
    if (row < 0 || !m_grid->gridModel()->hasPendingEdits(row))
        return;
    // The message appears only when submitCurrent reports success.
    if (m_grid->submitCurrent())
        frame::MessageBox::information(this, QStringLiteral("保存成功！"));
}

QString Tfrm_examplace_brower::printTitle() const
{
    // Grade and group are joined without a separator, e.g. "年级代码：2101" followed by the group name.
    QString title = QStringLiteral("年级代码：") + m_scope.grade + m_scope.group;
    if (m_byClass->isChecked()) {
        QString name;
        try {
            // A failed class-name lookup is swallowed, so the title carries an empty class name
            // and printing still goes ahead.
            name = frame::class_name_of(frame::Database::db(), m_scope.grade + m_class->text().trimmed());
        } catch (const frame::DbError &) {
        }
        title += QStringLiteral("_班级：") + name;
    } else if (m_byRoom->isChecked()) {
        // The room text goes into the title untrimmed.
        title += QStringLiteral("_考场：") + m_room->text();
    }
    return title;
}

void Tfrm_examplace_brower::print()
{
    // The pending edit is submitted first, so the current row's typed values reach the report
    // rows.
    m_grid->submitCurrent();
    frame::Report report(QStringLiteral("rep_examplace_brow"));
    report.setValue(QStringLiteral("title"), printTitle());
    // The grid's rows are copied into the report under "rows".
    setGridRows(report, QStringLiteral("rows"), m_grid);
    frame::previewReport(this, report);
}

} // namespace scores
