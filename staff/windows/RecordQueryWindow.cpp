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
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace staff {

RecordQueryWindow::RecordQueryWindow(const RecordKind &kind, QWidget *parent)
    : ChildWindow(parent), m_book(kind, frame::Database::db())
{
    setWindowTitle(kind.queryCaption);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("pages");

    auto *criteria = new QWidget(m_pages);
    criteria->setObjectName("page_query");
    auto *form = new QGridLayout;
    int row = 0;
    for (const RecordField &f : kind.queryFields) {
        form->addWidget(new QLabel(f.label, criteria), row, 0);
        if (f.kind == FieldKind::Date || f.kind == FieldKind::Count) {
            // A range: from ... to ...
            RecordField end = f;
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
            form->addLayout(line, row, 1);
        } else {
            QWidget *w = makeFieldWidget(f, (f.kind == FieldKind::Choice ? "combo_" : "edit_") + f.column, criteria);
            m_fields.insert(f.column, w);
            form->addWidget(w, row, 1);
        }
        ++row;
    }
    auto *run = new QPushButton("查询", criteria);
    run->setObjectName("btn_query");
    auto *close = new QPushButton("关闭", criteria);
    close->setObjectName("btn_close");
    connect(run, &QPushButton::clicked, this, &RecordQueryWindow::query);
    connect(close, &QPushButton::clicked, this, [this] { closeChild(this); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(close);
    auto *criteriaLayout = new QVBoxLayout(criteria);
    criteriaLayout->addLayout(form);
    criteriaLayout->addStretch();
    criteriaLayout->addLayout(buttons);
    m_pages->addTab(criteria, kind.queryPage);

    auto *browse = new QWidget(m_pages);
    browse->setObjectName("page_browse");
    m_model = new GridModel(kind.table, kind.gridColumns, this);
    m_grid = makeGrid(browse, m_model);
    m_count = new QLabel(browse);
    m_count->setObjectName("label_count");
    auto *deleteOne = new QPushButton("单个删除", browse);
    deleteOne->setObjectName("btn_del_one");
    auto *deleteAll = new QPushButton("全部删除", browse);
    deleteAll->setObjectName("btn_del_all");
    connect(deleteOne, &QPushButton::clicked, this, &RecordQueryWindow::deleteOne);
    connect(deleteAll, &QPushButton::clicked, this, &RecordQueryWindow::deleteAll);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(makeSortChoice(m_grid));
    bottom->addWidget(new QLabel("符合条件的记录：", browse));
    bottom->addWidget(m_count);
    bottom->addStretch();
    bottom->addWidget(deleteOne);
    bottom->addWidget(deleteAll);
    auto *browseLayout = new QVBoxLayout(browse);
    browseLayout->addWidget(m_grid);
    browseLayout->addLayout(bottom);
    m_pages->addTab(browse, kind.queryBrowsePage);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    // The date range always applies, so it starts wide enough to list every
    // record of the table and at least the last year.
    if (!kind.dateColumn.isEmpty()) {
        QDate first = QDate::currentDate().addDays(-365);
        QDate last = QDate::currentDate();
        try {
            const auto [earliest, latest] = m_book.dateSpan();
            if (earliest.isValid() && earliest < first)
                first = earliest;
            if (latest.isValid() && latest > last)
                last = latest;
        } catch (const frame::DbError &e) {
            showDbError(this, e);
        }
        static_cast<QDateEdit *>(m_fields.value(kind.dateColumn + "_from"))->setDate(first);
        static_cast<QDateEdit *>(m_fields.value(kind.dateColumn + "_to"))->setDate(last);
    }
    query();
    m_pages->setCurrentIndex(0);
}

void RecordQueryWindow::query()
{
    RecordQuery q;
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
    if (const auto *refusal = std::get_if<Refusal>(&outcome)) {
        frame::MessageBox::information(this, refusal->message);
        if (QWidget *w = m_fields.value(refusal->field)) {
            if (refusal->clearField)
                clearField(w);
            w->setFocus();
        }
        return;
    }
    m_lastFilter = std::get<SqlFilter>(outcome);
    runFilter(m_lastFilter);
}

void RecordQueryWindow::runFilter(const SqlFilter &filter)
{
    try {
        m_model->load(frame::Database::db(), filter);
    } catch (const frame::DbError &e) {
        showDbError(this, e);
        return;
    }
    m_count->setText(QString::number(m_model->rowCount()));
    m_pages->setCurrentIndex(1);
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
}

void RecordQueryWindow::deleteOne()
{
    const int row = currentSourceRow(m_grid);
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (!frame::MessageBox::confirm(this, "确定要删除吗？"))
        return;
    try {
        m_book.removeOne(m_model->idAt(row));
    } catch (const frame::DbError &e) {
        showDbError(this, e);
        return;
    }
    runFilter(m_lastFilter);
    frame::MessageBox::information(this, "删除成功!");
}

void RecordQueryWindow::deleteAll()
{
    if (m_model->rowCount() == 0)
        return;
    if (!frame::MessageBox::confirm(this, "确定要删除吗？"))
        return;
    try {
        m_book.removeAll(m_model->ids());
    } catch (const frame::DbError &e) {
        showDbError(this, e);
        return;
    }
    runFilter(m_lastFilter);
    frame::MessageBox::information(this, "删除成功!");
}

} // namespace staff
