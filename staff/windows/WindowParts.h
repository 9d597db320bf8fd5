#pragma once
#include "staff/ColumnWidths.h"
#include "staff/RecordKind.h"
#include "staff/Refusal.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/Grid.h"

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
class QWidget;

namespace staff {

// The grid of a StaffDesk list, "grid": the table's rows by `id`, a changed cell
// written back at once.
frame::Grid *makeGrid(QWidget *page, const QString &table, const QList<GridColumn> &columns);

// "排序方式：" with "升序" (default) and "降序": a click on a column title
// sorts the loaded rows of the grid by that column in the chosen direction.
QWidget *makeSortChoice(frame::Grid *grid);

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
        QPushButton *button = frame::makeButton(parent, objectName, text);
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

// Lays out a result page: the grid, and below it the sort choice, the number
// of rows found and the buttons. Returns the label that shows the number.
QLabel *layOutCountedGrid(QWidget *page, frame::Grid *grid, const QList<QWidget *> &buttons);

// A framed picture panel of photo size.
QLabel *makePhotoLabel(const QString &objectName, QWidget *parent);

// The input widget of a typed field: a line edit, an editable list, or a date picker.
QWidget *makeFieldWidget(const RecordField &field, const QString &objectName, QWidget *parent);
QComboBox *makeChoice(const QStringList &items, const QString &objectName, QWidget *parent);
QDateEdit *makeDatePicker(const QString &objectName, QWidget *parent, const QDate &date = QDate::currentDate());
QString fieldText(const QWidget *w);
void clearField(QWidget *w);

} // namespace staff
