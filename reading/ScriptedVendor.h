#pragma once
#include "VendorInterface.h"

#include <QList>
#include <QStringList>

namespace reading {

// A vendor interface that plays a script, for tests of the reading windows:
// each sheet is a line, or a failure code with its text; every call is logged.
class ScriptedVendor : public VendorInterface {
public:
    struct Sheet {
        QByteArray line;
        int error = 0; // not 0: the sheet fails with this code
        QString errorText;
    };

    int ready = 1;               // what initialize answers
    QStringList missingFormats;  // paths loadFormat refuses
    int pollsPerSheet = 2;       // "still reading" answers before each outcome
    bool silent = false;         // never finishes a sheet
    QList<Sheet> sheets;
    QStringList calls;

    int initialize(const QString &port, int baudRate) override
    {
        calls << QStringLiteral("initialize %1 %2").arg(port).arg(baudRate);
        return ready;
    }
    void clearFormats() override { calls << QStringLiteral("clearFormats"); }
    int loadFormat(const QString &path) override
    {
        calls << QStringLiteral("loadFormat ") + path;
        return missingFormats.contains(path) || path.isEmpty() ? -1 : 1;
    }
    void setGrey(int level) override { calls << QStringLiteral("grey %1").arg(level); }
    void setSkew(int level) override { calls << QStringLiteral("skew %1").arg(level); }
    void startReading() override
    {
        calls << QStringLiteral("start");
        m_polls = pollsPerSheet;
        m_reading = true;
    }
    int readResult() override
    {
        if (!m_reading || silent || m_polls-- > 0 || sheets.isEmpty())
            return 0;
        m_reading = false;
        m_current = sheets.takeFirst();
        return m_current.error == 0 ? 1 : 2;
    }
    QByteArray resultLine() override { return m_current.line; }
    int lastError() override { return m_current.error; }
    QString errorText(int code) override { return code == m_current.error ? m_current.errorText : QString(); }
    void exit() override
    {
        calls << QStringLiteral("exit");
        m_reading = false;
    }

private:
    bool m_reading = false;
    int m_polls = 0;
    Sheet m_current;
};

} // namespace reading
