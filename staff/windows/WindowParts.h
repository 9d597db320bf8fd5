#pragma once
#include "staff/GridModel.h"
#include "staff/RecordKind.h"

#include <QDate>
#include <QHash>
#include <QPushButton>
#include <QWidget>

class QComboBox;
class QDateEdit;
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

struct Refusal;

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
    // Loads a grid; a database error is shown and the grid keeps its rows. False on error.
    bool loadGrid(GridModel *model, const SqlFilter &filter = {});
    // Shows why input was refused and puts the focus on (and maybe clears) that field.
    void refuse(const Refusal &refusal, const QHash<QString, QWidget *> &fields);

private:
    QTabWidget *m_pages = nullptr;
};

// A row of buttons, right-aligned.
QHBoxLayout *buttonRow(const QList<QWidget *> &buttons);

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
