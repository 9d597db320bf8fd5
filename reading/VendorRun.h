#pragma once
#include "ReadingFiles.h"
#include "ReadingRun.h"
#include "VendorInterface.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace reading {

// A reading run through the vendor's interface: the reader is opened with the
// page's format files, then polled by a timer (the window stays usable, so a
// stop button can end the run) until a sheet is refused or the run is stopped.
// A sheet the reader fails on is reported and reading goes on with the next.
class VendorRun : public QObject {
    Q_OBJECT
public:
    VendorRun(VendorInterface &vendor, QObject *parent = nullptr);

    // Opens the reader: nothing more happens when it returns false (message:
    // what to tell the operator, empty when the reader just did not answer).
    bool open(const QString &formatFiles, const VendorReaderSettings &settings, QString *message);
    // Polls for sheets; take() decides on each line. oneSheet: the run ends after
    // the first sheet (read or failed).
    void start(bool oneSheet, std::function<SheetVerdict(const QString &)> take);
    // Ends the run and closes the reader.
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

signals:
    // "本张卡阅读失败，错误信息如下:" and the reader's text.
    void sheetFailed(const QString &message);
    void finished(const reading::RunResult &result);

private:
    void poll();
    void finish(RunResult::End end, const QString &message = {});

    VendorInterface &m_vendor;
    QTimer m_timer;
    bool m_oneSheet = false;
    std::function<SheetVerdict(const QString &)> m_take;
    int m_stored = 0;
};

} // namespace reading
