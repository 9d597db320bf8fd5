#pragma once
#include "WindowParts.h"
#include "staff/ColumnWidths.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace staff {

class RecordEntryWindow;

// Teacher archive search: criteria, the result with the current teacher's
// photo, deletion, and the pick mode in which a record entry window asks for a teacher.
class Tfrm_teacher_search : public ChildWindow {
    Q_OBJECT
public:
    explicit Tfrm_teacher_search(QWidget *parent = nullptr);

    // Switches to pick mode for the asking entry window ("gain", "gkk" or "lwlz").
    void pickFor(const QString &callerTag, RecordEntryWindow *asking);
    QString callerTag() const { return m_callerTag; }

private slots:
    void query();
    void deleteTeacher();
    void select();
    void showCurrentPhoto();

private:
    void load(const SqlFilter &filter);

    QHash<QString, QWidget *> m_fields;
    GridModel *m_model;
    frame::Grid *m_grid;
    QLabel *m_photo;
    QLabel *m_result;
    QPushButton *m_select;
    QString m_callerTag;
    QPointer<RecordEntryWindow> m_asking;
};

// Shows a picture in a label: the photo's bytes, or the shipped "nophoto.jpg" when there are none.
void showTeacherPhoto(QLabel *label, const QByteArray &photo);

} // namespace staff
