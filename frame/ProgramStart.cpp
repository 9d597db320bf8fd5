#include "ProgramStart.h"
#include "Database.h"
#include "MessageBox.h"
#include "OperatorLogin.h"
#include "SchemaUpdate.h"
#include "windows/LoginForm.h"
#include "windows/CommandPictures.h"
#include "windows/DesktopHabits.h"
#include "windows/FirstBoxFocus.h"
#include "windows/SplashForm.h"
#include "windows/SuperUserSetupDialog.h"

#include <QApplication>
#include <QLocale>

namespace frame {

bool prepareDatabase(QWidget *parent)
{
    QSqlDatabase db = Database::db();
    try {
        createMissingTables(db);
    } catch (const DbError &e) {
        MessageBox::error(parent, "数据库初始化失败：" + e.message());
        return false;
    }
    try {
        widenNarrowColumns(db);
    } catch (const DbError &e) {
        // The programs still work on the narrower columns; the server then refuses what does not fit them.
        MessageBox::error(parent, "数据库列宽更新失败：" + e.message());
    }
    try {
        if (!OperatorLogin(db, Session::program().moduleCode).isNewDatabase())
            return true;
    } catch (const DbError &e) {
        MessageBox::error(parent, "数据库初始化失败：" + e.message());
        return false;
    }
    SuperUserSetupDialog setup(parent);
    return setup.exec() == QDialog::Accepted;
}

void setUpApplication(QApplication &app, const ProgramInfo &info)
{
    setUpApplication(app, info.title);
    Session::setProgram(info);
}

void setUpApplication(QApplication &app, const QString &title)
{
    // No display name: the desktop would append it to every window and message caption.
    QApplication::setApplicationName(title);
    // Every window of the program, the MDI children included, carries the program's own icon.
    QApplication::setWindowIcon(programIcon(title));
    // The captions are Chinese; dates and numbers shown by the windows should read the same way.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    installChineseTranslations(app);
    installDesktopHabits(app);
    installFirstBoxFocus(app);
}

int runProgram(int argc, char **argv, const ProgramInfo &info, const std::function<QMainWindow *()> &createMainWindow)
{
    QApplication app(argc, argv);
    setUpApplication(app, info);

    {
        TSplashForm splash;
        if (splash.exec() != QDialog::Accepted)
            return 1;
    }
    if (!prepareDatabase(nullptr))
        return 1;
    {
        Tfrm_login login;
        if (login.exec() != QDialog::Accepted)
            return 0;
    }
    QMainWindow *main = createMainWindow();
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->showMaximized();
    const int rc = app.exec();
    Database::close();
    return rc;
}

} // namespace frame
