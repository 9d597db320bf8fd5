#pragma once
// What a declared column can hold, read from the schema the programs create,
// so that grids, dialogs and imports refuse a value before any SQL runs and
// both engines refuse alike (SQLite would store it, PostgreSQL refuse it late).
//
//   const frame::ColumnLimit score = frame::ColumnLimit::of("ac_current_score", "exam_score");
//   score.refusal("成绩总分", "123456") == "成绩总分最多4位整数、2位小数！"
//   score.refusal("成绩总分", "77.5").isEmpty()
#include <QString>

namespace frame {

struct ColumnLimit {
    enum class Kind {
        None,    // not declared, or a type without a limit (text, date, float, blob)
        Text,    // varchar(n): at most `width` characters
        Whole,   // int, bigint: at most `digits` digits
        Decimal, // numeric(p,s): at most `digits` digits before the point and `scale` after it
    };
    Kind kind = Kind::None;
    int width = 0;
    int digits = 0;
    int scale = 0;
    // Declared as never below zero (counts, hours, places): no minus sign.
    bool nonNegative = false;

    // From a portable type of SchemaRegistry ("varchar(20)", "numeric(6,2)", "int", ...).
    static ColumnLimit ofType(const QString &portableType, bool nonNegative = false);
    // The declared column, or Kind::None when the table or the field is not declared.
    static ColumnLimit of(const QString &table, const QString &field);

    bool isKnown() const { return kind != Kind::None; }
    bool isNumber() const { return kind == Kind::Whole || kind == Kind::Decimal; }
    // Whole numbers that cannot be negative: a box for them takes digits only.
    bool isCount() const { return kind == Kind::Whole && nonNegative; }

    // Why a typed text (trimmed) does not fit, naming the field by its label;
    // empty when it fits. An empty text fits (the column takes NULL or '').
    QString refusal(const QString &label, const QString &text) const;
    // The most characters a typed value that fits can have (0: no limit).
    int maxChars() const;
    // The widest value that fits, as typed: "9999.99" for numeric(6,2), nine
    // "中" for varchar(9); empty for Kind::None.
    QString widest() const;
};

} // namespace frame
