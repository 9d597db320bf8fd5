// Importing, copying and summing reading data, and their dialogs, on both engines.
#include "WindowHelpers.h"
#include "reading/AnswerStore.h"
#include "reading/Cents.h"
#include "reading/ScoreTransfer.h"
#include "reading/windows/ReadWindow.h"
#include "reading/windows/TransferDialogs.h"
#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/Workbook.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace reading;
using namespace readingtest;
using frame::MessageBox;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// The window keeps a pointer to this flag, so it lives at file level and outlives every window.
bool sortAscending = false;

QStringList scores2(const TempDatabase &t, const ReadingScope &s)
{
    QStringList out;
    // Rows with a NULL exam code print as "NULL" and sort first. A NULL score prints through -1
    // cents.
    QSqlQuery q = exec(t.db(),
                       "SELECT exam_code, score FROM ac_stud_score2 WHERE " + s.condition() +
                           " ORDER BY exam_code NULLS FIRST",
                       s.binds());
    while (q.next())
        out << (q.value(0).isNull() ? QString("NULL") : q.value(0).toString()) + "=" +
                   centsText(centsOf(q.value(1)).value_or(-1));
    return out;
}

void addScore2(const TempDatabase &t, const QString &course, const QVariant &group, const QVariant &code,
               const QVariant &score)
{
    // The grade is fixed to '0101'. The other values are variants so a test can pass NULL for the
    // group, code or score.
    exec(t.db(),
         "INSERT INTO ac_stud_score2 (grade_code, course_name, group_name, exam_code, score) VALUES ('0101', ?, ?, ?, ?)",
         {course, group, code, score});
}

void school(const TempDatabase &t)
{
    // Two classes and four courses of grade 0101 give the dialogs a grade and courses to choose
    // from.
    exec(t.db(), "INSERT INTO ac_class (grade_code, class_code, class_name) VALUES ('0101', '010101', '一班'), "
                 "('0102', '010201', '一班')");
    for (const char *course : {"物理", "化学", "生物", "理综"})
        exec(t.db(), "INSERT INTO ac_course_list (course_name, grade_code, term, group_name) VALUES (?, '0101', '上半学期', '')",
             {QString::fromUtf8(course)});
}

// Answers the next modal dialog: runs `act` on it once it is shown.
void onModal(const std::function<void(QWidget *)> &act)
{
    // The click opens the modal with exec and blocks. A zero timer runs inside that modal loop,
    // finds the active modal widget and acts on it, so onModal must be called before the click.
    QTimer::singleShot(0, [act] {
        if (QWidget *w = QApplication::activeModalWidget())
            act(w);
    });
}

} // namespace

class TransferTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::clear(); }

    void importedScores_data()
    {
        // importedScore returns the stored text, or an empty string for a refused entry.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("whole") << "80" << "80.00";
        // A blank entry is stored as 0.00, and 12.345 is rounded half up to 12.35. Letters, 10000,
        // negatives and two points are refused.
        QTest::newRow("blank is 0") << "  " << "0.00";
        QTest::newRow("rounded") << "12.345" << "12.35";
        QTest::newRow("letters") << "abc" << "";
        QTest::newRow("too large") << "10000" << "";
        QTest::newRow("negative") << "-5" << "";
        QTest::newRow("two points") << "1.2.3" << "";
    }
    void importedScores()
    {
        QFETCH(QString, typed);
        QTEST(importedScore(typed), "stored");
    }

    void importFromAWorkbook_data() { testsupport::addEngineRows(); }
    void importFromAWorkbook()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const ReadingScope target = ReadingScope::trimmed("0101", "理综", "");
        // There is one score in the target course and one in another course. The import must
        // replace only the target's rows.
        addScore2(t, "理综", "", "999", "1");
        addScore2(t, "物理", "", "999", "2");
        const QString book = QDir(t.appDir()).filePath("主观.xlsx");
        // The rows are: a good score; a blank score, which is stored as 0; letters; a score
        // without a code; a fully empty row; a score that needs rounding; and a 31-character code.
        frame::Workbook::writeRows(book, {{"考号", "成绩"}, {"101", "80"}, {"102", ""}, {"103", "abc"}, {"", "50"},
                                          {"", ""}, {"104", "12.345"},
                                          {QString(31, '1'), "60"}});
        Tfrm_impscore2_excel w(target);
        w.show();
        QCOMPARE(w.windowTitle(), QString("导入学生主观成绩"));
        QCOMPARE(child<QLineEdit>(&w, "edit_coursename")->text(), QString("理综"));

        // Not a workbook: the frame's message, nothing loaded or deleted.
        const QString text = QDir(t.appDir()).filePath("not.xlsx");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("plain text");
        f.close();
        frame::FileDialog::setNextFileName(text);
        click(&w, "btn_browse");
        QVERIFY(MessageBox::last().text.contains("not.xlsx"));
        QVERIFY(child<QLineEdit>(&w, "edit_file")->text().isEmpty());

        frame::FileDialog::setNextFileName(book);
        click(&w, "btn_browse");
        QCOMPARE(MessageBox::last().text, QString("加载成功！"));
        // Answering No to the confirmation leaves the old score in place.
        MessageBox::setNextAnswer(QMessageBox::No);
        click(&w, "btn_import");
        QCOMPARE(scores2(t, target), QStringList{"999=1.00"});
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(&w, "btn_import");
        QCOMPARE(MessageBox::last().text,
                 QString("导入完成，有错误出现，请查看导入的错误列表！针对错误的列表经修改后再次导入。"));
        QCOMPARE(scores2(t, target), (QStringList{"101=80.00", "102=0.00", "104=12.35"}));
        QCOMPARE(scores2(t, ReadingScope::trimmed("0101", "物理", "")), QStringList{"999=2.00"});
        const QString memo = child<QPlainTextEdit>(&w, "memo_errors")->toPlainText();
        QVERIFY(memo.contains("103\tabc"));
        QVERIFY(memo.contains("\t50"));
        // An exam code wider than its column is refused with its row, on both engines.
        QVERIFY(memo.contains(QString(31, '1') + "\t60"));
        // The dialog is not accepted when errors were listed.
        QVERIFY(w.result() != QDialog::Accepted);
    }

    void copyObjectiveSheets_data() { testsupport::addEngineRows(); }
    void copyObjectiveSheets()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const ReadingScope source = ReadingScope::trimmed("0102", "理综", "");
        const ReadingScope target = ReadingScope::trimmed("0101", "物理", "理");
        // The source holds two keys and one sheet under grade 0102. The target already has its own
        // sheet 000000009.
        AnswerStore(t.db(), source).storeKey("A000000000AB", true);
        AnswerStore(t.db(), source).storeKey("B000000000BA", true);
        AnswerStore(t.db(), source).storeSheet(SheetKind::Objective, 1, "000000001", "A000000001AB");
        AnswerStore(t.db(), target).storeSheet(SheetKind::Objective, 1, "000000009", "A000000009AB");
        // The copy reports the single sheet it copied, brings over both keys and removes the
        // target's earlier sheet.
        QCOMPARE(reading::copyObjectiveSheets(t.db(), source, target), 1);
        const AnswerStore copied(t.db(), target);
        QCOMPARE(copied.keys().size(), 2);
        QCOMPARE(copied.keys().at(1).cardType, QString("B"));
        QCOMPARE(copied.findSheet(SheetKind::Objective, "000000001"), 1);
        QCOMPARE(copied.findSheet(SheetKind::Objective, "000000009"), -1);
        // The copies carry the target's grade.
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM ac_stud_answer1 WHERE grade_code = '0101'").toInt(), 1);
        // A copy onto itself changes nothing.
        QCOMPARE(reading::copyObjectiveSheets(t.db(), target, target), 1);
        QCOMPARE(AnswerStore(t.db(), target).keys().size(), 2);
        // The total is two rows: the source's sheet and its copy.
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM ac_stud_answer1").toInt(), 2);
    }

    void sumOfCourses_data() { testsupport::addEngineRows(); }
    // Rows are summed per exam code into the target, which returns the number of rows it writes.
    void sumOfCourses()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addScore2(t, "物理", "", "101", "10.5");
        addScore2(t, "化学", QVariant(QMetaType::fromType<QString>()), "101", "20"); // a NULL group is the empty one
        addScore2(t, "生物", "", "101", QVariant(QMetaType::fromType<QString>()));
        addScore2(t, "生物", "", "102", "7");
        addScore2(t, "理综", "", "101", "100"); // the target, also in its own list
        // Rows without an exam code sum into one without a code, apart from those whose code is empty.
        addScore2(t, "物理", "", QVariant(QMetaType::fromType<QString>()), "3");
        addScore2(t, "化学", "", QVariant(QMetaType::fromType<QString>()), "4");
        addScore2(t, "化学", "", "", "1");
        const ReadingScope target = ReadingScope::trimmed("0101", "理综", "");
        // The list repeats 物理 and holds the target itself. 101 totals 10.5 + 20 + 100 = 130.50, so
        // 物理 counts once, the target's own 100 counts, and the NULL 生物 score adds nothing.
        QCOMPARE(sumSubjectiveScores(t.db(), "0101", "", {"物理", "化学", "生物", "物理", "理综"}, target), 4);
        // The two NULL-code rows give 3 + 4 = 7, while the empty-code row keeps its 1 apart.
        QCOMPARE(scores2(t, target), (QStringList{"NULL=7.00", "=1.00", "101=130.50", "102=7.00"}));
    }

    void dialogsFromTheReadingWindow_data() { testsupport::addEngineRows(); }
    void dialogsFromTheReadingWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        school(t);
        addScore2(t, "物理", "", "101", "10");
        addScore2(t, "化学", "", "101", "20");
        addScore2(t, "生物", "", QVariant(QMetaType::fromType<QString>()), "5");
        Tfrm_read w(0, &sortAscending);
        w.show();
        // The window is given up to ten seconds to settle before the test uses its pages.
        QTest::qWaitFor([&] { return w.driverSettled(); }, 10000);
        w.pages()->setCurrentIndex(6);
        child<QComboBox>(&w, "combo_course")->setCurrentText("理综");
        // Messages from opening the window are cleared, so shown() counts only the dialogs'
        // messages.
        MessageBox::clear();

        // Cancel: no follow-up.
        onModal([](QWidget *d) { click(d, "btn_cancel"); });
        click(&w, "btn_sum_scores");
        QVERIFY(MessageBox::shown().isEmpty());
        onModal([](QWidget *d) { click(d, "btn_cancel"); });
        click(&w, "btn_copy_sheets");
        QVERIFY(MessageBox::shown().isEmpty());

        // A three-course sum; then the score page and its message.
        onModal([](QWidget *d) {
            QCOMPARE(d->windowTitle(), QString("由其他几科课程的主观分合成一科成绩"));
            auto *course = child<QComboBox>(d, "combo_course");
            for (const char *c : {"物理", "化学", "生物"}) {
                course->setCurrentText(QString::fromUtf8(c));
                click(d, "btn_add");
            }
            QCOMPARE(child<QListWidget>(d, "list_courses")->count(), 3);
            MessageBox::setNextAnswer(QMessageBox::Yes);
            click(d, "btn_sum");
        });
        // After summing, the window moves to page 5. The NULL-code row becomes 5, and 101 becomes
        // 10 + 20 = 30.
        click(&w, "btn_sum_scores");
        QCOMPARE(MessageBox::last().text, QString("计算完成！请把主客观成绩合成来查看结果！"));
        QCOMPARE(w.pages()->currentIndex(), 5);
        QCOMPARE(scores2(t, ReadingScope::trimmed("0101", "理综", "")), (QStringList{"NULL=5.00", "101=30.00"}));

        // A copy with card-type keys; then the objective page.
        AnswerStore(t.db(), ReadingScope::trimmed("0101", "物理", "")).storeKey("A000000000AB", true);
        AnswerStore(t.db(), ReadingScope::trimmed("0101", "物理", "")).storeKey("B000000000BA", true);
        onModal([](QWidget *d) {
            child<QComboBox>(d, "combo_course")->setCurrentText("物理");
            MessageBox::setNextAnswer(QMessageBox::Yes);
            click(d, "btn_import");
        });
        // After copying, the window moves to page 1, and the target course has 物理's two card-type
        // keys.
        click(&w, "btn_copy_sheets");
        QCOMPARE(MessageBox::last().text, QString("导入完成！请查看结果！"));
        QCOMPARE(w.pages()->currentIndex(), 1);
        QCOMPARE(AnswerStore(t.db(), ReadingScope::trimmed("0101", "理综", "")).keys().size(), 2);
    }

    // Nothing to import, copy or sum: a message, and the target keeps what it has.
    void nothingToTransferDeletesNothing_data() { testsupport::addEngineRows(); }
    void nothingToTransferDeletesNothing()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        school(t);
        const ReadingScope target = ReadingScope::trimmed("0101", "理综", "");
        addScore2(t, "理综", "", "101", "88");
        AnswerStore(t.db(), target).storeKey("A000000000AB", false);
        AnswerStore(t.db(), target).storeSheet(SheetKind::Objective, 1, "000000009", "A000000009AB");
        // The target's score, its one key and its one sheet must all survive each refused
        // transfer.
        auto targetKept = [&] {
            QCOMPARE(scores2(t, target), QStringList{"101=88.00"});
            QCOMPARE(AnswerStore(t.db(), target).keys().size(), 1);
            QCOMPARE(AnswerStore(t.db(), target).findSheet(SheetKind::Objective, "000000009"), 1);
        };

        {
            // "导入" before a workbook was chosen, and with a workbook of headings only.
            Tfrm_impscore2_excel w(target);
            w.show();
            MessageBox::setNextAnswer(QMessageBox::Yes);
            click(&w, "btn_import");
            QCOMPARE(MessageBox::last().text, QString("没有可导入的成绩，请先点“浏览”选择并加载Excel文件！"));
            // A single message means no confirmation was asked before the refusal.
            QCOMPARE(MessageBox::shown().size(), 1);
            targetKept();
            const QString headings = QDir(t.appDir()).filePath("空.xlsx");
            frame::Workbook::writeRows(headings, {{"考号", "成绩"}, {"", ""}});
            frame::FileDialog::setNextFileName(headings);
            click(&w, "btn_browse");
            MessageBox::setNextAnswer(QMessageBox::Yes);
            click(&w, "btn_import");
            QCOMPARE(MessageBox::last().text, QString("没有可导入的成绩，请先点“浏览”选择并加载Excel文件！"));
            targetKept();

            // Rows that are all refused: listed, and the old scores stay.
            const QString bad = QDir(t.appDir()).filePath("错.xlsx");
            frame::Workbook::writeRows(bad, {{"考号", "成绩"}, {"102", "abc"}});
            frame::FileDialog::setNextFileName(bad);
            click(&w, "btn_browse");
            MessageBox::setNextAnswer(QMessageBox::Yes);
            click(&w, "btn_import");
            QVERIFY(MessageBox::last().text.contains("没有一行成绩可以导入"));
            QVERIFY(child<QPlainTextEdit>(&w, "memo_errors")->toPlainText().contains("102\tabc"));
            targetKept();
        }
        {
            // 物理 has no objective sheets, so the copy is refused before anything is deleted.
            Tfrm_import_score1 copy(target);
            copy.show();
            child<QComboBox>(&copy, "combo_course")->setCurrentText("物理");
            MessageBox::clear();
            MessageBox::setNextAnswer(QMessageBox::Yes);
            click(&copy, "btn_import");
            QCOMPARE(MessageBox::last().text, QString("源课程没有客观卡数据，没有可导入的内容！"));
            QCOMPARE(MessageBox::shown().size(), 1);
            QVERIFY(copy.result() != QDialog::Accepted);
            targetKept();
        }
        {
            // 物理 and 化学 have no subjective scores in this database, so the sum is refused.
            Tfrm_addtosum_score2 sum(target);
            sum.show();
            auto *course = child<QComboBox>(&sum, "combo_course");
            for (const char *c : {"物理", "化学"}) {
                course->setCurrentText(QString::fromUtf8(c));
                click(&sum, "btn_add");
            }
            MessageBox::clear();
            MessageBox::setNextAnswer(QMessageBox::Yes);
            click(&sum, "btn_sum");
            QCOMPARE(MessageBox::last().text, QString("所选源课程没有主观成绩，没有可合成的内容！"));
            QCOMPARE(MessageBox::shown().size(), 1);
            targetKept();
        }
        // The logic refuses alike when called directly.
        QCOMPARE(reading::copyObjectiveSheets(t.db(), ReadingScope::trimmed("0101", "物理", ""), target), 0);
        QCOMPARE(sumSubjectiveScores(t.db(), "0101", "", {"物理"}, target), 0);
        // The only data row has no exam code, so nothing is stored.
        QCOMPARE(importSubjectiveScores(t.db(), target, {{"考号", "成绩"}, {"", "1"}}).stored, 0);
        targetKept();
    }

    void dialogChecks()
    {
        TempDatabase t("sqlite");
        school(t);
        Tfrm_addtosum_score2 sum(ReadingScope::trimmed("0101", "", ""));
        // The dialog checks the target course first and the course list second.
        click(&sum, "btn_sum");
        QCOMPARE(MessageBox::last().text, QString("目标课程不能为空！"));
        child<QLineEdit>(&sum, "edit_coursename")->setText("理综");
        click(&sum, "btn_sum");
        QCOMPARE(MessageBox::last().text, QString("请选择课程！"));
        // The grade box starts on 0101, the grade given to the courses by school.
        QCOMPARE(child<QComboBox>(&sum, "combo_grade")->currentText(), QString("0101"));

        Tfrm_import_score1 copy(ReadingScope::trimmed("", "理综", ""));
        click(&copy, "btn_import");
        QCOMPARE(MessageBox::last().text, QString("目标年级代码不能为空！"));
    }
};

QTEST_MAIN(TransferTest)
#include "tst_transfer.moc"
