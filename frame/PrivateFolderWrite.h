#pragma once
// A file written where nobody else can reach it, then put in the place of its
// target in one step.
//
//   frame::PrivateFolderWrite out(path);   // a folder of its own beside path
//   if (!out.isValid()) ...                // the folder could not be made
//   write out.filePath() (scratch files of the writer may go into out.folder())
//   if (!out.commit()) ...                 // the written file now is path
//
// The folder is made for this write alone and only its owner may enter it, so
// nobody can plant a link under a name the writer opens; a failure never leaves
// half a file under the target's name; a link at the target is replaced, not
// followed. The folder and anything left in it go with the object.
#include <QString>
#include <QTemporaryDir>

namespace frame {

class PrivateFolderWrite {
public:
    explicit PrivateFolderWrite(const QString &target, const QString &fileName = QStringLiteral("file"));

    bool isValid() const { return m_folder.isValid(); }
    QString folder() const { return m_folder.path(); }
    QString filePath() const { return m_file; }

    // Moves the written file over the target; false when it cannot.
    bool commit();

private:
    QString m_target;
    QTemporaryDir m_folder;
    QString m_file;
};

} // namespace frame
