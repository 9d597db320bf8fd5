#pragma once
#include "staff/GridModel.h"
#include "staff/RecordKind.h"
#include "staff/Refusal.h"

#include <QDate>
#include <QHash>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMdiArea;
class QTabWidget;
class QTableView;
class QWidget;

namespace frame {
class DbError;
}

namespace staff {

// The MDI area a child window lives in, or null for a window on its own.
QMdiArea *mdiAreaOf(QWidget *w);

// A grid over a model, with a failed write-back shown to the operator.
QTableView *makeGrid(QWidget *owner, GridModel *model);

// "排序方式：" with "升序" (default) and "降序": a click on a column title
// sorts the loaded rows of the grid by that column in the chosen direction.
// The grid then shows its model through a sorting proxy.
QWidget *makeSortChoice(QTableView *grid);

// The model row of the grid's current row (through the sorting proxy, if any); -1 for none.
int currentSourceRow(const QTableView *grid);

QPushButton *makeButton(QWidget *parent, const QString &objectName, const QString &text);

// A child window of StaffDesk: placed on every show (top at a quarter, left at
// half of the free space); Enter in its edit boxes moves to the next one. Most
// have two pages (criteria or entry, and a grid).
class ChildWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChildWindow(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    // Call once the controls exist.
    void enterMovesFocus();
    void showEvent(QShowEvent *event) override;

    // The window's page tabs ("pages"), filling the window; pages are added in order.
    QTabWidget *pages();
    QWidget *addPage(const QString &objectName, const QString &caption);
    void showPage(int index);
    template <class W>
    QPushButton *addButton(QWidget *parent, const QString &objectName, const QString &text, void (W::*slot)())
    {
        QPushButton *button = makeButton(parent, objectName, text);
        connect(button, &QPushButton::clicked, static_cast<W *>(this), slot);
        return button;
    }
    // "关闭": closes the window with its frame.
    QPushButton *addCloseButton(QWidget *parent);
    // Lays out a criteria page: the form, then "查询" and "关闭" at the bottom.
    template <class W>
    void layOutCriteria(QWidget *page, QGridLayout *form, void (W::*query)())
    {
        layOutCriteria(page, form, [&] { return addButton(page, "btn_query", "查询", query); });
    }
    // A page listing the table's rows in a sortable grid; returns the grid's model.
    GridModel *addGridPage(const QString &caption, const QString &table, const QList<GridColumn> &columns);
    // Asks "确定要删除吗？" and runs the deletion; a database error is shown. True when deleted.
    bool confirmAndDelete(const std::function<void()> &remove);
    // Runs a save: a refusal or a database error is shown. True when saved.
    bool trySave(const std::function<std::optional<Refusal>()> &save, const QHash<QString, QWidget *> &fields);
    // Loads a grid; a database error is shown and the grid keeps its rows. False on error.
    bool loadGrid(GridModel *model, const SqlFilter &filter = {});
    // Shows why input was refused and puts the focus on (and maybe clears) that field.
    void refuse(const Refusal &refusal, const QHash<QString, QWidget *> &fields);

private:
    void layOutCriteria(QWidget *page, QGridLayout *form, const std::function<QPushButton *()> &makeQuery);

    QTabWidget *m_pages = nullptr;
};

// A row of buttons, right-aligned.
QHBoxLayout *buttonRow(const QList<QWidget *> &buttons);

// Lays out a result page: the grid, and below it the sort choice, the number
// of rows found and the buttons. Returns the label that shows the number.
QLabel *layOutCountedGrid(QWidget *page, QTableView *grid, const QList<QWidget *> &buttons);

// Makes the first row current, so the commands of the page have a row to act on.
void selectFirstRow(QTableView *grid);

// A framed picture panel of photo size.
QLabel *makePhotoLabel(const QString &objectName, QWidget *parent);

// Closes a child window together with its MDI frame (closing the window alone leaves an empty frame).
void closeChild(QWidget *w);

void showDbError(QWidget *parent, const frame::DbError &e);

// The input widget of a typed field: a line edit, an editable list, or a date picker.
QWidget *makeFieldWidget(const RecordField &field, const QString &objectName, QWidget *parent);
QComboBox *makeChoice(const QStringList &items, const QString &objectName, QWidget *parent);
QDateEdit *makeDatePicker(const QString &objectName, QWidget *parent, const QDate &date = QDate::currentDate());
QString fieldText(const QWidget *w);
void clearField(QWidget *w);

} // namespace staff
