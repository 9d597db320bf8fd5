#include "GridSorter.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace frame {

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
    auto *proxy = new QSortFilterProxyModel(grid);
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
