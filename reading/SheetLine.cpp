/*
 * Converts raw sheet lines into their stored form, takes the card-type mark and exam code out of a
 * line, checks a read exam code in a fixed order, builds the operator's refusal messages and
 * parses a typed exam-code length.
 */
#include "SheetLine.h"

namespace reading {

QString rewriteMarkBytes(const QString &line)
{
    QString out = line;
    // The loop changes the copy through a reference, so the caller's line is left as it was.
    for (QChar &c : out) {
        if (c == QChar(0x10))
            c = u'X';
        else if (c == QChar(0x07))
            c = u'Y';
    }
    return out;
}

QString rewriteObjectiveLine(const QString &line, const QString &course)
{
    QString out = rewriteMarkBytes(line);
    // This runs after the control-byte rewrite, so for these two courses a 0x10 and an "F" both
    // end up as "X".
    if (course == QStringLiteral("英语") || course == QStringLiteral("外语")) {
        for (QChar &c : out) {
            if (c == u'F')
                c = u'X';
            else if (c == u'G')
                c = u'Y';
        }
    }
    return out;
}

// mid(1, L) skips the card-type mark. A line shorter than L+1 gives a shorter code, which
// checkExamCode refuses as incomplete. A negative length gives an empty code.
QString examCodeOf(const QString &line, int examCodeLength) { return line.mid(1, qMax(0, examCodeLength)); }

QChar cardTypeOf(const QString &line) { return line.isEmpty() ? QChar() : line.at(0); }

QString checkExamCode(const QString &code, int examCodeLength, const QString &prefix, bool checkPrefix)
{
    const QString student = QStringLiteral("本学生考号");
    // The all-dots case is tested first, so a fully blank code gets the "not filled" message
    // rather than the "incomplete" one.
    if (code == QString(examCodeLength, u'.'))
        return student + code + QStringLiteral("未涂写！");
    if (code.contains(u'.') || code.size() < examCodeLength)
        return student + code + QStringLiteral("涂写不完整！");
    if (code.contains(u'>'))
        return student + code + QStringLiteral("涂写错误！");
    // The message names the prefix length: prefix "12" gives 2.
    if (checkPrefix && !prefix.isEmpty() && code.left(prefix.size()) != prefix)
        return code + QStringLiteral("考号或学号前%1位涂写错误！").arg(prefix.size());
    return {};
}

QString duplicateMessage(const QString &code, int firstSheetNumber)
{
    return code + QStringLiteral("考号或学号与第%1张重复错误！").arg(firstSheetNumber);
}

int parseExamCodeLength(const QString &typed)
{
    const QString t = typed.trimmed();
    // Limiting the text to two characters refuses "007", and the digit loop refuses "1e". "25"
    // passes both checks but fails the 1..20 range and returns 0.
    if (t.isEmpty() || t.size() > 2)
        return 0;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return 0;
    const int n = t.toInt();
    return n >= 1 && n <= kMaxExamCodeLength ? n : 0;
}

} // namespace reading
