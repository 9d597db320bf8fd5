#pragma once
// Writes a small .xls file (BIFF8 records in a compound document) for the
// reader tests: a sheet "学生" with shared strings, an RK integer, plain
// numbers and a date cell (built-in format 14). Further sheets ("学生2", ...)
// repeat it; each sheet's dimension record may claim a larger area than its cells.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

namespace xlsfixture {

inline void put16(QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); }
inline void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xffff));
    put16(b, quint16(v >> 16));
}
inline void putDouble(QByteArray &b, double d)
{
    quint64 bits;
    memcpy(&bits, &d, 8);
    put32(b, quint32(bits & 0xffffffffu));
    put32(b, quint32(bits >> 32));
}
inline void record(QByteArray &stream, quint16 type, const QByteArray &data)
{
    put16(stream, type);
    put16(stream, quint16(data.size()));
    stream.append(data);
}
inline QByteArray utf16(const QString &s)
{
    QByteArray b;
    for (const QChar c : s)
        put16(b, c.unicode());
    return b;
}
inline QByteArray bof(quint16 kind)
{
    QByteArray d;
    put16(d, 0x0600);
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 6);
    return d;
}
inline QByteArray cellHead(quint16 row, quint16 col, quint16 xf)
{
    QByteArray d;
    put16(d, row);
    put16(d, col);
    put16(d, xf);
    return d;
}

struct Claim {
    int sheets = 1;
    quint32 rows = 3;
    quint16 columns = 3;
    // A stream under the small-stream size, kept in the document's mini stream.
    bool small = false;
};

inline QByteArray workbookStream(const Claim &claim = {})
{
    const QStringList strings = {"学号", "姓名", "出生日期", "012", "张三"};
    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray cp;
    put16(cp, 0x04B0);
    record(globals, 0x0042, cp);
    if (!claim.small)
        record(globals, 0x005C, QByteArray(4200, ' ')); // writer's name, padding the stream past the small-stream size
    QByteArray mode;
    put16(mode, 0);
    record(globals, 0x0022, mode);
    for (quint16 fmt : {quint16(0), quint16(14)}) {
        QByteArray xf;
        put16(xf, 0);   // font
        put16(xf, fmt); // number format
        put16(xf, 0x0001);
        xf.append(char(0x20)).append(char(0)).append(char(0)).append(char(0));
        put32(xf, 0);
        put32(xf, 0);
        put16(xf, 0x20C0);
        record(globals, 0x00E0, xf);
    }
    QByteArray sst;
    put32(sst, quint32(strings.size()));
    put32(sst, quint32(strings.size()));
    for (const QString &s : strings) {
        put16(sst, quint16(s.size()));
        sst.append(char(1));
        sst.append(utf16(s));
    }
    QList<int> boundSheetAt;
    for (int n = 0; n < claim.sheets; ++n) {
        const QString name = n == 0 ? QStringLiteral("学生") : QStringLiteral("学生%1").arg(n + 1);
        boundSheetAt << globals.size();
        QByteArray sheetName;
        put32(sheetName, 0); // the sheet's offset, set below
        sheetName.append(char(0)).append(char(0));
        sheetName.append(char(name.size())).append(char(1)).append(utf16(name));
        record(globals, 0x0085, sheetName);
    }
    record(globals, 0x00FC, sst);
    record(globals, 0x000A, {});

    QByteArray sheet;
    record(sheet, 0x0809, bof(0x0010));
    QByteArray dim;
    put32(dim, 0);
    put32(dim, claim.rows);
    put16(dim, 0);
    put16(dim, claim.columns);
    put16(dim, 0);
    record(sheet, 0x0200, dim);
    const auto label = [&](quint16 row, quint16 col, quint32 index) {
        QByteArray d = cellHead(row, col, 0);
        put32(d, index);
        record(sheet, 0x00FD, d);
    };
    const auto number = [&](quint16 row, quint16 col, double v, quint16 xf = 0) {
        QByteArray d = cellHead(row, col, xf);
        putDouble(d, v);
        record(sheet, 0x0203, d);
    };
    label(0, 0, 0);
    label(0, 1, 1);
    label(0, 2, 2);
    label(1, 0, 3);
    label(1, 1, 4);
    number(1, 2, 45292, 1);
    QByteArray rk = cellHead(2, 0, 0);
    put32(rk, (13u << 2) | 2u);
    record(sheet, 0x027E, rk);
    number(2, 1, 1.2e13);
    number(2, 2, 77.5);
    record(sheet, 0x000A, {});

    QByteArray stream = globals;
    for (int n = 0; n < claim.sheets; ++n) {
        const quint32 sheetAt = quint32(stream.size());
        memcpy(stream.data() + boundSheetAt[n] + 4, &sheetAt, 4); // little-endian hosts only, as the tests run
        stream += sheet;
    }
    return stream;
}

