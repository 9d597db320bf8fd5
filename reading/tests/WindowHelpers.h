#pragma once
// Finding and using controls of reading windows in offscreen tests.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QtGlobal>

namespace readingtest {

template <class T> T *child(const QObject *parent, const QString &name)
{
    T *c = parent->findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

inline void type(QWidget *w, const QString &name, const QString &text) { child<QLineEdit>(w, name)->setText(text); }
inline void click(QWidget *w, const QString &name) { child<QPushButton>(w, name)->click(); }

} // namespace readingtest
