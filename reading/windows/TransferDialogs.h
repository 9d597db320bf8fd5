#pragma once
#include "reading/ReadingScope.h"

#include <QDialog>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;

namespace reading {

// The dialogs of a reading window that move data into its scope: the target
// grade, course and group in three boxes filled by the window.
class TransferDialog : public QDialog {
    Q_OBJECT
public:
    ReadingScope target() const;

protected:
    TransferDialog(const ReadingScope &target, const QString &caption, QWidget *parent);
    // The source grade, course and group combos, preset to the target's grade and group.
    void addSourceCombos();
    ReadingScope source() const;
    void sourceGradeChosen();
    // The target's checks with the given messages; false after one was shown.
    bool checkTarget(const QString &noGrade, const QString &noCourse);

    QLineEdit *m_grade, *m_course, *m_group;
    QComboBox *m_sourceGrade = nullptr, *m_sourceCourse = nullptr, *m_sourceGroup = nullptr;
    QGridLayout *m_form;
    int m_row = 0;
};

// 导入学生主观成绩: subjective scores from a workbook (exam code, score).
class Tfrm_impscore2_excel : public TransferDialog {
    Q_OBJECT
public:
    Tfrm_impscore2_excel(const ReadingScope &target, QWidget *parent = nullptr);

private:
    void browse();
    void import();

    QLineEdit *m_file;
    QTableWidget *m_sheet;
    QPlainTextEdit *m_errors;
    QList<QStringList> m_rows;
};

// 从其他课程导入学生答题卡数据: the objective sheets and keys of another course.
class Tfrm_import_score1 : public TransferDialog {
    Q_OBJECT
public:
    Tfrm_import_score1(const ReadingScope &target, QWidget *parent = nullptr);

private:
    void import();
};

// 由其他几科课程的主观分合成一科成绩: a subjective score summed from several courses.
class Tfrm_addtosum_score2 : public TransferDialog {
    Q_OBJECT
public:
    Tfrm_addtosum_score2(const ReadingScope &target, QWidget *parent = nullptr);

private:
    void sum();

    QListWidget *m_courses;
};

} // namespace reading
