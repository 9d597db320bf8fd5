/*
 * Declares three statistics windows built on StatWindow: class averages (各班平均分统计), per-class
 * rankings (各班名次打印) and a short score sheet (打印简表). Each one overrides the StatWindow hooks
 * examSet, runStat and designTemplate, and only its constructor is public. The averages window
 * also overrides openChart and keeps its per-class rows in m_classRows between calls.
 */
#pragma once
#include "StatWindow.h"

class QLineEdit;
class QRadioButton;

namespace scores {

// 各班平均分统计
class Tfrm_avg_Print : public StatWindow {
    Q_OBJECT
public:
    explicit Tfrm_avg_Print(QWidget *parent = nullptr);

protected:
    void examSet() override;
    void runStat() override;
    QString designTemplate() const override;
    void openChart() override;

private:
    QString templateBase() const;

    QLineEdit *m_top;
    FullScorePanel *m_fullScores;
    QRadioButton *m_coursesAcross, *m_classesAcross;
    std::optional<StatTable> m_classRows; // one row per class, for the chart
};

// 各班名次打印
class Tfrm_Print2 : public StatWindow {
    Q_OBJECT
public:
    explicit Tfrm_Print2(QWidget *parent = nullptr);

protected:
    void examSet() override;
    void runStat() override;
    QString designTemplate() const override;

private:
    void previewOne();
    void printAll();
    // The list of one combo_class item; none after the report message.
    std::optional<frame::Report> listReport(const QString &item);

    QComboBox *m_class;
    QRadioButton *m_byPlace, *m_byCode, *m_leaders, *m_students;
    QStringList m_ranCourses;
};

// 打印简表
class Tfrm_Print5 : public StatWindow {
    Q_OBJECT
public:
    explicit Tfrm_Print5(QWidget *parent = nullptr);

protected:
    void examSet() override;
    void runStat() override;
    QString designTemplate() const override;

private:
    QRadioButton *m_byExamCode, *m_byStudCode;
};

} // namespace scores
