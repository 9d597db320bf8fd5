/*
 * Tests the list kit on every engine the test support names. SqlFilter builds WHERE text with
 * bound values. GridModel reads a table into typed, formatted cells, checks each edit by column
 * kind and width, and writes edits back by key, either held until the row is left, at once, or
 * held for the window. ListWindow shows such a model in a sortable grid, with add, change and
 * delete buttons wired to an EditDialog. Slots that touch data build their own TempDatabase, and
 * init clears MessageBox's record so that last() reflects only the current slot.
 */
#include "frame/Database.h"
#include "frame/GridModel.h"
#include "frame/MessageBox.h"
#include "frame/SqlFilter.h"
#include "frame/windows/ListWindow.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

using namespace frame;
using testsupport::TempDatabase;

namespace {

// A pupil list: the smallest table that has every kind of column.
void createPupils(const QSqlDatabase &db)
{
    exec(db, "CREATE TABLE kit_pupil (id INTEGER PRIMARY KEY, code VARCHAR(4) NOT NULL, name VARCHAR(10), "
             "born DATE, height NUMERIC(5,2), seen TIMESTAMP, visits INTEGER, photo TEXT)");
    // Row 1 fills every column. Row 2 leaves the timestamp, visits and photo NULL. Row 3's code
    // holds the LIKE wildcards % and _, so the filter tests can tell a literal prefix from a
    // pattern; its visits is 0, not NULL.
    const QVariantList rows[] = {
        {1, "0101", "张三", QDate(2010, 3, 1), 150.5, QDateTime(QDate(2026, 1, 2), QTime(8, 30)), 3, "p1"},
        {2, "0102", "李四", QDate(2011, 4, 2), 148, QVariant(), QVariant(), QVariant()},
        {3, "a%b_", "王五", QVariant(), QVariant(), QVariant(), 0, QVariant()},
    };
    for (const QVariantList &r : rows)
        exec(db, "INSERT INTO kit_pupil (id, code, name, born, height, seen, visits, photo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             r);
}

// Columns are in grid order, code at 0 and visits at 5. The numbers are the text widths checkValue
// enforces. Only code carries the trailing true, and the model test finds column 0 not editable.
// photo is not a column, so it is reachable only through fetchLarge.
QList<GridColumn> pupilColumns()
{
    return {{"code", "代码", GridColumn::Text, 4, true},
            {"name", "姓名", GridColumn::Text, 10},
            {"born", "出生日期", GridColumn::Date},
            {"height", "身高", GridColumn::Decimal},
            {"seen", "来访时间", GridColumn::DateTime},
            {"visits", "来访次数", GridColumn::Integer}};
}

// The clause is appended straight after the table name, so whereClause must bring its own leading
// text; an empty filter gives an empty clause. Ordering by id makes the result list comparable.
QStringList codes(const QSqlDatabase &db, const SqlFilter &f)
{
    return column(db, "SELECT code FROM kit_pupil" + f.whereClause() + " ORDER BY id", f.binds());
}

class PupilDialog : public EditDialog {
    Q_OBJECT
public:
    // Only the name is editable; its width of 10 matches the name column.
    explicit PupilDialog(QWidget *parent = nullptr) : EditDialog(parent)
    {
        setObjectName("PupilDialog");
        m_name = addEdit("edit_name", "姓名：", 10);
    }
    QLineEdit *m_name;

protected:
    // Only a change loads the stored name by id(); an add leaves the box empty, as the listWindow
    // test checks.
    void prepared() override
    {
        if (isChange())
            m_name->setText(scalar(Database::db(), "SELECT name FROM kit_pupil WHERE id = ?", {id()}).toString());
    }
    void confirm() override
    {
        // When require refuses, nothing is written and the dialog stays open; the listWindow test
        // sees the message and the focus back in the box.
        if (!require(m_name, m_name->text(), "姓名不能为空！"))
            return;
        // A new row takes MAX(id) + 1 as its key and the fixed code "new" to satisfy NOT NULL. The
        // listWindow test stores " 王小五 " as "王小五" through boundText.
        const bool ok = run([&] {
            if (isChange())
                exec(Database::db(), "UPDATE kit_pupil SET name = ? WHERE id = ?", {boundText(m_name->text()), id()});
            else
                exec(Database::db(), "INSERT INTO kit_pupil (id, code, name) VALUES (?, ?, ?)",
                     {scalar(Database::db(), "SELECT MAX(id) + 1 FROM kit_pupil"), "new", boundText(m_name->text())});
        });
        // A failed write returns before saved, so the list is not re-read and the dialog stays
        // open.
        if (!ok)
            return;
        // saved goes out only after a successful write and before the dialog closes; the
        // listWindow test sees the list re-read after it.
        emit saved();
        closeDialog();
    }
};

class PupilList : public ListWindow {
    Q_OBJECT
public:
    // The last base argument is given the address of m_ascending; per the listWindow test, two
    // title clicks sort ascending and then descending.
    explicit PupilList(QWidget *parent = nullptr)
        : ListWindow("学生名单", "学生名单：", new GridModel("kit_pupil", "id", pupilColumns()), parent,
                     toggleDirection(&m_ascending))
    {
        setObjectName("PupilList");
        grid()->setObjectName("grid");
        // The tests find the created buttons as btn_add, btn_modi and btn_del. Delete asks this
        // text with Yes and No first.
        addEditButtons("确认要删除此记录吗？", QMessageBox::Yes | QMessageBox::No);
    }
    // Counts loadRows calls so a test can tell whether showing the window re-read the table.
    int reads = 0;
    bool m_ascending = true;

protected:
    void loadRows() override
    {
        ++reads;
        model()->load(Database::db());
    }
    // change picks the title: "修改学生" for an existing row, "增加学生" for a new one.
    void openDialog(bool change) override { openEditor<PupilDialog>(change, "增加学生", "修改学生"); }
    // key is the id taken from the current row.
    void removeRow(const QVariant &key) override { exec(Database::db(), "DELETE FROM kit_pupil WHERE id = ?", {key}); }
};

// Looks a child up by object name. A missing control aborts the whole run through qFatal, so
// callers never dereference null.
template <class W> W *get(QObject *parent, const QString &name)
{
    W *w = parent->findChild<W *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

} // namespace

class ListKitTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::clear(); }

