/*
 * Reads which database to back up from the program folder's settings files, and keeps the last
 * backup folder in LastBackup.ini beside them.
 */
#include "KeeperSettings.h"
#include "frame/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace backup {

KeeperSettings KeeperSettings::read(const QString &folder)
{
    KeeperSettings s;
    const QDir dir(folder);
    const struct {
        const char *file;
        const char *defaultDatabase;
    } sources[] = {{"deploy.ini", "edu_db"}, {"hallbook.ini", "hall_db"}};
    // A later file that exists replaces the values: dataSource becomes empty if that file lacks
    // the key, databaseName falls back to that file's own default, and userId keeps the earlier
    // value.
    for (const auto &source : sources) {
        const frame::IniFile ini(dir.filePath(source.file));
        if (!ini.exists())
            continue;
        s.dataSource = ini.readString("DataBase", "DataSource", "");
        s.databaseName = ini.readString("DataBase", "DataBaseName", source.defaultDatabase);
        s.userId = ini.readString("DataBase", "User ID", s.userId);
    }
    return s;
}

namespace {
const char *const kLastBackupFile = "LastBackup.ini";
}

QString lastBackupFolder(const QString &folder)
{
    return frame::IniFile(QDir(folder).filePath(kLastBackupFile)).readString("Backup", "LastFolder").trimmed();
}

QString rememberBackupFile(const QString &folder, const QString &file)
{
    // A relative file name is made absolute before its folder is stored.
    const QString place = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    frame::IniFile(QDir(folder).filePath(kLastBackupFile)).writeString("Backup", "LastFolder", place);
    return place;
}

} // namespace backup
