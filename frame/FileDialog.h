#pragma once
#include <QString>

class QWidget;

namespace frame {

// File choices go through here so that tests can name the file in advance;
// in scripted mode (see MessageBox) an empty queue means the user cancelled.
// Otherwise Qt's own dialog is shown, in Chinese, sized for the folder it
// shows: as wide as the columns of the files listed need. Of its widths only
// those the clerk dragged by hand are kept for later dialogs; widths in the
// settings it did not keep itself are set aside.
//
// A dialog starts where `dir` says when it names a folder or file in full.
// Empty, or a bare file name to suggest, it starts in the folder a file of
// its kind (the extensions of its first filter; .xls and .xlsx are one kind,
// workbooks) was last chosen in, in this run or an earlier one; the
// program's folder at first.
class FileDialog {
public:
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir = {},
                                   const QString &filter = {});
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir = {},
                                   const QString &filter = {});
    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir = {});

    static void setNextFileName(const QString &path);
    // Also forgets the folders chosen in this run.
    static void clear();
    // The folder or file the last dialog proposed.
    static QString lastProposed();
};

} // namespace frame
