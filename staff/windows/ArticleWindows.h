#pragma once
#include "WindowParts.h"
#include "staff/ColumnWidths.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

class QDateEdit;
class QLabel;
class QPlainTextEdit;

namespace staff {

// The article viewer: one text area, shown modally with an article's text.
// One instance lives from program start to its end.
class Tfrm_wznr : public QDialog {
    Q_OBJECT
public:
    static Tfrm_wznr *instance();
    void showText(const QString &text);
    QString text() const;

private:
    Tfrm_wznr();
    QPlainTextEdit *m_text;
};

// Article entry: typed or loaded from a text file; the browse page lists the base.
class Tfrm_Write : public ChildWindow {
    Q_OBJECT
public:
    explicit Tfrm_Write(QWidget *parent = nullptr);

private slots:
    void save();
    void loadText();

private:
    QHash<QString, QWidget *> m_fields;
    QPlainTextEdit *m_text;
    GridModel *m_model;
};

// Article search by entry date, prefixes of title, author, keywords and text, grade and rank.
class Tfrm_search : public ChildWindow {
    Q_OBJECT
public:
    explicit Tfrm_search(QWidget *parent = nullptr);

private slots:
    void query();
    void viewText();

private:
    void load(const SqlFilter &filter);

    QHash<QString, QWidget *> m_fields;
    QDateEdit *m_from;
    QDateEdit *m_to;
    GridModel *m_model;
    frame::Grid *m_grid;
    QLabel *m_count;
};

// Article purge: deletes every article entered before a chosen date.
class Tfrm_mainten : public ChildWindow {
    Q_OBJECT
public:
    explicit Tfrm_mainten(QWidget *parent = nullptr);

private slots:
    void purge();

private:
    QDateEdit *m_date;
};

} // namespace staff
