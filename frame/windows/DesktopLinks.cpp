/*
 * Sends addresses to the desktop through QDesktopServices unless a replacement opener has been
 * set, and opens help files found with Session::appFile, saying in a message when one is missing
 * or cannot be opened.
 */
#include "DesktopLinks.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"

#include <QFileInfo>

#include <QDesktopServices>

namespace frame {

namespace {
std::function<bool(const QUrl &)> &opener()
{
    // A function-local static, so the replacement lives for the whole run; an empty function means
    // the desktop.
    static std::function<bool(const QUrl &)> f;
    return f;
}
} // namespace

bool openWithDesktop(const QUrl &url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setDesktopOpener(std::function<bool(const QUrl &)> f) { opener() = std::move(f); }

void openHelpFile(QWidget *parent, const QString &fileName)
{
    const QString path = Session::appFile(fileName);
    if (!QFileInfo::exists(path))
        MessageBox::information(parent, QStringLiteral("找不到帮助文件“%1”！").arg(fileName));
    else if (!openWithDesktop(QUrl::fromLocalFile(path)))
        MessageBox::information(parent, QStringLiteral("无法打开帮助文件“%1”！").arg(fileName));
}

} // namespace frame
