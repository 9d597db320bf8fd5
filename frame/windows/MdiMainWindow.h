#pragma once
#include <QMainWindow>
#include <QPixmap>

class QMdiArea;

namespace frame {

// Base of the programs' main windows: child windows live in one MDI area whose
// background is the shared picture "main" beside the program, when there is one,
// stretched over the whole area. Children open inside the area (ShowForm.h); one
// that cannot, on a small screen, is reached with the area's scroll bars. The window's toolbars show large buttons with
// the suite's picture of each command above its caption (CommandPictures.h).
// The slots open the frame's shared windows; connect menu items and tool buttons to them.
class MdiMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MdiMainWindow(QWidget *parent = nullptr);
    QMdiArea *mdiArea() const { return m_area; }

    // How openOperators() opens the user window: once as a child of the MDI area
    // (the default), or as a new modal window each time (MeritBoard).
    enum class OperatorWindowMode { OpenOnce, NewEachTime };
    void setOperatorWindowMode(OperatorWindowMode mode) { m_operatorMode = mode; }

public slots:
    void openOperators();
    void openSqlConsole();
    void openAbout();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stretchBackground();

    QMdiArea *m_area;
    QPixmap m_background;
    OperatorWindowMode m_operatorMode = OperatorWindowMode::OpenOnce;
};

} // namespace frame
