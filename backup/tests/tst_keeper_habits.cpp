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
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace testsupport;

class KeeperHabitsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { frame::setUpApplication(*qApp, backup::Tfrm_main::title()); }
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
};

QTEST_MAIN(KeeperHabitsTest)
#include "tst_keeper_habits.moc"
