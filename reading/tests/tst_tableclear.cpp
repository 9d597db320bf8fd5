// Emptying the reading work tables, offscreen on both engines.
#include "WindowHelpers.h"
#include "reading/windows/TableClearWindow.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "tests/support/TempDatabase.h"

#include <QCheckBox>
#include <QTest>

using namespace reading;
using namespace readingtest;
using frame::MessageBox;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// The table list order matters, because nonEmpty reports tables in this order and is compared with
// the list itself.
const QStringList kTables{"ac_answer_stand", "ac_stud_answer1",  "ac_stud_answer2",  "ac_stud_answer_analyse",
                          "ac_stud_score1",  "ac_stud_score2",   "ac_stud_allscore", "ac_score_stand",
                          "ac_stud_answer_analyse_forqs", "ac_para"};

void fill(const TempDatabase &t)
{
    for (const QString &table : kTables)
        exec(t.db(), "INSERT INTO " + table + " (" + (table == "ac_para" ? "para1" : "grade_code") + ") VALUES (1)");
}

QStringList nonEmpty(const TempDatabase &t)
{
    QStringList out;
    for (const QString &table : kTables)
        if (frame::scalar(t.db(), "SELECT count(*) FROM " + table).toInt() > 0)
            out << table;
    return out;
}

} // namespace

class TableClearTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::clear(); }

    void clearsTheTickedTables_data() { testsupport::addEngineRows(); }
    void clearsTheTickedTables()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        fill(t);
        Tfrm_table_mainten w;
        w.show();
        // The window has eight boxes, so the last two tables in kTables are never offered for
        // clearing.
        QCOMPARE(w.windowTitle(), QString("请空临时成绩数据"));
        QList<QCheckBox *> boxes = w.findChildren<QCheckBox *>();
        QCOMPARE(boxes.size(), 8);
        QCOMPARE(boxes.first()->text(), QString("阅答题卡标准答案表"));
        QCOMPARE(boxes.last()->text(), QString("评分标准表"));

        // None ticked: the message, no change.
        click(&w, "btn_none");
        // The answer must be queued before the click, since the window asks for confirmation
        // during the click.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_clear");
        QCOMPARE(MessageBox::last().text, QString("清空完毕！"));
        QCOMPARE(nonEmpty(t), kTables);

        // Cancel keeps everything.
        click(&w, "btn_all");
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(&w, "btn_clear");
        QCOMPARE(nonEmpty(t), kTables);

        // Every box except the score standard is ticked, so that table and the two tables without
        // boxes keep their rows.
        child<QCheckBox>(&w, "chk_ac_score_stand")->setChecked(false);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_clear");
        QCOMPARE(nonEmpty(t), (QStringList{"ac_score_stand", "ac_stud_answer_analyse_forqs", "ac_para"}));
    }
};

QTEST_MAIN(TableClearTest)
#include "tst_tableclear.moc"
