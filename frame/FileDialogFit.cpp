#include "FileDialogFit.h"
#include "SizeText.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>

#include <iterator>

namespace frame {

namespace {

class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kSizeColumn && !files->isDir(source))
            return sizeText(files->size(source));
        if (index.column() == kTypeColumn && files->isDir(source))
            return QStringLiteral("文件夹");
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;
};

} // namespace

void showFileColumnsInChinese(QFileDialog *dialog) { dialog->setProxyModel(new ChineseFileColumns(dialog)); }

FolderColumns::FolderColumns(QFileDialog *dialog, QTreeView *view, QFileSystemModel *files)
    : QObject(dialog), m_dialog(dialog), m_view(view), m_header(view->header())
{
    for (int c = 0; c < m_header->count(); ++c)
        m_opened << m_header->sectionSize(c);
    // Any other change of a shown column's width is the clerk's (a drag, a double click on its edge).
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column, int before, int now) {
        if (!m_resizing && before > 0 && now > 0)
            m_clerks.insert(column, now);
    });
    connect(files, &QFileSystemModel::directoryLoaded, this, &FolderColumns::fitFolder);
}

void FolderColumns::keepOnlyClerksWidths()
{
    for (int c = 0; c < m_opened.size(); ++c)
        resize(c, m_clerks.value(c, m_opened.at(c)));
}

void FolderColumns::fitFolder()
{
    fitSidePanel();
    // The rows just read are measured where the view has placed them.
    m_view->doItemsLayout();
    const auto *items = static_cast<const QAbstractItemView *>(m_view);
    for (int c = 0; c < m_opened.size(); ++c)
        if (!m_header->isSectionHidden(c))
            resize(c, qMax(m_clerks.value(c, m_opened.at(c)),
                           qMax(m_header->sectionSizeHint(c), items->sizeHintForColumn(c))));
    const int missing = m_header->length() - m_view->viewport()->width();
    if (missing <= 0 || m_dialog->isMaximized())
        return;
    int widest = m_dialog->width() + missing;
    if (const QScreen *screen = m_dialog->screen())
        widest = qMin(widest, screen->availableGeometry().width() -
                                  (m_dialog->frameGeometry().width() - m_dialog->width()));
    if (widest > m_dialog->width()) {
        m_dialog->resize(widest, m_dialog->height());
        keepOverParent();
    }
}

// Qt's side panel opens as wide as its first place ("计算机") or as it was
// left (70 pixels), cutting a longer one over a scroll bar: it becomes as wide
// as its places need, within half the screen.
void FolderColumns::fitSidePanel()
{
    auto *side = m_dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = m_dialog->findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!side || !splitter || splitter->count() != 2 || splitter->indexOf(side) != 0)
        return;
    const QScrollBar *down = side->verticalScrollBar();
    int needed = side->sizeHintForColumn(0) + 2 * side->frameWidth() + (down->isVisible() ? down->width() : 0);
    if (const QScreen *screen = m_dialog->screen())
        needed = qMin(needed, screen->availableGeometry().width() / 2);
    QList<int> sizes = splitter->sizes();
    if (sizes.at(0) >= needed)
        return;
    sizes[1] = qMax(0, sizes.at(1) - (needed - sizes.at(0)));
    sizes[0] = needed;
    splitter->setSizes(sizes);
}

// Qt centres a dialog over the window that opened it when it shows it;
// widened afterwards, it would keep its left edge and run off the screen.
void FolderColumns::keepOverParent()
{
    const QScreen *screen = m_dialog->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QWidget *opener = m_dialog->parentWidget() ? m_dialog->parentWidget()->window() : nullptr;
    const int centre = opener ? opener->frameGeometry().center().x() : room.center().x();
    const int width = m_dialog->frameGeometry().width();
    const int left = qMax(room.left(), qMin(centre - width / 2, room.right() + 1 - width));
    m_dialog->move(left, m_dialog->y());
}

void FolderColumns::resize(int column, int width)
{
    const QScopedValueRollback<bool> own(m_resizing, true);
    m_header->resizeSection(column, width);
}

} // namespace frame
