/*
 * Keeps the running program's identity, its folder and the logged-in operator in one static State
 * that the static Session methods read and write, and builds the five programs' ProgramInfo
 * through one helper. A program sets its ProgramInfo and operator once, then reads them anywhere.
 */
#include "Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace frame {

bool read_only_user = false;

namespace {
struct State {
    ProgramInfo program;
    QString appDir;
    QString operatorName;
};
State &state()
{
    // A function-local static is made on first use, so every getter and setter works on the same
    // State whenever it is first called.
    static State s;
    return s;
}

ProgramInfo make(const QString &title, const QString &code, const QString &loginCaption, const QString &moduleName,
                 const QString &subtitle, bool readsLevel)
{
    ProgramInfo p;
    p.title = title;
    p.moduleCode = code;
    p.loginCaption = loginCaption;
    p.moduleName = moduleName;
    p.aboutSubtitle = subtitle;
    // Both flags come from the one argument, so a program runs the schema ladder exactly when its
    // login reads the operator's level.
    p.runsSchemaUpdate = readsLevel;
    p.readsLevel = readsLevel;
    return p;
}
} // namespace

ProgramInfo ProgramInfo::rollBook()
{
    return make("学籍管理系统", "1", "学籍管理系统登录", "学籍管理", "学籍管理子系统", true);
}
ProgramInfo ProgramInfo::scoreDesk()
{
    return make("成绩管理系统", "2", "成绩管理系统登录", "成绩管理", "成绩管理子系统", true);
}
ProgramInfo ProgramInfo::timetabler()
{
    return make("自动排课系统", "3", "自动排课系统登录", "自动排课", "自动排课子系统", false);
}
ProgramInfo ProgramInfo::staffDesk()
{
    return make("教师教务系统", "4", "教师教务系统登录", "教师教务", "教师教务管理子系统", false);
}
ProgramInfo ProgramInfo::meritBoard()
{
    return make("教师评估系统", "5", "教师评估系统登录", "教师评估", "教师评估子系统", true);
}

const ProgramInfo &Session::program() { return state().program; }
void Session::setProgram(const ProgramInfo &info) { state().program = info; }

QString Session::appDir()
{
    // An empty folder, whether never set or set to "", falls back to the executable's own folder.
    if (state().appDir.isEmpty())
        return QCoreApplication::applicationDirPath();
    return state().appDir;
}

void Session::setAppDir(const QString &dir) { state().appDir = dir; }

QString Session::appFile(const QString &name) { return QDir(appDir()).filePath(name); }

QString Session::pictureFile(const QString &baseName)
{
    for (const char *ext : {".bmp", ".gif", ".jpg"}) {
        const QString path = appFile(baseName + QLatin1String(ext));
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString Session::operatorName() { return state().operatorName; }
void Session::setOperatorName(const QString &name) { state().operatorName = name; }

} // namespace frame
