// Every declared column that a grid or a dialog of the suite edits: the widest
// value that fits is written on both engines, and one character or one digit
// more is refused by the grid or the box before any SQL runs (and would be
// refused by PostgreSQL too, so the check is neither looser nor stricter than
// the column). The columns are found by opening every window the programs'
// menus open, and the editing dialog of every list among them; the lists
// (combo boxes) of those windows show what they hold whole.
#include "frame/ColumnLimit.h"
#include "frame/Database.h"
#include "frame/GridModel.h"
#include "frame/MessageBox.h"
#include "frame/SchemaRegistry.h"
#include "frame/Session.h"
#include "frame/windows/ColumnBoxes.h"
#include "frame/windows/DesktopHabits.h"
#include "frame/windows/Grid.h"
#include "frame/windows/ListWindow.h"
#include "frame/windows/MdiMainWindow.h"
#include "tests/support/AllPrograms.h"
#include "tests/support/TempDatabase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

using namespace frame;

namespace {

// Commands that leave the program or hand over to the desktop.
bool skipped(const QAction *a)
{
    const QString t = a->text();
    return t.contains(QStringLiteral("退出")) || t.contains(QStringLiteral("帮助")) || t.contains(QStringLiteral("网站")) ||
           t.contains(QStringLiteral("说明"));
}

// One more character or digit than the column takes, in each way a value can be too wide.
QStringList oneMore(const ColumnLimit &l)
{
    const QString nines = QString(l.digits, QLatin1Char('9'));
    switch (l.kind) {
    case ColumnLimit::Kind::Text: return {l.widest() + QChar(0x4e2d)};
    case ColumnLimit::Kind::Whole: return {QLatin1Char('9') + nines};
    case ColumnLimit::Kind::Decimal:
        return {QLatin1Char('9') + nines + QLatin1Char('.') + QString(l.scale, QLatin1Char('9')),
                nines + QLatin1Char('.') + QString(l.scale + 1, QLatin1Char('9'))};
    case ColumnLimit::Kind::None: break;
    }
    return {};
}

QVariant bound(const ColumnLimit &l, const QString &text)
{
    switch (l.kind) {
    case ColumnLimit::Kind::Whole: return text.toLongLong();
    case ColumnLimit::Kind::Decimal: return text.toDouble();
    default: return text;
    }
}

struct Edited {
    QString table, field, where;
    ColumnLimit limit;
};

class Collector : public QObject {
public:
    QList<Edited> columns;
    QStringList windows;
    QStringList problems;

    void collect(QWidget *window, const QString &program)
    {
        const QString where = program + "/" + window->objectName();
        if (!windows.contains(where))
            windows << where;
        for (Grid *grid : window->findChildren<Grid *>()) {
            const GridModel *m = grid->gridModel();
            if (m->isReadOnly() || grid->editTriggers() == QAbstractItemView::NoEditTriggers)
                continue;
            for (const GridColumn &c : m->columns())
                // Dates are typed in their one format, which their text columns hold.
                if (!c.readOnly && c.limit.isKnown() && c.kind != GridColumn::Date && c.kind != GridColumn::DateTime)
                    checkCell(m->table(), c, where + "/" + grid->objectName());
        }
        for (QWidget *box : window->findChildren<QWidget *>())
            if (!boxColumn(box).isEmpty() && box->isEnabled())
                checkBox(box, where);
        checkNamedBoxes(window, where);
        // The lists as the clerk sees them, once the window has taken their widths.
        if (!window->isVisible())
            return;
        QCoreApplication::sendPostedEvents();
        for (QComboBox *list : window->findChildren<QComboBox *>())
            if (list->isVisibleTo(window))
                if (const QString cut = testsupport::comboBoxCut(list); !cut.isEmpty() && !cutLists.contains(where + ": " + cut))
                    cutLists << where + ": " + cut;
    }
    QStringList cutLists;

private:
    // Boxes a window made with a length of its own, named after a text column
    // of a table its grids show ("ed_stud_name" for stud_name): never longer
    // than the column.
    void checkNamedBoxes(QWidget *window, const QString &where)
    {
        QStringList tables;
        for (Grid *grid : window->findChildren<Grid *>())
            tables << grid->gridModel()->table();
        static const QRegularExpression prefix(QStringLiteral("^(edit|ed2|ed|dt|cmb2|cmb|combo)_"));
        for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
            if (!boxColumn(edit).isEmpty() || edit->isReadOnly() || edit->maxLength() == QLineEdit().maxLength())
                continue;
            const QString field = QString(edit->objectName()).remove(prefix);
            for (const QString &table : tables) {
                const ColumnLimit l = ColumnLimit::of(table, field);
                if (l.kind == ColumnLimit::Kind::Text && edit->maxLength() > l.width)
                    problems << QString("box %1 takes %2 characters, %3.%4 holds %5: %6")
                                    .arg(edit->objectName()).arg(edit->maxLength()).arg(table, field).arg(l.width).arg(where);
            }
        }
    }

