#include "Progress.h"

#include "frame/SizeText.h"

#include <QElapsedTimer>
#include <QLocale>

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
    case Stage::BackingUp: return QStringLiteral("正在备份数据");
    }
    return {};
}

} // namespace

int Step::percent() const
{
    if (total <= 0 || done < 0)
        return -1;
    return int(std::min<qint64>(done, total) * 100 / total);
}

QString Step::text() const
{
    QStringList measures;
    if (rows >= 0)
        measures << QString("已复制 %1 行").arg(QLocale(QLocale::Chinese, QLocale::China).toString(rows));
    if (done >= 0) {
        const QString verb = stage == Stage::BackingUp ? QStringLiteral("已写入") : QStringLiteral("已读");
        measures << (total > 0 ? QString("%1 %2，共 %3").arg(verb, frame::sizeText(done), frame::sizeText(total))
                               : QString("%1 %2").arg(verb, frame::sizeText(done)));
    }
    return measures.isEmpty() ? stageText(stage) + QStringLiteral("，请稍候……")
                              : stageText(stage) + u'：' + measures.join(u'，');
}

struct Progress::State {
    Report report;
    Step step;
    QElapsedTimer sinceReport;
};

Progress::Progress(Report report)
{
    if (report)
        m_state = std::make_shared<State>(State{std::move(report), {}, {}});
}

void Progress::stage(Stage stage) const
{
    if (!m_state)
        return;
    m_state->step = Step(stage);
    report(true);
}

// A measure the stage had none of is shown at once.
void Progress::rows(qint64 copied) const
{
    if (!m_state)
        return;
    const bool first = m_state->step.rows < 0;
    m_state->step.rows = copied;
    report(first);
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

void Progress::alive() const
{
    if (m_state)
        report(false);
}

void Progress::report(bool now) const
{
    constexpr qint64 reportEveryMs = 40;
    if (!now && m_state->sinceReport.isValid() && m_state->sinceReport.elapsed() < reportEveryMs)
        return;
    m_state->sinceReport.start();
    m_state->report(m_state->step);
}

} // namespace backup
