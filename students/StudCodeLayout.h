#pragma once
#include <QString>

namespace students {

// How many characters each part of a student code takes. Grade, class and
// student codes are prefixes of one another, so the layout is kept as the
// running end positions of the parts; the score and evaluation programs read
// the same file and use the same values.
struct StudCodeLayout {
    int code_max_len = 8;
    int section_end = 2;
    int grade_end = 4;
    int class_end = 6;
    int code_end = 8;

    // Width of one class number (the part after the grade code).
    int ClassLen() const { return class_end - grade_end; }
    int highSchoolLen() const { return section_end; }
    int gradeLen() const { return grade_end - section_end; }
    int studCodeLen() const { return code_end - class_end; }

    static StudCodeLayout fromParts(int maxLen, int highSchoolLen, int gradeLen, int classLen, int studCodeLen);

    // Parts of a code by this layout.
    QString gradeCodeOf(const QString &code) const { return code.left(grade_end); }
    QString classCodeOf(const QString &code) const { return code.left(class_end); }
    QString classNumberOf(const QString &code) const { return code.mid(grade_end, ClassLen()); }

    bool operator==(const StudCodeLayout &) const = default;
};

// The texts of the five boxes of the layout window, in file order.
struct StudCodeLayoutTexts {
    QString maxLen;
    QString highSchoolLen;
    QString gradeLen;
    QString classLen;
    QString studCodeLen;
};

// The largest student code the suite stores.
constexpr int kMaxStudCodeLen = 8;

// Checks the typed layout; returns the message to show, or an empty text when
// it may be saved. On success `out` holds the layout.
QString checkStudCodeLayout(const StudCodeLayoutTexts &texts, StudCodeLayout *out = nullptr);

// StudCode_para.ini: section StudCodePara, one key per part.
class StudCodeLayoutFile {
public:
    static QString fileName() { return QStringLiteral("StudCode_para.ini"); }
    static QString section() { return QStringLiteral("StudCodePara"); }

    // Reads the layout; a missing file or key gives the default. A file whose
    // values are not numbers, whose parts exceed the maximum or whose class
    // part is empty is not used: the defaults are, and `problem` says why.
    static StudCodeLayout load(const QString &path, QString *problem = nullptr);
    // Writes the five keys as typed; false when the file cannot be written.
    static bool save(const QString &path, const StudCodeLayoutTexts &texts);
};

// The program's layout, loaded when its main window is created and changed only
// by the layout window; windows read it when they are shown.
StudCodeLayout &code_layout();
// Loads the layout from StudCode_para.ini beside the program into code_layout();
// returns the problem with the file, or an empty text.
QString loadProgramCodeLayout();

} // namespace students
