/*
 * Tests the report layer: a Report built from a named template fills values and row sections into
 * HTML, writes PDFs, takes page orientation, size and footer from meta tags, and feeds the preview
 * window with its PDF and workbook exports. initTestCase points the session's application folder
 * at a temporary directory, fills an in-memory SQLite table and writes the stud_list template
 * there, so every later test relies on it. init clears what MessageBox and FileDialog recorded
 * before each test. PDFs are checked through text extracted by pdftotext, so that tool must be on
 * the path.
 */
#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/Report.h"
#include "frame/Session.h"
#include "frame/Workbook.h"
#include "frame/windows/DesktopLinks.h"
#include "frame/windows/GridToExcel.h"
#include "frame/windows/ReportPreview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <memory>

using namespace frame;

namespace {

// Mustache-style template: the {{#rows}} section repeats once per row, {{^rows}} shows only when
// there are no rows, and {{_no}} is the row's number counting from 1, as the checks at the first
// cells show.
const char *kListTemplate = R"x(<html><head><meta charset="utf-8"></head><body>
<h1>{{title}}</h1><p>{{school}}</p>
<table>{{#rows}}<tr><td>{{_no}}</td><td>{{stud_code}}</td><td>{{stud_name}}</td><td>{{score}}</td></tr>{{/rows}}</table>
{{^rows}}<p>没有数据</p>{{/rows}}
</body></html>)x";

// Returns the PDF's text, or an empty string when pdftotext does not finish within 30 seconds;
// callers then fail their contains checks and print that empty text.
QString pdfText(const QString &pdf)
{
    QProcess p;
    // The final "-" sends the text to standard output, which is read back below instead of a file.
    p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    if (!p.waitForFinished(30000))
        return {};
    // Some CJK fonts map characters to look-alike radicals ("⼀" for "一").
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace

class ReportTest : public QObject {
    Q_OBJECT
private:
    // Serves as the application folder: templates go under its report subfolder and every PDF and
    // workbook of these tests is written here.
    QTemporaryDir m_dir;
    // A named connection, so adding it leaves any default connection alone.
    QSqlDatabase m_db;

    // Writes report/<name>.html under the application folder, where Report looks templates up by
    // name; a failing QVERIFY here returns only from this helper, not from the calling test.
    void writeTemplate(const QString &name, const QByteArray &text)
    {
        QDir(m_dir.path()).mkpath("report");
        QFile f(m_dir.filePath("report/" + name + ".html"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // The model is passed in because setRows keeps a pointer to it, so the caller's model must
    // outlive the report; the header labels become the workbook's header row in previewExports.
    Report listReport(QSqlQueryModel &model)
    {
        model.setQuery("SELECT stud_code, stud_name, score FROM t ORDER BY stud_code", m_db);
        model.setHeaderData(0, Qt::Horizontal, "学号");
        model.setHeaderData(1, Qt::Horizontal, "姓名");
        model.setHeaderData(2, Qt::Horizontal, "成绩");
        // The ".fr3" suffix is dropped: name() gives "stud_list", so the template written in
        // initTestCase is found.
        Report report("stud_list.fr3");
        report.setValue("title", "一班学生名单");
        // Angle brackets check that values are HTML-escaped in the output.
        report.setValue("school", "<第一中学>");
        report.setRows("rows", &model);
        return report;
    }

private slots:
    void initTestCase()
    {
        // Set before any template is written or read, since template paths are taken from this
        // folder.
        Session::setAppDir(m_dir.path());
        m_db = QSqlDatabase::addDatabase("QSQLITE", "report");
        m_db.setDatabaseName(":memory:");
        QVERIFY(m_db.open());
        QSqlQuery q(m_db);
        QVERIFY(q.exec("CREATE TABLE t (stud_code varchar(10), stud_name varchar(20), score numeric(5,1))"));
        // Three rows: the second name holds angle brackets for escaping, and the third score is
        // NULL, which must come out as an empty cell and an empty workbook cell.
        QVERIFY(q.exec("INSERT INTO t VALUES ('012', '张三', 77.5), ('013', '李<四>', 90), ('014', '王五', NULL)"));
        writeTemplate("stud_list", kListTemplate);
    }
    void init()
    {
        MessageBox::clear();
        FileDialog::clear();
    }

    void fillsValuesAndRows()
    {
        QSqlQueryModel model;
        const Report report = listReport(model);
        QCOMPARE(report.name(), QString("stud_list"));
        QCOMPARE(report.title(), QString("一班学生名单"));
        const QString html = report.html();
        QVERIFY(html.contains("<h1>一班学生名单</h1>"));
        QVERIFY(html.contains("&lt;第一中学&gt;")); // values are escaped
        QVERIFY(html.contains("<td>1</td><td>012</td><td>张三</td><td>77.5</td>"));
        QVERIFY(html.contains("<td>2</td><td>013</td><td>李&lt;四&gt;</td><td>90</td>"));
        QVERIFY(html.contains("<td>3</td><td>014</td><td>王五</td><td></td>"));
        QVERIFY(!html.contains("没有数据"));
        // The stud_list template has no orientation meta, so portrait is the default.
        QCOMPARE(report.orientation(), QPageLayout::Portrait);

        // A sorted grid reports in the order shown, with the query's field names.
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        // Sorting descending puts 014 first, and the row number still starts at 1 for it, so
        // numbering follows the order shown.
        proxy.sort(0, Qt::DescendingOrder);
        Report sorted("stud_list");
        sorted.setRows("rows", &proxy);
        QVERIFY(sorted.html().contains("<td>1</td><td>014</td>"));

        Report empty("stud_list");
        // The column-names-and-rows overload; an empty row list selects the {{^rows}} branch.
        empty.setRows("rows", QStringList{"stud_code"}, {});
        QVERIFY(empty.html().contains("没有数据"));
    }

    void rendersToPdf()
    {
        QSqlQueryModel model;
        const Report report = listReport(model);
        const QString pdf = m_dir.filePath("list.pdf");
        report.writePdf(pdf);
        // No partial file may be left beside the target after a successful write.
        QVERIFY(!QFile::exists(pdf + ".part"));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("一班学生名单"), qPrintable(text));
        for (const char *cell : {"012", "张三", "77.5", "李<四>", "王五"})
            QVERIFY2(text.contains(QString::fromUtf8(cell)), cell);

        // A missing folder is reported as a ReportError instead of failing silently.
        QVERIFY_THROWS_EXCEPTION(ReportError, report.writePdf(m_dir.filePath("no/such/folder/x.pdf")));
    }

    // Someone who may write into the target's folder plants links under the
    // names a writer could open: the PDF goes to its target alone, and a link
    // at the target is replaced, not written through.
    void pdfFollowsNoPlantedLink_data()
    {
        // Each row names the suffix under which a symbolic link to the victim file is planted:
        // ".part" for the partial file, empty for the target itself.
        QTest::addColumn<QString>("planted");
        QTest::newRow("link at the partial file") << ".part";
        QTest::newRow("link at the target") << "";
    }
    void pdfFollowsNoPlantedLink()
    {
        QFETCH(QString, planted);
        QSqlQueryModel model;
        const Report report = listReport(model);
        const QString pdf = m_dir.filePath("planted.pdf");
        const QString victim = m_dir.filePath("victim.txt");
        // Both data rows share these names, so leftovers from the other row are removed first.
        for (const QString &stale : {pdf, pdf + ".part", victim})
            QFile::remove(stale);
        {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("someone else's file");
        }
        // The link points at the victim, so a writer that followed it would overwrite the victim's
        // contents.
        QVERIFY(QFile::link(victim, pdf + planted));

        report.writePdf(pdf);
        QFile f(victim);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The victim keeps its text, so nothing was written through the link.
        QCOMPARE(f.readAll(), QByteArray("someone else's file"));
        QVERIFY(!QFileInfo(pdf).isSymLink());
        QVERIFY2(pdfText(pdf).contains("一班学生名单"), qPrintable(pdfText(pdf)));
        // No hidden file beginning with ".planted.pdf" may be left in the folder after the write.
        QCOMPARE(QDir(m_dir.path()).entryList({".planted.pdf*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // A footer line from the template on every page, with the page number and the count.
    void pageFooter()
    {
        // In the footer meta, {{maker}} is filled when the template is read, while single-brace
        // {page} and {pages} stay as written for each page, as the footer() check shows.
        writeTemplate("long", R"(<html><head><meta name="footer" content="制表：{{maker}}　第{page}页，共{pages}页"></head>)"
                              R"(<body>{{#rows}}<p>第{{_no}}行</p>{{/rows}}</body></html>)");
        Report report("long");
        // The ampersand stays unescaped in footer(), unlike values placed in the HTML body.
        report.setValue("maker", "教务处&");
        QList<QVariantList> rows;
        // 120 rows so the PDF runs to more than one page, which the pages >= 2 check requires.
        for (int i = 0; i < 120; ++i)
            rows << QVariantList{i};
        report.setRows("rows", QStringList{"n"}, rows);
        QCOMPARE(report.footer(), QString("制表：教务处&　第{page}页，共{pages}页"));
        const QString pdf = m_dir.filePath("long.pdf");
        report.writePdf(pdf);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("第120行"), qPrintable(text));
        // pdftotext gives some characters as look-alikes ("⻚" for "页"): match around them.
        const QRegularExpression line(QStringLiteral("制表.教务处&\\s*第(\\d+).\\W*共(\\d+)"));
        QList<int> numbers;
        QSet<int> totals;
        // Collects each footer's page number in page order, and the set of totals.
        for (auto it = line.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            numbers << m.captured(1).toInt();
            totals << m.captured(2).toInt();
        }
        // Every footer must show the same total.
        QCOMPARE(totals.size(), 1);
        const int pages = *totals.begin();
        QVERIFY2(pages >= 2, qPrintable(text));
        // Exactly one footer per page, numbered 1 up to the total in order.
        QCOMPARE(numbers.size(), pages);
        for (int page = 1; page <= pages; ++page)
            QCOMPARE(numbers[page - 1], page);
        // A template without a footer meta gives an empty footer.
        QVERIFY(Report("stud_list").footer().isEmpty());
    }

    void landscapeTemplate()
    {
        // The meta's element and attribute names match in any letter case, and single-quoted
        // content is read too.
        writeTemplate("wide", R"(<html><head><META Name="orientation" content='landscape'></head><body>{{title}}</body></html>)");
        QCOMPARE(Report("wide").orientation(), QPageLayout::Landscape);
        // Without a page-size meta the size is A4.
        QCOMPARE(Report("wide").pageSize(), QPageSize::A4);
    }

    // The page size comes from the template; the PDF gets it.
    void pageSizeTemplate_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("widthMm");
        // Landscape A3 expects 420 mm, the long side, so the orientation swaps the page's width.
        QTest::newRow("A3 landscape") << R"(<meta name="page-size" content="A3"><meta name="orientation" content="landscape">)"
                                      << int(QPageSize::A3) << 420.0;
        // Lower-case size names are accepted.
        QTest::newRow("A5") << R"(<meta name='page-size' content='a5'>)" << int(QPageSize::A5) << 148.0;
        // A size name not recognised falls back to A4.
        QTest::newRow("unknown size is A4") << R"(<meta name="page-size" content="B5">)" << int(QPageSize::A4) << 210.0;
    }
    void pageSizeTemplate()
    {
        QFETCH(QString, meta);
        QFETCH(int, size);
        QFETCH(double, widthMm);
        writeTemplate("sized", "<html><head>" + meta.toUtf8() + "</head><body>{{title}}</body></html>");
        const Report report("sized");
        QCOMPARE(int(report.pageSize()), size);
        const QString pdf = m_dir.filePath("sized.pdf");
        report.writePdf(pdf);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The MediaBox gives the page in points. Dividing the width by 72 and multiplying by 25.4
        // gives millimetres: for A4, 595 points come to about 209.9 mm, within the 2 mm tolerance.
        const QRegularExpression box(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
        const QRegularExpressionMatch m = box.match(QString::fromLatin1(f.readAll()));
        QVERIFY(m.hasMatch());
        QVERIFY(qAbs(m.captured(1).toDouble() / 72 * 25.4 - widthMm) < 2);
    }

    void badTemplates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        // An empty text writes no file, so this row's template does not exist.
        QTest::newRow("missing") << "nothere" << QByteArray() << "报表模板不存在：";
        QTest::newRow("unclosed section") << "broken1" << QByteArray("<p>{{#rows}}{{x}}</p>") << "报表模板有错误：";
        QTest::newRow("unclosed tag") << "broken2" << QByteArray("<p>{{title</p>") << "报表模板有错误：";
    }
    void badTemplates()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        if (!text.isEmpty())
            writeTemplate(name, text);
        Report report(name);
        try {
            report.html();
            QFAIL("no error");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
            // The message also names the template's path.
            QVERIFY(e.message().contains(Report::templatePath(name)));
        }
        // The windows say so and show nothing.
        QCOMPARE(previewReport(nullptr, report), nullptr);
        // previewReport returns null after showing the same message under the caption 提示.
        QVERIFY(MessageBox::last().text.startsWith(message));
        QCOMPARE(MessageBox::last().caption, QString("提示"));
    }

    void previewExports()
    {
        QSqlQueryModel model;
        QPrintPreviewDialog *dialog = nullptr;
        {
            const Report report = listReport(model);
            dialog = previewReport(nullptr, report);
        }
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("一班学生名单"));

        // Given without an extension; ".pdf" is added, as the success message shows.
        FileDialog::setNextFileName(m_dir.filePath("preview"));
        dialog->findChild<QAction *>("actionExportPdf")->trigger();
        QCOMPARE(MessageBox::last().text, "导出成功！文件已保存到：\n" + QDir::toNativeSeparators(m_dir.filePath("preview.pdf")));
        QVERIFY(QFile::exists(m_dir.filePath("preview.pdf")));
        QVERIFY2(pdfText(m_dir.filePath("preview.pdf")).contains("一班学生名单"), qPrintable(pdfText(m_dir.filePath("preview.pdf"))));

        FileDialog::setNextFileName(m_dir.filePath("preview.xlsx"));
        dialog->findChild<QAction *>("actionExportExcel")->trigger();
        QCOMPARE(MessageBox::last().text, "导出成功！工作簿已保存到：\n" + QDir::toNativeSeparators(m_dir.filePath("preview.xlsx")));
        // The first row is the model's header labels, and the NULL score becomes an empty cell.
        QCOMPARE(Workbook::readFirstSheet(m_dir.filePath("preview.xlsx")),
                 (QList<QStringList>{{"学号", "姓名", "成绩"}, {"012", "张三", "77.5"}, {"013", "李<四>", "90"},
                                     {"014", "王五", ""}}));

        // Cancelled dialogs write nothing and say nothing.
        MessageBox::clear();
        // No next file name is queued, so the file dialog answers as cancelled.
        dialog->findChild<QAction *>("actionExportPdf")->trigger();
        QVERIFY(MessageBox::shown().isEmpty());
        dialog->close();
    }

    // A file dialog starts in the folder a file of its kind was last chosen
    // in, and only that kind: a PDF's dialog not where a backup was chosen; a
    // workbook, read (.xls or .xlsx) or written (.xlsx), is one kind.
    void exportsStartWhereTheirKindWasChosen_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("sameFolder");
        QTest::newRow("a backup, then a PDF") << "backup" << "pdf" << false;
        QTest::newRow("a PDF, then a PDF") << "pdf" << "pdf" << true;
        QTest::newRow("a workbook written, then a PDF") << "excel" << "pdf" << false;
        QTest::newRow("a workbook written, then one read") << "excel" << "read" << true;
        QTest::newRow("a workbook read, then one written") << "read" << "excel" << true;
        QTest::newRow("a backup, then a workbook read") << "backup" << "read" << false;
    }
    void exportsStartWhereTheirKindWasChosen()
    {
        QFETCH(QString, first);
        QFETCH(QString, then);
        QFETCH(bool, sameFolder);
        QSqlQueryModel model;
        // The preview is owned here and deleted at the end of each data row; the model outlives
        // it.
        std::unique_ptr<QPrintPreviewDialog> preview(previewReport(nullptr, listReport(model)));
        QVERIFY(preview);
        // The dialog of `kind`: the clerk chooses `file`, or cancels when it is empty.
        const auto choose = [&](const QString &kind, const QString &file) {
            if (!file.isEmpty())
                FileDialog::setNextFileName(file);
            // The backup dialog asks for an existing file of the DAT kind.
            if (kind == "backup")
                FileDialog::getOpenFileName(nullptr, "数据恢复", {}, "数据库备份文件 (*.DAT);;所有文件(*.*)");
            else if (kind == "read")
                askExcelFileToRead(nullptr);
            else
                preview->findChild<QAction *>(kind == "pdf" ? "actionExportPdf" : "actionExportExcel")->trigger();
        };
        QTemporaryDir elsewhere;
        // Each first choice is a file of its kind in a separate temporary folder.
        const QString chosen = QDir(elsewhere.path()).filePath(first == "backup" ? "edu.DAT" : first == "pdf" ? "名单.pdf" : "名单.xlsx");
        // Dialogs that open a file need it to exist, so an empty one is created.
        if (first == "backup" || first == "read")
            QVERIFY(QFile(chosen).open(QIODevice::WriteOnly));
        choose(first, chosen);
        // The second dialog is cancelled; only where it starts matters.
        choose(then, {});
        // A dialog of another kind is expected to start in the application folder instead.
        const QString expected = sameFolder ? elsewhere.path() : m_dir.path();
        const QString proposed = FileDialog::lastProposed();
        // The proposed path may be the folder itself or a file inside it.
        QVERIFY2(proposed == expected || QFileInfo(proposed).path() == expected,
                 qPrintable(proposed + " is not in " + expected));
    }

    // The preview is titled with the report's Chinese title, wherever it
    // comes from, and "导出PDF" proposes a file of that name.
    void previewTitledInChinese_data()
    {
        QTest::addColumn<QString>("titleTag");
        QTest::addColumn<QString>("titleValue");
        QTest::addColumn<QString>("from"); // the window the report is shown from
        QTest::addColumn<QString>("title");
        QTest::newRow("its title value") << "<title>{{title}}</title>" << "一班学生名单" << "dialog" << "一班学生名单";
        QTest::newRow("the template's title") << "<title>课程表</title>" << "" << "dialog" << "课程表";
        // Shown with no parent, so the title comes from the template's own title with {{school}}
        // filled.
        QTest::newRow("the template's filled title") << "<title>{{school}}名单</title>" << "" << "none" << "第一中学名单";
        // The title tag fills to nothing, so the caption of the window the report is shown from is
        // used.
        QTest::newRow("a dialog's caption") << "<title>{{title}}</title>" << "" << "dialog" << "班级平均分";
        // No title tag, and the button sits in an MDI child, so the child's caption is used.
        QTest::newRow("a child window's caption") << "" << "" << "area" << "班级平均分";
        // No title and no parent window leave the template's name.
        QTest::newRow("nothing but its name") << "" << "" << "none" << "titled";
    }
    void previewTitledInChinese()
    {
        QFETCH(QString, titleTag);
        QFETCH(QString, titleValue);
        QFETCH(QString, from);
        QFETCH(QString, title);
        writeTemplate("titled", ("<html><head>" + titleTag + "</head><body><p>{{school}}</p></body></html>").toUtf8());
        Report report("titled");
        report.setValue("school", "第一中学");
        if (!titleValue.isEmpty())
            report.setValue("title", titleValue);
        QWidget dialog;
        dialog.setWindowTitle("班级平均分");
        QMdiArea area;
        auto *child = new QWidget;
        child->setWindowTitle("班级平均分");
        area.addSubWindow(child);
        // The button's parent decides which caption is inherited: the MDI child's or the top-level
        // widget's.
        auto *button = new QWidget(from == "area" ? child : &dialog);
        QPrintPreviewDialog *preview = previewReport(from == "none" ? nullptr : button, report);
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), title);
        QCOMPARE(preview->printer()->docName(), title);
        // Cleared so that lastProposed reflects only this export.
        FileDialog::clear();
        preview->findChild<QAction *>("actionExportPdf")->trigger();
        QCOMPARE(QFileInfo(FileDialog::lastProposed()).fileName(), title + ".pdf");
        delete preview;
    }

    // Chinese and digits print in one font family, so a table reads evenly.
    void chineseAndDigitsInOneFont()
    {
        writeTemplate("even", "<html><body><h1>{{title}}</h1><table><tr><th>姓名</th><th>成绩</th></tr>"
                              "<tr><td>张三</td><td>81.5</td></tr></table><p>2026年9月1日</p></body></html>");
        Report report("even");
        report.setValue("title", "2026学年成绩单");
        // The test deletes the document it is given.
        std::unique_ptr<QTextDocument> doc(report.document());
        // Each piece of text in the font it prints in, the desktop's fallbacks included.
        QSet<QString> families;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment piece = it.fragment();
                // Unset font properties are resolved from the document's default font, as they are
                // when printing.
                QTextLayout layout(piece.text(), piece.charFormat().font().resolve(doc->defaultFont()));
                // Laying out one line creates the glyph runs, and their raw fonts show which
                // family, fallbacks included, actually draws each character.
                layout.beginLayout();
                layout.createLine();
                layout.endLayout();
                for (const QGlyphRun &run : layout.glyphRuns())
                    families << run.rawFont().familyName();
            }
        // Every piece, Chinese or digits, must be drawn in the single family that reportFontFamily
        // names.
        QCOMPARE(families, QSet<QString>{reportFontFamily()});
    }

    void design()
    {
        QList<QUrl> opened;
        // Records the URLs instead of opening them, and reports success.
        setDesktopOpener([&](const QUrl &url) {
            opened << url;
            return true;
        });
        // The ".fr3" suffix is dropped here too, and the template's path is opened as a local file
        // URL.
        QVERIFY(designReport(nullptr, "stud_list.fr3"));
        QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(Report::templatePath("stud_list"))}));
        QVERIFY(!designReport(nullptr, "nothere"));
        QCOMPARE(MessageBox::last().text, "报表模板不存在：" + Report::templatePath("nothere"));
        // A missing template opens nothing.
        QCOMPARE(opened.size(), 1);
        // An opener that fails makes designReport return false and show a message.
        setDesktopOpener([](const QUrl &) { return false; });
        QVERIFY(!designReport(nullptr, "stud_list"));
        QVERIFY(MessageBox::last().text.startsWith("无法打开报表模板："));
        // Passing nullptr hands opening back to the default opener.
        setDesktopOpener(nullptr);
    }
};

// Generates main() for the test class; the moc include below is needed because the class is
// declared in this file.
QTEST_MAIN(ReportTest)
#include "tst_report.moc"
