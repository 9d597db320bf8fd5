/*
 * Test helpers that find a window's controls by object name and press them with simulated mouse
 * clicks, and that collect the main window's MDI child windows by widget type. child ends the run
 * through qFatal when no control has the name, so click never presses a null button.
 */
#pragma once
// Finding and pressing the controls of Timetabler's windows in tests.
#include "timetable/windows/MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace driving {

template <class W> W *child(QWidget *w, const QString &name)
{
    W *c = w->findChild<W *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

inline void click(QWidget *w, const QString &button)
{
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
}

template <class W> QList<W *> childWindows(timetable::Tfrm_main &main)
{
    QList<W *> out;
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        if (auto *w = qobject_cast<W *>(sub->widget()))
            out << w;
    return out;
}

template <class W> W *childWindow(timetable::Tfrm_main &main)
{
    const QList<W *> all = childWindows<W>(main);
    return all.isEmpty() ? nullptr : all.first();
}

} // namespace driving
