#pragma once
// A picture file chosen as a person's photo. Photos are stored whole in the
// database and shown from there, so a file past a size no photo needs is
// refused before it is read.
//
//   QString why;
//   const QByteArray bytes = frame::readPhotoFile(path, &why);
//   if (!why.isEmpty()) ... show why ...
#include <QByteArray>
#include <QString>

namespace frame {

constexpr qint64 kMaxPhotoBytes = 8 << 20;

// The file's bytes; on failure an empty array and the reason in `why`.
QByteArray readPhotoFile(const QString &path, QString *why);

} // namespace frame
