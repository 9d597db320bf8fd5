/*
 * Derives a dump name and a ".DAT" file name from the text the operator chose, and checks database
 * names, either giving the reason for the operator or throwing it.
 */
#include "BackupNames.h"
#include "BackupError.h"

namespace backup {

QString dump_device_name(const QString &fileText)
{
    // lastIndexOf gives -1 where there is no separator, so the whole text is kept. A name like
    // ".bak" gives an empty result.
    const qsizetype slash = std::max(fileText.lastIndexOf('\\'), fileText.lastIndexOf('/'));
    QString name = fileText.mid(slash + 1);
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString with_backup_extension(const QString &fileText)
{
    if (fileText.right(3).toUpper() != QLatin1String("DAT"))
        return fileText + ".DAT";
    return fileText;
}

bool isValidDatabaseName(const QString &name)
{
    // The limit is 63 bytes of UTF-8, so at most 21 CJK characters. isLetter also admits non-ASCII
    // letters.
    if (name.isEmpty() || name.toUtf8().size() > 63)
        return false;
    if (!name.front().isLetter() && name.front() != '_')
        return false;
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != '_')
            return false;
    return true;
}

QString databaseNameProblem(const QString &name)
{
    if (name.isEmpty())
        return "数据库名称不能为空";
    if (!isValidDatabaseName(name))
        return "数据库名称只能由字母、数字和下划线组成，并以字母或下划线开头：" + name;
    return {};
}

void requireValidDatabaseName(const QString &name)
{
    const QString problem = databaseNameProblem(name);
    if (!problem.isEmpty())
        throw BackupError(problem);
}

} // namespace backup
