/*
 * Reads the GRANT, REVOKE and ALTER ... OWNER TO statements of a dump word by word into RightsText
 * and OwnerText, refusing any statement whose words leave the narrow shape pg_dump writes.
 * applyRights then folds each read statement, in the dump's order, into an Acl map of grantee to
 * privileges and grant options. rightsStatements compares the Acl an object has now with the
 * wanted one and writes only the GRANT and REVOKE statements that close the gap, so no text of the
 * dump itself is run.
 */
#include "DumpRights.h"
#include "BackupError.h"

#include "frame/Database.h"

namespace backup::dumptext {

namespace {

using frame::SqlWord;

// The words privilegesAt accepts; ALL stays as read here and is expanded only by applyRights,
// against the privileges the object's kind has.
const char *const privilegeWords[] = {"SELECT",     "INSERT",  "UPDATE",   "DELETE", "TRUNCATE", "REFERENCES",
                                      "TRIGGER",    "MAINTAIN", "USAGE",   "CREATE", "ALL"};

// A privilege's word, in capitals; null when it is no privilege.
QString privilegeWord(const SqlWord &w)
{
    if (w.kind != SqlWord::Bare)
        return {};
    for (const char *word : privilegeWords)
        if (w.is(word))
            return QString::fromLatin1(word);
    return {};
}

// The privileges from words[i] on, up to ON: "SELECT,UPDATE", "ALL",
// "SELECT(a),UPDATE(a, b)"; `i` moved to ON.
std::optional<QList<RightsText::Privilege>> privilegesAt(const Words &w, qsizetype &i)
{
    QList<RightsText::Privilege> out;
    for (;;) {
        if (i >= w.size())
            return std::nullopt;
        const QString name = privilegeWord(w[i++]);
        if (name.isNull())
            return std::nullopt;
        // "ALL PRIVILEGES" reads the same as "ALL".
        if (name == u"ALL" && i < w.size() && w[i].is("PRIVILEGES"))
            ++i;
        // A bracket gives one Privilege for each column in it: "UPDATE(a, b)" gives (UPDATE, a)
        // and (UPDATE, b).
        if (i < w.size() && w[i].isSign('(')) {
            const std::optional<QStringList> columns = bracketOfNames(w, i);
            if (!columns)
                return std::nullopt;
            for (const QString &c : *columns)
                out.append({name, c});
        } else {
            out.append({name, {}});
        }
        if (i < w.size() && w[i].isSign(',')) {
            ++i;
            continue;
        }
        // After a privilege only a comma or ON may follow; `i` is left on ON, which the caller
        // steps past.
        if (i < w.size() && w[i].is("ON"))
            return out;
        return std::nullopt;
    }
}

// The logins from words[i] to the end, or up to WITH GRANT OPTION, CASCADE
// or RESTRICT; `i` moved past them. A null name stands for PUBLIC.
std::optional<QStringList> granteesAt(const Words &w, qsizetype &i)
{
    QStringList out;
    for (;;) {
        if (i < w.size() && w[i].is("GROUP"))
            ++i;
        if (i >= w.size())
            return std::nullopt;
        // Only a bare PUBLIC stands for every login; a quoted "PUBLIC" goes through nameOf as a
        // login of that name.
        if (w[i].kind == SqlWord::Bare && w[i].is("PUBLIC")) {
            out << QString();
        } else {
            const QString name = nameOf(w[i]);
            if (name.isNull())
                return std::nullopt;
            out << name;
        }
        ++i;
        if (i < w.size() && w[i].isSign(',')) {
            ++i;
            continue;
        }
        // `i` stops after the last name; readRights decides which trailing words are allowed.
        return out;
    }
}

} // namespace

std::optional<RightsText> readRights(const QString &file, const Statement &s)
{
    const Words &w = s.words;
    if (w.isEmpty() || !(w[0].is("GRANT") || w[0].is("REVOKE")))
        return std::nullopt;
    RightsText r;
    r.grant = w[0].is("GRANT");
    r.written = spanOf(s, w);
    // Thrown wherever the statement stops matching the expected shape, quoting its whole text.
    const auto unreadable = [&] { return BackupError::notSuiteBackup(file, "本系统无法恢复的权限：" + r.written); };
    qsizetype i = 1;
    // The size check asks for at least one word after FOR before the privileges are read.
    if (!r.grant && w.size() > 4 && w[1].is("GRANT") && w[2].is("OPTION") && w[3].is("FOR")) {
        r.grantOption = true;
        i = 4;
    }
    const std::optional<QList<RightsText::Privilege>> privileges = privilegesAt(w, i);
    // At least ON and the kind of object must follow the privileges.
    if (!privileges || i + 1 >= w.size())
        throw unreadable();
    r.privileges = *privileges;
    ++i;
    if (w[i].is("SCHEMA")) {
        r.object = RightsObject::Schema;
        // Only the public schema is taken; any other schema refuses the statement.
        if (i + 1 >= w.size() || !(w[i + 1].kind == SqlWord::Bare && w[i + 1].text == u"public"))
            throw unreadable();
        r.name = QStringLiteral("public");
        i += 2;
    } else if (w[i].is("TABLE") || w[i].is("SEQUENCE")) {
        r.object = w[i].is("TABLE") ? RightsObject::Table : RightsObject::Sequence;
        ++i;
        r.name = publicName(w, i);
        if (r.name.isNull())
            throw unreadable();
    } else {
        throw unreadable();
    }
    if (i >= w.size() || !w[i].is(r.grant ? "TO" : "FROM"))
        throw unreadable();
    ++i;
    const std::optional<QStringList> grantees = granteesAt(w, i);
    if (!grantees)
        throw unreadable();
    r.grantees = *grantees;
    // WITH GRANT OPTION is read only after GRANT, and CASCADE or RESTRICT only after REVOKE.
    if (r.grant && i + 2 < w.size() && w[i].is("WITH") && w[i + 1].is("GRANT") && w[i + 2].is("OPTION")) {
        r.grantOption = true;
        i += 3;
    } else if (!r.grant && i < w.size() && (w[i].is("CASCADE") || w[i].is("RESTRICT"))) {
        ++i;
    }
    // Any word left over refuses the whole statement rather than dropping part of it.
    if (i != w.size())
        throw unreadable();
    return r;
}

std::optional<OwnerText> readOwner(const Words &w)
{
    // Six words is the shortest form: ALTER SCHEMA public OWNER TO <login>.
    if (w.size() < 6 || !w[0].is("ALTER"))
        return std::nullopt;
    OwnerText o;
    qsizetype i = 2;
    // For a table, view or sequence, publicName reads from words[2] and moves `i` past the name.
    if (w[1].is("SCHEMA") && w[2].kind == SqlWord::Bare && w[2].text == u"public") {
        o.object = RightsObject::Schema;
        o.name = QStringLiteral("public");
        i = 3;
    } else if (w[1].is("TABLE") || w[1].is("VIEW") || w[1].is("SEQUENCE")) {
        o.object = w[1].is("SEQUENCE") ? RightsObject::Sequence : RightsObject::Table;
        o.name = publicName(w, i);
        if (o.name.isNull())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Exactly three words must follow the name: OWNER, TO and the login.
    if (w.size() != i + 3 || !w[i].is("OWNER") || !w[i + 1].is("TO"))
        return std::nullopt;
    o.owner = nameOf(w[i + 2]);
    if (o.owner.isNull())
        return std::nullopt;
    return o;
}

QStringList privilegesOf(char kind, int serverVersion)
{
    switch (kind) {
    case 'r': {
        QStringList out{"SELECT", "INSERT", "UPDATE", "DELETE", "TRUNCATE", "REFERENCES", "TRIGGER"};
        // The version is compared as a number such as 170000, so MAINTAIN is listed only from that
        // version on.
        if (serverVersion >= 170000)
            out << "MAINTAIN";
        return out;
    }
    case 'c': return {"SELECT", "INSERT", "UPDATE", "REFERENCES"};
    case 's': return {"USAGE", "SELECT", "UPDATE"};
    case 'n': return {"USAGE", "CREATE"};
    }
    return {};
}

void applyRights(Acl &acl, const RightsText &rights, char kind, const QString &column, int serverVersion)
{
    const QStringList known = privilegesOf(kind, serverVersion);
    QStringList named;
    for (const RightsText::Privilege &p : rights.privileges) {
        // A column's privilege applies only when that same column is asked for, and a whole-object
        // privilege only when `column` is null.
        if (p.column.isNull() != column.isNull() || (!column.isNull() && p.column != column))
            continue;
        // ALL becomes every privilege of the kind: for a column ('c') that is SELECT, INSERT,
        // UPDATE and REFERENCES.
        if (p.name == u"ALL")
            named += known;
        else if (known.contains(p.name))
            named << p.name;
    }
    for (const QString &grantee : rights.grantees) {
        QMap<QString, bool> &has = acl[grantee];
        for (const QString &p : std::as_const(named)) {
            // A grant never clears an option held before: the option is true when it was held or
            // is given now.
            if (rights.grant)
                has[p] = has.value(p) || rights.grantOption;
            else if (rights.grantOption && has.contains(p))
                has[p] = false;
            else if (!rights.grantOption)
                has.remove(p);
        }
        // acl[grantee] inserts an empty entry, so a grantee left with nothing is removed and gives
        // no statements later.
        if (has.isEmpty())
            acl.remove(grantee);
    }
}

QStringList rightsStatements(const QString &object, const Acl &now, const Acl &wanted, const QString &column)
{
    const auto privilege = [&](const QString &p) {
        return column.isNull() ? p : p + " (" + frame::quoteName(column) + u')';
    };
    const auto list = [&](const QStringList &ps) {
        QStringList out;
        for (const QString &p : ps)
            out << privilege(p);
        return out.join(", ");
    };
    // Every grantee of either map is visited, so one present only in `now` has everything revoked.
    QStringList grantees = now.keys();
    for (const QString &g : wanted.keys())
        if (!grantees.contains(g))
            grantees << g;
    QStringList out;
    for (const QString &g : std::as_const(grantees)) {
        const QString who = g.isNull() ? QStringLiteral("PUBLIC") : frame::quoteName(g);
        const QMap<QString, bool> has = now.value(g), want = wanted.value(g);
        QStringList revoke, revokeOption, grant, grantOption;
        // A privilege not wanted is revoked; one held with its option but wanted without it loses
        // only the option.
        for (auto it = has.begin(); it != has.end(); ++it) {
            if (!want.contains(it.key()))
                revoke << it.key();
            else if (it.value() && !want.value(it.key()))
                revokeOption << it.key();
        }
        // Wanted with the option but not held with it gives GRANT ... WITH GRANT OPTION: has
        // {SELECT: false}, want {SELECT: true} gives that grant alone, with no plain grant first.
        for (auto it = want.begin(); it != want.end(); ++it) {
            if (it.value() && !has.value(it.key()))
                grantOption << it.key();
            else if (!it.value() && !has.contains(it.key()))
                grant << it.key();
        }
        // Each grantee's revokes are written before its grants, in this fixed order.
        if (!revoke.isEmpty())
            out << "REVOKE " + list(revoke) + " ON " + object + " FROM " + who;
        if (!revokeOption.isEmpty())
            out << "REVOKE GRANT OPTION FOR " + list(revokeOption) + " ON " + object + " FROM " + who;
        if (!grant.isEmpty())
            out << "GRANT " + list(grant) + " ON " + object + " TO " + who;
        if (!grantOption.isEmpty())
            out << "GRANT " + list(grantOption) + " ON " + object + " TO " + who + " WITH GRANT OPTION";
    }
    return out;
}

} // namespace backup::dumptext
