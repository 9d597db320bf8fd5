/*
 * Builds the two fixed code sets once each and answers, for a key code, which codes earn partial
 * credit and how the code is spelled. The reader set uses a fixed table for this and the vendor
 * set uses bit arithmetic, since its codes are "0" plus a mask.
 */
#include "CodeSet.h"

namespace reading {

namespace {

// Given names win. Otherwise each code becomes answ_ plus the code in lower case, so "X" becomes
// answ_x, with one column per code in order.
QStringList columnsOf(const QString &codes, const QStringList &names = {})
{
    if (!names.isEmpty())
        return names;
    QStringList out;
    for (QChar c : codes)
        out << QStringLiteral("answ_") + c.toLower();
    return out;
}

CodeSet makeReaderCodes()
{
    CodeSet s;
    s.counted = QStringLiteral("ABCDEFGHIJKLMNOPXY");
    s.countColumns = columnsOf(s.counted);
    s.skipped = QStringLiteral(".>");
    s.single = QStringLiteral("ABCDEXY");
    s.analysisTable = QStringLiteral("ac_stud_answer_analyse");
    return s;
}

CodeSet makeVendorCodes()
{
    CodeSet s;
    s.counted = QStringLiteral("ABCDEpqrstuv123456789:;<=>?");
    // The vendor names are listed explicitly: twelve letter columns, then answ_1 to answ_15. They
    // match, in the same order, the twelve letters and fifteen mask codes of counted.
    QStringList names;
    for (QChar c : QStringLiteral("abcdepqrstuv"))
        names << QStringLiteral("answ_") + c;
    for (int i = 1; i <= 15; ++i)
        names << QStringLiteral("answ_%1").arg(i);
    s.countColumns = names;
    s.skipped = QStringLiteral(".+0");
    s.multiple = QStringLiteral("35679:;<=>?");
    s.analysisTable = QStringLiteral("ac_stud_answer_analyse_forqs");
    s.vendorMasks = true;
    return s;
}

} // namespace

const CodeSet &readerCodes()
{
    // A function-local static is built once, on the first call, and its initialisation is
    // thread-safe under C++11.
    static const CodeSet s = makeReaderCodes();
    return s;
}

const CodeSet &vendorCodes()
{
    static const CodeSet s = makeVendorCodes();
    return s;
}

QString CodeSet::partialCodes(QChar key) const
{
    if (vendorMasks) {
        const int mask = key.unicode() - u'0';
        // A key whose mask falls outside 1..15 earns no partial credit.
        if (mask < 1 || mask > 15)
            return {};
        QString out;
        // Every proper sub-mask of the key earns the partial score. Key "5" (A and C) keeps subs 1
        // and 4, giving "14".
        for (int sub = 1; sub < mask; ++sub)
            if ((sub & mask) == sub)
                out += QChar(u'0' + sub);
        return out;
    }
    switch (key.unicode()) {
    case u'F': return QStringLiteral("BC");
    case u'G': return QStringLiteral("ABCHPF");
    case u'H': return QStringLiteral("AB");
    case u'I': return QStringLiteral("AD");
    case u'J': return QStringLiteral("BD");
    case u'K': return QStringLiteral("ABDHIJ");
    case u'L': return QStringLiteral("CD");
    case u'M': return QStringLiteral("ACDPIL");
    case u'N': return QStringLiteral("BCDFJL");
    case u'O': return QStringLiteral("ABCDFIJKLMNP");
    case u'P': return QStringLiteral("AC");
    default: return {};
    }
}

QString CodeSet::spelled(QChar key) const
{
    if (vendorMasks) {
        // Single-mark vendor codes are shown as they are.
        if (!isMultiple(key))
            return key;
        const int mask = key.unicode() - u'0';
        QString out;
        // Only the four low bits are spelled, A for bit 0 up to D for bit 3, so "7" gives "ABC".
        for (int bit = 0; bit < 4; ++bit)
            if (mask & (1 << bit))
                out += QChar(u'A' + bit);
        return out;
    }
    switch (key.unicode()) {
    case u'F': return QStringLiteral("BC");
    case u'G': return QStringLiteral("ABC");
    case u'H': return QStringLiteral("AB");
    case u'I': return QStringLiteral("AD");
    case u'J': return QStringLiteral("BD");
    case u'K': return QStringLiteral("ABD");
    case u'L': return QStringLiteral("CD");
    case u'M': return QStringLiteral("ACD");
    case u'N': return QStringLiteral("BCD");
    case u'O': return QStringLiteral("ABCD");
    case u'P': return QStringLiteral("AC");
    default: return key;
    }
}

} // namespace reading
