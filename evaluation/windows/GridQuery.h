#pragma once
#include "evaluation/ScoreComputation.h"

class QSqlQueryModel;

namespace evaluation {

// Opens a grid's model on a statement with bound values (scrollable, so the
// grid can go back and forth); throws frame::DbError.
void openModel(QSqlQueryModel *model, const SqlText &query);

} // namespace evaluation
