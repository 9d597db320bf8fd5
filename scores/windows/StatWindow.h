#pragma once
#include "scores/ExamScores.h"
#include "scores/StatReport.h"
#include "scores/StatTable.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace scores {

// The exam a statistics window works on, as the launcher hands it over.
struct StatExam {
    qint64 id = 0;
    QString gradeCode, examType, studYear, term, examTime, groupName;
};

// What every statistics window shares: the exam boxes, the course pickers,
// the class group and class list, the choice of all or marked students, the
// report index and the buttons. A window created by the launcher is modal and
// frees itself when closed; its last result stays for "报表设计" and the chart.
class StatWindow : public QDialog {
    Q_OBJECT
public:
    struct Options {
        bool singleCourse = false;
        bool classPicker = true;  // 班级组 and 班级列表
        bool classGroup = true;   // 班级组 (the course list window has the list only)
        bool markedChoice = true; // 全部统计 / 只统计加标记学生
        bool reportIndex = true;
        bool chart = false;
        QString runCaption = QStringLiteral("打印预览");
    };

    void setExam(const StatExam &exam);
    const StatExam &exam() const { return m_exam; }
    // The chosen courses in order.
    QStringList chosenCourses() const;

protected:
    StatWindow(const QString &caption, const Options &options, QWidget *parent);

    // Called when the exam is set: fill course lists and the window's own boxes.
    virtual void examSet() {}
    // The run of the window's main button.
    virtual void runStat() = 0;
    // The template "报表设计" opens, before the report index; empty before the first run (nothing happens).
    virtual QString designTemplate() const = 0;
    virtual void openChart() {}

    // The scope of a run (class list typed, marked choice); none after a message.
    std::optional<StatScope> scope();
    // The class codes of the typed class list.
    QStringList typedClasses() const;
    QString reportIndex() const;
    // The four variables every report gets.
    QList<ReportVar> commonVars() const;
    // Shows the report over the rows, or the report message; true when shown.
    bool preview(const QString &templateName, const StatTable &result, const QList<int> &rows,
                 const QList<ReportVar> &vars);
    // Runs a database step; an error is shown with the database's text. False on error.
    bool run(const std::function<void()> &step);
    void fillCourses(const QStringList &courses);

    QVBoxLayout *body() const { return m_body; }
    QHBoxLayout *buttonRow() const { return m_buttons; }
    QPushButton *addButton(const QString &objectName, const QString &text);
    QListWidget *allCourses() const { return m_all; }
    QListWidget *partCourses() const { return m_part; }
    QLineEdit *classList() const { return m_class; }
    QComboBox *classGroup() const { return m_group; }
    bool markedOnly() const;
    void clearChosen();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Sets the class list from the chosen class group (empty group: cleared).
    void loadGroupClasses();

    std::optional<StatTable> m_result;

private:
    void choose();

    Options m_options;
    StatExam m_exam;
    QLineEdit *m_boxes[7] = {};
    QListWidget *m_all = nullptr, *m_part = nullptr;
    QComboBox *m_group = nullptr;
    QLineEdit *m_class = nullptr, *m_index = nullptr;
    QRadioButton *m_radioAll = nullptr, *m_radioPart = nullptr;
    QVBoxLayout *m_body = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QPushButton *m_close = nullptr;
};

// A radio button added to a layout.
QRadioButton *addRadio(QWidget *parent, QLayout *layout, const char *name, const QString &text, bool checked = false);
// Refuses a run without courses or with a course name that cannot be a column; true when it may go on.
bool coursesUsable(QWidget *w, const QStringList &courses, const QStringList &otherColumns);
bool isEnterKey(QEvent *event);
// "删除" and "修改" of the full score and band lists: the selected entry goes, the one now at its
// place is selected; or it takes the new text. Without a selected entry (or text) the list's message.
void removeSelectedEntry(QWidget *w, QListWidget *list);
void replaceSelectedEntry(QWidget *w, QListWidget *list, const QString &text);

// A full score list panel ("满分分数设定：") of the class-average and teacher windows.
class FullScorePanel : public QWidget {
    Q_OBJECT
public:
    explicit FullScorePanel(QWidget *parent);
    void fill(const QStringList &courses, const QStringList &entries);
    QStringList entries() const;

private:
    void pick();
    void add();
    void remove();
    void change();

    QComboBox *m_course;
    QLineEdit *m_full;
    QListWidget *m_list;
};

} // namespace scores
