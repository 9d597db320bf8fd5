#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace backup {

// The stages of a backup or restore, in the order a run goes through them.
enum class Stage {
    Connecting,     // waiting for the server to answer
    Checking,       // reading the backup file and checking it
    MakingTables,   // making the tables of the new database
    CopyingRows,    // copying the rows of the backup
    KeysAndIndexes, // keys, foreign keys and indexes over the rows copied
    Swapping,       // the restored tables take the place of those in use, which go
    BackingUp,      // writing the backup file
};

// Where a run stands: its stage and, as far as known, how far it has got.
struct Step {
    Step(Stage s = Stage::Checking) : stage(s) {}

    Stage stage;
    qint64 rows = -1;  // rows copied so far; -1: not counted
    qint64 done = -1;  // bytes of the file read or written so far; -1: not known
    qint64 total = -1; // bytes of the file in all; -1: not known
    // How much of the whole run is done, in thousandths, where the run
    // measures it (its end only when the run ends); -1 when it is not known.
    int permille = -1;

    // In the clerk's words: the stage, and how far where known
    // ("正在复制数据：已复制 12,000 行，已读 3.5 MB，共 10.2 MB" of the file).
    QString text() const;
};

// Tells the window where a run stands, often enough to keep it painted and
// seldom enough not to slow the run: a new stage at once, counts and plain
// signs of life at most every few dozen milliseconds. Copies share where the
// run stands, so a part of the work that only keeps the window alive need
// not know its stage. Empty, it tells nobody.
class Progress {
public:
    using Report = std::function<void(const Step &)>;

    Progress() = default;
    Progress(Report report);
    template <class F>
        requires std::is_invocable_v<F, const Step &> && (!std::is_same_v<std::decay_t<F>, Report>)
                 && (!std::is_same_v<std::decay_t<F>, Progress>)
    Progress(F report) : Progress(Report(std::move(report)))
    {
    }

    explicit operator bool() const { return m_state != nullptr; }

    // The stages the run goes through and each one's share of the whole
    // work (any units), so that how much of the whole is done can be told.
    // Without one, a stage's share of its file is all that is told.
    void plan(const QList<std::pair<Stage, int>> &shares) const;

    // A new stage begins; its counts start unknown.
    void stage(Stage stage) const;
    // Rows copied; `now` tells the count at once (the last of a stage).
    void rows(qint64 copied, bool now = false) const;
    void bytes(qint64 done, qint64 total) const;
    // How much of the stage's work is done, from 0 to 1, where it is
    // measured otherwise than by the bytes of its file.
    void part(double done) const;
    // The run's work is all done.
    void finished() const;
    // Still working, at the same step.
    void alive() const;

private:
    struct State;
    void report(bool now) const;

    std::shared_ptr<State> m_state;
};

} // namespace backup
