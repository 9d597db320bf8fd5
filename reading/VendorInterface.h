#pragma once
#include <QByteArray>
#include <QString>

namespace reading {

// The reader vendor's reading interface, as the reading window of reader type 6
// calls it: open the reader, load format files, read one sheet at a time and
// poll for its outcome. Results keep the library's meaning: initialize > 0 is
// ready, loadFormat < 0 is a missing or invalid file, readResult 0 is still
// reading, 1 a sheet was read, anything else a failure.
class VendorInterface {
public:
    virtual ~VendorInterface() = default;

    virtual int initialize(const QString &port, int baudRate) = 0;
    virtual void clearFormats() = 0;
    virtual int loadFormat(const QString &path) = 0;
    virtual void setGrey(int level) = 0;
    virtual void setSkew(int level) = 0;
    virtual void startReading() = 0;
    virtual int readResult() = 0;
    virtual QByteArray resultLine() = 0;
    virtual int lastError() = 0;
    virtual QString errorText(int code) = 0;
    virtual void exit() = 0;
};

} // namespace reading