    void note(const Edited &e)
    {
        for (const Edited &seen : columns)
            if (seen.table == e.table && seen.field == e.field)
                return;
        columns << e;
    }
    void checkCell(const QString &table, const GridColumn &c, const QString &where)
    {
        const QString name = table + "." + c.field + " in " + where;
        QVariant stored;
        // A cell may be kept narrower than its column; it never takes more.
        if (c.limit.kind == ColumnLimit::Kind::Text && c.width != c.limit.width)
            return note({table, c.field, where, c.limit});
        if (!GridModel::checkValue(c, c.limit.widest(), &stored).isEmpty())
            problems << "refuses the widest value: " + name;
        for (const QString &more : oneMore(c.limit))
            if (GridModel::checkValue(c, more, &stored).isEmpty())
                problems << "takes " + more.left(12) + "...: " + name;
        if (c.limit.nonNegative && GridModel::checkValue(c, "-1", &stored).isEmpty())
            problems << "takes -1: " + name;
        note({table, c.field, where, c.limit});
    }
    void checkBox(QWidget *box, const QString &where)
    {
        const QStringList column = boxColumn(box).split('.');
        const ColumnLimit limit = ColumnLimit::of(column.value(0), column.value(1));
        const QString name = boxColumn(box) + " in " + where + "/" + box->objectName();
        QLineEdit *edit = qobject_cast<QLineEdit *>(box);
        if (auto *combo = qobject_cast<QComboBox *>(box))
            edit = combo->lineEdit();
        if (!edit || edit->isReadOnly())
            return;
        if (!limit.isKnown()) {
            problems << "not a declared column: " + name;
            return;
        }
        const QString before = edit->text();
        for (const QString &more : oneMore(limit)) {
            edit->setText(more);
            if (edit->text() == more && limit.refusal("x", edit->text()).isEmpty())
                problems << "takes " + more.left(12) + "...: " + name;
        }
        edit->setText(limit.widest());
        if (limit.kind == ColumnLimit::Kind::Text && edit->text() != limit.widest())
            problems << "cuts the widest value: " + name;
        edit->setText(before);
        note({column.value(0), column.value(1), where, limit});
    }
};

// Closes the modal windows a command opens, after looking at them.
void closeModals(Collector *c, const QString &program)
{
    for (int tries = 0; tries < 5; ++tries) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        c->collect(modal, program);
        modal->close();
        QCoreApplication::processEvents();
    }
}

QList<QWidget *> openWindows(MdiMainWindow *main)
{
    QList<QWidget *> out;
    for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
        if (sub->widget())
            out << sub->widget();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && !w->inherits("QMenu"))
            out << w;
    return out;
}

// Presses each button of a window once (not those that only close it) and
// looks at every window a press opens, so that windows opened from windows
// (a score browser from the exam list, a model from the standards) are seen.
void pressButtons(QWidget *window, MdiMainWindow *main, Collector *c, const QString &program)
{
    static const QStringList closing{QStringLiteral("关闭"), QStringLiteral("返回"), QStringLiteral("退出"),
                                     QStringLiteral("取消")};
    QList<QPointer<QAbstractButton>> buttons;
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isVisible() && b->isEnabled() && !closing.contains(b->text().trimmed()))
            buttons << b;
    const QPointer<QWidget> alive(window);
    // Every question is declined: nothing is deleted or overwritten on the way.
    MessageBox::setHandler([](const ShownMessage &) { return int(QMessageBox::Cancel); });
    for (const QPointer<QAbstractButton> &b : buttons) {
        if (!alive || !b || !b->isVisible() || !b->isEnabled())
            continue;
        b->click();
        closeModals(c, program);
        for (QWidget *w : openWindows(main))
            c->collect(w, program);
    }
    MessageBox::setHandler({});
}

void closeAll(MdiMainWindow *main)
{
    MessageBox::setHandler([](const ShownMessage &) { return int(QMessageBox::Yes); });
    main->mdiArea()->closeAllSubWindows();
    for (QWidget *w : openWindows(main))
        w->close();
    QCoreApplication::processEvents();
    MessageBox::setHandler({});
}

} // namespace

