#pragma once
#include "reading/ReadingScope.h"

#include <QWidget>
#include <functional>

class QTableView;

namespace frame {
class GridModel;
}

namespace reading {

// What the pages of a reading window need from it: the current scope and exam-code length,
// and the program's shared sort toggle.
struct ReadingContext {
    std::function<ReadingScope()> scope;
    std::function<int()> examCodeLength;
    bool *sortAscending = nullptr;
};

// A page of a reading window that shows the scope's rows.
class ReadingPage : public QWidget {
    Q_OBJECT
public:
    ReadingPage(const ReadingContext &context, QWidget *parent) : QWidget(parent), m_context(context) {}
    // Re-reads the page's rows for the current scope.
    virtual void refresh() = 0;

protected:
    ReadingScope scope() const { return m_context.scope(); }
    int examCodeLength() const { return m_context.examCodeLength(); }
    // The grid's context menu "导出到Excel", with the messages of the reading windows.
    void offerExport(QTableView *grid);
    // Previews a report over the grid's rows (design: opens the template instead).
    void showReport(const QString &name, frame::GridModel *model, bool design);
    ReadingContext m_context;
};

} // namespace reading
