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
class FileDialog {
public:
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir = {},
                                   const QString &filter = {});
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir = {},
                                   const QString &filter = {});
    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir = {});

    static void setNextFileName(const QString &path);
    static void clear();
    // The folder or file name the last dialog proposed.
    static QString lastProposed();
};

} // namespace frame
