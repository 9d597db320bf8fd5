#include "FileDialog.h"
#include "FileDialogFit.h"
#include "MessageBox.h"
#include "Session.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QQueue>
#include <QRegularExpression>
#include <QSettings>
#include <QTreeView>

#include <algorithm>

namespace frame {

namespace {
QQueue<QString> &queued()
{
    static QQueue<QString> q;
    return q;
}

QString &proposed()
{
    static QString p;
    return p;
}

QSettings qtSettings() { return QSettings(QSettings::UserScope, QStringLiteral("QtProject")); }

// Extensions of one kind of file, whichever of them a dialog names: a
// workbook is read as .xls or .xlsx and written as .xlsx.
const QList<QStringList> oneKind{{QStringLiteral("xls"), QStringLiteral("xlsx")}};

// A kind of file as a dialog's filter names it, its extensions in small
// letters ("xls+xlsx"); folders are a kind of their own.
QString kindOf(const QString &filter, QFileDialog::FileMode mode)
{
    if (mode == QFileDialog::Directory)
        return QStringLiteral("folders");
    static const QRegularExpression extension(QStringLiteral(R"(\*\.(\w+))"));
    QStringList extensions;
    // The first filter is the one the dialog shows.
    for (auto found = extension.globalMatch(filter.section(QStringLiteral(";;"), 0, 0)); found.hasNext();)
        extensions << found.next().captured(1).toLower();
    extensions.sort();
    extensions.removeDuplicates();
    if (extensions.isEmpty())
        return QStringLiteral("files");
    for (const QStringList &kind : oneKind)
        if (std::all_of(extensions.cbegin(), extensions.cend(), [&](const QString &e) { return kind.contains(e); }))
            return kind.join(u'+');
    return extensions.join(u'+');
}

// The folder each kind of file was last chosen in: for this run, and in the
// user's settings for the next (not while a test scripts the dialogs).
QHash<QString, QString> &chosenFolders()
{
    static QHash<QString, QString> folders;
    return folders;
}

QString lastFolderKey(const QString &kind) { return QStringLiteral("FileDialog/frameLastFolder/") + kind; }

QString lastFolder(const QString &kind)
{
    QString folder = chosenFolders().value(kind);
    if (folder.isEmpty() && !MessageBox::isScripted())
        folder = qtSettings().value(lastFolderKey(kind)).toString();
    return QFileInfo(folder).isDir() ? folder : Session::appDir();
}

void keepFolderOf(const QString &chosen, const QString &kind, QFileDialog::FileMode mode)
{
    if (chosen.isEmpty())
        return;
    const QFileInfo file(chosen);
    const QString folder = mode == QFileDialog::Directory ? file.absoluteFilePath() : file.absolutePath();
    chosenFolders().insert(kind, folder);
    if (!MessageBox::isScripted())
        qtSettings().setValue(lastFolderKey(kind), folder);
}

// Where a dialog starts: a folder or file the caller names in full; else the
// folder this kind of file was last chosen in (the program's folder at
// first), with the file name the caller suggests.
QString startOf(const QString &dir, const QString &kind)
{
    if (!dir.isEmpty() && !QDir::isRelativePath(dir))
        return dir;
    const QString folder = lastFolder(kind);
    return dir.isEmpty() ? folder : QDir(folder).filePath(dir);
}

QString scripted(const QString &start)
{
    proposed() = start;
    return queued().isEmpty() ? QString() : queued().dequeue();
}

// Qt keeps the dialog's widths in the user's settings under the first name,
// where every Qt program of the user keeps those of its own file dialog, and
// where the release before this one kept the widths it gave itself for a
// folder. Beside them the dialog keeps a copy of the widths as it left them
// itself: widths that are not those were left by another program.
constexpr auto kQtWidths = "FileDialog/treeViewHeader";
constexpr auto kOwnWidths = "FileDialog/frameTreeViewHeader";
// The last release's mark, set by any of its programs still running, says nothing.
constexpr auto kLastReleasesMark = "FileDialog/frameKeepsOnlyClerksWidths";

// Widths another program left are set aside: the dialog opens with Qt's own,
// as on a new desktop.
void setAsideOthersWidths()
{
    QSettings settings = qtSettings();
    settings.remove(kLastReleasesMark);
    if (settings.contains(kQtWidths) && settings.value(kQtWidths).toByteArray() != settings.value(kOwnWidths).toByteArray())
        settings.remove(kQtWidths);
}

void keepCopyOfOwnWidths()
{
    QSettings settings = qtSettings();
    settings.setValue(kOwnWidths, settings.value(kQtWidths).toByteArray());
}

// Qt's own dialog, not the desktop's: it reads in Chinese through Qt's
// translations whatever language the machine runs in.
QString ask(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
            QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    const QString kind = kindOf(filter, mode);
    if (MessageBox::isScripted()) {
        const QString chosen = scripted(startOf(dir, kind));
        keepFolderOf(chosen, kind, mode);
        return chosen;
    }
    setAsideOthersWidths();
    QString chosen;
    bool ownWidths = false;
    {
        QFileDialog dialog(parent, caption, startOf(dir, kind), filter);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (mode == QFileDialog::Directory)
            dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setFileMode(mode);
        dialog.setAcceptMode(accept);
        showFileColumnsInChinese(&dialog);
        auto *files = dialog.findChild<QFileSystemModel *>();
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        FolderColumns *columns = files && view ? new FolderColumns(&dialog, view, files) : nullptr;
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedFiles().value(0);
        if (columns) {
            columns->keepOnlyClerksWidths();
            ownWidths = true;
        }
    } // Qt keeps the widths in the user's settings as the dialog goes.
    if (ownWidths)
        keepCopyOfOwnWidths();
    keepFolderOf(chosen, kind, mode);
    return chosen;
}
} // namespace

QString FileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask(parent, caption, dir, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString FileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask(parent, caption, dir, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString FileDialog::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return ask(parent, caption, dir, {}, QFileDialog::Directory, QFileDialog::AcceptOpen);
}

void FileDialog::setNextFileName(const QString &path) { queued().enqueue(path); }
void FileDialog::clear()
{
    queued().clear();
    proposed().clear();
    chosenFolders().clear();
}

QString FileDialog::lastProposed() { return proposed(); }

} // namespace frame
