#pragma once
// The small windows that choose what a timetable report prints: a caption,
// boxes in a form, "确定" to preview and "关闭".
#include <QVariantList>
#include <QWidget>
#include <functional>

class QComboBox;
class QFormLayout;
class QLineEdit;

namespace frame {
class Report;
}

namespace timetable {

class ReportChoice : public QWidget {
    Q_OBJECT
public:
    void setReportNumber(int number) { m_number = number; }
    int reportNumber() const { return m_number; }

protected:
    ReportChoice(const QString &objectName, const QString &caption, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    virtual void fill() = 0;
    // "确定": the report to preview (may throw DbError).
    virtual frame::Report chosenReport() = 0;
    QComboBox *addBox(const QString &objectName, const QString &label);
    QStringList names(const QString &sql, const QVariantList &binds = {});

private:
    QFormLayout *m_form;
    int m_number = 1;
};

// Opens the preview of a report; a database error is shown.
void previewTimetableReport(QWidget *parent, const std::function<frame::Report()> &make);

} // namespace timetable
