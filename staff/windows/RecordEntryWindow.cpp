/*
 * Builds and runs the entry window for one kind of teacher record, entirely from a RecordKind. The
 * kind's entry fields become widgets, saves go through RecordBook, and the browse page lists the
 * kind's table. A teacher can be filled in two ways: by typing a code, which is looked up when
 * editing finishes, or by picking from the teacher search window. After a pick, the search window
 * calls takeTeacher and then resumeAfterPick.
 */
#include "RecordEntryWindow.h"
#include "TeacherSearchWindow.h"
#include "WindowParts.h"
#include "frame/Database.h"
#include "frame/windows/ShowForm.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace staff {

RecordEntryWindow::RecordEntryWindow(const RecordKind &kind, QWidget *parent)
    : ChildWindow(parent), m_book(kind, frame::Database::db())
{
    setWindowTitle(kind.entryCaption);
    QWidget *entry = addPage("page_entry", kind.entryPage);
    auto *form = new QGridLayout;
    int row = 0;
    for (const RecordField &f : kind.entryFields) {
        // The widget's name prefix follows its field kind, giving "combo_", "date_" or "edit_"
        // plus the column.
        const QString prefix = f.kind == FieldKind::Choice ? "combo_" : (f.kind == FieldKind::Date ? "date_" : "edit_");
        QWidget *w = makeFieldWidget(f, prefix + f.column, entry);
        m_fields.insert(f.column, w);
        form->addWidget(new QLabel(f.label, entry), row, 0);
        // Only the teacher_code field gets the picker button and the lookup. It is cast to
        // QLineEdit here, so that field must be built as a text box.
        if (f.column == "teacher_code") {
            auto *line = new QHBoxLayout;
            line->addWidget(w);
            // The picker is for the mouse: Enter in the code box goes on to the name, not to "...".
            QPushButton *pick = addButton(entry, "btn_pick", "...", &RecordEntryWindow::pickTeacher);
            pick->setFocusPolicy(Qt::NoFocus);
            line->addWidget(pick);
            form->addLayout(line, row, 1);
            // editingFinished fires on Enter or when focus leaves the box, so the name fills in as
            // the clerk moves on.
            connect(static_cast<QLineEdit *>(w), &QLineEdit::editingFinished, this, &RecordEntryWindow::lookUpTeacher);
        } else {
            form->addWidget(w, row, 1);
        }
        // A non-empty hint goes in a third column beside the field.
        if (!f.hint.isEmpty())
            form->addWidget(new QLabel(f.hint, entry), row, 2);
        ++row;
    }
    auto *entryLayout = new QVBoxLayout(entry);
    entryLayout->addLayout(form);
    entryLayout->addStretch();
    entryLayout->addLayout(
        frame::buttonRow({addButton(entry, "btn_save", "保存", &RecordEntryWindow::save), addCloseButton(entry)}));

    m_model = addGridPage(kind.entryBrowsePage, kind.table, kind.gridColumns);

    enterMovesFocus();
    loadGrid(m_model);
}

void RecordEntryWindow::takeTeacher(const TeacherRef &teacher)
{
    static_cast<QLineEdit *>(field("teacher_code"))->setText(teacher.code);
    static_cast<QLineEdit *>(field("teacher"))->setText(teacher.name);
    // The course group is copied only for kinds that ask for it; otherwise that box is not
    // touched.
    if (kind().copiesCourseGroup)
        static_cast<QLineEdit *>(field("course_group"))->setText(teacher.courseGroup);
}

void RecordEntryWindow::resumeAfterPick()
{
    // The parent is a QMdiSubWindow when the window lives in the MDI area. That sub-window is made
    // active and raised so the clerk returns to it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
    }
    showPage(0);
    // On with the box after the ones the pick filled.
    const QString last = kind().copiesCourseGroup ? QStringLiteral("course_group") : QStringLiteral("teacher");
    const QList<RecordField> &fields = kind().entryFields;
    for (int i = 0; i + 1 < fields.size(); ++i)
        if (fields[i].column == last)
            field(fields[i + 1].column)->setFocus(Qt::OtherFocusReason);
}

void RecordEntryWindow::lookUpTeacher()
{
    const QString code = fieldText(field("teacher_code")).trimmed();
    // A blank or all-space code does nothing. If the code is not found, the name box keeps
    // whatever it held.
    if (code.isEmpty())
        return;
    try {
        if (const auto teacher = TeacherArchive(frame::Database::db()).find(code)) {
            static_cast<QLineEdit *>(field("teacher"))->setText(teacher->name);
            if (kind().copiesCourseGroup)
                static_cast<QLineEdit *>(field("course_group"))->setText(teacher->courseGroup);
        }
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

void RecordEntryWindow::pickTeacher()
{
    QMdiArea *area = frame::mdiAreaOf(this);
    // Outside an MDI area there is nowhere to open the search window, so nothing happens.
    if (!area)
        return;
    // The search window is told which kind and which window to hand the chosen teacher back to.
    frame::show_form<Tfrm_teacher_search>(area)->pickFor(kind().tag, this);
}

void RecordEntryWindow::save()
{
    RecordInput input;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        // Date pickers contribute QDate values, and every other widget contributes its text.
        if (auto *picker = qobject_cast<QDateEdit *>(it.value()))
            input.dates.insert(it.key(), picker->date());
        else
            input.texts.insert(it.key(), fieldText(it.value()));
    }
    if (!trySave([&] { return m_book.save(input); }, m_fields))
        return;
    loadGrid(m_model);
    // Only the kind's listed columns are cleared; the rest carry over to the next record. The
    // focus returns to the first entry field, which must exist.
    for (const QString &column : kind().clearedAfterSave)
        clearField(field(column));
    field(kind().entryFields.first().column)->setFocus();
}

} // namespace staff
