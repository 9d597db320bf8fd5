#pragma once
#include <QString>

namespace frame {

// What differs between the five programs that share the frame.
struct ProgramInfo {
    QString title;          // application title
    QString moduleCode;     // pub_operator.module_code
    QString loginCaption;
    QString moduleName;     // shown in the user window
    QString aboutSubtitle;
    bool runsSchemaUpdate = false;
    bool readsLevel = false; // the login sets read_only_user from pub_operator.level

    QString digit() const { return moduleCode; } // splash<N>, login<N>
    static ProgramInfo rollBook();
    static ProgramInfo scoreDesk();
    static ProgramInfo timetabler();
    static ProgramInfo staffDesk();
    static ProgramInfo meritBoard();
};

// The running program: which one it is, where its files live, who logged in.
class Session {
public:
    static const ProgramInfo &program();
    static void setProgram(const ProgramInfo &info);

    // The folder of the executable, where ini files, pictures and the report folder are.
    static QString appDir();
    static void setAppDir(const QString &dir);
    static QString appFile(const QString &name);
    // The first of name.bmp, name.gif, name.jpg that exists beside the program, or empty.
    static QString pictureFile(const QString &baseName);

    static QString operatorName();
    static void setOperatorName(const QString &name);
};

// Program-wide: true when the logged-in operator may only read.
extern bool read_only_user;

} // namespace frame
