#include "PhotoFile.h"

#include <QFile>

namespace frame {

QByteArray readPhotoFile(const QString &path, QString *why)
{
    why->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("无法读取照片文件：%1").arg(path);
        return {};
    }
    // Read with a bound: the file may be no plain file at all, or grow while it is read.
    QByteArray bytes = file.size() > kMaxPhotoBytes ? QByteArray() : file.read(kMaxPhotoBytes + 1);
    if (file.size() > kMaxPhotoBytes || bytes.size() > kMaxPhotoBytes) {
        *why = QStringLiteral("照片文件过大（超过 %1 MB），请换一张较小的照片：%2").arg(kMaxPhotoBytes >> 20).arg(path);
        return {};
    }
    return bytes;
}

} // namespace frame
