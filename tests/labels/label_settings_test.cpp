/*
 * Writes label settings to an ini file and reads them back, then feeds the reader values it can't
 * use. The round trip goes through the disk, with a new IniFile for reading. The bad values come
 * as rows of section text, and each is expected to give defaults for the part it spoils while the
 * other parts are kept.
 */
#include "labels/label_settings.h"
#include "platform/ini_file.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorsel;

class LabelSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void optionsSurviveTheFile();
    void unusableValuesGiveDefaults_data();
    void unusableValuesGiveDefaults();

private:
    // Replaces the one settings file in the temporary directory and returns its path, so each call
    // starts from exactly the given text.
    QString writeIni(const QByteArray& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("settings.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        return path;
    }
    // Removes the directory and its files when the test object is destroyed.
    QTemporaryDir m_dir;
};

void LabelSettingsTest::optionsSurviveTheFile()
{
    // A section of another owner is there first, to show that writing the labels leaves it alone.
    const QString path = writeIni("[Other]\r\nLanguage=English\r\n");
    LabelSettings settings;
    settings.formatId = QStringLiteral("custom");
    // The sizes have to fit the sheet, or the reader would give defaults instead: 4.5 + 2 × 99.1 +
    // 2.5 = 205.2 mm across and 10.25 + 6 × 42.3 + 5 × 0.5 = 266.55 mm down.
    settings.custom.columns = 2;
    settings.custom.rows = 6;
    settings.custom.labelWidth = 99.1;
    settings.custom.labelHeight = 42.3;
    settings.custom.leftMargin = 4.5;
    settings.custom.topMargin = 10.25;
    settings.custom.columnGap = 2.5;
    settings.custom.rowGap = 0.5;
    settings.offset = QPointF(-1.3, 0.7);
    {
        // The block ends this object's life before the file is opened again for reading.
        IniFile file(path);
        writeLabelSettings(file, settings);
        file.updateFile();
    }
    const LabelSettings read = readLabelSettings(IniFile(path));
    QCOMPARE(read.formatId, settings.formatId);
    QCOMPARE(read.custom, settings.custom);
    QCOMPARE(read.offset, settings.offset);
    QCOMPARE(read.format(), settings.custom);
    // The other sections stay as they were.
    QCOMPARE(IniFile(path).readString(QStringLiteral("Other"), QStringLiteral("Language"), QString()),
             QStringLiteral("English"));

    // Only the id changes; format() must now give the standard format although custom sizes are
    // still set.
    settings.formatId = QStringLiteral("a4-4x10");
    {
        IniFile file(path);
        writeLabelSettings(file, settings);
        file.updateFile();
    }
    QCOMPARE(readLabelSettings(IniFile(path)).format(), *standardLabelFormat(QStringLiteral("a4-4x10")));
}

void LabelSettingsTest::unusableValuesGiveDefaults_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("formatId");
    QTest::addColumn<int>("customColumns");
    QTest::addColumn<QPointF>("offset");
    // A valid base for the rows below: 20 + 2 × 80 + 10 = 190 mm across and 30 + 3 × 50 + 2 × 5 =
    // 190 mm down. Its two columns differ from the default three, which shows whether it was kept.
    const QByteArray custom = "CustomColumns=2\nCustomRows=3\nCustomWidth=80\nCustomHeight=50\nCustomLeft=20\n"
                              "CustomTop=30\nCustomColumnGap=10\nCustomRowGap=5\n";
    QTest::newRow("no section") << QByteArray() << QStringLiteral("a4-3x8") << 3 << QPointF();
    QTest::newRow("unknown format") << QByteArray("Format=a4-9x9\n") << QStringLiteral("a4-3x8") << 3 << QPointF();
    QTest::newRow("custom kept") << "Format=custom\n" + custom << QStringLiteral("custom") << 2 << QPointF();
    // 20 + 2 × 80 + 31 = 211 mm is 1 mm too wide. The choice "custom" stays, but its sizes go back
    // to the defaults.
    QTest::newRow("custom off the sheet")
        << "Format=custom\n" + QByteArray(custom).replace("CustomColumnGap=10", "CustomColumnGap=31")
        << QStringLiteral("custom") << 3 << QPointF();
    // A custom format counts only when complete; the two columns given here are not mixed with
    // default sizes.
    QTest::newRow("custom incomplete") << QByteArray("Format=custom\nCustomColumns=2\n") << QStringLiteral("custom")
                                       << 3 << QPointF();
    QTest::newRow("fractional columns") << "Format=custom\n"
            + QByteArray(custom).replace("CustomColumns=2", "CustomColumns=2.5")
                                        << QStringLiteral("custom") << 3 << QPointF();
    QTest::newRow("offset kept") << QByteArray("OffsetX=-2.5\nOffsetY=1\n") << QStringLiteral("a4-3x8") << 3
                                 << QPointF(-2.5, 1);
    // OffsetY is usable on its own, yet both go back to zero: the offset is taken as a pair or not
    // at all.
    QTest::newRow("offset too far") << QByteArray("OffsetX=25\nOffsetY=1\n") << QStringLiteral("a4-3x8") << 3
                                    << QPointF();
    QTest::newRow("offset not a number") << QByteArray("OffsetX=nan\nOffsetY=1\n") << QStringLiteral("a4-3x8") << 3
                                         << QPointF();
    // The file uses a decimal point whatever the language of the dialog.
    QTest::newRow("offset with a comma") << QByteArray("OffsetX=1,5\nOffsetY=1\n") << QStringLiteral("a4-3x8") << 3
                                         << QPointF();
}

void LabelSettingsTest::unusableValuesGiveDefaults()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, formatId);
    QFETCH(int, customColumns);
    QFETCH(QPointF, offset);
    // The header is written for each row, so the first row reads a section without keys.
    const LabelSettings read = readLabelSettings(IniFile(writeIni("[Labels]\n" + section)));
    QCOMPARE(read.formatId, formatId);
    QCOMPARE(read.custom.columns, customColumns);
    // Whatever the file said, the custom format read from it must fit a sheet.
    QCOMPARE(checkLabelFormat(read.custom), FormatProblem::None);
    QCOMPARE(read.offset, offset);
}

VORSEL_TEST_MAIN(LabelSettingsTest)
#include "label_settings_test.moc"
