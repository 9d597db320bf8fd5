#pragma once
#include "frame/windows/Grid.h"

#include <QWidget>

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QDateEdit;
class QPushButton;
class QTabWidget;

namespace students {

// A child window of a search page and a browse page over one grid, as the
// register's record windows are laid out: labelled boxes and "查询"/"关闭"
// on the first page, the grid, a count label and the window's buttons on the
// second.
class PagedWindow : public QWidget {
    Q_OBJECT
public:
    frame::Grid *grid() const { return m_grid; }
    frame::GridModel *model() const { return m_grid->gridModel(); }
    QTabWidget *pages() const { return m_pages; }

protected:
    PagedWindow(const QString &objectName, const QString &caption, const QString &searchTitle,
                const QString &browseTitle, frame::GridModel *model, QWidget *parent,
                frame::SortDirection direction = {});

    QWidget *searchPage() const { return m_search; }
    QFormLayout *searchForm() const { return m_form; }
    QLineEdit *addBox(const QString &objectName, const QString &label, int maxLength = 0);
    // Two boxes on one row ("至" between them).
    QPair<QLineEdit *, QLineEdit *> addRange(const QString &first, const QString &second, const QString &label,
                                             int maxLength);
    QPair<QDateEdit *, QDateEdit *> addDateRange(const QString &first, const QString &second, const QString &label);
    // "查询" and "关闭" under the search boxes.
    QPushButton *addSearchButtons();
    QPushButton *addBrowseButton(const QString &objectName, const QString &text);
    QLabel *countLabel() const { return m_count; }
    // Loads the rows of a query; a database error is shown with `failure` (or its own text).
    bool runQuery(const QString &sql, const QVariantList &binds, const QString &failure = {});
    void showBrowsePage();
    void showEvent(QShowEvent *event) override;
    virtual void search() {}
    // Read-only operators: these buttons are hidden and the grid locked.
    void setEditingButtons(const QList<QWidget *> &buttons) { m_editing = buttons; }

public:
    virtual void setReadOnly(bool on);

private:
    QTabWidget *m_pages;
    QWidget *m_search;
    QFormLayout *m_form;
    frame::Grid *m_grid;
    QLabel *m_count;
    QHBoxLayout *m_buttons;
    QList<QWidget *> m_editing;
};

} // namespace students
