#include "KeeperSettings.h"
#include "frame/IniFile.h"

#include <QDir>

namespace backup {

KeeperSettings KeeperSettings::read(const QString &folder)
{
    KeeperSettings s;
    const QDir dir(folder);
    const struct {
        const char *file;
        const char *defaultDatabase;
    } sources[] = {{"deploy.ini", "edu_db"}, {"hallbook.ini", "hall_db"}};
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

} // namespace backup
