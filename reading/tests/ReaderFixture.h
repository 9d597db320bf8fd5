#pragma once
// Reader drivers for reading tests: the built libraries put beside a test's
// program folder, a simulated K7 reader on COM1, and a scripted USB device.
#include "readers/OmrDriver.h"
#include "readers/sim/SimReader.h"
#include "readers/tests/Loopback.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QString>
#include <memory>

namespace readingtest {

// Links libScanComK7.so, libScanUsbK7.so and libScanCom.so into folder.
inline void installDrivers(const QString &folder)
{
    for (const char *path : {SCANCOMK7_PATH, SCANUSBK7_PATH, SCANCOM_PATH}) {
        const QString from = QString::fromUtf8(path);
        QFile::link(from, QDir(folder).filePath(QFileInfo(from).fileName()));
    }
}

// A K7 reader on a pseudo-terminal named as COM1 (COM2 leads nowhere).
class SimulatedK7 {
public:
    SimulatedK7() : sim(readers::sim::SimReader::Protocol::K7)
    {
        qputenv("OMR_COM1", QByteArray::fromStdString(sim.path()));
        qputenv("OMR_COM2", "/nonexistent/ttyS9");
    }
    ~SimulatedK7() { qputenv("OMR_COM1", "/nonexistent/ttyS8"); }
    void load(const QString &sheets)
    {
        sim.with([&](readers::sim::ReaderBehaviour &b) { b.loadSheets(readers::sim::parseSheets(sheets.toStdString())); });
    }
    std::vector<std::string> received()
    {
        return sim.with([](readers::sim::ReaderBehaviour &b) { return b.received; });
    }
    void setDeviceId(const std::string &id)
    {
        sim.with([&](readers::sim::ReaderBehaviour &b) { b.deviceId = id; });
    }
    readers::sim::SimReader sim;
};

// The USB driver held open by the test with a scripted device behind it, so
// that a window binding libScanUsbK7.so gets this same instance.
class ScriptedUsbReader {
public:
    explicit ScriptedUsbReader(const QString &sheets) : device(behaviour), library(QString::fromUtf8(SCANUSBK7_PATH))
    {
        behaviour.loadSheets(readers::sim::parseSheets(sheets.toStdString()));
        ops = {&device, &write, &read};
        if (library.load())
            if (auto use = reinterpret_cast<void (*)(const OmrUsbDevice *)>(library.resolve("OmrUsbUseDevice")))
                use(&ops);
    }
    ~ScriptedUsbReader()
    {
        if (auto use = reinterpret_cast<void (*)(const OmrUsbDevice *)>(library.resolve("OmrUsbUseDevice")))
            use(nullptr);
        library.unload();
    }
    readers::sim::ReaderBehaviour behaviour;
    readers::test::LoopbackUsbDevice device;
    OmrUsbDevice ops{};
    QLibrary library;

private:
    static int write(void *c, int pipe, const unsigned char *data, int length)
    {
        return static_cast<readers::test::LoopbackUsbDevice *>(c)->write(pipe, data, length);
    }
    static int read(void *c, int pipe, unsigned char *data, int length)
    {
        return static_cast<readers::test::LoopbackUsbDevice *>(c)->read(pipe, data, length);
    }
};

} // namespace readingtest
