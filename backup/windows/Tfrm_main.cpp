#include "Tfrm_main.h"
#include "backup/BackupError.h"
#include "backup/BackupNames.h"
#include "backup/KeeperJob.h"
#include "backup/KeeperSettings.h"
#include "backup/SqliteBackup.h"

#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

namespace backup {

namespace {

const QString fileFilter = QStringLiteral("数据库备份文件 (*.DAT);;所有文件(*.*)");

// Password boxes show "*" for each character typed, whatever the desktop's style uses.
class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The wait cursor over a part of the window and its controls locked while a
// run lasts, the words of its progress left readable; both are undone however
// the run ends.
class BusyWindow {
public:
    BusyWindow(QWidget *controls, QWidget *cursorOver, bool &running)
        : m_controls(controls), m_cursorOver(cursorOver), m_running(running)
    {
        m_running = true;
        m_cursorOver->setCursor(Qt::WaitCursor);
        m_controls->setEnabled(false);
        m_controls->window()->repaint();
    }
    ~BusyWindow()
    {
        m_cursorOver->unsetCursor();
        m_controls->setEnabled(true);
        m_running = false;
    }
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

private:
    QWidget *m_controls;
    QWidget *m_cursorOver;
    bool &m_running;
};

} // namespace

Tfrm_main::Tfrm_main(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_main");
    setWindowTitle(title());

    auto *heading = new QLabel("数据备份与恢复");
    heading->setObjectName("lbl_heading");
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);

    m_pages = new QTabWidget;
    m_pages->setObjectName("pages");
    m_pages->setDocumentMode(true);
    m_backup = buildPage("backup", "数据备份");
    m_restore = buildPage("restore", "数据恢复");
    auto *notice = new QLabel("注意：请关闭所有数据库连接，否则，恢复将会失败... ...");
    notice->setObjectName("lbl_notice");
    notice->setWordWrap(true);
    static_cast<QVBoxLayout *>(m_restore.widget->layout())->insertWidget(1, notice);
    m_pages->addTab(m_backup.widget, "数据备份");
    m_pages->addTab(m_restore.widget, "数据恢复");

    // What is being done, in words, beside the bar; both keep their room
    // while hidden, so the buttons above stay where the clerk saw them.
    m_progressText = new QLabel;
    m_progressText->setObjectName("lbl_progress");
    // The words take the window's width and never widen it, however far the
    // run has got.
    m_progressText->setSizePolicy(QSizePolicy::Ignored, m_progressText->sizePolicy().verticalPolicy());
    // Its room is that of its words, Chinese glyphs being taller than others.
    m_progressText->setText(Step(Stage::Checking).text());
    m_progress = new QProgressBar;
    m_progress->setObjectName("progress");
    m_progress->setTextVisible(false);
    for (QWidget *w : {static_cast<QWidget *>(m_progressText), static_cast<QWidget *>(m_progress)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        w->hide();
    }
    auto *progressRow = new QVBoxLayout;
    progressRow->addWidget(m_progressText);
    progressRow->addWidget(m_progress);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_pages);
    layout->addLayout(progressRow);

    connect(m_backup.browse, &QPushButton::clicked, this, &Tfrm_main::browseBackupFile);
    connect(m_restore.browse, &QPushButton::clicked, this, &Tfrm_main::browseRestoreFile);
    connect(m_backup.run, &QPushButton::clicked, this, [this] { run(m_backup, false); });
    connect(m_restore.run, &QPushButton::clicked, this, [this] { run(m_restore, true); });
    connect(m_backup.close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_restore.close, &QPushButton::clicked, this, &QWidget::close);
    resize(460, 340);
}

Tfrm_main::Page Tfrm_main::buildPage(const QString &prefix, const QString &runCaption)
{
    Page p;
    p.widget = new QWidget;
    p.widget->setObjectName("page_" + prefix);
    const auto edit = [&](const QString &name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString("edit_%1_%2").arg(prefix, name));
        return e;
    };
    p.server = edit("server");
    p.password = edit("password");
    p.password->setEchoMode(QLineEdit::Password);
    auto *stars = new StarPasswordStyle;
    stars->setParent(p.password);
    p.password->setStyle(stars);
    p.database = edit("database");
    p.file = edit("file");
    p.browse = new QPushButton("...");
    p.browse->setMaximumWidth(40);
    p.browse->setObjectName(QString("btn_%1_browse").arg(prefix));
    p.run = new QPushButton(runCaption);
    p.run->setObjectName(QString("btn_%1").arg(prefix));
    p.close = new QPushButton("关闭");
    p.close->setObjectName(QString("btn_%1_close").arg(prefix));

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(p.file);
    fileRow->addWidget(p.browse);
    auto *form = new QFormLayout;
    form->addRow("服务器名称：", p.server);
    form->addRow("用户sa密码：", p.password);
    form->addRow("数据库名称：", p.database);
    form->addRow("数据备份文件：", fileRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(p.run);
    buttons->addWidget(p.close);
    auto *layout = new QVBoxLayout(p.widget);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    return p;
}

