/*
 * Builds and runs the query window for one kind of teacher record from a RecordKind. Date and
 * count criteria become from/to pairs. query collects every box, and RecordBook::filter either
 * refuses the input or returns a filter that loads the grid. The last accepted filter is kept, so
 * single and bulk deletes can refresh the same listing.
 */
#include "RecordQueryWindow.h"
#include "WindowParts.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace staff {

RecordQueryWindow::RecordQueryWindow(const RecordKind &kind, QWidget *parent)
    : ChildWindow(parent), m_book(kind, frame::Database::db())
{
    setWindowTitle(kind.queryCaption);
    QWidget *criteria = addPage("page_query", kind.queryPage);
    auto *form = new QGridLayout;
    int row = 0;
    for (const RecordField &f : kind.queryFields) {
        form->addWidget(new QLabel(f.label, criteria), row, 0);
        // Date and count criteria get two widgets, stored under "<column>_from" and "<column>_to".
        if (f.kind == FieldKind::Date || f.kind == FieldKind::Count) {
            // A range: from ... to ...
            RecordField end = f;
            // Each end of a count range is capped at 9 characters; date ends get 0.
            end.maxLength = f.kind == FieldKind::Count ? 9 : 0;
            const QString prefix = f.kind == FieldKind::Date ? "date_" : "edit_";
            QWidget *from = makeFieldWidget(end, prefix + f.column + "_from", criteria);
            QWidget *to = makeFieldWidget(end, prefix + f.column + "_to", criteria);
            m_fields.insert(f.column + "_from", from);
            m_fields.insert(f.column + "_to", to);
            auto *line = new QHBoxLayout;
            line->addWidget(from);
            line->addWidget(new QLabel("至", criteria));
            line->addWidget(to);
            line->addStretch();
            form->addLayout(line, row, 1);
        } else {
            QWidget *w = makeFieldWidget(f, (f.kind == FieldKind::Choice ? "combo_" : "edit_") + f.column, criteria);
            m_fields.insert(f.column, w);
            form->addWidget(w, row, 1);
        }
        ++row;
    }
    layOutCriteria(criteria, form, &RecordQueryWindow::query);

    QWidget *browse = addPage("page_browse", kind.queryBrowsePage);
    m_grid = makeGrid(browse, kind.table, kind.gridColumns);
    m_model = m_grid->gridModel();
    m_count = layOutCountedGrid(browse, m_grid,
                                {addButton(browse, "btn_del_one", "单个删除", &RecordQueryWindow::deleteOne),
                                 addButton(browse, "btn_del_all", "全部删除", &RecordQueryWindow::deleteAll)});

    // The date range always applies, so it starts wide enough to list every
    // record of the table and at least the last year.
    if (!kind.dateColumn.isEmpty()) {
        // The range defaults to the last 365 days and widens to the table's earliest and latest
        // dates. For example, a record dated two years ago moves the start back to that date. If
        // the span cannot be read, the defaults stay after the error is shown.
        QDate first = QDate::currentDate().addDays(-365);
        QDate last = QDate::currentDate();
        try {
            const auto [earliest, latest] = m_book.dateSpan();
            if (earliest.isValid() && earliest < first)
                first = earliest;
            if (latest.isValid() && latest > last)
                last = latest;
        } catch (const frame::DbError &e) {
            frame::showDbError(this, e.message());
        }
        // These casts require the date column to be among the query fields as a Date field.
        static_cast<QDateEdit *>(m_fields.value(kind.dateColumn + "_from"))->setDate(first);
        static_cast<QDateEdit *>(m_fields.value(kind.dateColumn + "_to"))->setDate(last);
    }
    enterMovesFocus();
    // The first query fills the browse page and switches to it, so showPage(0) brings the criteria
    // page back in front.
    query();
    showPage(0);
}

void RecordQueryWindow::query()
{
    RecordQuery q;
    // Every widget's text is collected, date pickers included; the dates are then read again as
    // QDate values.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        q.texts.insert(it.key(), fieldText(it.value()));
    if (!kind().dateColumn.isEmpty()) {
        q.from = static_cast<QDateEdit *>(m_fields.value(kind().dateColumn + "_from"))->date();
        q.to = static_cast<QDateEdit *>(m_fields.value(kind().dateColumn + "_to"))->date();
    }
    if (!kind().rangeColumn.isEmpty()) {
        q.low = q.texts.value(kind().rangeColumn + "_from");
        q.high = q.texts.value(kind().rangeColumn + "_to");
    }
    const auto outcome = m_book.filter(q);
    // On a refusal the grid and the remembered filter stay as they were.
    if (const auto *refusal = std::get_if<Refusal>(&outcome)) {
        refuse(*refusal, m_fields);
        return;
    }
    // Kept so that deletes re-run the same filter the clerk is looking at.
    m_lastFilter = std::get<SqlFilter>(outcome);
    runFilter(m_lastFilter);
}

void RecordQueryWindow::runFilter(const SqlFilter &filter)
{
    // The count and the switch to the browse page happen only when the load succeeds.
    if (!loadGrid(m_model, filter))
        return;
    m_count->setText(QString::number(m_model->rowCount()));
    showPage(1);
}

void RecordQueryWindow::deleteOne()
{
    const int row = m_grid->currentRow();
    // Does nothing when there is no current row or when the row is no longer in the model.
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (!confirmAndDelete([&] { m_book.removeOne(m_model->idAt(row)); }))
        return;
    runFilter(m_lastFilter);
    frame::MessageBox::information(this, "删除成功!");
}

void RecordQueryWindow::deleteAll()
{
    // An empty listing returns before any prompt. Otherwise only the ids of the rows currently
    // listed are removed.
    if (m_model->rowCount() == 0)
        return;
    if (!confirmAndDelete([&] { m_book.removeAll(m_model->ids()); }))
        return;
    runFilter(m_lastFilter);
    frame::MessageBox::information(this, "删除成功!");
}

} // namespace staff
