// The programs' toolbars and window icons: large buttons with a picture above
// the caption, one picture per command whatever program shows it, and each
// program's own icon on its windows.
#include "frame/MessageBox.h"
#include "frame/ProgramStart.h"
#include "frame/Session.h"
#include "frame/windows/CommandPictures.h"
#include "tests/support/AllPrograms.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace frame;

namespace {

QImage picture(const QIcon &icon) { return icon.pixmap(QSize(32, 32)).toImage(); }

void addProgramRows()
{
    QTest::addColumn<int>("program");
    for (int i = 0; i < int(testsupport::allPrograms().size()); ++i)
        QTest::newRow(testsupport::allPrograms()[i].name) << i;
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::clear();
        read_only_user = false;
    }

    void toolBarButtonsShowTheirCommandsPicture_data() { addProgramRows(); }
    void toolBarButtonsShowTheirCommandsPicture()
    {
        QFETCH(int, program);
        const testsupport::Program &p = testsupport::allPrograms()[program];
        testsupport::TempDatabase t("sqlite");
        Session::setProgram(p.info());
        std::unique_ptr<QMainWindow> main(p.create());
        main->show();
        const QList<QToolBar *> bars = main->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly);
        QVERIFY(!bars.isEmpty());
        QHash<QString, QString> captionOfPicture;
        for (QToolBar *bar : bars) {
            QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QVERIFY(bar->iconSize().height() >= 32);
            for (QAction *a : bar->actions()) {
                if (a->isSeparator())
                    continue;
                const QString caption = a->text();
                const QString file = commandPicture(caption);
                QVERIFY2(!file.isEmpty(), qPrintable("no picture for " + caption));
                QVERIFY2(!a->icon().isNull(), qPrintable(caption));
                // The button shows the suite's picture of the command, not one of its own.
                QVERIFY2(picture(a->icon()) == picture(QIcon(file)), qPrintable(caption));
                // Two commands of one bar never look alike.
                QVERIFY2(!captionOfPicture.contains(file),
                         qPrintable(caption + " looks like " + captionOfPicture.value(file)));
                captionOfPicture.insert(file, caption);
                if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a)); button && a->isVisible()) {
                    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
                    QVERIFY2(button->sizeHint().height() > button->iconSize().height() + button->fontMetrics().height(),
                             qPrintable(caption));
                }
            }
        }
    }

    // One command under its captions in different programs has one picture.
    void oneCommandOnePicture_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("sameCommand");
        QTest::newRow("exit") << "退出" << "退出系统";
        QTest::newRow("help") << "帮助" << "系统帮助";
        QTest::newRow("operators") << "用户管理" << "操作员管理";
        QTest::newRow("reading") << "光电阅卷" << "光电阅读";
    }
    void oneCommandOnePicture()
    {
        QFETCH(QString, caption);
        QFETCH(QString, sameCommand);
        QVERIFY(!commandPicture(caption).isEmpty());
        QCOMPARE(commandPicture(caption), commandPicture(sameCommand));
        QVERIFY(!commandIcon(caption).isNull());
        QVERIFY(commandPicture("没有这个命令").isEmpty());
    }

    // Each program and every window in it carry the program's own icon, and the
    // program's name is not given to the desktop to append to every caption.
    void windowsCarryTheProgramsIcon_data() { addProgramRows(); }
    void windowsCarryTheProgramsIcon()
    {
        QFETCH(int, program);
        const testsupport::Program &p = testsupport::allPrograms()[program];
        const ProgramInfo info = p.info();
        testsupport::TempDatabase t("sqlite");
        setUpApplication(*qApp, info);
        const QImage icon = picture(QApplication::windowIcon());
        QVERIFY(!icon.isNull());
        QCOMPARE(icon, picture(programIcon(info.title)));
        for (const testsupport::Program &other : testsupport::allPrograms()) {
            if (&other != &p)
                QVERIFY2(icon != picture(programIcon(other.info().title)), other.name);
        }
        // A display name set by the program would stay when the application's name changes.
        QCoreApplication::setApplicationName("probe");
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString("probe"));

        std::unique_ptr<QMainWindow> main(p.create());
        main->show();
        QCOMPARE(picture(main->windowIcon()), icon);
        auto *mdi = static_cast<MdiMainWindow *>(main.get());
        mdi->openAbout();
        QMdiSubWindow *child = mdi->mdiArea()->activeSubWindow();
        QVERIFY(child);
        QCOMPARE(picture(child->windowIcon()), icon);
        QCOMPARE(picture(child->widget()->windowIcon()), icon);
    }

    void backupToolHasItsIcon() { QVERIFY(!programIcon("星桥数据备份与恢复工具").isNull()); }
};

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
