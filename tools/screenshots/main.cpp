// Renders each program's login window, main window and one list window, a
// report preview (RollBook's class list) and DbKeeper's window into PNG files,
// as they look on a fresh machine: the programs' folder given on the command
// line (a copy of the built programs' files), its new SQLite database, the
// super user's first password, the login through the login window. Run
// offscreen by scripts/screenshots.
//
//   screenshots <programs folder> <output folder>
#include "backup/windows/Tfrm_main.h"
#include "evaluation/windows/MainWindow.h"
#include "scores/windows/MainWindow.h"
#include "staff/windows/MainWindow.h"
#include "students/windows/MainWindow.h"
#include "timetable/windows/MainWindow.h"

#include "frame/ConnectionSettings.h"
#include "frame/Database.h"
#include "frame/OperatorLogin.h"
#include "frame/ProgramStart.h"
#include "frame/SchemaRegistry.h"
#include "frame/Session.h"
#include "frame/windows/LoginForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTextStream>
#include <functional>
#include <memory>

namespace {

constexpr QSize kScreen(1600, 1000);
const QString kPassword = QStringLiteral("screenshots");

struct Program {
    QString file; // the PNG files' first word
    frame::ProgramInfo info;
    std::function<QMainWindow *()> create;
    QString listCommand; // the command that opens the list window shown
    QString thenPress;   // a button of that window pressed before the picture (a query's "查询")
    QString previewButton; // a button of the list window opening a report preview, if shown
};

QList<Program> programs()
{
    return {
        {"rollbook", frame::ProgramInfo::rollBook(), [] { return new students::TFmain; }, "act_class", {}, "btn_print"},
        {"scoredesk", frame::ProgramInfo::scoreDesk(), [] { return new scores::Tfrm_main; }, "act_exam_list"},
        {"meritboard", frame::ProgramInfo::meritBoard(), [] { return new evaluation::Tfrm_main; }, "act_teacher"},
        {"timetabler", frame::ProgramInfo::timetabler(), [] { return new timetable::Tfrm_main; }, "act_teacher"},
        {"staffdesk", frame::ProgramInfo::staffDesk(), [] { return new staff::Tfrm_main; }, "act_gain_mainten",
         "btn_query"},
    };
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

bool save(QWidget *w, const QDir &out, const QString &name)
{
    settle();
    const QString path = out.filePath(name + ".png");
    if (w->grab().save(path))
        return true;
    QTextStream(stderr) << "cannot write " << path << "\n";
    return false;
}

// The first start of a program on a new database: its tables, and the super
// user's password where the module has no operator yet.
bool prepare(const Program &p)
{
    QSqlDatabase db = frame::Database::db();
    try {
        frame::createMissingTables(db);
        const frame::OperatorLogin login(db, p.info.moduleCode);
        if (login.isNewDatabase())
            login.provisionSuperUser(kPassword);
    } catch (const frame::DbError &e) {
        QTextStream(stderr) << p.file << ": " << e.message() << "\n";
        return false;
    }
    return true;
}

bool render(const Program &p, const QDir &out)
{
    frame::Session::setProgram(p.info);
    if (!prepare(p))
        return false;

    frame::Tfrm_login login;
    login.show();
    if (!save(&login, out, p.file + "-login"))
        return false;
    login.findChild<QLineEdit *>("edit_pass")->setText(kPassword);
    login.findChild<QPushButton *>("BitBtn1")->click();
    if (login.result() != QDialog::Accepted) {
        QTextStream(stderr) << p.file << ": the login was refused\n";
        return false;
    }

    std::unique_ptr<QMainWindow> main(p.create());
    main->resize(kScreen);
    main->show();
    if (!save(main.get(), out, p.file + "-main"))
        return false;
    auto *list = main->findChild<QAction *>(p.listCommand);
    if (!list) {
        QTextStream(stderr) << p.file << ": no command " << p.listCommand << "\n";
        return false;
    }
    list->trigger();
    if (!p.thenPress.isEmpty()) {
        auto *button = main->findChild<QPushButton *>(p.thenPress);
        if (!button) {
            QTextStream(stderr) << p.file << ": no button " << p.thenPress << "\n";
            return false;
        }
        button->click();
    }
    if (!save(main.get(), out, p.file + "-list"))
        return false;
    if (p.previewButton.isEmpty())
        return true;
    auto *print = main->findChild<QPushButton *>(p.previewButton);
    if (!print) {
        QTextStream(stderr) << p.file << ": no button " << p.previewButton << "\n";
        return false;
    }
    print->click();
    auto *preview = main->findChild<QPrintPreviewDialog *>();
    if (!preview) {
        QTextStream(stderr) << p.file << ": " << p.previewButton << " opened no preview\n";
        return false;
    }
    preview->resize(1000, 760);
    return save(preview, out, p.file + "-preview");
}

// DbKeeper's one window, as the tool opens it.
bool renderKeeper(const QDir &out)
{
    QApplication::setApplicationName(backup::Tfrm_main::title());
    backup::Tfrm_main window;
    window.show();
    return save(&window, out, "dbkeeper-backup");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: screenshots <programs folder> <output folder>\n";
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    const QDir out(args[2]);
    if (!out.mkpath(".")) {
        QTextStream(stderr) << "cannot create " << args[2] << "\n";
        return 1;
    }
    frame::setUpApplication(app, programs().first().info);
    frame::Session::setAppDir(folder);
    const QString error = frame::Database::open(frame::ConnectionSettings::read(folder), folder);
    if (!error.isEmpty()) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    for (const Program &p : programs())
        if (!render(p, out))
            return 1;
    frame::Database::close();
    return renderKeeper(out) ? 0 : 1;
}
