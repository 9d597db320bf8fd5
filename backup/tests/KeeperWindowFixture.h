#pragma once
// What the window tests of DbKeeper do as a clerk does: find the window's
// controls, type and click, restore and back up through its pages; and what
// they set around it (the clerk's environment, a site's limits for a login).
#include "backup/windows/Tfrm_main.h"

#include "frame/MessageBox.h"
#include "tests/support/TempDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace keepertest {

template <class T> inline T *control(QWidget &window, const QString &name)
{
    T *w = window.findChild<T *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

inline QLineEdit *edit(QWidget &window, const QString &page, const QString &box)
{
    return control<QLineEdit>(window, QString("edit_%1_%2").arg(page, box));
}

inline void click(QWidget &window, const QString &button)
{
    QTest::mouseClick(control<QPushButton>(window, button), Qt::LeftButton);
}

// Shows the window as the program does and waits until it has the focus.
inline void showWindow(backup::Tfrm_main &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Restores `file` as a clerk does on the window's restore page: the message
// the run ended with.
inline QString restoreThroughWindow(backup::Tfrm_main &window, const QString &password, const QString &file)
{
    QTabBar *tabs = control<QTabWidget>(window, "pages")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTest::keyClicks(edit(window, "restore", "password"), password);
    QTest::keyClicks(edit(window, "restore", "file"), file);
    frame::MessageBox::clear();
    frame::MessageBox::setNextAnswer(QMessageBox::Yes);
    click(window, "btn_restore");
    return frame::MessageBox::last().text;
}

// Backs up into `file` as a clerk does on the window's backup page: the
// message the run ended with.
inline QString backupThroughWindow(backup::Tfrm_main &window, const QString &password, const QString &file)
{
    QTest::keyClicks(edit(window, "backup", "password"), password);
    QTest::keyClicks(edit(window, "backup", "file"), file);
    frame::MessageBox::setNextAnswer(QMessageBox::Yes);
    click(window, "btn_backup");
    return frame::MessageBox::last().text;
}

// The site's limits for the login suite_limited, set or taken off again.
inline void siteLimits(const QStringList &limits, bool on)
{
    QStringList statements;
    for (const QString &limit : limits)
        statements << "ALTER ROLE suite_limited " + (on ? "SET " + limit : "RESET " + limit.section(u' ', 0, 0));
    testsupport::postgresSuperuser(statements);
}

// Calls `seen` each time the widget is painted, while it lives.
class WhenPainted : public QObject {
public:
    WhenPainted(QWidget *widget, std::function<void()> seen) : m_widget(widget), m_seen(std::move(seen))
    {
        widget->installEventFilter(this);
    }
    ~WhenPainted() override { m_widget->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_seen();
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_seen;
};

// The stages a run through the window showed, in their order, while it lives.
class StagesSeen {
public:
    explicit StagesSeen(QWidget &window)
        : m_label(control<QLabel>(window, "lbl_progress")), m_look(m_label, [this] {
              if (!m_label->isVisible())
                  return;
              const QString stage = m_label->text().section(u'：', 0, 0).section(u'，', 0, 0);
              if (m_stages.isEmpty() || m_stages.last() != stage)
                  m_stages << stage;
          })
    {
    }
    QStringList stages() const { return m_stages; }

private:
    QLabel *m_label;
    QStringList m_stages;
    WhenPainted m_look;
};

// A socket on the loopback that takes connections and says nothing by
// itself (a server that never answers, or one the test answers for), for as
// long as it lives.
class LoopbackListener {
public:
    LoopbackListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_fd, 4) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("no socket to listen on");
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(m_fd); }
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    int fd() const { return m_fd; }
    // As the server box takes it.
    QString server() const { return QString("127.0.0.1:%1").arg(m_port); }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// Sets environment variables for as long as it lives.
class ClerksEnvironment {
public:
    explicit ClerksEnvironment(const QList<std::pair<QByteArray, QByteArray>> &settings)
    {
        for (const auto &[name, value] : settings) {
            m_before.append({name, qgetenv(name)});
            qputenv(name, value);
        }
    }
    ~ClerksEnvironment()
    {
        for (const auto &[name, value] : m_before)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

private:
    QList<std::pair<QByteArray, QByteArray>> m_before;
};

} // namespace keepertest
