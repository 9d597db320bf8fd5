#pragma once
#include "backup/Progress.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace backup {

// The tool's one window: a backup page and a restore page over the same
// settings. It only gathers what the operator typed and hands it to
// backupDatabase / restoreDatabase.
class Tfrm_main : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_main(QWidget *parent = nullptr);

    static QString title() { return QStringLiteral("星桥数据备份与恢复工具"); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Page {
        QWidget *widget = nullptr;
        QLineEdit *server = nullptr;
        QLineEdit *password = nullptr;
        QLineEdit *database = nullptr;
        QLineEdit *file = nullptr;
        QPushButton *browse = nullptr;
        QPushButton *run = nullptr;
        QPushButton *close = nullptr;
    };

    Page buildPage(const QString &prefix, const QString &runCaption);
    void readSettings();
    void browseBackupFile();
    void browseRestoreFile();
    // Where a file dialog starts: the file in the page's box, else the folder
    // of the last backup or restore.
    QString startOf(const Page &page) const;
    void run(Page &page, bool restoring);
    void showProgress(const Step &step);

    QTabWidget *m_pages = nullptr;
    Page m_backup;
    Page m_restore;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QString m_userId = "sa";
    QString m_lastFolder;
    bool m_settingsRead = false;
    bool m_running = false;
};

} // namespace backup
