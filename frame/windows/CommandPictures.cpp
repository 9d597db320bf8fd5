/*
 * Maps toolbar command captions and program titles to PNG pictures bundled as resources under
 * ":/icons". A caption-to-path hash is built once from a table where several captions share one
 * picture. Program icons come from a linear search of a second table. The resources are registered
 * the first time any path is built. dressToolBar applies the large text-under-icon style and fills
 * in missing action icons through commandIcon.
 */
#include "CommandPictures.h"

#include <QAction>
#include <QHash>
#include <QToolBar>

// Resources of a static library are registered by hand, once, outside any namespace.
static void registerPictures() { Q_INIT_RESOURCE(icons); }

namespace frame {

namespace {

// A picture file name without its extension, and every caption that shares it.
struct Picture {
    const char *file;
    std::initializer_list<const char *> captions;
};

// One line per command; its captions in the different programs side by side.
// The card reader is drawn as a desktop device with a paper slot ("printer").
const Picture commandPictures[] = {
    {"application-exit", {"退出", "退出系统"}},
    {"help-browser", {"帮助", "系统帮助"}},
    {"system-users", {"操作员管理", "用户管理"}},
    {"view-sort-ascending", {"年级设置"}},
    {"x-office-presentation", {"班级设置"}},
    {"folder", {"年级组设置"}},
    {"contact-new", {"学生档案添加"}},
    {"x-office-address-book", {"学生档案编辑"}},
    {"system-run", {"新生自动分班"}},
    {"emblem-default", {"学生毕业"}},
    {"software-update-available", {"学生升级"}},
    {"accessories-text-editor", {"学生简历管理"}},
    {"accessories-dictionary", {"课程设置"}},
    {"emblem-documents", {"考试种类设置"}},
    {"printer", {"光电阅卷", "光电阅读"}},
    {"x-office-spreadsheet", {"成绩编辑"}},
    {"edit-find", {"成绩查询"}},
    {"x-office-drawing", {"考场编排"}},
    {"edit-clear-all", {"评估前准备"}},
    {"preferences-desktop-personal", {"教师名册设置"}},
    {"starred", {"教师评估标准"}},
    {"preferences-system", {"设置课程表参数"}},
    {"system-software-install", {"课表向导"}},
    {"x-office-calendar", {"班级课程表设置"}},
    {"appointment-new", {"教师授课表向导"}},
    {"emblem-system", {"课程表向导"}},
    {"address-book-new", {"教师档案录入"}},
    {"system-search", {"教师档案查询"}},
    {"trophy-gold", {"教师获奖录入"}},
    {"trophy-silver", {"教师获奖维护"}},
    {"x-office-document", {"教师论文录入"}},
};

const std::pair<const char *, const char *> programPictures[] = {
    {"学籍管理系统", "x-office-address-book"}, {"成绩管理系统", "x-office-spreadsheet"},
    {"自动排课系统", "x-office-calendar"},     {"教师教务系统", "user-info"},
    {"教师评估系统", "starred"},               {"星桥数据备份与恢复工具", "drive-harddisk"},
};

QString resourcePath(const char *file)
{
    // The static local's initialiser runs registerPictures exactly once, on the first call, and
    // C++ makes that initialisation thread-safe.
    static const bool registered = (registerPictures(), true);
    Q_UNUSED(registered);
    // Worked example: "printer" becomes ":/icons/printer.png".
    return QStringLiteral(":/icons/%1.png").arg(QLatin1String(file));
}

const QHash<QString, QString> &picturesByCaption()
{
    // If the same caption were listed twice, insert would keep the later picture.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const Picture &p : commandPictures)
            for (const char *caption : p.captions)
                t.insert(QString::fromUtf8(caption), resourcePath(p.file));
        return t;
    }();
    return table;
}

} // namespace

// An unknown caption yields an empty string.
QString commandPicture(const QString &caption) { return picturesByCaption().value(caption); }

QIcon commandIcon(const QString &caption)
{
    const QString path = commandPicture(caption);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QIcon programIcon(const QString &title)
{
    // The match is exact on the decoded title, and the first match wins.
    for (const auto &[programTitle, file] : programPictures)
        if (title == QString::fromUtf8(programTitle))
            return QIcon(resourcePath(file));
    return {};
}

void dressToolBar(QToolBar *bar)
{
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    for (QAction *a : bar->actions()) {
        // Separators are skipped and icons already set are kept; an action whose text has no
        // picture keeps a null icon.
        if (!a->isSeparator() && a->icon().isNull())
            a->setIcon(commandIcon(a->text()));
    }
}

} // namespace frame
