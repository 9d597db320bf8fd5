/*
 * Declares four statistics windows built on StatWindow and a band editor used by two of them.
 * Every window overrides examSet, runStat and designTemplate. Tfrm_Print3 and Tfrm_teacher_avg
 * also override openChart. Tfrm_Print3 and Tfrm_Print4 each hold a BandPanel and filter events.
 * Tfrm_Print3 adds two line edits and a pair of radio buttons, and Tfrm_teacher_avg holds a
 * FullScorePanel.
 */
#pragma once
#include "StatWindow.h"

class QLineEdit;
class QListWidget;
class QRadioButton;

namespace scores {

// A list of bands with "增加", "删除" and "修改" ("分数段设定：" or "名次段设定：").
class BandPanel : public QWidget {
    Q_OBJECT
public:
    BandPanel(const QString &title, QWidget *parent);
    // Replaces the list's contents with the given band strings; bands() reads them back in list
    // order.
    void setBands(const QStringList &bands);
    QStringList bands() const;

private:
    QLineEdit *m_edit;
    QListWidget *m_list;
};

// 单科分数段统计
class Tfrm_Print3 : public StatWindow {
    Q_OBJECT
public:
    explicit Tfrm_Print3(QWidget *parent = nullptr);

protected:
    void examSet() override;
    void runStat() override;
    QString designTemplate() const override;
    void openChart() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Declared only for Tfrm_Print3; the other band window has no such step.
    void applyPreset();

    BandPanel *m_bands;
    // Two line edits of their own, alongside the band panel.
    QLineEdit *m_full, *m_pass;
    QRadioButton *m_anyCourse, *m_chosenCourse;
};

// 各班名次分段统计
class Tfrm_Print4 : public StatWindow {
    Q_OBJECT
public:
    explicit Tfrm_Print4(QWidget *parent = nullptr);

protected:
    void examSet() override;
    void runStat() override;
    QString designTemplate() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BandPanel *m_bands;
};

// 教师任课统计
class Tfrm_teacher_avg : public StatWindow {
    Q_OBJECT
public:
    explicit Tfrm_teacher_avg(QWidget *parent = nullptr);

protected:
    void examSet() override;
    void runStat() override;
    QString designTemplate() const override;
    void openChart() override;

private:
    FullScorePanel *m_fullScores;
};

// 学生课程标准分
class Tfrm_student_course_avg : public StatWindow {
    Q_OBJECT
public:
    explicit Tfrm_student_course_avg(QWidget *parent = nullptr);

protected:
    void examSet() override;
    void runStat() override;
    QString designTemplate() const override;

private:
    QRadioButton *m_byStudent, *m_byCourse;
};

} // namespace scores
