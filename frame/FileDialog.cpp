#include "FileDialog.h"
#include "MessageBox.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QQueue>
#include <QScreen>
#include <QTreeView>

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

QString scripted(const QString &dir)
{
    proposed() = dir;
    return queued().isEmpty() ? QString() : queued().dequeue();
}

// Qt's file list takes its dates from the machine's locale and leaves "Folder"
// untranslated: both are given in Chinese here, as the rest of the dialog is.
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kTypeColumn && files->isDir(source))
            return QStringLiteral("文件夹");
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;
};

// Qt's list of files gives its columns fixed widths that cut a size, a type
// or a date ("636…KiB", "SQ…据库"): each time a folder is read, every column
// becomes as wide as its title and the values in sight, and the dialog as
// wide as its columns then need, within the screen. Nothing is made narrower
// than it was, so widths the clerk gave stay.
void showColumnsWhole(QFileDialog *dialog)
{
    auto *files = dialog->findChild<QFileSystemModel *>();
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!files || !view)
        return;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, view, [dialog, view] {
        // The rows just read are measured where the view has placed them.
        view->doItemsLayout();
        QHeaderView *header = view->header();
        const auto *items = static_cast<const QAbstractItemView *>(view);
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c))
                header->resizeSection(
                    c, qMax(header->sectionSize(c), qMax(header->sectionSizeHint(c), items->sizeHintForColumn(c))));
        const int missing = header->length() - view->viewport()->width();
        if (missing <= 0 || dialog->isMaximized())
            return;
        int widest = dialog->width() + missing;
        if (const QScreen *screen = dialog->screen())
            widest = qMin(widest, screen->availableGeometry().width() - (dialog->frameGeometry().width() - dialog->width()));
        if (widest > dialog->width())
            dialog->resize(widest, dialog->height());
    });
}

// Qt's own dialog, not the desktop's: it reads in Chinese through Qt's
// translations whatever language the machine runs in.
QString ask(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
            QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    dialog.setProxyModel(new ChineseFileColumns(&dialog));
    showColumnsWhole(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
} // namespace

QString FileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (MessageBox::isScripted())
        return scripted(dir);
    return ask(parent, caption, dir, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString FileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (MessageBox::isScripted())
        return scripted(dir);
    return ask(parent, caption, dir, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString FileDialog::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    if (MessageBox::isScripted())
        return scripted(dir);
    return ask(parent, caption, dir, {}, QFileDialog::Directory, QFileDialog::AcceptOpen);
}

void FileDialog::setNextFileName(const QString &path) { queued().enqueue(path); }
void FileDialog::clear()
{
    queued().clear();
    proposed().clear();
}

QString FileDialog::lastProposed() { return proposed(); }

} // namespace frame
