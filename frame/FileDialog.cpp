#include "FileDialog.h"
#include "MessageBox.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QQueue>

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
