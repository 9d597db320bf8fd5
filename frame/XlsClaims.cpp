/*
 * Reads how many cells an .xls file's sheets claim, without opening the file in a spreadsheet
 * library. Compound checks the container header and loads the sector allocation table. It then
 * serves named streams from the directory, gathered from regular sectors or from 64-byte mini
 * sectors. xlsClaimedAreas asks for "Workbook" and then "Book", and multiplies the two size fields
 * of each 0x0200 record it finds. Sector numbers are checked against the file's sector count, and
 * chains stop after that many hops.
 */
#include "XlsClaims.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace frame::workbookreaders {

namespace {

// Little-endian: the bytes 0x34, 0x12 give 0x1234; u32 puts the low half first.
quint16 u16(const uchar *p) { return quint16(p[0] | p[1] << 8); }
quint32 u32(const uchar *p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; }

constexpr quint32 kLastSector = 0xFFFFFFFA; // numbers above it mark free sectors and chain ends
// Table-sector numbers kept in the header itself from 0x4C: 0x4C + 4 × 109 = 512, the header's
// end.
constexpr int kHeaderDifatEntries = 109;

// A compound document (the container of .xls files): sectors chained through
// the allocation table, and a directory of named streams. Every chain is
// followed at most as far as the file has sectors, so loops end.
class Compound {
public:
    // m_ok stays false for a file under 512 bytes, a wrong signature, a sector shift other than 9
    // or 12, or a value other than 6 at 0x20. The header fills the first sector-sized slot, so
    // 20,480 bytes of 4096-byte sectors give (20480 − 4096) / 4096 = 4 sectors.
    Compound(const uchar *data, qint64 size) : m_data(data), m_size(size)
    {
        if (size < 512 || memcmp(data, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            return;
        const quint16 shift = u16(data + 0x1E);
        if (shift != 9 && shift != 12)
            return;
        m_sectorSize = qint64(1) << shift;
        m_sectors = (size - m_sectorSize) / m_sectorSize;
        if (u16(data + 0x20) != 6)
            return;
        m_ok = readAllocationTable();
    }

    bool ok() const { return m_ok; }

    // The named stream's bytes, from the regular or the mini sectors; null when absent or broken.
    QByteArray stream(const QString &name)
    {
        const QByteArray directory = chain(m_fat, u32(m_data + 0x30), -1);
        for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
            const auto *e = reinterpret_cast<const uchar *>(directory.constData() + at);
            // The name is at most 64 bytes of UTF-16, with its length at +64; zero units are
            // dropped so the terminator stays out of the name.
            const int nameBytes = qMin<int>(u16(e + 64), 64);
            QString entryName;
            for (int i = 0; i + 1 < nameBytes; i += 2)
                if (const quint16 c = u16(e + i))
                    entryName += QChar(c);
            if (e[66] != 2 || entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(e + 116);
            const qint64 size = u32(e + 120);
            if (size >= u32(m_data + 0x38)) // at or above the mini-stream cut-off: regular sectors
                return chain(m_fat, start, size);
            return miniStream(start, size, directory);
        }
        return {};
    }

private:
    const uchar *sector(quint32 n) const
    {
        return qint64(n) < m_sectors ? m_data + (qint64(n) + 1) * m_sectorSize : nullptr;
    }

    // Header entries come first, then a chain starting from 0x44. Each sector of that chain holds
    // sectorSize / 4 − 1 numbers (127 for 512 bytes) and ends with the link to the next. The
    // listed sectors' entries then fill m_fat in order.
    bool readAllocationTable()
    {
        const quint32 fatSectors = u32(m_data + 0x2C);
        if (fatSectors > m_sectors)
            return false;
        QList<quint32> fatAt;
        for (int i = 0; i < kHeaderDifatEntries && quint32(fatAt.size()) < fatSectors; ++i)
            fatAt << u32(m_data + 0x4C + 4 * i);
        quint32 next = u32(m_data + 0x44);
        for (qint64 hops = 0; quint32(fatAt.size()) < fatSectors; ++hops) {
            const uchar *s = sector(next);
            if (!s || hops > m_sectors)
                return false;
            const int entries = int(m_sectorSize / 4) - 1;
            for (int i = 0; i < entries && quint32(fatAt.size()) < fatSectors; ++i)
                fatAt << u32(s + 4 * i);
            next = u32(s + 4 * entries);
        }
        for (const quint32 n : fatAt) {
            const uchar *s = sector(n);
            if (!s)
                return false;
            for (qint64 i = 0; i < m_sectorSize / 4; ++i)
                m_fat << u32(s + 4 * i);
        }
        return true;
    }

    // The bytes of a chain of regular sectors (size -1: the whole chain); null when broken.
    QByteArray chain(const QList<quint32> &table, quint32 start, qint64 size) const
    {
        QByteArray out;
        quint32 n = start;
        for (qint64 hops = 0; n <= kLastSector && (size < 0 || out.size() < size); ++hops) {
            const uchar *s = sector(n);
            if (!s || hops > m_sectors || n >= quint32(table.size()))
                return {};
            out.append(reinterpret_cast<const char *>(s), m_sectorSize);
            n = table[n];
        }
        if (size >= 0) {
            if (out.size() < size)
                return {};
            out.truncate(size);
        }
        // A found but empty stream stays non-null, since callers take null as failure.
        return out.isNull() ? QByteArray("") : out;
    }

    // The mini sectors sit inside the first directory entry's stream (start at +116, size at
    // +120), and their table is chained from 0x3C. A 100-byte stream takes two mini sectors, 128
    // bytes, cut to 100.
    QByteArray miniStream(quint32 start, qint64 size, const QByteArray &directory) const
    {
        if (directory.size() < 128)
            return {};
        const auto *root = reinterpret_cast<const uchar *>(directory.constData());
        const QByteArray mini = chain(m_fat, u32(root + 116), u32(root + 120));
        const QByteArray tableBytes = chain(m_fat, u32(m_data + 0x3C), -1);
        QList<quint32> table;
        for (qint64 i = 0; i + 4 <= tableBytes.size(); i += 4)
            table << u32(reinterpret_cast<const uchar *>(tableBytes.constData() + i));
        QByteArray out;
        quint32 n = start;
        for (qint64 hops = 0; n <= kLastSector && out.size() < size; ++hops) {
            if (hops > table.size() || n >= quint32(table.size()) || (qint64(n) + 1) * 64 > mini.size())
                return {};
            out.append(mini.constData() + qint64(n) * 64, 64);
            n = table[n];
        }
        if (out.size() < size)
            return {};
        out.truncate(size);
        return out.isNull() ? QByteArray("") : out;
    }

    const uchar *m_data;
    qint64 m_size;
    qint64 m_sectorSize = 512;
    qint64 m_sectors = 0;
    QList<quint32> m_fat;
    bool m_ok = false;
};

} // namespace

// nullopt when the container fails or neither stream exists; a stream without 0x0200 records gives
// an empty list. When both streams exist, both are read into the same list.
std::optional<QList<qint64>> xlsClaimedAreas(const uchar *data, qint64 size)
{
    Compound file(data, size);
    if (!file.ok())
        return std::nullopt;
    QList<qint64> areas;
    bool found = false;
    // Version 8 files keep their records in "Workbook", versions 5 and 7 in "Book".
    for (const QString &name : {QStringLiteral("Workbook"), QStringLiteral("Book")}) {
        const QByteArray stream = file.stream(name);
        if (stream.isNull())
            continue;
        found = true;
        const auto *p = reinterpret_cast<const uchar *>(stream.constData());
        // A record is a 16-bit type, a 16-bit body length and the body; at moves on before the
        // checks, so skipped records are stepped over too.
        for (qint64 at = 0; at + 4 <= stream.size();) {
            const quint16 type = u16(p + at);
            const qint64 length = u16(p + at + 2);
            const uchar *body = p + at + 4;
            at += 4 + length;
            // A record running past the stream's end is skipped, and the loop then ends.
            if (type != 0x0200 || at > stream.size())
                continue;
            // A 14-byte body with 65,536 at +4 and 256 at +10 gives 16,777,216; 10- to 13-byte
            // bodies use the 16-bit fields at +2 and +6, and shorter ones add nothing.
            if (length >= 14) // 32-bit row numbers (version 8)
                areas << qint64(u32(body + 4)) * u16(body + 10);
            else if (length >= 10)
                areas << qint64(u16(body + 2)) * u16(body + 6);
        }
    }
    if (!found)
        return std::nullopt;
    return areas;
}

} // namespace frame::workbookreaders
