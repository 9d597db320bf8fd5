/*
 * Builds the three static RecordKind descriptions (awards, open lessons, papers) that the entry
 * and query windows and RecordBook read. Small helpers make entry fields and grid columns, and
 * each make function fills in one kind. The accessors build each kind once and return a reference
 * that lives until the program ends, which RecordBook depends on because it stores only a
 * reference.
 */
#include "RecordKind.h"

namespace staff {

namespace {

// A text field, whose maxLength RecordBook::save enforces on the trimmed text.
RecordField text(const QString &column, const QString &label, int maxLength, const QString &hint = {})
{
    return {column, label, FieldKind::Text, {}, maxLength, hint};
}

// A choice field offers its list but keeps a length limit, because typed text is accepted too.
RecordField choice(const QString &column, const QString &label, const QStringList &choices, int maxLength)
{
    return {column, label, FieldKind::Choice, choices, maxLength, {}};
}

// Date fields carry no length; instead, RecordBook::save requires a valid date in each one.
RecordField date(const QString &column, const QString &label) { return {column, label, FieldKind::Date, {}, 0, {}}; }

// A count field gets width 9, so besides parsing as a number, its trimmed text may be at most 9
// characters long.
RecordField count(const QString &column, const QString &label) { return {column, label, FieldKind::Count, {}, 9, {}}; }

// A grid text column whose edits GridModel::setData limits to maxLength characters.
GridColumn col(const QString &field, const QString &title, int maxLength)
{
    return {field, title, GridColumn::Text, maxLength};
}

// Both entry and query pages use these lists, so they offer the same levels; kLessonLevels has one
// extra level, placed first.
const QStringList kAwardLevels = {"县", "市", "省", "国家"};
const QStringList kLessonLevels = {"校", "县", "市", "省", "国家"};

RecordKind makeAwards()
{
    RecordKind k;
    k.tag = "gain";
    k.table = "xx_tea_gain";
    // The entry caption and entry page share one text, as do the two browse pages.
    k.entryCaption = k.entryPage = "教师获奖录入";
    k.entryBrowsePage = k.queryBrowsePage = "教师获奖浏览";
    k.queryCaption = "教师获奖查询维护";
    k.queryPage = "教师获奖查询";
    k.entryFields = {text("gain_year", "获奖年度", 20),
                     choice("gain_level", "获奖级别", kAwardLevels, 20),
                     text("teacher_code", "教师编号", 10),
                     text("teacher", "教师姓名", 20),
                     text("course_group", "学科组", 20),
                     text("unit", "主办单位", 100),
                     text("item_name", "获奖项目", 100, "（比赛名称）"),
                     text("gain_note", "获奖情况", 100, "（奖项）")};
    // Checked in this order, so when several fields are blank the year is reported first.
    k.required = {{"gain_year", "获奖年度不可为空!"},
                  {"item_name", "获奖项目不可为空!"},
                  {"teacher_code", "教师编号不可为空!"},
                  {"teacher", "获奖教师不可为空!"}};
    // The INSERT order differs from the entry-page order. RecordBook::save binds by column name,
    // so either list can be reordered independently.
    k.insertColumns = {"gain_year", "teacher_code", "teacher", "course_group", "item_name", "gain_level", "gain_note", "unit"};
    // Every inserted column is listed for clearing.
    k.clearedAfterSave = k.insertColumns;
    k.copiesCourseGroup = true;
    k.gridColumns = {col("gain_year", "获奖年度", 20),   col("teacher_code", "教师编号", 10),
                     col("teacher", "获奖教师", 20),     col("course_group", "学科组", 20),
                     col("item_name", "获奖项目", 100),  col("gain_note", "获奖情况", 100),
                     col("gain_level", "级别", 20),      col("unit", "主办单位/颁奖单位", 100)};
    k.queryFields = {text("gain_year", "获奖年度", 20),   choice("gain_level", "获奖级别", kAwardLevels, 20),
                     text("teacher", "教师姓名", 20),     text("course_group", "学科组", 20),
                     text("unit", "主办单位", 100),       text("item_name", "获奖项目", 100),
                     text("gain_note", "获奖情况", 100),  text("teacher_code", "教师编号", 10)};
    // Only the choice field gain_level matches exactly, and every other condition defaults to a
    // prefix match. Awards have no date or range column, so their filter gets no range.
    k.conditions = {{"teacher_code"}, {"gain_year"}, {"item_name"}, {"gain_level", Match::Equal},
                    {"teacher"},      {"gain_note"}, {"course_group"}, {"unit"}};
    return k;
}

RecordKind makeOpenLessons()
{
    RecordKind k;
    k.tag = "gkk";
    k.table = "xx_tea_gkk";
    k.entryCaption = k.entryPage = "教师公开课录入";
    k.entryBrowsePage = k.queryBrowsePage = "教师公开课浏览";
    k.queryCaption = "教师公开课查询维护";
    k.queryPage = "教师公开课查询";
    k.entryFields = {text("gkk_year", "年度", 20),
                     choice("gain_level", "级别", kLessonLevels, 20),
                     text("teacher_code", "教师编号", 10),
                     text("teacher", "教师姓名", 20),
                     text("tea_subject", "授课题目", 100),
                     text("unit", "主办单位", 100),
                     text("tea_place", "地点", 100),
                     text("gain_note", "获奖情况", 100, "（奖项）"),
                     date("gkk_date", "时间"),
                     text("attend_people", "听课人员", 200),
                     count("attend_peoplecount", "人数")};
    k.required = {{"gkk_year", "获奖年度不可为空!"},
                  {"teacher_code", "教师编号不可为空!"},
                  {"teacher", "教师姓名不可为空!"},
                  {"tea_subject", "授课题目不可为空!"}};
    // attend_peoplecount must parse through parseCount and is bound as that number.
    k.countColumn = "attend_peoplecount";
    k.countMessage = "听课人数必须为有效数值!";
    k.insertColumns = {"gkk_year",      "teacher_code",       "teacher",    "tea_subject", "tea_place", "gkk_date",
                       "attend_people", "attend_peoplecount", "gain_level", "gain_note",   "unit"};
    // Unlike for awards, gkk_year, teacher_code, teacher, gkk_date and gain_level are not listed
    // here.
    k.clearedAfterSave = {"tea_subject", "tea_place", "attend_people", "attend_peoplecount", "gain_note", "unit"};
    // The gkk_date and attend_peoplecount cells use their own kinds with no length limit, so grid
    // edits to them are parsed as a date or a number.
    k.gridColumns = {col("gkk_year", "获奖年度", 20),
                     col("teacher_code", "教师编号", 10),
                     col("teacher", "教师", 20),
                     col("tea_subject", "授课题目", 100),
                     col("tea_place", "地点", 100),
                     GridColumn{"gkk_date", "时间", GridColumn::Date},
                     col("attend_people", "听课人员", 200),
                     GridColumn{"attend_peoplecount", "人数", GridColumn::Integer},
                     col("gain_level", "级别", 20),
                     col("unit", "组织者", 100),
                     col("gain_note", "获奖情况", 100)};
    k.queryFields = {text("gkk_year", "年度", 20),         choice("gain_level", "级别", kLessonLevels, 20),
                     text("teacher", "教师姓名", 20),      text("tea_subject", "授课题目", 100),
                     text("unit", "主办单位", 100),        text("tea_place", "地点", 100),
                     text("gain_note", "获奖情况", 100),   text("attend_people", "听课人员", 200),
                     date("gkk_date", "时间"),             text("teacher_code", "教师编号", 10)};
    k.conditions = {{"teacher_code"}, {"gkk_year"}, {"tea_subject"}, {"gain_level", Match::Equal}, {"teacher"},
                    {"gain_note"},    {"tea_place"}, {"unit"},       {"attend_people"}};
    // Setting dateColumn makes every open-lesson query filter gkk_date by the page's from and to
    // dates.
    k.dateColumn = "gkk_date";
    return k;
}

RecordKind makePapers()
{
    RecordKind k;
    k.tag = "lwlz";
    k.table = "xx_tea_lwlz";
    k.entryCaption = k.entryPage = "教师论文论著录入";
    k.entryBrowsePage = k.queryBrowsePage = "教师论文论著浏览";
    k.queryCaption = "教师论文论著查询维护";
    k.queryPage = "教师论文论著查询";
    k.entryFields = {text("lwlz_year", "年度", 20),
                     text("teacher_code", "教师编号", 10),
                     text("teacher", "教师姓名", 20),
                     text("tea_subject", "题目或书号", 200),
                     text("cbz", "报刊名称或出版者", 100),
                     date("lwlz_date", "发表时间"),
                     count("lw_wordcount", "文章字数"),
                     text("worktogether", "合作者", 100),
                     text("gain_note", "获奖情况", 100, "（奖项）"),
                     text("memo", "备注", 200)};
    k.required = {{"lwlz_year", "获奖年度不可为空!"},
                  {"teacher_code", "教师编号不可为空!"},
                  {"teacher", "教师姓名不可为空!"},
                  {"tea_subject", "题目或书名不可为空!"}};
    // lw_wordcount is both the count checked on entry and, below, the rangeColumn of queries.
    k.countColumn = "lw_wordcount";
    k.countMessage = "文章字数必须为有效数值!";
    k.insertColumns = {"lwlz_year", "teacher_code", "teacher",      "tea_subject", "cbz",
                       "lwlz_date", "lw_wordcount", "worktogether", "gain_note",   "memo"};
    k.clearedAfterSave = {"tea_subject", "cbz", "lw_wordcount", "gain_note", "memo"};
    k.gridColumns = {col("lwlz_year", "获奖年度", 20),
                     col("teacher_code", "教师编号", 10),
                     col("teacher", "教师", 20),
                     col("tea_subject", "题目或书名", 200),
                     col("cbz", "报刊名称或出版社", 100),
                     GridColumn{"lwlz_date", "发表时间", GridColumn::Date},
                     GridColumn{"lw_wordcount", "文章字数", GridColumn::Integer},
                     col("worktogether", "合作者", 100),
                     col("gain_note", "获奖情况", 100),
                     col("memo", "备注", 200)};
    k.queryFields = {text("lwlz_year", "年度", 20),          text("teacher", "教师姓名", 20),
                     text("tea_subject", "题目或书号", 200), text("worktogether", "合作者", 100),
                     text("cbz", "报刊名称或出版者", 100),  text("gain_note", "获奖情况", 100),
                     date("lwlz_date", "发表时间"),          count("lw_wordcount", "文章字数"),
                     text("teacher_code", "教师编号", 10)};
    k.conditions = {{"teacher_code"}, {"lwlz_year"}, {"tea_subject"}, {"teacher"},
                    {"cbz"},          {"gain_note"}, {"worktogether"}};
    k.dateColumn = "lwlz_date";
    // RecordBook::filter parses the word-count range and refuses it with field lw_wordcount_from
    // or lw_wordcount_to when an end is no number.
    k.rangeColumn = "lw_wordcount";
    return k;
}

} // namespace

// A linear search over entryFields that returns a pointer into this kind, or nullptr for a column
// the entry page does not have.
const RecordField *RecordKind::entryField(const QString &column) const
{
    for (const RecordField &f : entryFields)
        if (f.column == column)
            return &f;
    return nullptr;
}

const RecordKind &RecordKind::awards()
{
    // A function-local static is built once on first call, and its initialization is thread-safe
    // since C++11.
    static const RecordKind k = makeAwards();
    return k;
}

const RecordKind &RecordKind::openLessons()
{
    static const RecordKind k = makeOpenLessons();
    return k;
}

const RecordKind &RecordKind::papers()
{
    static const RecordKind k = makePapers();
    return k;
}

} // namespace staff
