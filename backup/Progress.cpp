/*
 * Builds the Step that describes where a backup or restore stands and passes it to the window's
 * callback. Every Progress copy shares one State, so a call from any part of the work updates the
 * same step. Reports are held to one per 40 ms, except when a stage begins, a measure first
 * appears, rows() is asked to report at once, or the run finishes. The share done comes from the
 * plan's stage weights and never falls.
 */
#include "Progress.h"

#include "frame/SizeText.h"

#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>

namespace backup {

namespace {

QString stageText(Stage stage)
{
    switch (stage) {
    case Stage::Connecting: return QStringLiteral("正在连接数据库服务器");
    case Stage::Checking: return QStringLiteral("正在检查数据备份文件");
    case Stage::MakingTables: return QStringLiteral("正在建立数据表");
    case Stage::CopyingRows: return QStringLiteral("正在复制数据");
    case Stage::KeysAndIndexes: return QStringLiteral("正在建立主键、外键和索引");
    case Stage::Swapping: return QStringLiteral("正在以恢复的数据替换原有数据");
    case Stage::BackingUp: return QStringLiteral("正在备份数据");
    }
    return {};
}

} // namespace

QString Step::text() const
{
    QStringList measures;
    if (rows >= 0)
        measures << QString("已复制 %1 行").arg(QLocale(QLocale::Chinese, QLocale::China).toString(rows));
    if (done >= 0) {
        const QString verb = stage == Stage::BackingUp ? QStringLiteral("已写入") : QStringLiteral("已读");
        // The total is shown only when positive, so a file of unknown size shows just the bytes
        // done.
        measures << (total > 0 ? QString("%1 %2，共 %3").arg(verb, frame::sizeText(done), frame::sizeText(total))
                               : QString("%1 %2").arg(verb, frame::sizeText(done)));
    }
    // With no measure the stage gets a please-wait ending; otherwise its measures follow a colon,
    // separated by commas.
    return measures.isEmpty() ? stageText(stage) + QStringLiteral("，请稍候……")
                              : stageText(stage) + u'：' + measures.join(u'，');
}

struct Progress::State {
    Report report;
    Step step;
    QElapsedTimer sinceReport;
    QList<std::pair<Stage, int>> plan;
    double part = -1; // of the stage, where measured otherwise than by bytes
    bool finished = false;
    int shown = 0; // in thousandths, the most told yet

    // The share of the whole done, from the plan: the stages before this
    // one, and this one's own part. Never more than was told before.
    int permille()
    {
        if (finished)
            return 1000;
        double part = this->part;
        // A part told through part() wins; otherwise the file's bytes count, capped at the total:
        // 3 MB of 12 MB gives 0.25.
        if (part < 0)
            part = step.total > 0 && step.done >= 0 ? double(std::min(step.done, step.total)) / double(step.total) : 0;
        if (plan.isEmpty())
            return this->part >= 0 || (step.total > 0 && step.done >= 0) ? int(part * 1000) : -1;
        double before = 0, all = 0, own = 0;
        bool reached = false;
        // Plan Checking 10, CopyingRows 60, KeysAndIndexes 30, at CopyingRows with part 0.5:
        // before 10, own 60, all 100, so (10 + 30) × 1000 / 100 = 400.
        for (const auto &[stage, share] : plan) {
            all += share;
            if (stage == step.stage) {
                reached = true;
                own = share;
            } else if (!reached) {
                before += share;
            }
        }
        // A stage the plan does not name repeats the last share told.
        if (!reached)
            return shown;
        // Its end is the end of the run, however the stages have gone.
        shown = std::max(shown, std::min(999, int((before + own * std::clamp(part, 0.0, 1.0)) * 1000 / all)));
        return shown;
    }
};

Progress::Progress(Report report)
{
    if (report)
        m_state = std::make_shared<State>(State{std::move(report), {}, {}, {}, -1, false, 0});
}

void Progress::plan(const QList<std::pair<Stage, int>> &shares) const
{
    if (m_state)
        m_state->plan = shares;
}

void Progress::stage(Stage stage) const
{
    if (!m_state)
        return;
    m_state->step = Step(stage);
    // The previous stage's part must not carry over, since -1 makes permille() fall back to bytes.
    m_state->part = -1;
    report(true);
}

// A measure the stage had none of is shown at once.
void Progress::rows(qint64 copied, bool now) const
{
    if (!m_state)
        return;
    const bool first = m_state->step.rows < 0;
    m_state->step.rows = copied;
    report(first || now);
}

void Progress::bytes(qint64 done, qint64 total) const
{
    if (!m_state)
        return;
    const bool first = m_state->step.done < 0;
    m_state->step.done = done;
    m_state->step.total = total;
    report(first);
}

void Progress::part(double done) const
{
    if (!m_state)
        return;
    // Taking the larger keeps a smaller later value from moving the stage back.
    m_state->part = std::max(m_state->part, done);
    report(false);
}

void Progress::finished() const
{
    if (!m_state)
        return;
    m_state->finished = true;
    report(true);
}

void Progress::alive() const
{
    if (m_state)
        report(false);
}

void Progress::report(bool now) const
{
    constexpr qint64 reportEveryMs = 40;
    // The timer starts invalid, so the first report always goes through.
    if (!now && m_state->sinceReport.isValid() && m_state->sinceReport.elapsed() < reportEveryMs)
        return;
    m_state->sinceReport.start();
    m_state->step.permille = m_state->permille();
    m_state->report(m_state->step);
}

} // namespace backup
