#include "GridSorter.h"

#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace frame {

namespace {

// Texts in the order of the clerk's language (names by pinyin in Chinese),
// as the desktop and the school's server sort them, not by character code;
// numbers, dates and empty cells as the proxy sorts them.
class LanguageOrderProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const QVariant l = left.data(sortRole());
        const QVariant r = right.data(sortRole());
        if (l.typeId() == QMetaType::QString && r.typeId() == QMetaType::QString)
            return m_collator.compare(l.toString(), r.toString()) < 0;
        return QSortFilterProxyModel::lessThan(left, right);
    }

private:
    // The locale the program runs in (Chinese, set at its start).
    QCollator m_collator{QLocale()};
};

} // namespace

SortDirection toggleDirection(bool *sortAscending)
{
    return [sortAscending] {
        const bool ascending = *sortAscending;
        *sortAscending = !ascending;
        return ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    };
}

SortDirection choiceDirection(const QComboBox *ascendingOrDescending)
{
    QPointer<const QComboBox> box(ascendingOrDescending);
    return [box] {
        return box && box->currentText().trimmed() == QStringLiteral("升序") ? Qt::AscendingOrder
                                                                              : Qt::DescendingOrder;
    };
}

QSortFilterProxyModel *sortOnTitleClick(QTableView *grid, QAbstractItemModel *model, SortDirection direction)
{
    auto *proxy = new LanguageOrderProxy(grid);
    proxy->setSourceModel(model);
    proxy->setSortRole(Qt::EditRole);
    proxy->setDynamicSortFilter(false);
    grid->setModel(proxy);

    QHeaderView *header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    QObject::connect(header, &QHeaderView::sectionClicked, proxy, [proxy, header, direction](int column) {
        QAbstractItemModel *source = proxy->sourceModel();
        if (!source || column < 0)
            return;
        while (source->canFetchMore({}))
            source->fetchMore({});
        const Qt::SortOrder order = direction();
        proxy->sort(column, order);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
    });
    // A new query shows its own order until the next click.
    QObject::connect(model, &QAbstractItemModel::modelReset, proxy, [proxy, header] {
        proxy->sort(-1);
        header->setSortIndicatorShown(false);
    });
    return proxy;
}

} // namespace frame
