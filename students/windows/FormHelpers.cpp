/*
 * Widget builders and small form tools shared by the student windows: tab pages, a ticked date,
 * the four kind flags, reading and writing the text of a box, the pop-up menu of flag columns, and
 * moving a grid row into the class its edited student code points at. boxText and setBoxText work
 * as a pair on a line edit or a combo box and ignore any other widget.
 */
#include "FormHelpers.h"

#include "students/ClassNaming.h"

#include "frame/GridModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace students {

namespace {
// Item-data role that marks an extra combo item added by setBoxText for a value missing from the
// list; it sits one above Qt::UserRole, apart from data stored under that role itself.
constexpr int kOutsideTheList = Qt::UserRole + 1;
} // namespace

QTabWidget *tabbedPages(QWidget *window, const QList<QPair<QString, QString>> &pages)
{
    auto *layout = new QVBoxLayout(window);
    auto *tabs = new QTabWidget(window);
    tabs->setObjectName("pages");
    layout->addWidget(tabs);
    for (const auto &[name, title] : pages) {
        auto *p = new QWidget;
        p->setObjectName(name);
        // Each page is a bare widget owned by the tab widget once added; callers reach it through
        // page() or its objectName and give it a layout.
        tabs->addTab(p, title);
    }
    return tabs;
}

QWidget *page(QTabWidget *tabs, int index) { return tabs->widget(index); }

// Both widgets go back through the out-parameters. The date starts at today, and the caller reads
// the tick to decide whether the date counts.
QHBoxLayout *tickedDate(QWidget *parent, const QString &name, QCheckBox **tick, QDateEdit **date)
{
    *tick = new QCheckBox(parent);
    (*tick)->setObjectName(name + "_checked");
    *date = new QDateEdit(QDate::currentDate(), parent);
    (*date)->setObjectName(name);
    (*date)->setDisplayFormat("yyyy-MM-dd");
    (*date)->setCalendarPopup(true);
    auto *row = new QHBoxLayout;
    row->addWidget(*tick);
    row->addWidget(*date);
    return row;
}

QHBoxLayout *kindBoxes(QWidget *parent, const QString &prefix, QHash<QString, QCheckBox *> &boxes)
{
    auto *row = new QHBoxLayout;
    const QList<QPair<QString, QString>> flags{
        {"stud_kind_1", "正式"}, {"stud_kind_2", "自费"}, {"stud_kind_3", "借读"}, {"flag_switchin", "转入标志"}};
    for (const auto &[column, label] : flags) {
        auto *c = new QCheckBox(label, parent);
        c->setObjectName(prefix + column);
        // The hash key is the bare column name without the prefix, so callers look boxes up by
        // column whatever prefix the window used.
        boxes.insert(column, c);
        row->addWidget(c);
    }
    return row;
}

QString boxText(const QWidget *box)
{
    if (auto *e = qobject_cast<const QLineEdit *>(box))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(box))
        return c->currentText();
    // Any other widget reads as an empty string.
    return {};
}

void setBoxText(QWidget *box, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(box)) {
        e->setText(text);
    } else if (auto *c = qobject_cast<QComboBox *>(box)) {
        if (c->isEditable()) {
            // An editable combo shows the text as given; clearing the index first keeps a list
            // item from staying selected behind text that differs from it.
            c->setCurrentIndex(-1);
            c->setEditText(text);
            return;
        }
        // A stored value outside the list (an import, an older entry) is offered as an
        // extra item, so that it shows and is kept until the clerk picks another; the
        // next text set takes it away. Text not in the list leaves the box empty.
        for (int i = c->count() - 1; i >= 0; --i)
            if (c->itemData(i, kOutsideTheList).toBool())
                c->removeItem(i);
        // Example: items "甲", "乙" and text "丙": any earlier extra is removed, "丙" is appended at
        // index 2 and marked, and a later call with "甲" removes it again and picks index 0. An
        // empty text not in the list gives index -1, an empty box.
        int at = c->findText(text);
        if (at < 0 && !text.isEmpty()) {
            c->addItem(text);
            at = c->count() - 1;
            c->setItemData(at, true, kOutsideTheList);
        }
        c->setCurrentIndex(at);
    }
}

QMenu *flagMenu(QWidget *parent, const QString &field, const std::function<void(const QString &)> &set)
{
    QList<QPair<QString, QString>> choices;
    // The values are what the column stores: "" for "空" and "不统计", "1"/"0" for the kind and
    // transfer flags, "T" for counted.
    if (field == "stud_sex")
        choices = {{"男", "男"}, {"女", "女"}, {"空", ""}};
    else if (field.startsWith("stud_kind_") || field == "flag_switchin")
        choices = {{"是", "1"}, {"否", "0"}};
    else if (field == "if_stat")
        choices = {{"统计", "T"}, {"不统计", ""}};
    if (choices.isEmpty())
        return nullptr;
    auto *menu = new QMenu(parent);
    menu->setObjectName("popup_" + field);
    // The menu deletes itself when closed, and each action's connection uses the menu as its
    // context, so the callbacks go away with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto &[text, value] : choices)
        QObject::connect(menu->addAction(text), &QAction::triggered, menu, [set, value = value] { set(value); });
    return menu;
}

bool moveRowWithItsCode(frame::GridModel *model, int row, const StudCodeLayout &layout)
{
    const QString code = model->value(row, "stud_code").toString().trimmed();
    const QString classCode = model->value(row, "class_code").toString().trimmed();
    const QString newClass = layout.classCodeOf(code);
    // Nothing moves for a negative row, a code shorter than layout.class_end, or a code whose
    // class is already the row's class.
    if (row < 0 || code.size() < layout.class_end || newClass == classCode)
        return false;
    // The class number inside class_name is rewritten from the old class's number to the new one.
    // The result is what submitRow reports, so a failed write also gives false.
    model->setData(model->index(row, model->columnOf("class_name")),
                   renumberedClassName(model->value(row, "class_name").toString(), layout.classNumberOf(classCode),
                                       layout.classNumberOf(code)));
    model->setData(model->index(row, model->columnOf("class_code")), newClass);
    return model->submitRow(row);
}

} // namespace students