class ColumnFitTest : public QObject {
    Q_OBJECT
private:
    Collector m_found;

private slots:
    // Opens every window of every program once and looks at what it edits.
    void initTestCase()
    {
        installDesktopHabits(*qApp);
        testsupport::TempDatabase t("sqlite");
        // An exam with one student, so that the windows an exam opens can be opened.
        exec(t.db(), "INSERT INTO ac_exam_list (grade_code, exam_type, stud_year, term, exam_time, group_name) "
                     "VALUES ('0101', '期中考试', '第一学年', '上半学期', '2026-11-05', '')");
        exec(t.db(), "INSERT INTO ac_current_score (exam_id, grade_code, class_code, stud_code, exam_code, course_name) "
                     "VALUES (1, '0101', '010101', '01010101', '0101', ''), (1, '0101', '010101', '01010101', '0101', '语文')");
        read_only_user = false;
        for (const testsupport::Program &p : testsupport::allPrograms()) {
            Session::setProgram(p.info());
            std::unique_ptr<MdiMainWindow> main(p.create());
            main->resize(1600, 1000);
            main->show();
            QTimer modals;
            QObject::connect(&modals, &QTimer::timeout, [&] { closeModals(&m_found, p.name); });
            modals.start(20);
            for (QAction *command : main->findChildren<QAction *>()) {
                if (command->objectName().isEmpty() || command->menu() || skipped(command) || !command->isEnabled())
                    continue;
                command->trigger();
                closeModals(&m_found, p.name);
                for (QWidget *w : openWindows(main.get())) {
                    m_found.collect(w, p.name);
                    pressButtons(w, main.get(), &m_found, p.name);
                }
                closeAll(main.get());
            }
            modals.stop();
        }
        MessageBox::clear();
    }

    void everyEditedColumnRefusesOneMore()
    {
        qInfo("%lld columns edited in %lld windows", qlonglong(m_found.columns.size()), qlonglong(m_found.windows.size()));
        QVERIFY2(m_found.problems.isEmpty(), qPrintable(m_found.problems.join("\n")));
        // The windows of every program were reached.
        for (const testsupport::Program &p : testsupport::allPrograms())
            QVERIFY2(std::any_of(m_found.columns.cbegin(), m_found.columns.cend(),
                                 [&](const Edited &e) { return e.where.startsWith(p.name); }),
                     p.name);
    }

    // Every list shows its longest item and its hint whole, and an empty one
    // has room for a short name (a grade without class groups).
    void everyListShowsWhatItHolds()
    {
        QVERIFY2(m_found.cutLists.isEmpty(), qPrintable(m_found.cutLists.join("\n")));
    }

    void widestValueIsWritten_data() { testsupport::addEngineRows(); }
    void widestValueIsWritten()
    {
        QFETCH(QString, engine);
        testsupport::TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        QStringList problems;
        for (const Edited &e : m_found.columns) {
            const TableDef *def = SchemaRegistry::find(e.table);
            QVERIFY2(def, qPrintable(e.table));
            QStringList fields{e.field};
            QVariantList values{bound(e.limit, e.limit.widest())};
            for (const ColumnDef &c : def->columns)
                if (c.notNull && c.type != "id" && c.name != e.field) {
                    fields << c.name;
                    values << (ColumnLimit::ofType(c.type).isNumber() ? QVariant(1) : QVariant("1"));
                }
            const QString insert = "INSERT INTO " + e.table + " (" + fields.join(", ") + ") VALUES (" +
                                   QStringList(fields.size(), "?").join(", ") + ")";
            try {
                Transaction tx(db);
                exec(db, insert, values);
                const QVariant back = scalar(db, "SELECT " + e.field + " FROM " + e.table);
                const bool same = e.limit.kind == ColumnLimit::Kind::Text    ? back.toString() == values[0].toString()
                                  : e.limit.kind == ColumnLimit::Kind::Whole ? back.toLongLong() == values[0].toLongLong()
                                                                             : back.toDouble() == values[0].toDouble();
                if (!same)
                    problems << e.table + "." + e.field + " gave back " + back.toString();
                // PostgreSQL refuses one digit or character more as well (it rounds
                // surplus decimals): the check is no stricter than the column.
                if (t.isPostgres()) {
                    exec(db, "SAVEPOINT more");
                    QVariantList again = values;
                    again[0] = bound(e.limit, oneMore(e.limit).first());
                    bool held = true;
                    try {
                        exec(db, insert, again);
                    } catch (const DbError &) {
                        held = false;
                    }
                    if (held)
                        problems << e.table + "." + e.field + " holds " + oneMore(e.limit).first().left(12);
                    exec(db, "ROLLBACK TO SAVEPOINT more");
                }
            } catch (const DbError &err) {
                problems << e.table + "." + e.field + ": " + err.message();
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

QTEST_MAIN(ColumnFitTest)
#include "tst_columnfit.moc"
