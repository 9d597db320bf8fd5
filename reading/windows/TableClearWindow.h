#pragma once
#include <QList>
#include <QWidget>

class QCheckBox;

namespace reading {

// 请空临时成绩数据: empties a chosen set of the reading work tables.
class Tfrm_table_mainten : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_table_mainten(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void clearChosen();

    QList<QCheckBox *> m_boxes;
    bool m_placed = false;
};

} // namespace reading
