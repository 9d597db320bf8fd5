#pragma once
#include <QWidget>

class QButtonGroup;

namespace reading {

// 读卡机类型选择: picks the reader model. "确定" writes card_type.ini beside the
// program and sets the program's reader type, which every reading window
// opened afterwards uses.
class Tfrm_readtype : public QWidget {
    Q_OBJECT
public:
    // readerType is the program's own setting; it must outlive the window.
    explicit Tfrm_readtype(int *readerType, QWidget *parent = nullptr);

signals:
    void readerTypeChanged(int readerType);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirm();

    int *m_readerType;
    QButtonGroup *m_items;
    bool m_placed = false;
};

} // namespace reading
