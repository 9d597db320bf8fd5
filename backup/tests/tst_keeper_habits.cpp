// DbKeeper as a clerk meets it: started as the tool starts, its window and
// Qt's dialogs keep the desktop habits of the suite's programs.
#include "backup/windows/Tfrm_main.h"

#include "frame/MessageBox.h"
#include "frame/ProgramStart.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace testsupport;

namespace {

// A SQLite database file of about `kib` KiB, as a backup of the embedded database is.
void writeSqliteFile(const QString &path, int kib)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "backup_file");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE pub_operator (operator TEXT, photo BLOB)"));
        QVERIFY(q.exec(QString("INSERT INTO pub_operator VALUES ('SuperMan', zeroblob(%1))").arg(kib * 1024)));
    }
    QSqlDatabase::removeDatabase("backup_file");
}

// Why a column of the file list is not shown whole (empty when all are): it
// is narrower than its title or a value in sight, or reaches past the list's edge.
QString columnsCut(QTreeView *view)
{
    const QHeaderView *header = view->header();
    const auto *items = static_cast<const QAbstractItemView *>(view);
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
        const int needed = qMax(header->sectionSizeHint(c), items->sizeHintForColumn(c));
        if (header->sectionSize(c) < needed)
            return QString("%1 is %2 wide, its title and values need %3").arg(title).arg(header->sectionSize(c)).arg(needed);
        if (header->sectionViewportPosition(c) + header->sectionSize(c) > view->viewport()->width())
            return QString("%1 reaches to %2, the list shows %3")
                .arg(title)
                .arg(header->sectionViewportPosition(c) + header->sectionSize(c))
                .arg(view->viewport()->width());
    }
    return {};
}

} // namespace

class KeeperHabitsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt's file dialog keeps its column widths in the user's settings: here
        // in a folder of the test's own, so it opens as on a new desktop.
        QVERIFY(m_settings.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_settings.path()));
        frame::setUpApplication(*qApp, backup::Tfrm_main::title());
    }
    void init() { frame::MessageBox::clear(); }

    // Message buttons, file dialogs and Qt's own texts read in Chinese; the
    // first box has the focus.
    void chineseAndFirstBox()
    {
        TempDatabase t("sqlite");
        backup::Tfrm_main window;
        showActiveWindow(&window);
        checkFocusIn(window.findChild<QLineEdit *>("edit_backup_server"));
        checkMessageButtonsInChinese(&window);
    }

    // The backup file's dialog (Qt's own, whatever the desktop offers) lists a
    // folder with the type and date in Chinese, whatever the machine's language.
    void fileDialogInChinese()
    {
        TempDatabase t("sqlite");
        QTemporaryDir place;
        QVERIFY(QDir(place.path()).mkdir("备份"));
        const QFileInfo folder(QDir(place.path()).filePath("备份"));
        backup::Tfrm_main window;
        showActiveWindow(&window);
        auto *file = window.findChild<QLineEdit *>("edit_backup_file");
        file->setText(QDir(place.path()).filePath("edu_db.bak"));

        QString type, date;
        bool ownDialog = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
            auto *view = dialog->findChild<QAbstractItemView *>("treeView");
            const QAbstractItemModel *m = view ? view->model() : nullptr;
            for (int r = 0; m && r < m->rowCount(view->rootIndex()); ++r) {
                if (m->index(r, 0, view->rootIndex()).data().toString() != QStringLiteral("备份"))
                    continue;
                type = m->index(r, 2, view->rootIndex()).data().toString();
                date = m->index(r, 3, view->rootIndex()).data().toString();
                dialog->reject();
            }
        });
        look.start(20);
        frame::MessageBox::setScripted(false);
        QTest::mouseClick(window.findChild<QPushButton *>("btn_backup_browse"), Qt::LeftButton);
        frame::MessageBox::setScripted(true);
        look.stop();
        QCOMPARE(type, QStringLiteral("文件夹"));
        QVERIFY2(!date.contains(QRegularExpression("[A-Za-z]")), qPrintable(date));
        QCOMPARE(date, QLocale(QLocale::Chinese, QLocale::China).toString(folder.lastModified(), QLocale::ShortFormat));
        QVERIFY(ownDialog);
    }

    // The file dialogs of both pages, opened on a folder of backups, show the
    // size, type and date of a backup whole ("636…KiB" and "SQ…据库" before):
    // the dialog opens as wide as its columns need.
    void fileDialogShowsItsColumnsWhole_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("数据备份") << 0;
        QTest::newRow("数据恢复") << 1;
    }
    void fileDialogShowsItsColumnsWhole()
    {
        QFETCH(int, page);
        TempDatabase t("sqlite");
        QTemporaryDir place;
        const QString file = QDir(place.path()).filePath("edu_db.DAT");
        writeSqliteFile(file, 630);
        if (QTest::currentTestFailed())
            return;
        backup::Tfrm_main window;
        showActiveWindow(&window);
        QTabBar *tabs = window.findChild<QTabWidget *>("pages")->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        const QString prefix = page == 0 ? "backup" : "restore";
        window.findChild<QLineEdit *>("edit_" + prefix + "_file")->setText(file);

        bool listed = false;
        QString cut;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *view = dialog ? dialog->findChild<QTreeView *>("treeView") : nullptr;
            if (!view)
                return;
            const QAbstractItemModel *m = view->model();
            for (int r = 0; r < m->rowCount(view->rootIndex()) && !listed; ++r)
                listed = m->index(r, 0, view->rootIndex()).data().toString() == QStringLiteral("edu_db.DAT");
            if (!listed)
                return;
            look.stop();
            // The clerk reads the list once the folder is read.
            QTest::qWaitFor([&] {
                cut = columnsCut(view);
                return cut.isEmpty();
            }, 2000);
            dialog->reject();
        });
        look.start(20);
        frame::MessageBox::setScripted(false);
        QTest::mouseClick(window.findChild<QPushButton *>("btn_" + prefix + "_browse"), Qt::LeftButton);
        frame::MessageBox::setScripted(true);
        look.stop();
        QVERIFY2(listed, "the dialog did not list the backup");
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    // The window opens with its title and every control whole.
    void opensWhole()
    {
        TempDatabase t("sqlite");
        backup::Tfrm_main window;
        showActiveWindow(&window);
        checkOpensWhole(&window);
    }

    // Escape is the window's "关闭".
    void escapeCloses()
    {
        TempDatabase t("sqlite");
        backup::Tfrm_main window;
        showActiveWindow(&window);
        window.findChild<QLineEdit *>("edit_backup_file")->setFocus();
        checkEscapeCloses(&window);
    }

private:
    QTemporaryDir m_settings;
};

QTEST_MAIN(KeeperHabitsTest)
#include "tst_keeper_habits.moc"
