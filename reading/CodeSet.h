#pragma once
// The answer codes a reading window's lines carry: which key codes are not
// scored, which are single and which multiple, the codes a multiple key gives
// partial credit for, how a key code is spelled in the analysis, and which
// codes the analysis counts into which column.
#include <QString>
#include <QStringList>

namespace reading {

struct CodeSet {
    QString counted;          // codes counted by the analysis, in column order
    QStringList countColumns; // their columns
    QString skipped;          // key codes that are not scored or analysed
    QString multiple;         // multiple-mark key codes; empty: every code but `single`
    QString single;           // single-mark key codes when `multiple` is empty
    QString analysisTable;

    bool isSkipped(QChar k) const { return skipped.contains(k); }
    bool isMultiple(QChar k) const { return multiple.isEmpty() ? !single.contains(k) : multiple.contains(k); }
    // Codes that earn the partial score under a multiple key (empty: none).
    QString partialCodes(QChar key) const;
    // How the analysis shows a key code ("G" → "ABC").
    QString spelled(QChar key) const;

    bool vendorMasks = false; // codes are "0" + a bit mask of the marks (A 1, B 2, C 4, D 8)
};

// The first reading window's codes: "A".."E", "X", "Y" single, "F".."P" combinations of A-D.
const CodeSet &readerCodes();
// The vendor reading window's codes.
const CodeSet &vendorCodes();

} // namespace reading
