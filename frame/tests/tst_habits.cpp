#include "frame/Session.h"
#include "frame/windows/MdiMainWindow.h"

#include <QImage>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>

using namespace frame;

// Habits every window of the suite inherits from the frame.
class HabitsTest : public QObject {
    Q_OBJECT
private slots:
    // The picture "main" fills the MDI area once, stretched, not tiled.
    void backgroundIsStretched()
    {
        QTemporaryDir dir;
        Session::setAppDir(dir.path());
        Session::setProgram(ProgramInfo::scoreDesk());
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(255, 0, 0));
        picture.setPixel(1, 0, qRgb(0, 255, 0));
        picture.setPixel(0, 1, qRgb(0, 0, 255));
        picture.setPixel(1, 1, qRgb(255, 255, 255));
        QVERIFY(picture.save(dir.filePath("main.bmp")));

        MdiMainWindow main;
        main.resize(640, 480);
        main.show();
        QWidget *viewport = main.mdiArea()->viewport();
        const QImage shown = viewport->grab().toImage();
        const int w = shown.width(), h = shown.height();
        QVERIFY(w > 100 && h > 100);
        QCOMPARE(QColor(shown.pixel(w / 8, h / 8)), QColor(Qt::red));
        QCOMPARE(QColor(shown.pixel(w - w / 8, h / 8)), QColor(Qt::green));
        QCOMPARE(QColor(shown.pixel(w / 8, h - h / 8)), QColor(Qt::blue));
        QCOMPARE(QColor(shown.pixel(w - w / 8, h - h / 8)), QColor(Qt::white));
    }
};

QTEST_MAIN(HabitsTest)
#include "tst_habits.moc"
