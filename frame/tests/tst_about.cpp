/*
 * Tests the about box that the MDI main window opens: what it shows when there is no
 * corp_Info.ini, the texts and picture it reads from corp_Info.ini and corp.bmp in the application
 * directory, and which Http values a click on the address label opens. init() gives every test a
 * fresh temporary application directory. It also replaces the desktop opener with a lambda that
 * only records URLs in m_opened, so the checks compare recorded URLs and nothing is launched.
 * cleanup() removes that lambda again.
 */
#include "frame/IniFile.h"
#include "frame/Session.h"
#include "frame/windows/AboutBox.h"
#include "frame/windows/DesktopLinks.h"
#include "frame/windows/MdiMainWindow.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace frame;

namespace {

// Looks the label up by its object name in the box's children and returns its text.
QString text(const Tfrm_AboutBox *box, const char *label) { return box->findChild<QLabel *>(label)->text(); }

} // namespace

class AboutTest : public QObject {
    Q_OBJECT
private:
    // Held by pointer so that init() can swap in a new directory for each test; the old one is
    // destroyed with its files, so files from one test never reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // URLs the recording opener received, in order; an empty list means no click or call opened
    // anything.
    QList<QUrl> m_opened;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        Session::setAppDir(m_dir->path());
        Session::setProgram(ProgramInfo::scoreDesk());
        m_opened.clear();
        // The lambda captures this, so it must not outlive the test object; cleanup() removes it.
        setDesktopOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }
    void cleanup() { setDesktopOpener(nullptr); }

    void defaultsWithoutIniFile()
    {
        MdiMainWindow main;
        main.resize(900, 600);
        main.show();
        // The box is found as a child of the main window because it lives in an MDI subwindow of
        // the main window's area.
        main.openAbout();
        auto *box = main.findChild<Tfrm_AboutBox *>();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("关于"));
        QVERIFY(!text(box, "Label1").isEmpty());
        QCOMPARE(text(box, "Label2"), QString("Verson 5.0.10"));
        QCOMPARE(text(box, "Label3"), QString("成绩管理子系统"));
        QCOMPARE(text(box, "Label5"), QString("电话："));
        QCOMPARE(text(box, "Label6"), QString("Email："));
        QCOMPARE(text(box, "Label7"), QString("网址："));
        QVERIFY(box->findChild<QLabel *>("Image1")->pixmap().isNull());
        // An empty address opens nothing.
        QTest::mouseClick(box->findChild<QLabel *>("Label7"), Qt::LeftButton);
        QVERIFY(m_opened.isEmpty());

        // Opened once, centred in the MDI area; "确 定(&O)" closes it.
        main.openAbout();
        // A second openAbout() must reuse the open box, not add another.
        QCOMPARE(main.findChildren<Tfrm_AboutBox *>().size(), 1);
        auto *sub = qobject_cast<QMdiSubWindow *>(box->parentWidget());
        const QSize area = main.mdiArea()->viewport()->size();
        // Centred in the viewport and clamped at 0: with a viewport 880 wide and a subwindow 400
        // wide, x is (880-400)/2 = 240; a subwindow wider than the viewport sits at x = 0.
        QCOMPARE(sub->pos(), QPoint(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 2)));
        auto *ok = box->findChild<QPushButton *>("OKButton");
        QCOMPARE(ok->text(), QString("确 定(&O)"));
        // The subwindow may be deleted later through the event loop, so the QPointer is polled
        // with QTRY_VERIFY until it turns null.
        QPointer<QMdiSubWindow> gone(sub);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(gone.isNull());
    }

    void textsAndPictureFromFiles()
    {
        IniFile ini(Session::appFile("corp_Info.ini"));
        QVERIFY(ini.writeString("Info", "Phone", "010-12345678"));
        // Only Phone is in the file at this point, so this checks that a partial file still fills
        // the labels it names.
        Tfrm_AboutBox partial;
        QCOMPARE(text(&partial, "Label5"), QString("电话：010-12345678"));
        // ProductName is absent, so Label1 is compared to a box built from the same file rather
        // than to a fixed text.
        QCOMPARE(text(&partial, "Label1"), Tfrm_AboutBox().findChild<QLabel *>("Label1")->text());

        ini.writeString("Info", "ProductName", "校园办公");
        ini.writeString("Info", "CorpName", "某公司");
        ini.writeString("Info", "Email", "a@example.com");
        ini.writeString("Info", "Http", "https://example.com/school");
        // A 40×20 picture saved as corp.bmp; the pixmap size checked below shows that it is shown
        // at its own size.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(Session::appFile("corp.bmp"), "BMP"));
        Tfrm_AboutBox box;
        QCOMPARE(text(&box, "Label1"), QString("校园办公"));
        QCOMPARE(text(&box, "Label4"), QString("某公司"));
        QCOMPARE(text(&box, "Label6"), QString("Email：a@example.com"));
        QCOMPARE(text(&box, "Label7"), QString("网址：https://example.com/school"));
        QCOMPARE(box.findChild<QLabel *>("Image1")->pixmap().size(), QSize(40, 20));
        // Shown before the click so the label can receive the mouse event.
        box.show();
        QTest::mouseClick(box.findChild<QLabel *>("Label7"), Qt::LeftButton);
        QCOMPARE(m_opened, QList<QUrl>{QUrl("https://example.com/school")});
    }

    void onlyWebAndMailAddressesOpen_data()
    {
        QTest::addColumn<QString>("http");
        QTest::addColumn<QString>("opened");
        QTest::newRow("http") << "http://example.com" << "http://example.com";
        QTest::newRow("host only") << "www.example.com" << "http://www.example.com";
        QTest::newRow("mailto") << "mailto:office@example.com" << "mailto:office@example.com";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("local path") << "/usr/bin/xterm" << "";
        QTest::newRow("other scheme") << "ftp://example.com" << "";
        QTest::newRow("text") << "请联系供应商" << "";
    }
    void onlyWebAndMailAddressesOpen()
    {
        QFETCH(QString, http);
        QFETCH(QString, opened);
        // Only Http is written; every row starts from an empty directory that init() made.
        IniFile(Session::appFile("corp_Info.ini")).writeString("Info", "Http", http);
        Tfrm_AboutBox box;
        // Called directly instead of clicking, so the box need not be shown.
        box.openAddress();
        // Comparing emptiness first makes a row that expects nothing fail when anything at all was
        // opened.
        QCOMPARE(m_opened.isEmpty(), opened.isEmpty());
        if (!opened.isEmpty())
            QCOMPARE(m_opened.first(), QUrl(opened));
    }
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
