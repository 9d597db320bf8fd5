/*
 * Exercises the frame helpers, one Qt Test slot per helper: text checks, key filters, zero
 * padding, size text, numeric-only editors, window placement, Enter moving focus, opening MDI
 * forms once, and sorting on a title click. Data-driven slots pair a _data table with a slot that
 * fetches one row per run. Slots that depend on the program's language set the default locale to
 * Chinese (China), and a scope guard sets it back to the system locale when the slot ends. Widget
 * slots show real windows. Where an editor commits or a window is deleted from the event loop,
 * they wait with QTRY macros.
 */
#include "frame/SizeText.h"
#include "frame/TextChecks.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/GridSorter.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace frame;

namespace {
// Widget with a starting size of 200 by 100 that show_form opens inside an MDI area; ChildB
// derives from it so the tests can check that a subclass is counted as a form of its own.
class ChildA : public QWidget {
    Q_OBJECT
public:
    ChildA() { resize(200, 100); }
};
class ChildB : public ChildA {
    Q_OBJECT
};

// Collects the display text of every row in one column, top to bottom; called on a view's proxy
// model, the list follows the sorted order the user sees rather than the source order.
QStringList columnTexts(const QAbstractItemModel *m, int column)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}
} // namespace

class HelpersTest : public QObject {
    Q_OBJECT
private slots:
    // The rows pin down both checks: digit text takes only ASCII digits and blanks (a lone blank
    // passes, a tab does not), number text takes digits and any count of points but no blank, and
    // neither takes an empty text, a minus sign, a letter or full-width digits.
    void textChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<bool>("number");
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("one blank") << " " << true << false;
        QTest::newRow("one point") << "." << false << true;
        QTest::newRow("digits") << "0123456789" << true << true;
        QTest::newRow("digits and blank") << "12 34" << true << false;
        QTest::newRow("two points") << "1.2.3" << false << true;
        QTest::newRow("minus") << "-5" << false << false;
        QTest::newRow("letter") << "12a" << false << false;
        QTest::newRow("full-width digit") << QString::fromUtf8("１２") << false << false;
        QTest::newRow("tab") << "1\t2" << false << false;
    }
    void textChecks()
    {
        QFETCH(QString, text);
        QFETCH(bool, digits);
        QFETCH(bool, number);
        QCOMPARE(is_digit_text(text), digits);
        QCOMPARE(is_number_text(text), number);
    }

    // Both filters pass the ten digits and character 8, the backspace, so deleting keeps working;
    // only the number filter passes the point, and neither passes a sign, a letter, a blank or the
    // two characters beyond ASCII.
    void keyFilters()
    {
        for (char c = '0'; c <= '9'; ++c) {
            QVERIFY(digit_key_filter(QChar(c)));
            QVERIFY(number_key_filter(QChar(c)));
        }
        QVERIFY(digit_key_filter(QChar(8)));
        QVERIFY(number_key_filter(QChar(8)));
        QVERIFY(!digit_key_filter(u'.'));
        QVERIFY(number_key_filter(u'.'));
        for (QChar c : {QChar(u'-'), QChar(u'a'), QChar(u' '), QChar(u'+'), QChar(0x4e00), QChar(0xff11)}) {
            QVERIFY(!digit_key_filter(c));
            QVERIFY(!number_key_filter(c));
        }
    }

    // The value's decimal text is padded on the left with zeros up to width characters, the minus
    // sign counting as one, so -5 at width 3 gives "0-5"; a text already as long as the width, or
    // a width of zero or less, comes back unchanged.
    void zeroPad_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("7 to 3") << qint64(7) << qint64(3) << "007";
        QTest::newRow("longer stays") << qint64(1234) << qint64(2) << "1234";
        QTest::newRow("negative") << qint64(-5) << qint64(3) << "0-5";
        QTest::newRow("zero width") << qint64(0) << qint64(0) << "0";
        QTest::newRow("negative width") << qint64(12) << qint64(-4) << "12";
        QTest::newRow("exact width") << qint64(123) << qint64(3) << "123";
        QTest::newRow("64-bit") << qint64(9223372036854775807LL) << qint64(20) << "09223372036854775807";
    }
    void zeroPad()
    {
        QFETCH(qint64, value);
        QFETCH(qint64, width);
        QFETCH(QString, expected);
        QCOMPARE(zero_pad(value, width), expected);
    }

    // A size reads in the largest unit it reaches once rounded to two
    // decimals: one byte short of a unit is "1.00" of it, never "1,024.00"
    // of the unit below, at every step from bytes to terabytes.
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        // Worked numbers: 162826 / 1024 = 159.0098, shown 159.01; 1048570 / 1024 = 1023.994 stays
        // 1,023.99 KB, but 1048571 / 1024 = 1023.9951 rounds to 1024.00 and so moves up to 1.00
        // MB; GB - 6 KB is 1023.9941 MB, shown 1,023.99 MB. The thousands separator comes from the
        // locale set in sizeText.
        const qint64 KB = 1024, MB = KB * KB, GB = MB * KB, TB = GB * KB;
        // Below one KB the expected text is Qt's own formattedDataSize in the same locale, so this
        // row follows Qt instead of a fixed string.
        QTest::newRow("bytes") << qint64(1023) << QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(1023);
        QTest::newRow("a KB") << KB << "1.00 KB";
        QTest::newRow("KB") << qint64(162826) << "159.01 KB";
        QTest::newRow("KB rounding down") << qint64(1048570) << "1,023.99 KB";
        QTest::newRow("KB rounding up into MB") << qint64(1048571) << "1.00 MB";
        QTest::newRow("a byte short of a MB") << MB - 1 << "1.00 MB";
        QTest::newRow("a MB") << MB << "1.00 MB";
        QTest::newRow("a byte short of a GB") << GB - 1 << "1.00 GB";
        QTest::newRow("a GB and a half") << GB + GB / 2 << "1.50 GB";
        QTest::newRow("MB rounding down") << GB - 6 * KB << "1,023.99 MB";
        QTest::newRow("a byte short of a TB") << TB - 1 << "1.00 TB";
        QTest::newRow("a TB") << TB << "1.00 TB";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        // As every program runs.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        // The guard resets the default however the slot ends, including a failed QCOMPARE
        // returning early, so later slots run in the system locale.
        const auto back = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        QCOMPARE(frame::sizeText(bytes), shown);
    }

    // Typing, pasting and input-method text all go through the validator.
    void numericEditsHoldAgainstEveryInput()
    {
        // The combo is made editable so it has a line edit to type into; the window is shown so
        // key clicks are delivered.
        QWidget w;
        auto *digits = new QLineEdit(&w);
        auto *numbers = new QLineEdit(&w);
        auto *combo = new QComboBox(&w);
        combo->setEditable(true);
        digitsOnly(digits);
        numbersOnly(numbers);
        digitsOnly(combo);
        w.show();

        // Refused keys are dropped one by one: "1a2.-3" keeps 123 in the digits box and 12.3 in
        // the number box, and Backspace still deletes.
        QTest::keyClicks(digits, "1a2.-3");
        QCOMPARE(digits->text(), QString("123"));
        QTest::keyClick(digits, Qt::Key_Backspace);
        QCOMPARE(digits->text(), QString("12"));
        QTest::keyClicks(numbers, "1a2.-3");
        QCOMPARE(numbers->text(), QString("12.3"));
        QTest::keyClicks(combo->lineEdit(), "4x5");
        QCOMPARE(combo->currentText(), QString("45"));

        // A pasted text is taken or refused as a whole: "9 9" leaves "12" untouched, while "99"
        // goes in at the cursor, at the end, giving "1299".
        QApplication::clipboard()->setText("9 9");
        digits->paste();
        QCOMPARE(digits->text(), QString("12"));
        QApplication::clipboard()->setText("99");
        digits->paste();
        QCOMPARE(digits->text(), QString("1299"));

        // Input-method commits are held to the same rule; focus is set first so the event reaches
        // an editor taking input. "３四" is refused whole and "7" is appended.
        digits->setFocus();
        QInputMethodEvent ime;
        ime.setCommitString(QString::fromUtf8("３四"));
        QApplication::sendEvent(digits, &ime);
        QCOMPARE(digits->text(), QString("1299"));
        QInputMethodEvent ok;
        ok.setCommitString("7");
        QApplication::sendEvent(digits, &ok);
        QCOMPARE(digits->text(), QString("12997"));
    }

    void numericGridColumns()
    {
        // One row, three columns: column 0 has no restriction, column 1 takes digits only, column
        // 2 digits and points, so the same typed "a1.5" is kept as "a1.5", "15" and "1.5".
        QStandardItemModel model(1, 3);
        QTableView grid;
        grid.setModel(&model);
        digitsOnlyColumn(&grid, 1);
        numbersOnlyColumn(&grid, 2);
        grid.show();
        const QStringList typed = {"a1.5", "a1.5", "a1.5"};
        const QStringList kept = {"a1.5", "15", "1.5"};
        for (int c = 0; c < 3; ++c) {
            const QModelIndex index = model.index(0, c);
            grid.setCurrentIndex(index);
            grid.edit(index);
            // The delegate's editor is a QLineEdit child of the viewport that exists only while
            // editing.
            auto *editor = grid.viewport()->findChild<QLineEdit *>();
            QVERIFY(editor);
            QTest::keyClicks(editor, typed[c]);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_COMPARE(model.data(index).toString(), kept[c]); // the editor commits from the event loop
            // Waiting for the editor to go away makes the next pass's findChild find the new
            // editor, not the old one.
            QTRY_VERIFY(!grid.viewport()->findChild<QLineEdit *>());
        }
    }

    void placement()
    {
        QWidget top;
        top.resize(300, 200);
        top.show();
        // A top-level window is centred across the screen's available area and placed a quarter of
        // the free height down, measured with its frame.
        placeWindow(&top);
        const QRect free = top.screen()->availableGeometry();
        const QSize size = top.frameGeometry().size();
        QCOMPARE(top.frameGeometry().topLeft(),
                 QPoint(free.left() + (free.width() - size.width()) / 2, free.top() + (free.height() - size.height()) / 4));

        QMdiArea area;
        area.resize(800, 600);
        area.show();
        auto *child = new QWidget;
        QMdiSubWindow *sub = area.addSubWindow(child);
        sub->resize(201, 101);
        sub->show();
        // Passing the inner widget moves its QMdiSubWindow in the area's viewport by the same
        // rule; the odd 201 by 101 size shows the integer division, e.g. a 798 by 598 viewport
        // gives (597 / 2, 497 / 4) = (298, 124).
        placeWindow(child);
        const QSize view = area.viewport()->size();
        QCOMPARE(sub->pos(), QPoint((view.width() - 201) / 2, (view.height() - 101) / 4));

        // Larger than the area: stays at the top left corner.
        sub->resize(view.width() + 50, view.height() + 50);
        // The sub window itself is accepted too, and a window larger than the viewport lands at
        // zero on both axes instead of a negative offset.
        placeWindow(sub);
        QCOMPARE(sub->pos(), QPoint(0, 0));
    }

    void enterMovesToNextControl()
    {
        // All six widgets go in the layout, but only four are handed to enterMovesFocus; the
        // read-only box and the OK button are not in that list.
        QDialog dlg;
        auto *layout = new QVBoxLayout(&dlg);
        auto *first = new QLineEdit(&dlg);
        auto *combo = new QComboBox(&dlg);
        combo->setEditable(true);
        auto *disabled = new QLineEdit(&dlg);
        disabled->setEnabled(false);
        auto *shown = new QLineEdit("01", &dlg);
        shown->setReadOnly(true);
        auto *last = new QLineEdit(&dlg);
        auto *ok = new QPushButton("OK", &dlg);
        // OK is the default button, so a Return reaching the dialog would accept it; accepted
        // records whether that ever happened.
        ok->setDefault(true);
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(combo), static_cast<QWidget *>(disabled),
                           static_cast<QWidget *>(shown), static_cast<QWidget *>(last), static_cast<QWidget *>(ok)})
            layout->addWidget(w);
        bool accepted = false;
        connect(&dlg, &QDialog::accepted, this, [&] { accepted = true; });
        enterMovesFocus({first, combo, disabled, last});
        dlg.show();
        // Focus changes and key delivery need the dialog to be the active window.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));

        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(combo->hasFocus());
        // The key is sent to whatever widget holds focus inside the editable combo, and Enter is
        // handled like Return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QVERIFY(last->hasFocus()); // the disabled and the read-only box are passed over
        QTest::keyClick(last, Qt::Key_Return);
        // Past the last listed box, focus moves on to the next widget in the focus chain, the OK
        // button, still without accepting.
        QVERIFY(ok->hasFocus());
        QVERIFY(!accepted); // Enter in the boxes never pressed the default button
    }

    void showFormOpensOnce()
    {
        QMdiArea area;
        area.resize(800, 600);
        area.show();
        // The first call creates the form in a new sub window; later calls return the same object
        // while it lives and add no sub window.
        ChildA *a = show_form<ChildA>(&area);
        QCOMPARE(area.subWindowList().size(), 1);
        QCOMPARE(show_form<ChildA>(&area), a);
        QCOMPARE(area.subWindowList().size(), 1);

        // A window of a derived class does not count as the class.
        ChildB *b = show_form<ChildB>(&area);
        QVERIFY(static_cast<QWidget *>(b) != a);
        QCOMPARE(area.subWindowList().size(), 2);

        // The form's parent widget is its QMdiSubWindow frame.
        auto *subA = qobject_cast<QMdiSubWindow *>(a->parentWidget());
        subA->showMinimized();
        QVERIFY(subA->isMinimized());
        // Asking again restores a minimised frame and makes it the active sub window; below, a
        // hidden frame is shown again with its form.
        QCOMPARE(show_form<ChildA>(&area), a);
        QVERIFY(!subA->isMinimized());
        QCOMPARE(area.activeSubWindow(), subA);

        subA->hide();
        QCOMPARE(show_form<ChildA>(&area), a);
        QVERIFY(subA->isVisible());
        QVERIFY(a->isVisible());

        // Closed windows free themselves; the next call creates a new one.
        QPointer<ChildA> gone(a);
        subA->close();
        // Deletion happens from the event loop, so QTRY waits; the count of 2 afterwards is the
        // ChildB form plus the newly created ChildA form.
        QTRY_VERIFY(gone.isNull());
        QVERIFY(show_form<ChildA>(&area) != nullptr);
        QCOMPARE(area.subWindowList().size(), 2);

        // A window that closes itself (its own close button) takes its frame along,
        // and one that stays hidden while minimised keeps it.
        ChildA *again = show_form<ChildA>(&area);
        auto *subAgain = qobject_cast<QMdiSubWindow *>(again->parentWidget());
        subAgain->showMinimized();
        QTest::qWait(20);
        QCOMPARE(area.subWindowList().size(), 2);
        subAgain->showNormal();
        QPointer<QMdiSubWindow> frameOfAgain(subAgain);
        // Closing the inner form, not the frame, still deletes the frame, leaving only ChildB's.
        again->close();
        QTRY_VERIFY(frameOfAgain.isNull());
        QCOMPARE(area.subWindowList().size(), 1);
    }

    void sortingWithAProgramWideToggle()
    {
        QStandardItemModel model;
        // fill rebuilds the model with codes stored as ints under EditRole, so sorting must
        // compare numbers: text order would put 10 before 2.
        const auto fill = [&model] {
            model.clear(); // a reset, as a re-run query gives
            for (const auto &[code, name] : QList<QPair<int, QString>>{{2, "乙"}, {10, "甲"}, {1, "丙"}}) {
                auto *item = new QStandardItem;
                item->setData(code, Qt::EditRole);
                model.appendRow({item, new QStandardItem(name)});
            }
        };
        fill();

        // Both grids get a toggler over the same bool, so the direction alternates across grids
        // rather than per grid; starting false, the first click sorts descending and sets it true.
        bool sort_ascending = false; // shared by both grids
        QTableView g1, g2;
        sortOnTitleClick(&g1, &model, toggleDirection(&sort_ascending));
        // sortOnTitleClick returns the proxy it puts between the grid and the model; mapToSource
        // on it reaches the source row.
        QSortFilterProxyModel *p2 = sortOnTitleClick(&g2, &model, toggleDirection(&sort_ascending));
        g1.show();
        g2.show();

        // Title clicks are simulated by emitting sectionClicked directly, so no mouse event is
        // needed.
        emit g1.horizontalHeader()->sectionClicked(0);
        QCOMPARE(columnTexts(g1.model(), 0), (QStringList{"10", "2", "1"})); // numbers, not texts; first is descending
        QVERIFY(sort_ascending);
        emit g2.horizontalHeader()->sectionClicked(0); // the other grid continues the toggle
        QCOMPARE(columnTexts(g2.model(), 0), (QStringList{"1", "2", "10"}));
        QVERIFY(!sort_ascending);
        QCOMPARE(model.data(p2->mapToSource(g2.model()->index(0, 0))).toInt(), 1);

        // A reset shows the source order again.
        emit g2.horizontalHeader()->sectionClicked(1);
        // After sorting on column 1, the reset shows the source order 2, 10, 1 again instead of a
        // sorted one.
        fill();
        QCOMPARE(columnTexts(g2.model(), 0), (QStringList{"2", "10", "1"}));
    }

    void sortingWithAChoice()
    {
        QStandardItemModel model;
        for (int v : {3, 1, 2})
            model.appendRow(new QStandardItem(QString::number(v)));
        QComboBox order;
        order.addItems({"升序", "降序"});
        QTableView grid;
        // choiceDirection reads the combo at each click: index 0 sorts ascending and index 1
        // descending, and repeated clicks with the same choice do not toggle.
        sortOnTitleClick(&grid, &model, choiceDirection(&order));
        emit grid.horizontalHeader()->sectionClicked(0);
        QCOMPARE(columnTexts(grid.model(), 0), (QStringList{"1", "2", "3"}));
        emit grid.horizontalHeader()->sectionClicked(0);
        QCOMPARE(columnTexts(grid.model(), 0), (QStringList{"1", "2", "3"}));
        order.setCurrentIndex(1);
        emit grid.horizontalHeader()->sectionClicked(0);
        QCOMPARE(columnTexts(grid.model(), 0), (QStringList{"3", "2", "1"}));
    }

    // A title click sorts texts in the order of the program's language:
    // Chinese names by pinyin (丁 ding, 付 fu, 万 wan, 严 yan, 于 yu), not by
    // character code (丁 万 严 于 付); numbers and dates as numbers and dates.
    void sortingInTheLanguagesOrder_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("ascending");
        QTest::newRow("names") << QVariantList{"万", "付", "于", "丁", "严"} << QStringList{"丁", "付", "万", "严", "于"};
        QTest::newRow("names of two characters")
            << QVariantList{"张三", "李四", "王五", "赵六", "安七"} << QStringList{"安七", "李四", "王五", "张三", "赵六"};
        // Lower case sorts before the upper case of the same letter.
        QTest::newRow("letters") << QVariantList{"b", "B", "a"} << QStringList{"a", "b", "B"};
        QTest::newRow("numbers") << QVariantList{2, 10, 1} << QStringList{"1", "2", "10"};
        // Dates are stored as QDate so they sort by date; shown prints them as ISO text for the
        // comparison.
        QTest::newRow("dates") << QVariantList{QDate(2024, 3, 1), QDate(2023, 12, 31), QDate(2024, 1, 15)}
                               << QStringList{"2023-12-31", "2024-01-15", "2024-03-01"};
    }
    void sortingInTheLanguagesOrder()
    {
        QFETCH(QVariantList, values);
        QFETCH(QStringList, ascending);
        // As every program runs.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        const auto back = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        QStandardItemModel model;
        for (const QVariant &v : values) {
            auto *item = new QStandardItem;
            item->setData(v, Qt::EditRole);
            model.appendRow(item);
        }
        QComboBox order;
        order.addItems({"升序", "降序"});
        QTableView grid;
        sortOnTitleClick(&grid, &model, choiceDirection(&order));
        // Reads the EditRole value of each row in the proxy's order, printing dates as ISO text
        // and everything else through toString.
        const auto shown = [&] {
            QStringList out;
            for (int r = 0; r < grid.model()->rowCount(); ++r) {
                const QVariant v = grid.model()->index(r, 0).data(Qt::EditRole);
                out << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
            }
            return out;
        };
        emit grid.horizontalHeader()->sectionClicked(0);
        QCOMPARE(shown(), ascending);
        order.setCurrentIndex(1);
        emit grid.horizontalHeader()->sectionClicked(0);
        // Descending must be exactly the ascending list reversed, row for row.
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(shown(), descending);
    }
};

// QTEST_MAIN builds a main that creates a QApplication and runs every private slot, each one's
// _data table first.
QTEST_MAIN(HelpersTest)
#include "tst_helpers.moc"
