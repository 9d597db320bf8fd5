#pragma once
#include "CardReadWindow.h"

#include <functional>
#include <memory>

class QTimer;

namespace reading {
class VendorInterface;
}

namespace evaluation {

class VendorCardRun;

// The reading window of the vendor's reader (reader type 6): the same cards,
// read through the vendor's interface library and polled from a timer, so the
// window stays usable; "停止读卡" ends a run.
class Tfrm_read_forqs : public Tfrm_read {
    Q_OBJECT
public:
    explicit Tfrm_read_forqs(QWidget *parent = nullptr);
    ~Tfrm_read_forqs() override;

    // Where the window gets its interface (tests hand in a scripted one); empty: libOMRVFAPI.so.
    using VendorFactory = std::function<std::unique_ptr<reading::VendorInterface>()>;
    static void setVendorFactory(VendorFactory factory);

public slots:
    void stopReading();
    void testPort();
    void saveSettings();

protected:
    bool readyToRead() override;
    void run(int firstNumber) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void pollOnce();
    void endRun();

    QWidget *m_settings;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4;
    QTimer *m_poll;
    std::unique_ptr<reading::VendorInterface> m_vendor;
    std::unique_ptr<VendorCardRun> m_run;
    int m_counter = 0;
};

} // namespace evaluation