void Tfrm_main::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_settingsRead)
        return;
    m_settingsRead = true;
    readSettings();
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }
}

void Tfrm_main::readSettings()
{
    m_backup.database->clear();
    m_restore.database->clear();
    const KeeperSettings s = KeeperSettings::read(frame::Session::appDir());
    for (Page *p : {&m_backup, &m_restore}) {
        p->server->setText(s.dataSource);
        p->database->setText(s.databaseName);
    }
    m_userId = s.userId;
    m_lastFolder = lastBackupFolder(frame::Session::appDir());
    // A restore killed half-way left a copy of its backup beside the database.
    SqliteBackup::removeLeftovers(frame::Session::appDir());
}

QString Tfrm_main::startOf(const Page &page) const
{
    const QString typed = page.file->text();
    return typed.trimmed().isEmpty() ? m_lastFolder : typed;
}

void Tfrm_main::browseBackupFile()
{
    const QString chosen = frame::FileDialog::getSaveFileName(this, "数据备份", startOf(m_backup), fileFilter);
    if (!chosen.isEmpty())
        m_backup.file->setText(chosen);
    m_backup.file->setText(with_backup_extension(m_backup.file->text()));
}

void Tfrm_main::browseRestoreFile()
{
    const QString chosen = frame::FileDialog::getOpenFileName(this, "数据恢复", startOf(m_restore), fileFilter);
    if (!chosen.isEmpty())
        m_restore.file->setText(chosen);
}

void Tfrm_main::run(Page &page, bool restoring)
{
    const auto refuse = [this](const QString &text, QLineEdit *field) {
        frame::MessageBox::information(this, text);
        field->setFocus();
    };
    if (page.server->text().trimmed().isEmpty())
        return refuse("服务器名称不能为空", page.server);
    if (page.file->text().trimmed().isEmpty())
        return refuse(restoring ? "数据库恢复文件不能为空" : "演示数据路径不能为空", page.file);
    const QString database = page.database->text().trimmed();
    if (const QString problem = databaseNameProblem(database); !problem.isEmpty())
        return refuse(problem, page.database);
    if (!frame::MessageBox::confirm(this, restoring ? "确认要恢复数据吗？" : "确认要备份数据吗？", "提示",
                                    QMessageBox::Yes | QMessageBox::No))
        return;

    KeeperJob job;
    job.server = page.server->text().trimmed();
    job.userId = m_userId;
    job.password = page.password->text();
    job.databaseName = database;
    job.file = page.file->text();

    QStringList notes;
    QString failure;
    {
        BusyWindow busy(m_pages, restoring ? page.widget : m_pages, m_running);
        // The work runs beside the window, which stays painted, movable and
        // told how far it is, however long a step or the server takes; what
        // the work reports reaches the window in its order.
        const Progress progress = [this](const Step &step) {
            QMetaObject::invokeMethod(this, [this, step] { showProgress(step); }, Qt::QueuedConnection);
        };
        const QString appDir = frame::Session::appDir();
        const std::unique_ptr<QThread> work(QThread::create([&] {
            try {
                notes = restoring ? restoreDatabase(job, appDir, progress) : backupDatabase(job, appDir, progress);
            } catch (const BackupError &e) {
                failure = e.message();
            } catch (const std::exception &e) {
                failure = (restoring ? QStringLiteral("数据恢复失败：") : QStringLiteral("数据备份失败："))
                          + QString::fromLocal8Bit(e.what());
            }
        }));
        QEventLoop waiting;
        connect(work.get(), &QThread::finished, &waiting, &QEventLoop::quit);
        work->start();
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
        work->wait();
        m_progress->hide();
        m_progressText->hide();
    }
    if (!failure.isEmpty()) {
        frame::MessageBox::error(this, failure);
        return;
    }
    // The next file dialog, in this run or a later one, starts where this file is.
    m_lastFolder = rememberBackupFile(frame::Session::appDir(), job.file);
    notes.prepend(restoring ? "数据恢复完毕！" : "数据备份完毕！");
    frame::MessageBox::information(this, notes.join('\n'));
}

void Tfrm_main::showProgress(const Step &step)
{
    // Shown with the first stage the run tells.
    m_progressText->show();
    m_progress->show();
    m_progressText->setText(step.text());
    // How much of the whole run is done where the run measures it; else a
    // bar that shows the work goes on.
    if (step.permille < 0) {
        m_progress->setRange(0, 0);
    } else {
        m_progress->setRange(0, 1000);
        m_progress->setValue(step.permille);
    }
    // Drawn at once: a stage that passes quickly is still seen, whenever the
    // desktop would get round to it.
    if (m_progressText->isVisible()) {
        m_progressText->repaint();
        m_progress->repaint();
    }
}

void Tfrm_main::closeEvent(QCloseEvent *event)
{
    // Closing in the middle of a restore would leave the operator not knowing its outcome.
    if (m_running)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

} // namespace backup
