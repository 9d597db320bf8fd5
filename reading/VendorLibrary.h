#pragma once
#include "VendorInterface.h"
#include "readers/OmrVfApi.h"

#include <QLibrary>
#include <memory>

namespace reading {

// libOMRVFAPI.so loaded for one reading window: from the program folder when
// it is there, else by the system's search; the eleven entry points bound by
// name and the library freed with the object. When the library or a name is
// missing, problem() says so and every call does nothing and reports failure.
class VendorLibrary : public VendorInterface {
public:
    static QString fileName() { return QStringLiteral("libOMRVFAPI.so"); }

    explicit VendorLibrary(const QString &programFolder);
    ~VendorLibrary() override;
    VendorLibrary(const VendorLibrary &) = delete;
    VendorLibrary &operator=(const VendorLibrary &) = delete;

    bool isBound() const { return m_problem.isEmpty(); }
    // The operator's message when the interface cannot be used; empty when it can.
    QString problem() const { return m_problem; }

    int initialize(const QString &port, int baudRate) override;
    void clearFormats() override;
    int loadFormat(const QString &path) override;
    void setGrey(int level) override;
    void setSkew(int level) override;
    void startReading() override;
    int readResult() override;
    QByteArray resultLine() override;
    int lastError() override;
    QString errorText(int code) override;
    void exit() override;

private:
    // A failure result that is neither "still reading" nor "read".
    static constexpr int kNotBound = -1;

    std::unique_ptr<QLibrary> m_library;
    QString m_problem;
    OmrVfInitializeFunction m_initialize = nullptr;
    OmrVfVoidFunction m_clear = nullptr;
    OmrVfPathFunction m_load = nullptr;
    OmrVfIntFunction m_grey = nullptr;
    OmrVfIntFunction m_skew = nullptr;
    OmrVfIntFunction m_start = nullptr;
    OmrVfVoidFunction m_result = nullptr;
    OmrVfBufferFunction m_line = nullptr;
    OmrVfVoidFunction m_lastError = nullptr;
    OmrVfErrorStringFunction m_errorText = nullptr;
    OmrVfVoidFunction m_exit = nullptr;
};

} // namespace reading
