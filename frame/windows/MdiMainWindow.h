#pragma once
#include <QMainWindow>

class QMdiArea;

namespace frame {

// Base of the programs' main windows: child windows live in one MDI area whose
// background is the shared picture "main" beside the program, when there is one.
class MdiMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MdiMainWindow(QWidget *parent = nullptr);
    QMdiArea *mdiArea() const { return m_area; }

private:
    QMdiArea *m_area;
};

} // namespace frame
