#include "FileDialog.h"
#include "MessageBox.h"

#include <QFileDialog>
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
} // namespace

QString FileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (MessageBox::isScripted())
        return scripted(dir);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString FileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (MessageBox::isScripted())
        return scripted(dir);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString FileDialog::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    if (MessageBox::isScripted())
        return scripted(dir);
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void FileDialog::setNextFileName(const QString &path) { queued().enqueue(path); }
void FileDialog::clear()
{
    queued().clear();
    proposed().clear();
}

QString FileDialog::lastProposed() { return proposed(); }

} // namespace frame
