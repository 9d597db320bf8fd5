#pragma once
#include <QDir>
#include <QString>
#include <stdexcept>

namespace backup {

// A backup or restore that could not be done; the message is for the operator
// and never holds a password.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

    // The refusals of a file chosen for a restore.
    static BackupError missingFile(const QString &file)
    {
        return BackupError("数据备份文件不存在：" + QDir::toNativeSeparators(file));
    }
    static BackupError notSuiteBackup(const QString &file, const QString &why)
    {
        return BackupError(QString("所选文件不是本系统的数据备份文件：%1\n%2").arg(QDir::toNativeSeparators(file), why));
    }
    static BackupError damaged(const QString &file, const QString &why)
    {
        return BackupError(QString("数据备份文件已损坏：%1\n%2").arg(QDir::toNativeSeparators(file), why));
    }

    // A backup of the other kind of database than the one restored: sound,
    // but not one this restore can take. Where the programs of this computer
    // use the server (`programsEmbedded` false), an embedded database is none
    // of theirs, and the clerk is not sent to restore into one.
    static BackupError otherKind(const QString &file, bool fileOfServer, bool programsEmbedded = true)
    {
        const QString shown = QDir::toNativeSeparators(file);
        if (fileOfServer)
            return BackupError(QString("所选文件是 PostgreSQL 数据库服务器上的数据库的备份：%1\n"
                                       "本次恢复的是嵌入式 SQLite 数据库（服务器名称为 (local)），不能用这个文件恢复。"
                                       "请选择嵌入式数据库的备份文件，或在“服务器名称”中填写这个备份所属的数据库服务器。")
                                   .arg(shown));
        if (!programsEmbedded)
            return BackupError(QString("所选文件是嵌入式 SQLite 数据库的备份：%1\n"
                                       "这台电脑上的程序使用的是数据库服务器上的数据库，不能用这个文件恢复。"
                                       "请选择这台服务器上的数据库的备份文件。")
                                   .arg(shown));
        return BackupError(QString("所选文件是嵌入式 SQLite 数据库的备份：%1\n"
                                   "本次恢复的是 PostgreSQL 数据库服务器上的数据库，不能用这个文件恢复。"
                                   "请选择这台服务器上的数据库的备份文件；要恢复嵌入式数据库，请在“服务器名称”中填写 (local)。")
                               .arg(shown));
    }

private:
    QString m_message;
};

} // namespace backup
