#pragma once
// The suite's pictures: one per toolbar command, the same for a command in
// every program whatever its caption there ("退出" and "退出系统" are one
// command), and one window icon per program. The pictures are resources of
// the frame (frame/icons), so no icon theme is needed where the programs run.
#include <QIcon>
#include <QString>

class QToolBar;

namespace frame {

// The resource path of a command's picture, by the command's caption; empty
// when the suite has no picture for it.
QString commandPicture(const QString &caption);
QIcon commandIcon(const QString &caption);

// A program's window icon, by the program's title (ProgramInfo::title, or the
// backup tool's title); a null icon for a title the suite does not know.
QIcon programIcon(const QString &title);

// Large buttons with the picture above the caption; every action without an
// icon of its own gets its command's picture.
void dressToolBar(QToolBar *bar);

} // namespace frame
