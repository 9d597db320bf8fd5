#pragma once
#include "WindowParts.h"
#include "staff/RecordBook.h"

#include <QHash>
#include <QWidget>

class QLabel;

namespace staff {

// The query window of one kind of teacher record: prefix and exact criteria,
// the result grid with its count, and deletion of one record or of the whole
// result. Deletions re-run the last query.
class RecordQueryWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit RecordQueryWindow(const RecordKind &kind, QWidget *parent = nullptr);

    const RecordKind &kind() const { return m_book.kind(); }

private slots:
    void query();
    void deleteOne();
    void deleteAll();

private:
    void runFilter(const SqlFilter &filter);

    RecordBook m_book;
    QHash<QString, QWidget *> m_fields; // column (and <column>_from, <column>_to) -> widget
    GridModel *m_model;
    frame::Grid *m_grid;
    QLabel *m_count;
    SqlFilter m_lastFilter;
};

class Tfrm_search_mainten : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit Tfrm_search_mainten(QWidget *parent = nullptr) : RecordQueryWindow(RecordKind::awards(), parent) {}
};

class Tfrm_gkk_mainten : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit Tfrm_gkk_mainten(QWidget *parent = nullptr) : RecordQueryWindow(RecordKind::openLessons(), parent) {}
};

class Tfrm_lwlz_mainten : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit Tfrm_lwlz_mainten(QWidget *parent = nullptr) : RecordQueryWindow(RecordKind::papers(), parent) {}
};

} // namespace staff
