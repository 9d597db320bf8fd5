/*
 * Checks the student code layout rules and where they are used: the five setting boxes are
 * validated into a layout, saved to and read from an ini file, and used to cut a class list into
 * class codes. The five texts are, in order, the maximum code length and the lengths of the
 * section, grade, class and serial parts, and a layout stores the running end of each part. A
 * refused setting leaves the layout untouched, and a bad settings file gives the default layout
 * plus a problem text without rewriting the file.
 */
#include "students/ClassList.h"
#include "students/StudCodeLayout.h"

#include "frame/IniFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace students;

class CodeLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Ends are running sums of the part lengths: 8,2,1,3,2 gives 2, 3, 6, 8. The parts may total
    // less than the maximum but not more, the maximum may not pass 8, the class part may not be 0
    // while the section part may, and an empty, non-numeric or oversized box is refused as not a
    // number.
    void checks_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<int>>("ends"); // section, grade, class, code
        const QString sum = "长度之和不能大于最大长度";
        QTest::newRow("defaults") << QStringList{"8", "2", "2", "2", "2"} << "" << QList<int>{2, 4, 6, 8};
        QTest::newRow("sum equal to max") << QStringList{"7", "1", "2", "2", "2"} << "" << QList<int>{1, 3, 5, 7};
        QTest::newRow("sum below max, 7-digit codes") << QStringList{"8", "2", "2", "2", "1"} << ""
                                                      << QList<int>{2, 4, 6, 7};
        QTest::newRow("three-digit classes") << QStringList{"8", "2", "1", "3", "2"} << "" << QList<int>{2, 3, 6, 8};
        QTest::newRow("sum above max") << QStringList{"8", "2", "2", "2", "3"} << sum << QList<int>{};
        QTest::newRow("sum above smaller max") << QStringList{"6", "2", "2", "2", "2"} << sum << QList<int>{};
        QTest::newRow("max above 8") << QStringList{"9", "2", "2", "3", "2"} << "学号最大长度不能超过8位"
                                     << QList<int>{};
        QTest::newRow("class part 0") << QStringList{"8", "2", "2", "0", "2"} << "班级代码所占长度不能为0！"
                                      << QList<int>{};
        QTest::newRow("section part 0 accepted") << QStringList{"8", "0", "2", "2", "2"} << ""
                                                 << QList<int>{0, 2, 4, 6};
        QTest::newRow("empty box") << QStringList{"8", "", "2", "2", "2"} << "学号参数必须是数字，且不能为空！"
                                   << QList<int>{};
        QTest::newRow("not a number") << QStringList{"8", "2", "x", "2", "2"} << "学号参数必须是数字，且不能为空！"
                                      << QList<int>{};
        QTest::newRow("huge number") << QStringList{"8", "2", "99999999999", "2", "2"}
                                     << "学号参数必须是数字，且不能为空！" << QList<int>{};
    }
    // code_end is preset to -1 so a refused row can show that the layout was not written.
    void checks()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, message);
        QFETCH(QList<int>, ends);
        StudCodeLayout layout;
        layout.code_end = -1;
        const QString got = checkStudCodeLayout({texts[0], texts[1], texts[2], texts[3], texts[4]}, &layout);
        QCOMPARE(got, message);
        if (!ends.isEmpty()) {
            QCOMPARE(layout.code_max_len, texts[0].toInt());
            QCOMPARE(QList<int>({layout.section_end, layout.grade_end, layout.class_end, layout.code_end}), ends);
            QCOMPARE(layout.ClassLen(), texts[3].toInt());
        } else {
            QCOMPARE(layout.code_end, -1); // untouched when refused
        }
    }

    // A missing file yields the default layout and clears the problem text, which starts as "x" to
    // prove it is reset.
    void fileRoundTripAndDefaults()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(StudCodeLayoutFile::fileName());
        QString problem = "x";
        QCOMPARE(StudCodeLayoutFile::load(path, &problem), StudCodeLayout{});
        QVERIFY(problem.isEmpty());

        QVERIFY(StudCodeLayoutFile::save(path, {"8", "2", "1", "3", "2"}));
        const StudCodeLayout l = StudCodeLayoutFile::load(path, &problem);
        QVERIFY(problem.isEmpty());
        QCOMPARE(l, StudCodeLayout::fromParts(8, 2, 1, 3, 2));
        // With parts 2,1,3,2 the grade code is the first 3 digits, the class code the first 6 and
        // the class number digits 4 to 6, so 01201203 gives 012, 012012 and 012.
        QCOMPARE(l.gradeCodeOf("01201203"), QString("012"));
        QCOMPARE(l.classCodeOf("01201203"), QString("012012"));
        QCOMPARE(l.classNumberOf("01201203"), QString("012"));

        // Keys as another program wrote them: names in any case, one key missing.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Key names differ in case from the saved ones and StudCodeLen is absent; the load still
        // succeeds and takes 2 for the missing part.
        f.write("[studcodepara]\r\nstudcodemaxlen=8\r\nHIGHSCHOOLLEN=1\r\nGradeLen=1\r\nClassLen=3\r\n");
        f.close();
        QCOMPARE(StudCodeLayoutFile::load(path), StudCodeLayout::fromParts(8, 1, 1, 3, 2));
    }

    void badFileFallsBackToDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("not a number") << "GradeLen" << "two";
        QTest::newRow("parts above max") << "StudCodeLen" << "5";
        QTest::newRow("class part 0") << "ClassLen" << "0";
        QTest::newRow("max above 8") << "StudCodeMaxLen" << "12";
    }
    // One bad key is enough for the whole layout to fall back to defaults, with a problem text
    // naming StudCode_para.ini.
    void badFileFallsBackToDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(StudCodeLayoutFile::fileName());
        QVERIFY(StudCodeLayoutFile::save(path, {"8", "1", "1", "3", "2"}));
        QVERIFY(frame::IniFile(path).writeString("StudCodePara", key, value));
        QString problem;
        QCOMPARE(StudCodeLayoutFile::load(path, &problem), StudCodeLayout{});
        QVERIFY(problem.contains("StudCode_para.ini"));
        // The file itself is left as it was for the operator to mend.
        QCOMPARE(frame::IniFile(path).readString("StudCodePara", key), value);
    }

    // The list is the class numbers written back to back, each width digits; each piece is
    // appended to grade code 0102. A length that is not a multiple of the width, or a width of 0,
    // is refused and yields no codes, while blanks around the list are dropped.
    void classListCuts_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("message");
        QTest::newRow("three classes") << "010203" << 2 << QStringList{"010201", "010202", "010203"} << "";
        QTest::newRow("one class") << "07" << 2 << QStringList{"010207"} << "";
        QTest::newRow("seven digits") << "0102030" << 2 << QStringList{}
                                      << "班级列表有误，应为每个班级编号的最后2位！";
        QTest::newRow("width 3") << "001012" << 3 << QStringList{"0102001", "0102012"} << "";
        QTest::newRow("width 3, bad length") << "0010" << 3 << QStringList{}
                                             << "班级列表有误，应为每个班级编号的最后3位！";
        QTest::newRow("width 0") << "0102" << 0 << QStringList{}
                                 << "班级代码所占长度为0，无法划分班级列表，请先在学号参数设置中修改！";
        QTest::newRow("blanks around") << " 0102 " << 2 << QStringList{"010201", "010202"} << "";
    }
    void classListCuts()
    {
        QFETCH(QString, list);
        QFETCH(int, width);
        QFETCH(QStringList, codes);
        QFETCH(QString, message);
        QCOMPARE(checkClassList(list, width), message);
        QCOMPARE(classCodesOf("0102", list, width), codes);
    }
};

QTEST_GUILESS_MAIN(CodeLayoutTest)
#include "tst_codelayout.moc"
