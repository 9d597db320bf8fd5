// DbKeeper as a clerk meets it: started as the tool starts, its window and
// Qt's dialogs keep the desktop habits of the suite's programs.
#include "backup/windows/Tfrm_main.h"

#include "frame/MessageBox.h"
#include "frame/ProgramStart.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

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
