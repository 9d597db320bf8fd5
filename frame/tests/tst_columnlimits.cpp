// A value that does not fit its declared column is refused where it is typed,
// on both engines alike, before any SQL runs.
#include "frame/ColumnLimit.h"
#include "frame/Database.h"
#include "frame/GridModel.h"
#include "frame/MessageBox.h"
#include "frame/SchemaRegistry.h"
#include "frame/TextChecks.h"
#include "frame/windows/EditDialog.h"
#include "frame/windows/Grid.h"
#include "tests/support/GridTyping.h"
#include "tests/support/TempDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace frame;
using testsupport::TempDatabase;

namespace {

// A lesson list with one column of each limit: width, digits and decimals, sign.
const bool registered = SchemaRegistry::add({TableDef("kit_lesson")
                                                 .id()
                                                 .col("name", "varchar(6)")
                                                 .col("room", "varchar(3)")
                                                 .col("hours", "int")
                                                 .col("score", "numeric(6,2)")
                                                 .col("mark", "numeric(4,1)")
                                                 .col("shift", "int")
                                                 .nonNegative({"hours", "score"})});

// The single row that gridCells edits. Each value fits its column, and shift is negative because
// shift is not in the nonNegative list.
void addLesson(const QSqlDatabase &db)
{
    exec(db, "INSERT INTO kit_lesson (name, room, hours, score, mark, shift) VALUES ('语文', '101', 5, 77, 80.5, -1)");
}

// Reads back the one row and converts each field to the type its column is compared as (text,
// whole number or decimal). Only the first row is read, which is enough because the table holds
// only that row.
QVariantList storedRow(const QSqlDatabase &db)
{
    QSqlQuery q = exec(db, "SELECT name, room, hours, score, mark, shift FROM kit_lesson");
    q.next();
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toDouble(),
            q.value(4).toDouble(), q.value(5).toLongLong()};
}

// The titles are how typeIntoCell finds a column, through gridCells_data's title. No widths are
// given here, so each cell takes its width from the declared column.
QList<GridColumn> lessonColumns()
{
    return {{"name", "课程"},
            {"room", "教室"},
            {"hours", "课时", GridColumn::Integer},
            {"score", "成绩总分", GridColumn::Decimal},
            {"mark", "入学分数", GridColumn::Decimal},
            {"shift", "调整", GridColumn::Integer}};
}

// Its boxes are tied to kit_lesson columns through addEdit, so pressing OK checks each one against
// its declared limit.
class LessonDialog : public EditDialog {
    Q_OBJECT
public:
    LessonDialog()
    {
        setObjectName("LessonDialog");
        addEdit("edit_name", "课程：", "kit_lesson", "name");
        addEdit("edit_hours", "课时：", "kit_lesson", "hours");
        // The star and colon are dropped from this label when a refusal names the box, as in
        // "成绩总分最多4位整数、2位小数！".
        addEdit("edit_score", "*成绩总分：", "kit_lesson", "score");
    }
    int confirmed = 0;

protected:
    // Only counts calls, so a test can tell whether pressing OK got past every check.
    void confirm() override { ++confirmed; }
};

// A dialog with words of its own for a name left empty and a mark that is no
// number, beside a box the column alone checks.
class MarkDialog : public EditDialog {
    Q_OBJECT
public:
    MarkDialog()
    {
        setObjectName("MarkDialog");
        m_name = addEdit("edit_name", "课程：", "kit_lesson", "name");
        addEdit("edit_hours", "课时：", "kit_lesson", "hours");
        m_mark = addEdit("edit_mark", "分数：", "kit_lesson", "mark");
    }
    int confirmed = 0;

protected:
    // Returns the box name and the words to show, or an empty refusal when the dialog has nothing
    // of its own to say. An empty mark is left to the column's check, which lets an empty value
    // fit.
    BoxRefusal ownRefusal() const override
    {
        if (m_name->text().trimmed().isEmpty())
            return {"edit_name", "课程不可为空！"};
        if (!m_mark->text().isEmpty() && !is_number_text(m_mark->text()))
            return {"edit_mark", "分数必须为有效数字！"};
        return {};
    }
    void confirm() override { ++confirmed; }

private:
    QLineEdit *m_name;
    QLineEdit *m_mark;
};

} // namespace

class ColumnLimitTest : public QObject {
    Q_OBJECT
private slots:
    // Clears the recorded messages so that shown() and last() only see messages from the current
    // test.
    void init() { MessageBox::clear(); }

