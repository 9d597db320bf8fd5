#pragma once
// Qt's own file dialog as the suite shows it (see FileDialog): the columns of
// its list of files in Chinese, and the list, its side panel and the dialog
// fitted to each folder it reads.
#include <QHash>
#include <QList>
#include <QObject>

class QFileDialog;
class QFileSystemModel;
class QHeaderView;
class QTreeView;

namespace frame {

// Qt's file list takes its sizes and dates from the machine's locale ("504
// bytes", "159.01 KiB") and leaves "Folder" untranslated: they are given as
// the clerk's desktop writes them, in Chinese as the rest of the dialog is.
void showFileColumnsInChinese(QFileDialog *dialog);

// Qt's list of files gives its columns fixed widths that cut a size, a type
// or a date ("636…KiB", "SQ…据库"). Each time a folder is read, every column
// becomes as wide as its title and the values in sight need, from the width
// it opened with or the one the clerk dragged it to, and the dialog as wide
// as its columns then need, within the screen and over the window that
// opened it; its side panel as wide as its places. Qt keeps the widths a
// dialog closes with in the user's settings for every later one: those
// given for a folder go back first, so that only the clerk's are kept.
class FolderColumns : public QObject {
public:
    FolderColumns(QFileDialog *dialog, QTreeView *view, QFileSystemModel *files);

    void keepOnlyClerksWidths();

private:
    void fitFolder();
    void fitSidePanel();
    void keepOverParent();
    void resize(int column, int width);

    QFileDialog *m_dialog;
    QTreeView *m_view;
    QHeaderView *m_header;
    QList<int> m_opened;
    QHash<int, int> m_clerks;
    bool m_resizing = false;
};

} // namespace frame
