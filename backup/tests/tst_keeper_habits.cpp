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
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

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

// The list shows a file of that name.
bool lists(const QTreeView *view, const QString &name)
{
    const QAbstractItemModel *m = view->model();
    for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
        if (m->index(r, 0, view->rootIndex()).data().toString() == name)
            return true;
    return false;
}

// The dialog has sized itself for the folder it lists: its columns show whole,
// or it has grown as wide as the screen.
bool sizedForFolder(const QFileDialog *dialog, QTreeView *view)
{
    return columnsCut(view).isEmpty() ||
           dialog->frameGeometry().width() >= dialog->screen()->availableGeometry().width();
}

// The widths the clerk sees: the dialog's, then each column's.
QList<int> widths(const QFileDialog *dialog, const QTreeView *view)
{
    QList<int> out{dialog->width()};
    for (int c = 0; c < view->header()->count(); ++c)
        out << view->header()->sectionSize(c);
    return out;
}

// Clicks `button` as the clerk does; once its file dialog lists `listed` and
// has sized itself for the folder, hands it to `look`, then cancels it. False
// when the dialog never listed the file.
bool lookAtFileDialog(QPushButton *button, const QString &listed,
                      const std::function<void(QFileDialog *, QTreeView *)> &look)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *view = dialog ? dialog->findChild<QTreeView *>("treeView") : nullptr;
        if (!view || !lists(view, listed))
            return;
        poll.stop();
        seen = true;
        // The clerk reads the list once the folder is read.
        (void)QTest::qWaitFor([&] { return sizedForFolder(dialog, view); }, 2000);
        look(dialog, view);
        dialog->reject();
    });
    poll.start(20);
    frame::MessageBox::setScripted(false);
    QTest::mouseClick(button, Qt::LeftButton);
    frame::MessageBox::setScripted(true);
    return seen;
}

// Qt's file dialog reads its widths from the user's settings and keeps them
// there as it goes: here in a folder of the test's own while it lasts.
class OwnSettings {
public:
    OwnSettings() { use(m_dirs.emplace_back(std::make_unique<QTemporaryDir>())->path()); }
    ~OwnSettings() { use(qEnvironmentVariable("XDG_CONFIG_HOME")); }
    // As the next run of a program: only what is written on the disk, read afresh.
    void restart()
    {
        const QDir from(m_dirs.back()->path());
        const QDir to(m_dirs.emplace_back(std::make_unique<QTemporaryDir>())->path());
        for (const QString &file : from.entryList(QDir::Files))
            QVERIFY(QFile::copy(from.filePath(file), to.filePath(file)));
        use(to.path());
    }

private:
    static void use(const QString &folder) { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder); }
    std::vector<std::unique_ptr<QTemporaryDir>> m_dirs;
};

// A test run within one run of DbKeeper, and across two: DbKeeper started again
// in the middle, reading what its first run left in the settings.
void addRunRows()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("one run") << false;
    QTest::newRow("two runs") << true;
}

void startAgain(std::unique_ptr<backup::Tfrm_main> &window, OwnSettings &settings)
{
    window.reset();
    settings.restart();
    window = std::make_unique<backup::Tfrm_main>();
    showActiveWindow(window.get());
}

