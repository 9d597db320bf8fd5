#pragma once
#include <QFuture>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace timetable {

class Arranger;

// "课程表安排向导": arranges the chosen grade's timetable. The steps run on a
// worker thread while the window shows their progress; loading and saving run
// on the program's connection.
class Tfrm_arrcourse_guide : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_arrcourse_guide(QWidget *parent = nullptr);
    ~Tfrm_arrcourse_guide() override;

    // Asks, then arranges the grade; the done page shows when the run has ended.
    void repeat_arrange();
    bool isRunning() const { return m_running; }
    // Fixes the draws of the next runs (tests); by default each run takes the clock.
    void setSeed(std::uint64_t seed) { m_seed = seed; }

signals:
    void arrangeFinished();

protected:
    void showEvent(QShowEvent *event) override;
    // The window stays while the steps run: they work on its data.
    void closeEvent(QCloseEvent *event) override;

private:
    void nextClicked();
    void priorClicked();
    // The class editor on the chosen grade (the manual way, the icon and the preview).
    void openClassEditor();
    void startRun();
    void finishRun();
    void setProgress(int step, int done, int total);
    void endRun(bool ok);

    QStackedWidget *m_pages;
    QComboBox *m_grade;
    QRadioButton *m_manual;
    QRadioButton *m_auto;
    QLabel *m_prompt;
    QWidget *m_busy;
    QLabel *m_stepLabel;
    QProgressBar *m_progress;
    QSpinBox *m_tries;
    QPushButton *m_prior;
    QPushButton *m_next;
    QPushButton *m_cancel;
    QPushButton *m_redo;
    std::unique_ptr<Arranger> m_arranger;
    QFuture<void> m_future;
    std::optional<std::uint64_t> m_seed;
    bool m_running = false;
};

} // namespace timetable
