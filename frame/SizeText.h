#pragma once
#include <QString>
#include <QtGlobal>

namespace frame {

// A size as the clerk's desktop writes it: bytes in Chinese, then KB, MB,
// GB ... of 1024 with two decimals ("159.01 KB"; Qt writes "KiB", or "kB"
// in its traditional format), in the largest unit the rounded size reaches
// (1,048,575 bytes: "1.00 MB").
QString sizeText(qint64 bytes);

} // namespace frame