// The clerk drags the right edge of the name column 120 pixels to the right;
// its width then.
int widenNameColumn(QTreeView *view)
{
    QHeaderView *header = view->header();
    const QPoint edge(header->sectionViewportPosition(0) + header->sectionSize(0) - 1, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(header->viewport(), edge + QPoint(120, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(120, 0));
    return header->sectionSize(0);
}

// A file of `bytes`, empty unless told.
void touch(const QString &path, const QByteArray &bytes = {})
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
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
    // folder with the type and date in Chinese, and a file with its size in
    // Chinese ("504 bytes" before), whatever the machine's language.
    void fileDialogInChinese()
    {
        TempDatabase t("sqlite");
        QTemporaryDir place;
        QVERIFY(QDir(place.path()).mkdir("备份"));
        const QFileInfo folder(QDir(place.path()).filePath("备份"));
        touch(QDir(place.path()).filePath("edu_db.DAT"), QByteArray(504, 'x'));
        backup::Tfrm_main window;
        showActiveWindow(&window);
        auto *file = window.findChild<QLineEdit *>("edit_backup_file");
        file->setText(QDir(place.path()).filePath("edu_db.bak"));

        QString type, date, size;
        bool ownDialog = false;
        int looks = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
            auto *view = dialog->findChild<QAbstractItemView *>("treeView");
            const QAbstractItemModel *m = view ? view->model() : nullptr;
            for (int r = 0; m && r < m->rowCount(view->rootIndex()); ++r) {
                const QString name = m->index(r, 0, view->rootIndex()).data().toString();
                if (name == QStringLiteral("edu_db.DAT"))
                    size = m->index(r, 1, view->rootIndex()).data().toString();
                if (name != QStringLiteral("备份"))
                    continue;
                type = m->index(r, 2, view->rootIndex()).data().toString();
                date = m->index(r, 3, view->rootIndex()).data().toString();
            }
            // Both rows are read with the folder; a dialog that never lists them is closed all the same.
            if ((!type.isEmpty() && !size.isEmpty()) || ++looks > 250)
                dialog->reject();
        });
        look.start(20);
        frame::MessageBox::setScripted(false);
        QTest::mouseClick(window.findChild<QPushButton *>("btn_backup_browse"), Qt::LeftButton);
        frame::MessageBox::setScripted(true);
        look.stop();
        QCOMPARE(type, QStringLiteral("文件夹"));
        QVERIFY2(!date.contains(QRegularExpression("[A-Za-z]")), qPrintable(date));
        QCOMPARE(date, QLocale(QLocale::Chinese, QLocale::China).toString(folder.lastModified(), QLocale::ShortFormat));
        QVERIFY2(!size.contains(QRegularExpression("[A-Za-z]")), qPrintable(size));
        QCOMPARE(size, QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(504));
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

        QString cut;
        const bool listed = lookAtFileDialog(window.findChild<QPushButton *>("btn_" + prefix + "_browse"), "edu_db.DAT",
                                             [&](QFileDialog *, QTreeView *view) { cut = columnsCut(view); });
        QVERIFY2(listed, "the dialog did not list the backup");
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    // The dialog sizes its columns and itself for the folder it shows: a
    // folder of short names opens as it did before a folder with a long
    // workbook name was shown, in the same run and in the next (Qt keeps the
    // widths of each dialog in the user's settings for the next).
    void fileDialogSizesItselfForItsFolder_data() { addRunRows(); }
    void fileDialogSizesItselfForItsFolder()
    {
        QFETCH(bool, restart);
        TempDatabase t("sqlite");
        OwnSettings settings;
        QTemporaryDir place;
        const QDir root(place.path());
        const QString longName = QStringLiteral(
            "2026-2027学年第一学期高一年级期中质量检测各班各科成绩统计表（含平均分、最高分、最低分、及格率、优秀率及各班名次）_教务处第二次修订_v2.DAT");
        QVERIFY(root.mkdir("short") && root.mkdir("long"));
        touch(root.filePath("short/a.DAT"));
        touch(root.filePath("short/b.DAT"));
        touch(root.filePath("long/" + longName));
        if (QTest::currentTestFailed())
            return;
        auto window = std::make_unique<backup::Tfrm_main>();
        const auto open = [&](const QString &folder, const QString &listed) {
            QList<int> seen;
            window->findChild<QLineEdit *>("edit_backup_file")->setText(root.filePath(folder + "/edu_db.DAT"));
            lookAtFileDialog(window->findChild<QPushButton *>("btn_backup_browse"), listed,
                             [&](QFileDialog *dialog, QTreeView *view) { seen = widths(dialog, view); });
            return seen;
        };
        showActiveWindow(window.get());
        const QList<int> first = open("short", "a.DAT");
        const QList<int> second = open("long", longName);
        QVERIFY2(!first.isEmpty() && !second.isEmpty(), "a dialog did not list its folder");
        QVERIFY2(second.at(1) > first.at(1), "the long name did not widen its column");
        if (restart)
            startAgain(window, settings); // before the third dialog
        // The dialog's width, then its columns'.
        QCOMPARE(open("short", "a.DAT"), first);
    }

    // A column the clerk widened by hand keeps its width when the dialog
    // reads another folder, in the next dialog and in the next run.
    void fileDialogKeepsTheClerksWidths_data() { addRunRows(); }
    void fileDialogKeepsTheClerksWidths()
    {
        QFETCH(bool, restart);
        TempDatabase t("sqlite");
        OwnSettings settings;
        QTemporaryDir place;
        const QDir root(place.path());
        QVERIFY(root.mkpath("backups/old"));
        touch(root.filePath("backups/a.DAT"));
        touch(root.filePath("backups/old/b.DAT"));
        if (QTest::currentTestFailed())
            return;
        auto window = std::make_unique<backup::Tfrm_main>();
        showActiveWindow(window.get());
        window->findChild<QLineEdit *>("edit_backup_file")->setText(root.filePath("backups/edu_db.DAT"));
        int dragged = 0, inOld = 0;
        lookAtFileDialog(window->findChild<QPushButton *>("btn_backup_browse"), "a.DAT",
                         [&](QFileDialog *dialog, QTreeView *view) {
            // The clerk drags the name column wider ...
            QHeaderView *header = view->header();
            dragged = widenNameColumn(view);
            // ... then opens the folder "old": a click on it, Enter.
            const QAbstractItemModel *m = view->model();
            for (int r = 0; r < m->rowCount(view->rootIndex()); ++r) {
                const QModelIndex name = m->index(r, 0, view->rootIndex());
                if (name.data().toString() != "old")
                    continue;
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(name).center());
                QTest::keyClick(view, Qt::Key_Return);
            }
            if (QTest::qWaitFor([&] { return lists(view, "b.DAT") && sizedForFolder(dialog, view); }, 2000))
                inOld = header->sectionSize(0);
        });
        QVERIFY2(dragged > 0, "the dialog did not list the backup");
        QVERIFY2(inOld > 0, "the dialog did not open the folder old");
        QCOMPARE(inOld, dragged);
        if (restart) {
            startAgain(window, settings); // before the second dialog
            window->findChild<QLineEdit *>("edit_backup_file")->setText(root.filePath("backups/edu_db.DAT"));
        }
        int again = 0;
        lookAtFileDialog(window->findChild<QPushButton *>("btn_backup_browse"), "a.DAT",
                         [&](QFileDialog *, QTreeView *view) { again = view->header()->sectionSize(0); });
        QCOMPARE(again, dragged);
    }

    // Qt's dialog keeps its widths where every Qt program of the user keeps
    // those of its own: a profile holds widths the dialog did not leave itself,
    // those the release before this one gave itself for a folder with a long
    // name (a name column 949 px wide), or those another Qt program's dialog
    // kept (900 px) after a program of that release set its mark, or after
    // this dialog had kept its own. The dialog sets them aside and opens on a
    // folder of short names as on a new desktop; a width the clerk then drags
    // is kept in the next run.
    void fileDialogSetsAsideOthersWidths_data()
    {
        QTest::addColumn<int>("nameWidth");
        QTest::addColumn<bool>("lastReleasesMark");
        QTest::addColumn<bool>("ownKeptBefore");
        QTest::newRow("the last release's") << 949 << false << false;
        QTest::newRow("another program's, under the last release's mark") << 900 << true << false;
        QTest::newRow("another program's, after the dialog kept its own") << 900 << false << true;
    }
    void fileDialogSetsAsideOthersWidths()
    {
        QFETCH(int, nameWidth);
        QFETCH(bool, lastReleasesMark);
        QFETCH(bool, ownKeptBefore);
        TempDatabase t("sqlite");
        QTemporaryDir place;
        const QDir root(place.path());
        QVERIFY(root.mkdir("short"));
        touch(root.filePath("short/a.DAT"));
        touch(root.filePath("short/b.DAT"));
        if (QTest::currentTestFailed())
            return;
        auto window = std::make_unique<backup::Tfrm_main>();
        const auto open = [&](const std::function<void(QFileDialog *, QTreeView *)> &look) {
            window->findChild<QLineEdit *>("edit_backup_file")->setText(root.filePath("short/edu_db.DAT"));
            return lookAtFileDialog(window->findChild<QPushButton *>("btn_backup_browse"), "a.DAT", look);
        };
        showActiveWindow(window.get());
        QList<int> fresh;
        {
            OwnSettings newDesktop;
            QVERIFY2(open([&](QFileDialog *dialog, QTreeView *view) { fresh = widths(dialog, view); }),
                     "the dialog did not list its folder");
        }

        OwnSettings settings;
        if (ownKeptBefore)
            QVERIFY2(open([](QFileDialog *, QTreeView *) {}), "the dialog did not list its folder");
        {
            // Qt's dialog as that release or the other program closed it, its name column widened.
            QFileDialog last(nullptr, {}, root.filePath("short"));
            last.setOption(QFileDialog::DontUseNativeDialog);
            showActiveWindow(&last);
            last.findChild<QTreeView *>("treeView")->header()->resizeSection(0, nameWidth);
        }
        {
            QSettings kept(QSettings::UserScope, "QtProject");
            QVERIFY(kept.contains("FileDialog/treeViewHeader"));
            if (lastReleasesMark)
                kept.setValue("FileDialog/frameKeepsOnlyClerksWidths", true);
        }
        startAgain(window, settings);
        QList<int> seen;
        int dragged = 0;
        open([&](QFileDialog *dialog, QTreeView *view) {
            seen = widths(dialog, view);
            dragged = widenNameColumn(view);
        });
        // The dialog's width, then its columns'.
        QCOMPARE(seen, fresh);

        startAgain(window, settings);
        int again = 0;
        open([&](QFileDialog *, QTreeView *view) { again = view->header()->sectionSize(0); });
        QVERIFY(dragged > fresh.at(1));
        QCOMPARE(again, dragged);
    }

    // The dialog lists sizes as the clerk's desktop writes them: in KB, MB
    // and GB of 1024 ("159.01 KiB" before), bytes in Chinese.
    void fileDialogShowsSizesAsTheDesktop_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bytes") << qint64(504) << QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(504);
        QTest::newRow("KB") << qint64(162826) << "159.01 KB";
        QTest::newRow("MB") << qint64(37885051) << "36.13 MB";
        QTest::newRow("GB") << qint64(1610612736) << "1.50 GB";
    }
    void fileDialogShowsSizesAsTheDesktop()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        TempDatabase t("sqlite");
        QTemporaryDir place;
        const QString file = QDir(place.path()).filePath("edu_db.DAT");
        touch(file);
        QVERIFY(QFile::resize(file, bytes)); // a file with a hole: no disk is used
        backup::Tfrm_main window;
        showActiveWindow(&window);
        window.findChild<QLineEdit *>("edit_backup_file")->setText(QDir(place.path()).filePath("edu_db.bak"));
        QString size;
        lookAtFileDialog(window.findChild<QPushButton *>("btn_backup_browse"), "edu_db.DAT", [&](QFileDialog *, QTreeView *view) {
            const QAbstractItemModel *m = view->model();
            for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
                if (m->index(r, 0, view->rootIndex()).data().toString() == "edu_db.DAT")
                    size = m->index(r, 1, view->rootIndex()).data().toString();
        });
        QCOMPARE(size, shown);
    }

    // The dialog's side panel shows its places whole, with no scroll bar
    // under them (it was 70 pixels wide, cutting a folder's name): a home
    // folder of a long name, or a place the clerk added in another Qt program.
    void fileDialogSidePanelShowsItsPlacesWhole_data()
    {
        QTest::addColumn<bool>("added");
        QTest::newRow("the home folder") << false;
        QTest::newRow("a place added") << true;
    }
    void fileDialogSidePanelShowsItsPlacesWhole()
    {
        QFETCH(bool, added);
        TempDatabase t("sqlite");
        OwnSettings settings;
        QTemporaryDir place;
        const QDir root(place.path());
        const QString longName = QStringLiteral("教务处张老师的成绩与学籍文件");
        QVERIFY(root.mkdir(longName));
        touch(root.filePath("edu_db.DAT"));
        const QByteArray home = qgetenv("HOME");
        const auto homeBack = qScopeGuard([&] { qputenv("HOME", home); });
        if (added) {
            // As Qt's dialog keeps them, with the width it gave the panel.
            QSettings kept(QSettings::UserScope, "QtProject");
            kept.setValue("FileDialog/shortcuts", QStringList{"file:", QUrl::fromLocalFile(root.filePath(longName)).toString()});
            kept.setValue("FileDialog/sidebarWidth", 70);
        } else
            qputenv("HOME", QFile::encodeName(root.filePath(longName)));
        backup::Tfrm_main window;
        showActiveWindow(&window);
        window.findChild<QLineEdit *>("edit_backup_file")->setText(root.filePath("edu_db.bak"));
        QStringList places;
        QString cut;
        lookAtFileDialog(window.findChild<QPushButton *>("btn_backup_browse"), "edu_db.DAT", [&](QFileDialog *dialog, QTreeView *) {
            auto *side = dialog->findChild<QAbstractItemView *>("sidebar");
            QVERIFY(side);
            for (int r = 0; r < side->model()->rowCount(); ++r) {
                const QModelIndex entry = side->model()->index(r, 0);
                places << entry.data().toString();
                const int needed = side->sizeHintForIndex(entry).width();
                if (side->visualRect(entry).width() < needed || needed > side->viewport()->width())
                    cut = QString("%1 is %2 wide in a panel of %3, it needs %4")
                              .arg(entry.data().toString())
                              .arg(side->visualRect(entry).width())
                              .arg(side->viewport()->width())
                              .arg(needed);
            }
            if (side->horizontalScrollBar()->isVisible())
                cut += " a scroll bar under the places";
        });
        QVERIFY2(places.contains(longName), qPrintable(places.join(", ")));
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    // A dialog widened for a folder of long names stays over the window that
    // opened it, centred as far as the screen lets it (it kept its left edge,
    // its right one off the screen or flush with it).
    void fileDialogStaysOverItsWindow_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("window in the middle") << "middle";
        QTest::newRow("window at the left edge") << "left";
        QTest::newRow("window at the right edge") << "right";
    }
    void fileDialogStaysOverItsWindow()
    {
        QFETCH(QString, where);
        TempDatabase t("sqlite");
        OwnSettings settings;
        QTemporaryDir place;
        const QDir root(place.path());
        const QString longName = QString("各班各科成绩统计表").repeated(3) + ".DAT";
        touch(root.filePath(longName));
        backup::Tfrm_main window;
        showActiveWindow(&window);
        const QRect screen = window.screen()->availableGeometry();
        if (where == "left")
            window.move(screen.left(), window.y());
        if (where == "right")
            window.move(screen.right() - window.frameGeometry().width() + 1, window.y());
        window.findChild<QLineEdit *>("edit_backup_file")->setText(root.filePath("edu_db.DAT"));
        QRect opened, shown;
        lookAtFileDialog(window.findChild<QPushButton *>("btn_backup_browse"), longName, [&](QFileDialog *dialog, QTreeView *) {
            shown = dialog->frameGeometry();
        });
        QVERIFY2(shown.isValid(), "the dialog did not list the folder");
        QVERIFY2(shown.width() < screen.width(), "the dialog is as wide as the screen: nothing to centre");
        const int centred = window.frameGeometry().center().x() - shown.width() / 2;
        const int left = qBound(screen.left(), centred, screen.right() + 1 - shown.width());
        QVERIFY2(screen.contains(shown), qPrintable(QString("%1..%2 on a screen %3..%4")
                                                        .arg(shown.left())
                                                        .arg(shown.right())
                                                        .arg(screen.left())
                                                        .arg(screen.right())));
        QVERIFY2(qAbs(shown.left() - left) <= 1, qPrintable(QString("left edge at %1, not %2").arg(shown.left()).arg(left)));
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
