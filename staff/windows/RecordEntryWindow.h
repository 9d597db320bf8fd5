#pragma once
#include "WindowParts.h"
#include "staff/RecordBook.h"
#include "staff/TeacherArchive.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace staff {

// The entry window of one kind of teacher record: an entry page that checks
// and saves a record, and a browse page listing the whole table.
class RecordEntryWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit RecordEntryWindow(const RecordKind &kind, QWidget *parent = nullptr);

    const RecordKind &kind() const { return m_book.kind(); }
    // A teacher chosen in the teacher search window.
    void takeTeacher(const TeacherRef &teacher);
    // After the search window closed: this window is in front again with the
    // focus in the box after the teacher's, so the clerk types on.
    void resumeAfterPick();

private slots:
    void save();
    void lookUpTeacher();
    void pickTeacher();

private:
    QWidget *field(const QString &column) const { return m_fields.value(column); }

    RecordBook m_book;
    QHash<QString, QWidget *> m_fields;
    GridModel *m_model;
};

// The three entry windows; each is its own class so that each opens once.
class Tfrm_Gain : public RecordEntryWindow {
    Q_OBJECT
public:
    explicit Tfrm_Gain(QWidget *parent = nullptr) : RecordEntryWindow(RecordKind::awards(), parent) {}
};

class Tfrm_Gkk : public RecordEntryWindow {
    Q_OBJECT
public:
    explicit Tfrm_Gkk(QWidget *parent = nullptr) : RecordEntryWindow(RecordKind::openLessons(), parent) {}
};

class Tfrm_lwlz : public RecordEntryWindow {
    Q_OBJECT
public:
    explicit Tfrm_lwlz(QWidget *parent = nullptr) : RecordEntryWindow(RecordKind::papers(), parent) {}
};

} // namespace staff
