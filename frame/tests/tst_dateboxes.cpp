// Date boxes take typing as a clerk types: a click on a part of the date
// (year, month, day) selects it, so the digits typed next replace it; the
// focus entering by Tab still selects the first part; Home and End select the
// first and the last part.
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/DesktopHabits.h"
#include "tests/support/AllPrograms.h"
#include "tests/support/GridTyping.h"
#include "tests/support/HabitChecks.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace frame;

namespace {

template <class W = QWidget> W *child(QWidget *in, const QString &name)
{
    W *w = in->findChild<W *>(name);
    if (!w)
        qFatal("no %s named %s", W::staticMetaObject.className(), qPrintable(name));
    return w;
}

// Where a click puts the cursor after the character at `position` of the box's text.
QPoint pointAfter(QLineEdit *line, int position)
{
    for (int x = 0; x < line->width(); ++x)
        if (line->cursorPositionAt(QPoint(x, line->height() / 2)) == position)
            return {x + 1, line->height() / 2};
    qFatal("no point of the box shows position %d", position);
    return {};
}

// Clicks into the part of the date that holds the character at `position`
// and types `digits`.
void clickAndType(QDateEdit *box, int position, const QString &digits)
{
    QLineEdit *line = box->findChild<QLineEdit *>();
    QTest::mouseClick(line, Qt::LeftButton, {}, pointAfter(line, position));
    QTest::keyClicks(box, digits);
}

// The date box of the window a command (and a button in it) opened, showing 2020-01-31.
QDateEdit *openDateBox(testsupport::RunningProgram &p, const QString &command, const QString &button, const QString &box)
{
    QWidget *w = p.open(command);
    if (!button.isEmpty()) {
        QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
        w = testsupport::activeChild(p.main.get());
    }
    auto *date = child<QDateEdit>(w, box);
    date->setDisplayFormat("yyyy-MM-dd");
    date->setDate(QDate(2020, 1, 31));
    return date;
}

} // namespace

class DateBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installDesktopHabits(*qApp); }
    void init()
    {
        MessageBox::setScripted(true);
        MessageBox::clear();
        read_only_user = false;
    }

    // StaffDesk's birth date: the year clicked and 1985 typed is the year saved.
    void birthYearTyped_data() { testsupport::addEngineRows(); }
    void birthYearTyped()
    {
        QFETCH(QString, engine);
        testsupport::RunningProgram p(testsupport::StaffDesk, engine);
        QWidget *w = p.open("act_teacher_write");
        for (const auto &[box, text] : {std::pair{"edit_teacher_code", "T7"}, std::pair{"edit_name", "李四"}}) {
            QTest::mouseClick(child(w, box), Qt::LeftButton);
            testsupport::typeKeys(child(w, box), text);
        }
        auto *birth = child<QDateEdit>(w, "date_birth");
        birth->setDate(QDate(1999, 6, 15));
        clickAndType(birth, 2, "1985");
        QCOMPARE(birth->date(), QDate(1985, 6, 15));
        clickAndType(birth, 6, "03");
        QCOMPARE(birth->date(), QDate(1985, 3, 15));
        QTest::mouseClick(child<QPushButton>(w, "btn_save"), Qt::LeftButton);
        QCOMPARE(scalar(p.db.db(), "SELECT birth FROM xj_teacher_info WHERE teacher_code = 'T7'").toDate(),
                 QDate(1985, 3, 15));
    }

    // Every program's date boxes: a click on the year, the month or the day
    // selects it for typing over; Tab into the box still selects the year.
    void everyDateBox_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::newRow("RollBook: intake birth") << int(testsupport::RollBook) << "act_dispart" << "" << "dtp_stud_birth";
        QTest::newRow("ScoreDesk: exam date") << int(testsupport::ScoreDesk) << "act_exam_list" << "btn_add" << "date_exam";
        QTest::newRow("StaffDesk: open lesson date") << int(testsupport::StaffDesk) << "act_gkk" << "" << "date_gkk_date";
    }
    void everyDateBox()
    {
        QFETCH(int, program);
        QFETCH(QString, command);
        QFETCH(QString, button);
        QFETCH(QString, box);
        testsupport::RunningProgram p(testsupport::ProgramIndex(program), "sqlite");
        QDateEdit *date = openDateBox(p, command, button, box);
        clickAndType(date, 3, "1998");
        QCOMPARE(date->date(), QDate(1998, 1, 31));
        clickAndType(date, 9, "20");
        QCOMPARE(date->date(), QDate(1998, 1, 20));
        clickAndType(date, 6, "12");
        QCOMPARE(date->date(), QDate(1998, 12, 20));

        // Tab from the box before it enters with the year selected, as before.
        QWidget *before = date->previousInFocusChain();
        while (before != date && !(before->focusPolicy() & Qt::TabFocus && before->isVisible() && before->isEnabled()))
            before = before->previousInFocusChain();
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(date->hasFocus());
        QTest::keyClicks(date, "2001");
        QCOMPARE(date->date(), QDate(2001, 12, 20));
    }

    // A click into the date, then Home or End, then typing: the digits replace
    // the part the cursor went to (the year after Home, the day after End), as
    // after a click or a Tab into that part.
    void homeOrEndThenTyping_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("clicked"); // the character clicked after
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        const QList<std::tuple<const char *, int, const char *, const char *, const char *>> boxes{
            {"RollBook: intake birth", testsupport::RollBook, "act_dispart", "", "dtp_stud_birth"},
            {"ScoreDesk: exam date", testsupport::ScoreDesk, "act_exam_list", "btn_add", "date_exam"},
            {"StaffDesk: open lesson date", testsupport::StaffDesk, "act_gkk", "", "date_gkk_date"},
        };
        const QList<std::tuple<const char *, int, int, const char *, QDate>> ways{
            {"year, Home", 2, Qt::Key_Home, "1985", QDate(1985, 1, 31)},
            {"day, Home", 9, Qt::Key_Home, "1985", QDate(1985, 1, 31)},
            {"year, End", 2, Qt::Key_End, "20", QDate(2020, 1, 20)},
        };
        for (const auto &[name, program, command, button, box] : boxes)
            for (const auto &[way, clicked, key, typed, expected] : ways)
                QTest::addRow("%s: %s", name, way)
                    << program << command << button << box << clicked << key << typed << expected;
    }
    void homeOrEndThenTyping()
    {
        QFETCH(int, program);
        QFETCH(QString, command);
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(int, clicked);
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        testsupport::RunningProgram p(testsupport::ProgramIndex(program), "sqlite");
        QDateEdit *date = openDateBox(p, command, button, box);
        QLineEdit *line = date->findChild<QLineEdit *>();
        QTest::mouseClick(line, Qt::LeftButton, {}, pointAfter(line, clicked));
        QTest::keyClick(date, Qt::Key(key));
        QTest::keyClicks(date, typed);
        QCOMPARE(date->date(), expected);
    }
};

QTEST_MAIN(DateBoxesTest)
#include "tst_dateboxes.moc"