    // Each row gives a column kind, a text width, the typed input and the expected stored value.
    void typedValues_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QVariant>("stored"); // invalid = refused
        QTest::newRow("text trimmed") << int(GridColumn::Text) << 4 << QVariant(" ab ") << QVariant("ab");
        // Width counts characters, not bytes: the two characters of "张三" fit width 2, and the
        // three of "张三丰" do not.
        QTest::newRow("text at its width") << int(GridColumn::Text) << 2 << QVariant("张三") << QVariant("张三");
        QTest::newRow("text too wide") << int(GridColumn::Text) << 2 << QVariant("张三丰") << QVariant();
        // An empty text is stored as '' rather than NULL; typedValues also checks that the string
        // is not null.
        QTest::newRow("empty text is ''") << int(GridColumn::Text) << 4 << QVariant(QString()) << QVariant("");
        QTest::newRow("integer") << int(GridColumn::Integer) << 0 << QVariant(" 42 ") << QVariant(42LL);
        QTest::newRow("negative integer") << int(GridColumn::Integer) << 0 << QVariant("-3") << QVariant(-3LL);
        QTest::newRow("integer with blank inside") << int(GridColumn::Integer) << 0 << QVariant("1 2") << QVariant();
        QTest::newRow("integer with point") << int(GridColumn::Integer) << 0 << QVariant("1.5") << QVariant();
        // A qlonglong-typed null QVariant is valid but null, so this row expects acceptance with a
        // NULL result rather than a refusal.
        QTest::newRow("empty integer is null") << int(GridColumn::Integer) << 0 << QVariant("")
                                               << QVariant(QMetaType::fromType<qlonglong>());
        // Two decimal places, half away from zero: 77.125 becomes 77.13.
        QTest::newRow("decimal rounds half away") << int(GridColumn::Decimal) << 0 << QVariant("77.125") << QVariant(77.13);
        QTest::newRow("negative decimal") << int(GridColumn::Decimal) << 0 << QVariant("-0.5") << QVariant(-0.5);
        QTest::newRow("decimal letters") << int(GridColumn::Decimal) << 0 << QVariant("7a") << QVariant();
        QTest::newRow("date") << int(GridColumn::Date) << 0 << QVariant("2026-02-28") << QVariant(QDate(2026, 2, 28));
        QTest::newRow("no such date") << int(GridColumn::Date) << 0 << QVariant("2026-02-30") << QVariant();
        // A QDate from a date picker passes through unchanged.
        QTest::newRow("date from a picker") << int(GridColumn::Date) << 0 << QVariant(QDate(2026, 1, 9))
                                            << QVariant(QDate(2026, 1, 9));
        QTest::newRow("date-time") << int(GridColumn::DateTime) << 0 << QVariant("2026-01-02 08:30:00")
                                   << QVariant(QDateTime(QDate(2026, 1, 2), QTime(8, 30)));
        QTest::newRow("bad date-time") << int(GridColumn::DateTime) << 0 << QVariant("yesterday") << QVariant();
    }
    void typedValues()
    {
        QFETCH(int, kind);
        QFETCH(int, width);
        QFETCH(QVariant, typed);
        QFETCH(QVariant, stored);
        const GridColumn c{"f", "栏", GridColumn::Kind(kind), width};
        QVariant out;
        // checkValue returns the refusal text, empty on acceptance, and writes the stored value
        // through out.
        const QString refusal = GridModel::checkValue(c, typed, &out);
        // An empty refusal must coincide with a valid expectation; after a refusal out is not
        // examined.
        QCOMPARE(refusal.isEmpty(), stored.isValid());
        if (!stored.isValid())
            return;
        QCOMPARE(out.isNull(), stored.isNull());
        if (kind == GridColumn::Decimal)
            QCOMPARE(out.toDouble(), stored.toDouble());
        else
            QCOMPARE(out, stored);
        if (kind == GridColumn::Text)
            QVERIFY(!out.toString().isNull());
    }

    void filters_data() { testsupport::addEngineRows(); }
    void filters()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        createPupils(t.db());
        SqlFilter literal;
        // The value is trimmed to "a%", and its % is taken literally, so only row 3's code "a%b_"
        // matches.
        literal.addPrefix("code", " a% ");
        QCOMPARE(codes(t.db(), literal), QStringList{"a%b_"});
        SqlFilter underscore;
        // By default _ is literal too, and no code starts with "01_", so nothing matches.
        underscore.addPrefix("code", "01_");
        QCOMPARE(codes(t.db(), underscore), QStringList{});
        SqlFilter kept;
        // With Wildcards::Kept the _ matches any one character: "0101" and "0102".
        kept.addPrefix("code", "01_", SqlFilter::Wildcards::Kept);
        QCOMPARE(codes(t.db(), kept), (QStringList{"0101", "0102"}));
        SqlFilter quote;
        // The quote and the OR text are bound as a value, so they match no name rather than
        // widening the query.
        quote.addPrefix("name", "张' OR 1=1 --");
        QCOMPARE(codes(t.db(), quote), QStringList{});

        // A raw condition with its own binds starts the filter. The blank addEqual and the empty
        // addPrefix add nothing, so only id > 1 applies: 0102 and a%b_.
        SqlFilter several{"id > ?", {1}};
        several.addEqual("name", "  ");
        several.addPrefix("code", "");
        QCOMPARE(codes(t.db(), several), (QStringList{"0102", "a%b_"}));
        // The trimmed "王五" is added to the earlier condition, leaving row 3 alone.
        several.addEqual("name", " 王五 ");
        QCOMPARE(codes(t.db(), several), QStringList{"a%b_"});
        SqlFilter dates;
        // Only row 1 was born in 2010; row 3's NULL date falls outside the range.
        dates.addBetween("born", QDate(2010, 1, 1), QDate(2010, 12, 31));
        QCOMPARE(codes(t.db(), dates), QStringList{"0101"});
        QVERIFY(SqlFilter().whereClause().isEmpty());
    }

    void model_data() { testsupport::addEngineRows(); }
    void model()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        const QSqlDatabase db = t.db();
        createPupils(db);
        GridModel m("kit_pupil", "id", pupilColumns());
        // photo is left out of the loaded rows and read per row through fetchLarge.
        m.setLargeFields({"photo"});
        // Under "code DESC", "a%b_" sorts above "0102" and "0101", so id 3 is row 0 and id 1 is
        // row 2.
        m.load(db, SqlFilter{}, "code DESC");
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.key(0).toInt(), 3);
        QCOMPARE(m.rowOfKey(1), 2);
        const int first = m.rowOfKey(1);
        auto shown = [&](int row, int col) { return m.index(row, col).data().toString(); };
        // Shown text: dates as yyyy-MM-dd, decimals with two places (150.5 shows "150.50"),
        // timestamps with seconds.
        QCOMPARE(shown(first, 2), QString("2010-03-01"));
        QCOMPARE(shown(first, 3), QString("150.50"));
        QCOMPARE(shown(first, 4), QString("2026-01-02 08:30:00"));
        QCOMPARE(shown(first, 5), QString("3"));
        // A NULL timestamp shows as an empty string.
        QCOMPARE(shown(m.rowOfKey(2), 4), QString());
        QCOMPARE(m.fetchLarge(first, "photo").toString(), QString("p1"));
        // fetchLarge throws std::invalid_argument for a field not declared large.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m.fetchLarge(first, "name"));
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!m.setData(m.index(0, 0), "x"));

        // Edits wait for the row to be left; then one UPDATE by key. An emptied text is '' (not NULL).
        QSignalSpy refused(&m, &GridModel::refused);
        // Eleven characters exceed the name width of 10: setData fails and refused is emitted
        // once.
        QVERIFY(!m.setData(m.index(first, 1), "一二三四五六七八九十一"));
        QCOMPARE(refused.size(), 1);
        QVERIFY(m.setData(m.index(first, 1), ""));
        QVERIFY(m.setData(m.index(first, 3), "151"));
        // Accepted edits are held in the model, so the table still has the old name until
        // submitRow.
        QCOMPARE(scalar(db, "SELECT name FROM kit_pupil WHERE id = 1").toString(), QString("张三"));
        QVERIFY(m.submitRow(first));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM kit_pupil WHERE name = ''").toInt(), 1);
        QCOMPARE(scalar(db, "SELECT height FROM kit_pupil WHERE id = 1").toDouble(), 151.0);
        QVERIFY(!m.hasPendingEdits(first));

        // A write the database refuses puts the row back and says why.
        QSignalSpy failed(&m, &GridModel::writeFailed);
        QVERIFY(m.setData(m.index(first, 1), "赵六"));
        // Renaming the table makes the next UPDATE fail without touching data.
        exec(db, "ALTER TABLE kit_pupil RENAME TO kit_pupil_away");
        QVERIFY(!m.submitRow(first));
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains("kit_pupil"));
        // After the failure the row shows its stored values; the name is empty because '' was
        // written earlier.
        QCOMPARE(shown(first, 1), QString());
        exec(db, "ALTER TABLE kit_pupil_away RENAME TO kit_pupil");

        // Written at once: each accepted cell goes straight to the table.
        m.setWriteBack(GridModel::WriteBack::AtOnce);
        QVERIFY(m.setData(m.index(first, 5), "4"));
        QCOMPARE(scalar(db, "SELECT visits FROM kit_pupil WHERE id = 1").toInt(), 4);
        // An empty integer is written as NULL.
        QVERIFY(m.setData(m.index(first, 5), ""));
        QVERIFY(scalar(db, "SELECT visits FROM kit_pupil WHERE id = 1").isNull());

        SqlFilter f;
        f.addPrefix("code", "01");
        // Loading with a filter replaces the rows: only the two codes starting with 01 remain.
        m.load(db, f);
        QCOMPARE(m.rowCount(), 2);
        m.setReadOnly(true);
        QVERIFY(!m.setData(m.index(0, 1), "x"));
    }

    // Rows without a key column of their own: addressed by several fields, NULL parts included.
    void compositeKey_data() { testsupport::addEngineRows(); }
    // Rows are addressed by the pair (id, course). Two rows share id 1, and two rows have a NULL
    // course.
    void compositeKey()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        const QSqlDatabase db = t.db();
        exec(db, "CREATE TABLE kit_count (id INTEGER, course VARCHAR(10), votes INTEGER)");
        for (const QVariantList &r : {QVariantList{1, "语文", 3}, QVariantList{1, QVariant(QMetaType::fromType<QString>()), 4},
                                      QVariantList{2, QVariant(QMetaType::fromType<QString>()), 5}})
            exec(db, "INSERT INTO kit_count (id, course, votes) VALUES (?, ?, ?)", r);
        GridModel m("kit_count", QStringList{"id", "course"},
                    {{"course", "课程", GridColumn::Text, 10}, {"votes", "票数", GridColumn::Integer}});
        // Ordering by id, votes gives (1, 语文, 3), (1, NULL, 4), (2, NULL, 5).
        m.load(db, {}, "id, votes");
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.key(0), QVariant(QVariantList{1, "语文"}));
        // An invalid QVariant in the key list matches the NULL course, which is row 1.
        QCOMPARE(m.rowOfKey(QVariantList{1, QVariant()}), 1);
        const auto votes = [&] { return column(db, "SELECT votes FROM kit_count ORDER BY id, votes"); };

        // Only the NULL-course row of id 1 changes; the other id-1 row keeps 3 and id 2 keeps 5.
        QVERIFY(m.setData(m.index(1, 1), "40"));
        QVERIFY(m.submitRow(1));
        QCOMPARE(votes(), (QStringList{"3", "40", "5"}));
        // The key field edited as a column: found by its old value, then by its new one.
        QVERIFY(m.setData(m.index(1, 0), "数学"));
        // After the key field is written, the row's key follows it, so the next update finds the
        // row by "数学".
        QVERIFY(m.submitRow(1));
        QVERIFY(m.setData(m.index(1, 1), "41"));
        QVERIFY(m.submitRow(1));
        QCOMPARE(scalar(db, "SELECT votes FROM kit_count WHERE course = '数学'").toInt(), 41);
        QCOMPARE(votes(), (QStringList{"3", "41", "5"}));
        QCOMPARE(m.rowOfKey(QVariantList{1, "数学"}), 1);
    }

    // A grid saved by a button: edits and appended rows wait for the window, whatever the grid does.
    void heldEdits_data() { testsupport::addEngineRows(); }
    void heldEdits()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        const QSqlDatabase db = t.db();
        createPupils(db);
        GridModel m("kit_pupil", "id", pupilColumns());
        // Held mode keeps every edit until the window saves it; submitRow returns true yet writes
        // nothing.
        m.setWriteBack(GridModel::WriteBack::Held);
        m.load(db);
        QVERIFY(m.setData(m.index(0, 1), "赵六"));
        QVERIFY(m.submitRow(0));
        QCOMPARE(scalar(db, "SELECT name FROM kit_pupil WHERE id = 1").toString(), QString("张三"));
        // Held values are still checked by kind, so text in the integer column is refused.
        QVERIFY(!m.setData(m.index(1, 5), "x")); // still checked by its kind

        // An appended row has no key and counts once something is typed into it.
        const int added = m.appendRow();
        QCOMPARE(added, 3);
        QVERIFY(m.isAppendedRow(added) && !m.isAppendedRow(0));
        QVERIFY(m.key(added).isNull());
        // An untouched appended row is not pending; typing into it makes it so.
        QCOMPARE(m.pendingRows(), QList<int>{0});
        QVERIFY(m.setData(m.index(added, 1), "新生"));
        QCOMPARE(m.pendingRows(), (QList<int>{0, added}));
        QVERIFY(m.submitRow(added));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM kit_pupil").toInt(), 3);

        // Dropping a row keeps what the others hold; a reload forgets everything held.
        m.dropRow(1);
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.index(0, 1).data().toString(), QString("赵六"));
        QCOMPARE(m.pendingRows(), (QList<int>{0, 2}));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM kit_pupil").toInt(), 3);
        // refresh re-reads the table, which discards held edits and the appended row.
        m.refresh();
        QCOMPARE(m.rowCount(), 3);
        QVERIFY(m.pendingRows().isEmpty());
        QCOMPARE(m.index(0, 1).data().toString(), QString("张三"));
    }

    // Statements written along with a row go in its transaction: a failing one
    // leaves neither them nor the row's UPDATE, and the row shows its stored values.
    void writeAlongside_data() { testsupport::addEngineRows(); }
    void writeAlongside()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        const QSqlDatabase db = t.db();
        createPupils(db);
        exec(db, "CREATE TABLE kit_log (pupil INTEGER, name VARCHAR(10))");
        GridModel m("kit_pupil", "id", pupilColumns());
        m.setWriteBack(GridModel::WriteBack::AtOnce);
        // The callback runs in the row's transaction; a statement that fails inside it rolls back
        // the row's UPDATE as well.
        m.setWriteAlongside([&m](const QSqlDatabase &db, int row) {
            if (!m.isChanged(row, "name"))
                return;
            const QString name = m.value(row, "name").toString();
            exec(db, "INSERT INTO kit_log (pupil, name) VALUES (?, ?)", {m.idAt(row), name});
            // Inserting into a missing table makes this name fail on purpose.
            if (name == "坏名")
                exec(db, "INSERT INTO kit_missing VALUES (1)");
        });
        QSignalSpy failed(&m, &GridModel::writeFailed);
        m.load(db);
        QVERIFY(m.setData(m.index(0, 1), "赵六"));
        // An int is accepted as well as text. Because the name did not change, the callback
        // returns early and logs nothing.
        QVERIFY(m.setData(m.index(1, 5), 7)); // no name changed: nothing logged
        QCOMPARE(scalar(db, "SELECT name FROM kit_pupil WHERE id = 1").toString(), QString("赵六"));
        QCOMPARE(scalar(db, "SELECT visits FROM kit_pupil WHERE id = 2").toInt(), 7);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM kit_log").toInt(), 1);

        // The failed write returns false, emits writeFailed once, restores the stored cell, and
        // leaves no second log row.
        QVERIFY(!m.setData(m.index(0, 1), "坏名"));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(m.index(0, 1).data().toString(), QString("赵六"));
        QCOMPARE(scalar(db, "SELECT name FROM kit_pupil WHERE id = 1").toString(), QString("赵六"));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM kit_log").toInt(), 1);
    }

    void listWindow_data() { testsupport::addEngineRows(); }
    void listWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        const QSqlDatabase db = t.db();
        createPupils(db);
        QMdiArea area;
        area.resize(1000, 700);
        area.show();
        area.activateWindow();
        // Waiting for the area to become active lets the sub-windows and focus behave as they do
        // in use.
        QVERIFY(QTest::qWaitForWindowActive(&area));
        auto *w = show_form<PupilList>(&area);
        // One read on the first show.
        QCOMPARE(w->reads, 1);
        Grid *grid = get<Grid>(w, "grid");
        QCOMPARE(grid->model()->rowCount(), 3);
        // The grid shows a sort proxy, so its indexes are proxy indexes, not GridModel ones.
        QVERIFY(qobject_cast<QSortFilterProxyModel *>(grid->model()));

        // A title click sorts the shown rows; selecting a row by key goes through the proxy.
        emit grid->horizontalHeader()->sectionClicked(1);
        // Descending by name puts 王五 first, as 王 follows 李 and 张 in code order.
        emit grid->horizontalHeader()->sectionClicked(1); // the window's toggle: ascending, then descending
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("王五"));
        // selectKey maps the key through the proxy; the current index belongs to the proxy model.
        grid->selectKey(2);
        QCOMPARE(grid->currentKey().toInt(), 2);
        QCOMPARE(grid->currentIndex().model(), grid->model());
        // From 李四 in row 1 to the end of the grid: two rows.
        QCOMPARE(grid->rowsFromCurrent().size(), 2); // 王五, 李四, 张三 in the grid

        // The re-read of a show keeps the current row; a row gone leaves the first one current.
        area.closeAllSubWindows();
        w = show_form<PupilList>(&area);
        grid = get<Grid>(w, "grid");
        grid->selectKey(2);
        // Hiding and showing again re-reads the table (reads becomes 2), keeps the current key and
        // shows the changed name.
        w->hide();
        exec(db, "UPDATE kit_pupil SET name = '李四四' WHERE id = 2");
        w->show();
        QCOMPARE(w->reads, 2);
        QCOMPARE(grid->currentKey().toInt(), 2);
        QCOMPARE(grid->gridModel()->value(grid->currentRow(), "name").toString(), QString("李四四"));

        // A database error is shown and the window stays usable.
        exec(db, "ALTER TABLE kit_pupil RENAME TO kit_pupil_away");
        // The failed re-read shows an "错误" box naming the table and leaves the three rows on
        // display.
        w->refresh_query();
        QCOMPARE(MessageBox::last().caption, QString("错误"));
        QVERIFY(MessageBox::last().text.contains("kit_pupil"));
        QCOMPARE(grid->model()->rowCount(), 3);
        exec(db, "ALTER TABLE kit_pupil_away RENAME TO kit_pupil");

        // Deleting asks first and re-reads.
        MessageBox::setNextAnswer(QMessageBox::No);
        QTest::mouseClick(get<QPushButton>(w, "btn_del"), Qt::LeftButton);
        QCOMPARE(MessageBox::last().text, QString("确认要删除此记录吗？"));
        QCOMPARE(grid->model()->rowCount(), 3);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        QTest::mouseClick(get<QPushButton>(w, "btn_del"), Qt::LeftButton);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM kit_pupil WHERE id = 2").toInt(), 0);
        QCOMPARE(grid->model()->rowCount(), 2);

        // The editing dialog: a refusal focuses its box; a save re-reads the list and selects nothing new.
        grid->selectKey(3);
        QTest::mouseClick(get<QPushButton>(w, "btn_modi"), Qt::LeftButton);
        auto *d = area.findChild<PupilDialog *>();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowTitle(), QString("修改学生"));
        QCOMPARE(d->id(), 3);
        QCOMPARE(d->m_name->text(), QString("王五"));
        d->m_name->clear();
        // An emptied name is refused with the dialog's message, and focus returns to the box.
        QTest::mouseClick(get<QPushButton>(d, "btn_ok"), Qt::LeftButton);
        QCOMPARE(MessageBox::last().text, QString("姓名不能为空！"));
        QVERIFY(d->m_name->hasFocus());
        d->m_name->setText(" 王小五 ");
        QTest::mouseClick(get<QPushButton>(d, "btn_ok"), Qt::LeftButton);
        QCOMPARE(scalar(db, "SELECT name FROM kit_pupil WHERE id = 3").toString(), QString("王小五"));
        QCOMPARE(grid->gridModel()->value(grid->currentRow(), "name").toString(), QString("王小五"));
        // A save re-reads the list but keeps id 3 current.
        QCOMPARE(grid->currentKey().toInt(), 3);

        QTest::mouseClick(get<QPushButton>(w, "btn_add"), Qt::LeftButton);
        // In an MDI area the add dialog opens as the active sub-window.
        d = qobject_cast<PupilDialog *>(area.activeSubWindow()->widget());
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("增加学生"));
        QVERIFY(!d->isChange());
        QVERIFY(d->m_name->text().isEmpty());
        d->m_name->setText("钱七");
        QTest::mouseClick(get<QPushButton>(d, "btn_ok"), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 3);

        // The read-only form: editing hidden, grid locked; undone again.
        w->setReadOnly(true);
        for (const char *name : {"btn_add", "btn_modi", "btn_del"})
            QVERIFY(get<QPushButton>(w, name)->isHidden());
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable));
        w->setReadOnly(false);
        QVERIFY(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);

        // An edited cell is written when the cursor leaves the row; a refused value is shown.
        grid->selectKey(1);
        // A refused cell shows a message built from the column title.
        QVERIFY(!grid->model()->setData(grid->currentIndex().siblingAtColumn(2), "2026-13-01"));
        QCOMPARE(MessageBox::last().text, QString("出生日期不是有效的日期！"));
        QVERIFY(grid->model()->setData(grid->currentIndex().siblingAtColumn(2), "2010-03-02"));
        // Leaving the row writes the held date.
        grid->selectKey(3);
        QCOMPARE(scalar(db, "SELECT born FROM kit_pupil WHERE id = 1").toDate(), QDate(2010, 3, 2));
    }

    // A list outside any MDI area opens its dialog as a window of its own, once.
    void listWithoutMdi()
    {
        TempDatabase t("sqlite", false);
        createPupils(t.db());
        PupilList w;
        w.show();
        // A second click while the dialog is open does not create another one.
        QTest::mouseClick(get<QPushButton>(&w, "btn_add"), Qt::LeftButton);
        QTest::mouseClick(get<QPushButton>(&w, "btn_add"), Qt::LeftButton);
        const auto dialogs = w.findChildren<PupilDialog *>();
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(dialogs.first()->isWindow());
        QVERIFY(dialogs.first()->isVisible());
    }
};

QTEST_MAIN(ListKitTest)
#include "tst_listkit.moc"
