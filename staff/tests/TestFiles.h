#pragma once
// Small files the StaffDesk tests hand to the program: photographs and texts.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace stafftest {

// A small JPEG picture.
inline QByteArray jpegBytes()
{
    QImage image(16, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Writes the bytes into dir/name and returns the path.
inline QString writeFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace stafftest
