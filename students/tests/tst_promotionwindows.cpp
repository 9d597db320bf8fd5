/*
 * Drives the promotion window (Tfrm_upgrade) and the graduation window (Tfrm_graduate) by clicking
 * their buttons and reading back the last message recorded by MessageBox. The answer to a
 * confirmation is set ahead of each click with setNextAnswer, so both the refused and the accepted
 * branches run without a person. Each case also checks the database through the same helpers the
 * non-window tests use, and that no override cursor is left behind.
 */
#include "SchoolFixture.h"
#include "windows/GraduationWindow.h"
#include "windows/PromotionWindow.h"

#include "students/Promotion.h"
#include "students/StudCodeLayout.h"

#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

using namespace frame;
using namespace students;
using namespace studentstest;
using testsupport::TempDatabase;

class PromotionWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test, so recorded messages, the session program and the code layout set by
    // one test do not carry over to the next.
    void init()
    {
        MessageBox::clear();
        Session::setProgram(ProgramInfo::rollBook());
        code_layout() = StudCodeLayout{};
    }

    void upgradeWindow_data() { testsupport::addEngineRows(); }
    // 2 classes of 2 students, 4 students per grade.
    void upgradeWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 2, 2);
        Tfrm_upgrade w;
        w.show();
        auto *run = w.findChild<QPushButton *>("btn_upgrade");

        // With neither final grade graduated the junior message appears first; after 0103 is
        // graduated the senior one does.
        run->click();
        QCOMPARE(MessageBox::last().text, QString("初中三年级还没有进行毕业处理，请先进行毕业处理再升级！"));
        QCOMPARE(MessageBox::last().caption, QString("提示"));
        do_graduate("0103", "2025-07-01", db);
        run->click();
        QCOMPARE(MessageBox::last().text, QString("高中三年级还没有进行毕业处理，请先进行毕业处理再升级！"));
        do_graduate("0203", "2025-07-01", db);

        const QString before = registerSnapshot(db);
        // Answering No to the confirmation must leave the register untouched.
        MessageBox::setNextAnswer(QMessageBox::No);
        run->click();
        QCOMPARE(MessageBox::last().text, QString("确认要进行升级处理吗？"));
        QCOMPARE(registerSnapshot(db), before);

        MessageBox::setNextAnswer(QMessageBox::Yes);
        run->click();
        QCOMPARE(MessageBox::last().text, QString("升级完成，请核查数据正确性！"));
        // Grade 0102's 4 students are now in 0103, and 0101 is empty.
        QCOMPARE(studentsInGrade(db, "0103"), 4);
        QCOMPARE(studentsInGrade(db, "0101"), 0);
        // The busy cursor is restored once the work ends.
        QVERIFY(!QApplication::overrideCursor());
    }

    void upgradeFailureIsShownWithoutCompletion()
    {
        TempDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        fillSchool(db, 1, 2);
        do_graduate("0103", "2025-07-01", db);
        do_graduate("0203", "2025-07-01", db);
        // Every update of a student is refused, so the promotion fails after it has been
        // confirmed.
        exec(db, "CREATE TRIGGER refuse_move BEFORE UPDATE ON xj_student_info BEGIN "
                 "SELECT RAISE(ABORT, 'disk full'); END");
        const QString before = registerSnapshot(db);
        Tfrm_upgrade w;
        w.show();
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.findChild<QPushButton *>("btn_upgrade")->click();
        // The database's own error text is shown, the cursor is restored and nothing is changed.
        QVERIFY(MessageBox::last().text.contains("disk full"));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(registerSnapshot(db), before);
    }

    void graduateWindow_data() { testsupport::addEngineRows(); }
    void graduateWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 2, 3);
        Tfrm_graduate w;
        w.show();
        auto *grade = w.findChild<QComboBox *>("combo_grade");
        auto *date = w.findChild<QDateEdit *>("date_grad");
        auto *run = w.findChild<QPushButton *>("btn_graduate");
        // The grade list holds 3 entries, with 0203 at index 1; the date starts at today.
        QCOMPARE(grade->count(), 3);
        QCOMPARE(grade->itemText(1), QString("0203"));
        QCOMPARE(date->date(), QDate::currentDate());

        // Blank text is refused before any database work.
        grade->setEditText("  ");
        run->click();
        QCOMPARE(MessageBox::last().text, QString("请选择或输入要进行毕业处理的年级！"));

        // A grade with no students gets a message and archives nothing.
        grade->setEditText("0303");
        run->click();
        QCOMPARE(MessageBox::last().text, QString("没有在此范围内的学籍号，或已对这部分学生进行了毕业处理！"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_grad_stud_info"), 0);

        // Any typed grade can be graduated.
        grade->setEditText("0102");
        date->setDate(QDate(2025, 7, 1));
        MessageBox::setNextAnswer(QMessageBox::No);
        run->click();
        // The confirmation states the count of 6 students found; answering No moves none of them.
        QCOMPARE(MessageBox::last().text, QString("在此范围的学生共有6人,确实要对这些人进行毕业处理吗？"));
        QCOMPARE(studentsInGrade(db, "0102"), 6);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        run->click();
        QCOMPARE(MessageBox::last().text, QString("毕业处理完毕！请检查数据正确性！"));
        QCOMPARE(studentsInGrade(db, "0102"), 0);
        // The archived date is the one chosen in the date field, not the default of today.
        QCOMPARE(scalar(db, "SELECT MIN(stud_grad_date) FROM xj_grad_stud_info").toDate(), QDate(2025, 7, 1));
    }

    void graduateListIsEmptyForOtherLayouts()
    {
        TempDatabase t("sqlite");
        // With this layout the list gets no entries, even though the database is open.
        code_layout() = StudCodeLayout::fromParts(8, 2, 2, 2, 1);
        Tfrm_graduate w;
        w.show();
        QCOMPARE(w.findChild<QComboBox *>("combo_grade")->count(), 0);
    }
};

// QTEST_MAIN creates a QApplication, which the windows need.
QTEST_MAIN(PromotionWindowsTest)
#include "tst_promotionwindows.moc"
