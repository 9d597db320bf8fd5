/*
 * Turns five typed part lengths into a student-code layout and reads and writes them in
 * StudCode_para.ini. checkStudCodeLayout validates the texts and converts them through fromParts
 * into running end positions. load applies the same check to the file's values, falling back to
 * the default layout when they fail. code_layout holds the program-wide layout, and
 * loadProgramCodeLayout replaces it from the file beside the program.
 */
#include "StudCodeLayout.h"

#include "frame/IniFile.h"
#include "frame/Session.h"

namespace students {

StudCodeLayout StudCodeLayout::fromParts(int maxLen, int highSchoolLen, int gradeLen, int classLen, int studCodeLen)
{
    StudCodeLayout l;
    l.code_max_len = maxLen;
    l.section_end = highSchoolLen;
    // Parts 8, 2, 2, 2, 2 give ends 2, 4, 6 and 8, so each code is a prefix of the next.
    l.grade_end = l.section_end + gradeLen;
    l.class_end = l.grade_end + classLen;
    l.code_end = l.class_end + studCodeLen;
    return l;
}

namespace {

bool toLength(const QString &text, int *value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Only ASCII digits pass, so "-1" or "+2" are refused; too many digits make toInt fail and
    // return false.
    for (const QChar c : t)
        if (c < '0' || c > '9')
            return false;
    bool ok = false;
    *value = t.toInt(&ok);
    return ok;
}

} // namespace

QString checkStudCodeLayout(const StudCodeLayoutTexts &texts, StudCodeLayout *out)
{
    int maxLen = 0, high = 0, grade = 0, cls = 0, serial = 0;
    if (!toLength(texts.maxLen, &maxLen) || !toLength(texts.highSchoolLen, &high) || !toLength(texts.gradeLen, &grade)
        || !toLength(texts.classLen, &cls) || !toLength(texts.studCodeLen, &serial))
        return QStringLiteral("学号参数必须是数字，且不能为空！");
    if (maxLen > kMaxStudCodeLen)
        return QStringLiteral("学号最大长度不能超过8位");
    // Grade groups list their classes as runs of class numbers of this width.
    if (cls == 0)
        return QStringLiteral("班级代码所占长度不能为0！");
    // Summing in qint64 keeps huge lengths from overflowing int. With a maximum of 8, parts 3, 2,
    // 2, 2 total 9 and are refused, while a total below the maximum is accepted.
    if (qint64(high) + grade + cls + serial > maxLen)
        return QStringLiteral("长度之和不能大于最大长度");
    if (out)
        *out = StudCodeLayout::fromParts(maxLen, high, grade, cls, serial);
    return {};
}

StudCodeLayout StudCodeLayoutFile::load(const QString &path, QString *problem)
{
    const frame::IniFile ini(path);
    const QString s = section();
    StudCodeLayoutTexts texts;
    texts.maxLen = ini.readString(s, "StudCodeMaxLen", "8");
    texts.highSchoolLen = ini.readString(s, "HighSchoolLen", "2");
    texts.gradeLen = ini.readString(s, "GradeLen", "2");
    texts.classLen = ini.readString(s, "ClassLen", "2");
    texts.studCodeLen = ini.readString(s, "StudCodeLen", "2");
    StudCodeLayout layout;
    const QString error = checkStudCodeLayout(texts, &layout);
    if (problem)
        *problem = error.isEmpty() ? QString()
                                   : QStringLiteral("学号参数文件%1有误：%2。现按默认值使用（学号8位，各部分2位）。")
                                         .arg(fileName(), error);
    // A failed check discards every value read and returns the default layout.
    return error.isEmpty() ? layout : StudCodeLayout{};
}

bool StudCodeLayoutFile::save(const QString &path, const StudCodeLayoutTexts &texts)
{
    frame::IniFile ini(path);
    const QString s = section();
    // The && chain stops at the first failed write, leaving later keys unwritten.
    return ini.writeString(s, "StudCodeMaxLen", texts.maxLen) && ini.writeString(s, "HighSchoolLen", texts.highSchoolLen)
        && ini.writeString(s, "GradeLen", texts.gradeLen) && ini.writeString(s, "ClassLen", texts.classLen)
        && ini.writeString(s, "StudCodeLen", texts.studCodeLen);
}

StudCodeLayout &code_layout()
{
    static StudCodeLayout layout;
    return layout;
}

QString loadProgramCodeLayout()
{
    QString problem;
    code_layout() = StudCodeLayoutFile::load(frame::Session::appFile(StudCodeLayoutFile::fileName()), &problem);
    return problem;
}

} // namespace students
