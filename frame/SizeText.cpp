#include "SizeText.h"

#include <QLocale>

#include <iterator>

namespace frame {

QString sizeText(qint64 bytes)
{
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1024)
        return QLocale().formattedDataSize(bytes);
    // Decided on the digits shown, so a size that rounds up to 1024 of a
    // unit moves on to the next.
    const auto shown = [](double size) { return QString::number(size, 'f', 2).toDouble(); };
    double size = double(bytes) / 1024;
    int unit = 0;
    for (; shown(size) >= 1024 && unit + 1 < int(std::size(units)); ++unit)
        size /= 1024;
    return QLocale().toString(size, 'f', 2) + u' ' + QLatin1String(units[unit]);
}

} // namespace frame
