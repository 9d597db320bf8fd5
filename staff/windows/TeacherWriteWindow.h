#pragma once
#include "WindowParts.h"
#include <QHash>
#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace staff {

class GridModel;

// The lists offered for sex, duty, rank and education ("sex", "duty", "tech", "edu_level").
QStringList teacherChoices(const QString &column);

// Teacher archive entry: adds a teacher with his photo; the browse page lists the archive.
class Tfrm_teacher_write : public ChildWindow {
    Q_OBJECT
public:
    explicit Tfrm_teacher_write(QWidget *parent = nullptr);

private slots:
    void save();
    void choosePhoto();

private:
    QHash<QString, QWidget *> m_fields; // column -> widget
    QDateEdit *m_birth;
    QLineEdit *m_photoPath;
    QLabel *m_preview;
    GridModel *m_model;
};

} // namespace staff