// The stream in a version 3 compound document: header, one FAT sector, one
// directory sector, then the stream's sectors; for a small stream, a mini FAT
// sector and then the mini stream's sectors, which hold the stream in 64-byte pieces.
inline bool write(const QString &path, const Claim &claim = {})
{
    const QByteArray stream = workbookStream(claim);
    const quint32 endOfChain = 0xFFFFFFFE, freeSect = 0xFFFFFFFF, noStream = 0xFFFFFFFF;
    if (claim.small && stream.size() >= 0x1000)
        return false;
    const quint32 miniSectors = quint32((stream.size() + 63) / 64);
    const quint32 firstData = claim.small ? 3 : 2;
    const quint32 dataBytes = claim.small ? miniSectors * 64 : quint32(stream.size());
    const quint32 sectors = (dataBytes + 511) / 512;

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, 0));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, 0));
    put32(header, 0);          // directory sectors (v3: 0)
    put32(header, 1);          // FAT sectors
    put32(header, 1);          // first directory sector
    put32(header, 0);
    put32(header, 0x1000);     // small-stream cut-off
    put32(header, claim.small ? 2 : endOfChain); // the mini FAT
    put32(header, claim.small ? 1 : 0);
    put32(header, endOfChain); // no DIFAT sectors
    put32(header, 0);
    put32(header, 0); // DIFAT[0]: the FAT is sector 0
    for (int i = 1; i < 109; ++i)
        put32(header, freeSect);

    QByteArray fat;
    put32(fat, 0xFFFFFFFD);
    put32(fat, endOfChain);
    if (claim.small)
        put32(fat, endOfChain);
    for (quint32 s = 0; s < sectors; ++s)
        put32(fat, s + 1 == sectors ? endOfChain : firstData + s + 1);
    while (fat.size() < 512)
        put32(fat, freeSect);
    QByteArray miniFat;
    for (quint32 s = 0; claim.small && s < miniSectors; ++s)
        put32(miniFat, s + 1 == miniSectors ? endOfChain : s + 1);
    while (claim.small && miniFat.size() < 512)
        put32(miniFat, freeSect);

    const auto entry = [&](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e = utf16(name);
        if (!name.isEmpty())
            put16(e, 0);
        e.append(QByteArray(64 - e.size(), 0));
        put16(e, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(char(type)).append(char(1));
        put32(e, noStream);
        put32(e, noStream);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, 0));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray dir = (claim.small ? entry("Root Entry", 5, 1, firstData, miniSectors * 64)
                                  : entry("Root Entry", 5, 1, endOfChain, 0))
                   + entry("Workbook", 2, noStream, claim.small ? 0 : firstData, quint32(stream.size()))
                   + entry({}, 0, noStream, 0, 0) + entry({}, 0, noStream, 0, 0);

    QByteArray body = stream;
    body.append(QByteArray(int(sectors * 512) - stream.size(), 0));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(header + fat + dir + miniFat + body);
    return true;
}

} // namespace xlsfixture
