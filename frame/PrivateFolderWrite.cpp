#include "PrivateFolderWrite.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace frame {

PrivateFolderWrite::PrivateFolderWrite(const QString &target, const QString &fileName)
    : m_target(QFileInfo(target).absoluteFilePath()),
      m_folder(QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
               + QStringLiteral("-XXXXXX")),
      m_file(m_folder.isValid() ? m_folder.filePath(fileName) : QString())
{
}

bool PrivateFolderWrite::commit()
{
    // rename() replaces the target itself, whatever it is, and never writes through it.
    return isValid() && std::rename(QFile::encodeName(m_file).constData(), QFile::encodeName(m_target).constData()) == 0;
}

} // namespace frame
