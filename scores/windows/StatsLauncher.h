#pragma once
#include "StatWindow.h"
#include "frame/windows/ListWindow.h"

namespace scores {

// 查询打印: the exams, and a button per statistics window, ranking table and export.
class Tfrm_search : public frame::ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_search(QWidget *parent = nullptr);

protected:
    void loadRows() override;

private:
    // The exam under the cursor; none after "请选中一条考试列表记录！".
    std::optional<StatExam> currentExam();
    template <class W> void openStat();
    void buildRankingTable();
    void exportRankingTable();
};

} // namespace scores
