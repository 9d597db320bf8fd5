#pragma once
// Finding a window's controls in tests, by objectName.
#include <QWidget>

namespace studentstest {

template <class T = QWidget>
T *child(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qFatal("no control %s in %s", qPrintable(name), qPrintable(w->objectName()));
    return c;
}

} // namespace studentstest
