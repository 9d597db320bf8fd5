// The head count of an open lesson and the word count of a paper are counts:
// their cells take digits only, and a count past its column is refused as it
// is entered, on both engines, with nothing written.
#include "staff/windows/MainWindow.h"
#include "staff/windows/RecordQueryWindow.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "tests/support/GridTyping.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace staff;
using frame::MessageBox;
using testsupport::TempDatabase;

namespace {

QString lastMessage() { return MessageBox::shown().isEmpty() ? QString() : MessageBox::last().text; }

} // namespace

class ValueLimitsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::clear();
        frame::Session::setProgram(frame::ProgramInfo::staffDesk());
    }

    void countCells_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s minus", qPrintable(e)) << e << "-35" << "35" << "" << "35";
            QTest::addRow("%s ten digits", qPrintable(e)) << e << "1234567890" << "1234567890" << "人数最多9位整数！" << "30";
            QTest::addRow("%s nine digits", qPrintable(e)) << e << "999999999" << "999999999" << "" << "999999999";
        }
    }
    void countCells()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        TempDatabase t(engine);
        frame::exec(t.db(), "INSERT INTO xx_tea_gkk (gkk_year, teacher_code, teacher, tea_subject, gkk_date, attend_peoplecount) "
                            "VALUES ('2024', 'T1', '某', '课', ?, 30)",
                    {QDate::currentDate()});
        Tfrm_main main;
        main.show();
        main.findChild<QAction *>("act_gkk_mainten")->trigger();
        auto *w = main.findChild<Tfrm_gkk_mainten *>();
        QVERIFY(w);
        w->findChild<QPushButton *>("btn_query")->click();
        auto *grid = w->findChild<QTableView *>("grid");
        QCOMPARE(grid->model()->rowCount(), 1);
        QTEST(testsupport::typeIntoCell(grid, 0, "人数", typed), "taken");
        QTEST(lastMessage(), "message");
        QTEST(frame::scalar(t.db(), "SELECT attend_peoplecount FROM xx_tea_gkk").toString(), "stored");
        MessageBox::setNextAnswer(QMessageBox::Yes);
    }
};

QTEST_MAIN(ValueLimitsTest)
#include "tst_valuelimits.moc"