    void refusals_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("nonNegative");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        // numeric(6,2) keeps 2 of its 6 digits after the point, which leaves 4 before it.
        const QString wide = "成绩最多4位整数、2位小数！";
        // width
        QTest::newRow("text at its width") << "varchar(3)" << false << "中中中" << "";
        // Width is counted in characters, not bytes: three CJK characters fit, but "1000" is four.
        QTest::newRow("text one more") << "varchar(3)" << false << "1000" << "成绩最多3个字！";
        // The text is trimmed before counting, so " 100 " counts as three characters.
        QTest::newRow("text trimmed first") << "varchar(3)" << false << " 100 " << "";
        QTest::newRow("empty fits") << "numeric(6,2)" << true << "  " << "";
        // numeric(p,s)
        QTest::newRow("widest number") << "numeric(6,2)" << false << "9999.99" << "";
        QTest::newRow("one digit more before the point") << "numeric(6,2)" << false << "10000" << wide;
        QTest::newRow("one digit more after the point") << "numeric(6,2)" << false << "1.234" << wide;
        // "0012.3400" counts as 12.34: 2 digits before the point and 2 after, which fits (6,2).
        QTest::newRow("leading and trailing zeros are no digits") << "numeric(6,2)" << false << "0012.3400" << "";
        QTest::newRow("negative that fits") << "numeric(6,2)" << false << "-9999.99" << "";
        QTest::newRow("negative too wide") << "numeric(6,2)" << false << "-99999" << wide;
        QTest::newRow("point first") << "numeric(4,1)" << false << ".5" << "";
        // numeric(4,1) leaves 3 digits before the point, so "123.45" has one decimal too many.
        QTest::newRow("one decimal") << "numeric(4,1)" << false << "123.45" << "成绩最多3位整数、1位小数！";
        QTest::newRow("not a number") << "numeric(6,2)" << false << "7a" << "成绩必须为有效数值！";
        QTest::newRow("two points") << "numeric(6,2)" << false << "1.2.3" << "成绩必须为有效数值！";
        QTest::newRow("a lone point") << "numeric(6,2)" << false << "." << "成绩必须为有效数值！";
        QTest::newRow("numeric without decimals") << "numeric(3,0)" << false << "999" << "";
        // A scale of 0 makes the column whole-numbered, so a fraction gets the "整数" refusal rather
        // than the digit count.
        QTest::newRow("numeric without decimals, fraction") << "numeric(3,0)" << false << "9.5" << "成绩必须为整数！";
        // whole numbers
        QTest::newRow("int: nine digits") << "int" << false << "999999999" << "";
        // int is limited to nine digits, so the ten-digit "1000000000" is refused on its digit
        // count.
        QTest::newRow("int: ten digits") << "int" << false << "1000000000" << "成绩最多9位整数！";
        QTest::newRow("bigint: eighteen digits") << "bigint" << false << QString(18, '9') << "";
        QTest::newRow("int with a point") << "int" << false << "3.0" << "成绩必须为整数！";
        // sign
        QTest::newRow("count: minus") << "int" << true << "-3" << "成绩不能为负数！";
        // "-0" is zero, so a nonNegative column takes it.
        QTest::newRow("count: minus zero") << "int" << true << "-0" << "";
        QTest::newRow("count: zero") << "int" << true << "0" << "";
        QTest::newRow("score: minus") << "numeric(6,2)" << true << "-0.5" << "成绩不能为负数！";
        QTest::newRow("signed int: minus") << "int" << false << "-3" << "";
        // types without a limit
        QTest::newRow("text type") << "text" << false << QString(5000, 'x') << "";
        QTest::newRow("date type") << "date" << false << "x" << "";
    }
    void refusals()
    {
        QFETCH(QString, type);
        QFETCH(bool, nonNegative);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        // Builds the limit from the type text alone; "成绩" is the column name the refusal text
        // uses.
        const ColumnLimit limit = ColumnLimit::ofType(type, nonNegative);
        QCOMPARE(limit.refusal("成绩", typed), refusal);
        // Whatever the row, the widest value its own limit describes must always pass.
        QVERIFY(limit.refusal("成绩", limit.widest()).isEmpty());
    }

    void declaredColumns()
    {
        // The table is found whatever the case of its name.
        const ColumnLimit room = ColumnLimit::of("KIT_LESSON", "room");
        QCOMPARE(int(room.kind), int(ColumnLimit::Kind::Text));
        QCOMPARE(room.width, 3);
        const ColumnLimit score = ColumnLimit::of("kit_lesson", "score");
        // digits counts only the places before the point: (6,2) gives 4 and 2.
        QCOMPARE(score.digits, 4);
        QCOMPARE(score.scale, 2);
        QVERIFY(score.nonNegative);
        // A count is a whole number that is also nonNegative; shift is an int but signed, so it is
        // not a count.
        QVERIFY(ColumnLimit::of("kit_lesson", "hours").isCount());
        QVERIFY(!ColumnLimit::of("kit_lesson", "shift").isCount());
        QVERIFY(!ColumnLimit::of("kit_lesson", "nothing").isKnown());
        QVERIFY(!ColumnLimit::of("no_table", "name").isKnown());
        // nonNegative naming a column the table does not declare throws while the table is being
        // defined.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TableDef("t").col("a", "int").nonNegative({"b"}));

        // A grid column needs no width of its own; a hand-written one only narrows.
        const GridModel model("kit_lesson", "id", {{"name", "课程"}, {"room", "教室", GridColumn::Text, 2}, {"mark", "分"}});
        QCOMPARE(model.columns()[0].width, 6);
        QCOMPARE(model.columns()[1].width, 2);
        QCOMPARE(model.columns()[2].limit.scale, 1);
    }

    // Each kind of limit in a grid cell, typed with real keys: the refusal names
    // the column and what fits, and the row is never written.
    void gridCells_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("keysTaken");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("stored");
        // Every case runs once per engine, with the engine in the row name.
        for (const QString &engine : testsupport::engines()) {
            // Returns the new row so each case can stream its remaining columns onto it.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(engine + ": " + name)) << engine;
            };
            // "1000" stays in the cell but is refused, and the stored room stays "101".
            row("width") << "教室" << "1000" << "1000" << "教室最多3个字！" << 1 << QVariant("101");
            row("width at the limit") << "课程" << "阿卜杜热合曼" << "阿卜杜热合曼" << "" << 0 << QVariant("阿卜杜热合曼");
            row("digits before the point") << "成绩总分" << "123456" << "123456" << "成绩总分最多4位整数、2位小数！" << 3
                                           << QVariant(77.0);
            row("digits after the point") << "入学分数" << "12.34" << "12.34" << "入学分数最多3位整数、1位小数！" << 4
                                          << QVariant(80.5);
            row("widest number") << "成绩总分" << "9999.99" << "9999.99" << "" << 3 << QVariant(9999.99);
            row("minus sign of a score") << "成绩总分" << "-5" << "-5" << "成绩总分不能为负数！" << 3 << QVariant(77.0);
            // A count's cell takes digits only: the minus key does nothing.
            row("minus sign of a count") << "课时" << "-3" << "3" << "" << 2 << QVariant(3LL);
            row("digits of a count") << "课时" << "1234567890" << "1234567890" << "课时最多9位整数！" << 2 << QVariant(5LL);
            row("signed whole number") << "调整" << "-999999999" << "-999999999" << "" << 5 << QVariant(-999999999LL);
        }
    }
    void gridCells()
    {
        QFETCH(QString, engine);
        QFETCH(QString, title);
        QFETCH(QString, typed);
        QFETCH(QString, keysTaken);
        QFETCH(QString, refusal);
        QFETCH(int, column);
        QFETCH(QVariant, stored);
        // kit_lesson is only known to SchemaRegistry, so createMissingTables must create it before
        // the row is added.
        TempDatabase t(engine, false);
        createMissingTables(t.db());
        addLesson(t.db());
        // The expected row is this snapshot with only the edited column replaced, so a refused
        // edit leaves every field as it was.
        const QVariantList before = storedRow(t.db());

        Grid grid(new GridModel("kit_lesson", "id", lessonColumns()));
        grid.gridModel()->load(t.db());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // typeIntoCell returns the text the cell actually took from the keys.
        QCOMPARE(testsupport::typeIntoCell(&grid, 0, title, typed), keysTaken);
        QCOMPARE(MessageBox::shown().isEmpty() ? QString() : MessageBox::last().text, refusal);
        // A refused value must not be written even when the row is submitted.
        grid.submitCurrent();
        QVariantList after = before;
        after[column] = stored;
        const QVariantList now = storedRow(t.db());
        // Compared as text so that a whole number and a double with the same value, such as 77 and
        // 77.0, match.
        for (int i = 0; i < now.size(); ++i)
            QCOMPARE(now[i].toString(), after[i].toString());
    }

    // The dialog refuses on "确定", naming the label without its colon and
    // star, with the focus on the box, before confirm() (and so any SQL) runs.
    void dialogBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("refusal");
        // Seven characters typed, but the box holds six: the seventh is cut while typing, so OK
        // passes with no refusal.
        QTest::newRow("name cut at its width") << "edit_name" << "阿卜杜热合曼·" << "阿卜杜热合曼" << "";
        QTest::newRow("hours: digits only") << "edit_hours" << "-3" << "3" << "";
        // Ten digits are kept in the box as typed, and the refusal only comes on OK.
        QTest::newRow("hours: too many digits") << "edit_hours" << "1234567890" << "1234567890" << "课时最多9位整数！";
        QTest::newRow("score too wide") << "edit_score" << "123456" << "123456" << "成绩总分最多4位整数、2位小数！";
        QTest::newRow("score negative") << "edit_score" << "-1" << "-1" << "成绩总分不能为负数！";
        QTest::newRow("score that fits") << "edit_score" << "9999.99" << "9999.99" << "";
    }
    void dialogBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, held);
        QFETCH(QString, refusal);
        LessonDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *edit = dialog.findChild<QLineEdit *>(box);
        edit->setFocus();
        testsupport::typeKeys(edit, typed);
        // held is what the box kept from the keys, which can differ from what was typed.
        QCOMPARE(edit->text(), held);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        // confirm() runs only when nothing was refused.
        QCOMPARE(dialog.confirmed, refusal.isEmpty() ? 1 : 0);
        if (refusal.isEmpty()) {
            QVERIFY(MessageBox::shown().isEmpty());
            return;
        }
        QCOMPARE(MessageBox::last().text, refusal);
        QCOMPARE(MessageBox::last().caption, QString("提示"));
        // The focus goes back to the refused box with its whole text selected, so the next keys
        // replace it.
        QCOMPARE(dialog.focusWidget(), edit);
        QCOMPARE(edit->selectedText(), held);
    }

    // A dialog's own words and the columns' checks are one pass through the
    // boxes: the first box at fault is refused, in the dialog's words where it
    // has some for that box, else in the column's.
    void ownWordsFirst_data()
    {
        // One text per box, in the order of boxes in ownWordsFirst.
        QTest::addColumn<QStringList>("typed"); // name, hours, mark
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("box");
        // The empty name is refused in the dialog's words even though the hours are also too wide:
        // the first box at fault wins.
        QTest::newRow("own words, before a later column") << QStringList{"", "1234567890", "7a"} << "课程不可为空！" << "edit_name";
        QTest::newRow("column, before later own words") << QStringList{"语文", "1234567890", "7a"} << "课时最多9位整数！"
                                                         << "edit_hours";
        // "7a" gets the dialog's words for the mark box, not the column's "必须为有效数值" refusal.
        QTest::newRow("own words before the column's, one box") << QStringList{"语文", "5", "7a"} << "分数必须为有效数字！"
                                                                 << "edit_mark";
        // "123.45" is number text, so the dialog has no words of its own and numeric(4,1) refuses
        // it.
        QTest::newRow("column where no own words") << QStringList{"语文", "5", "123.45"} << "分数最多3位整数、1位小数！"
                                                    << "edit_mark";
        QTest::newRow("all fit") << QStringList{"语文", "5", "80.5"} << "" << "";
    }
    void ownWordsFirst()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, box);
        MarkDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList boxes{"edit_name", "edit_hours", "edit_mark"};
        // The boxes are filled in dialog order, each focused before its keys are typed.
        for (int i = 0; i < boxes.size(); ++i) {
            auto *edit = dialog.findChild<QLineEdit *>(boxes[i]);
            edit->setFocus();
            testsupport::typeKeys(edit, typed[i]);
        }
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QCOMPARE(dialog.confirmed, refusal.isEmpty() ? 1 : 0);
        QCOMPARE(MessageBox::shown().isEmpty() ? QString() : MessageBox::last().text, refusal);
        // The focus lands on the box that was refused.
        if (!refusal.isEmpty())
            QCOMPARE(dialog.focusWidget(), dialog.findChild<QLineEdit *>(box));
    }
};

QTEST_MAIN(ColumnLimitTest)
#include "tst_columnlimits.moc"
