// The reader type and score parameter windows, offscreen.
#include "WindowHelpers.h"
#include "reading/windows/ReaderTypeWindow.h"
#include "reading/windows/ScoreParametersWindow.h"
#include "frame/Database.h"
#include "frame/IniFile.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "tests/support/TempDatabase.h"

#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

using namespace reading;
using namespace readingtest;
using frame::MessageBox;
using testsupport::TempDatabase;

class SettingsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // The recorded message boxes are cleared so MessageBox::last and shown see only this slot's
    // messages.
    void init() { MessageBox::clear(); }

    void readerTypeIsWrittenAndApplied()
    {
        TempDatabase t("sqlite", false);
        int readerType = 3;
        // The window takes the caller's reader type by pointer. Its radio buttons start from that
        // value, and OK writes the choice back through the pointer.
        QPointer<Tfrm_readtype> w = new Tfrm_readtype(&readerType);
        // Closing deletes the window, and the QPointer then turns null, which QTRY_VERIFY waits
        // for.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QCOMPARE(w->windowTitle(), QString("读卡机类型选择"));
        QVERIFY(child<QRadioButton>(w, "radio_type3")->isChecked());
        QCOMPARE(child<QRadioButton>(w, "radio_type4")->text(), QString("翔鹭K7/R7(USB口)"));
        int announced = -1;
        connect(w, &Tfrm_readtype::readerTypeChanged, this, [&](int v) { announced = v; });
        child<QRadioButton>(w, "radio_type4")->click();
        // OK sets the variable, emits readerTypeChanged and stores the type under CardType/cardint
        // in card_type.ini before closing.
        click(w, "btn_ok");
        QTRY_VERIFY(w.isNull());
        QCOMPARE(readerType, 4);
        QCOMPARE(announced, 4);
        QCOMPARE(frame::IniFile(frame::Session::appFile("card_type.ini")).readString("CardType", "cardint"), QString("4"));

        // Cancel changes nothing.
        w = new Tfrm_readtype(&readerType);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        child<QRadioButton>(w, "radio_type6")->click();
        click(w, "btn_cancel");
        QTRY_VERIFY(w.isNull());
        QCOMPARE(readerType, 4);
    }

    void unwritableCardTypeIniKeepsTheType()
    {
        TempDatabase t("sqlite", false);
        // An app folder that does not exist makes the ini write fail. The type then stays 3, the
        // message names the file, and the window stays open.
        frame::Session::setAppDir(t.appDir() + "/missing/folder");
        int readerType = 3;
        Tfrm_readtype w(&readerType);
        w.show();
        child<QRadioButton>(&w, "radio_type6")->click();
        click(&w, "btn_ok");
        QCOMPARE(readerType, 3);
        QVERIFY(MessageBox::last().text.contains("card_type.ini"));
        QVERIFY(w.isVisible());
        // The app folder is set on frame::Session, not on this window, so it is put back before
        // later slots.
        frame::Session::setAppDir(t.appDir());
    }

    void parametersAreInsertedThenUpdated_data() { testsupport::addEngineRows(); }
    void parametersAreInsertedThenUpdated()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        {
            // Each window lives in its own block, so it is destroyed before the next one reads the
            // table.
            Tfrm_para w;
            w.show();
            QCOMPARE(w.windowTitle(), QString("成绩部分参数设置"));
            // With an empty ac_para, the window shows 60, 85 and a ticked absence box.
            QCOMPARE(child<QLineEdit>(&w, "edit_para1")->text(), QString("60"));
            QCOMPARE(child<QLineEdit>(&w, "edit_para2")->text(), QString("85"));
            QVERIFY(child<QCheckBox>(&w, "chk_absence")->isChecked());
            type(&w, "edit_para1", "55");
            child<QCheckBox>(&w, "chk_absence")->setChecked(false);
            click(&w, "btn_ok");
            QVERIFY(MessageBox::shown().isEmpty());
        }
        // The first OK inserts a row. The second must update it, leaving a single row whose
        // absence flag is stored as "0".
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM ac_para").toInt(), 1);
        {
            Tfrm_para w;
            w.show();
            QCOMPARE(child<QLineEdit>(&w, "edit_para1")->text(), QString("55"));
            QVERIFY(!child<QCheckBox>(&w, "chk_absence")->isChecked());
            type(&w, "edit_para2", "90");
            click(&w, "btn_ok");
        }
        QSqlQuery q = frame::exec(t.db(), "SELECT para1, para2, para_absence FROM ac_para");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 55);
        QCOMPARE(q.value(1).toInt(), 90);
        QCOMPARE(q.value(2).toString(), QString("0"));
        QVERIFY(!q.next());
    }

    void parametersOutOfRangeAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        // Zero, an empty box, a lone point and a trailing point are all refused with the same
        // message. The window stays open and nothing is written.
        QTest::newRow("pass 0") << "edit_para1" << "0";
        QTest::newRow("excellent 0") << "edit_para2" << "0";
        QTest::newRow("empty") << "edit_para1" << "";
        QTest::newRow("point") << "edit_para2" << ".";
        QTest::newRow("decimal") << "edit_para1" << "6.";
    }
    void parametersOutOfRangeAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        TempDatabase t("sqlite");
        Tfrm_para w;
        w.show();
        type(&w, box, typed);
        click(&w, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("参数范围不正确，请重新输入"));
        QCOMPARE(MessageBox::last().caption, QString("提示"));
        QVERIFY(w.isVisible());
        QCOMPARE(frame::scalar(t.db(), "SELECT count(*) FROM ac_para").toInt(), 0);
    }
};

QTEST_MAIN(SettingsWindowsTest)
#include "tst_settingswindows.moc"
