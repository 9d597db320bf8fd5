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

private:
    QString m_message;
};

} // namespace backup
