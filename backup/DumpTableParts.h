#pragma once
// The statements of a dump that add to a table after it is made: the serial
// numbering of a column (its sequence and the default drawing on it), an
// identity column, a foreign key and an index. Each is read into its parts,
// from which the restore writes it again; none is ever run.
#include "DumpStatement.h"
#include "DumpText.h"

#include <optional>

namespace backup::dumptext {

// A column and the sequence it draws on or that it owns.
struct SerialDefault {
    QString table, column, sequence;
};

// "ALTER TABLE [ONLY] public.<table> ALTER COLUMN <column> SET DEFAULT
// nextval('public.<sequence>'::regclass)"; nothing when it is another statement.
std::optional<SerialDefault> readSerialDefault(const Words &w);

// "ALTER SEQUENCE public.<sequence> OWNED BY public.<table>.<column>".
std::optional<SerialDefault> readSequenceOwner(const Words &w);

// An identity column and how its numbers go.
struct IdentityText {
    QString table, column;
    QString kind;    // "ALWAYS" or "BY DEFAULT"
    QString sequence; // the name of its sequence in the dump; empty when the dump names none
    QString options; // "START WITH 100 INCREMENT BY 10 ..." as written again; empty: the server's defaults
};

// "ALTER TABLE [ONLY] public.<table> ALTER COLUMN <column> ADD GENERATED
// ALWAYS|BY DEFAULT AS IDENTITY (SEQUENCE NAME ... START WITH ... INCREMENT
// BY ... [NO] MINVALUE ... [NO] MAXVALUE ... CACHE ... [NO] CYCLE)"; nothing
// when it is another statement or its options are others than these.
std::optional<IdentityText> readIdentity(const Words &w);

// "ALTER TABLE [ONLY] public.<table> ADD CONSTRAINT <name> FOREIGN KEY
// (<columns>) REFERENCES public.<table>(<columns>) [MATCH ...] [ON UPDATE|DELETE
// ...] [DEFERRABLE ...]", unreadable when its words are others; nothing when
// the statement is no foreign key.
std::optional<ForeignKeyText> readForeignKey(const Statement &s);

// "ALTER TABLE [ONLY] public.<table> ADD CONSTRAINT <name> PRIMARY KEY|UNIQUE
// [NULLS [NOT] DISTINCT] (<columns>) [INCLUDE (<columns>)] [[NOT] DEFERRABLE]
// [INITIALLY DEFERRED|IMMEDIATE]"; nothing when the statement is no key,
// `readable` false when its words are others than these.
std::optional<KeyText> readKey(const Statement &s, bool &readable);

// "CREATE [UNIQUE] INDEX <name> ON [ONLY] public.<table> USING <method>
// (<items>) [INCLUDE (<columns>)] [WHERE <expression>]": its name, table and
// method, `body` set where its items begin; nothing when it is no index.
std::optional<IndexText> readIndexHead(const Statement &s, qsizetype &body);

// The items, the included columns and the condition of an index, from its
// words at `body` on, given its table's columns; leaves it unreadable when
// one of them is no column or expression the restore can write again.
void readIndexItems(const Statement &s, qsizetype body, const QStringList &columns, IndexText &index);

} // namespace backup::dumptext
