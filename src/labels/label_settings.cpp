/*
 * Carries the label options to and from their section of the settings and finds the format that
 * the stored id names. Reading starts from the defaults and replaces the format id, the custom
 * format and the offset separately, so a bad value in one group does not cost the others. The
 * custom format and the offset are each taken whole or not at all. Writing uses the same keys and
 * checks nothing, which leaves all checking to the reader.
 */
#include "labels/label_settings.h"

#include "platform/ini_file.h"

#include <cmath>

namespace vorsel {

const char kLabelSection[] = "Labels";

namespace {

const QString kSection = QString::fromLatin1(kLabelSection);

// Numbers are kept with a point whatever the interface language, so that a file reads the same in both.
bool readNumber(const IniFile& file, const char* key, double* value)
{
    bool ok = false;
    const double number = file.readString(kSection, QString::fromLatin1(key), QString()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}

void writeNumber(IniFile& file, const char* key, double value)
{
    // Ten significant digits without trailing zeros: 42.3 is written as "42.3".
    file.writeString(kSection, QString::fromLatin1(key), QString::number(value, 'g', 10));
}

} // namespace

LabelFormat LabelSettings::format() const
{
    if (formatId == QLatin1String(kCustomFormatId))
        return custom;
    // An id that names no standard format gives the first of them, so there is always a format to
    // return.
    const LabelFormat* standard = standardLabelFormat(formatId);
    return standard ? *standard : standardLabelFormats().front();
}

LabelFormat LabelSettings::defaultCustomFormat()
{
    LabelFormat format = standardLabelFormats().front();
    // The id takes part in comparing formats, so this one differs from the standard format it
    // copies.
    format.id = QString::fromLatin1(kCustomFormatId);
    return format;
}

LabelSettings readLabelSettings(const IniFile& file)
{
    LabelSettings settings;
    const QString id = file.readString(kSection, QStringLiteral("Format"), settings.formatId);
    if (id == QLatin1String(kCustomFormatId) || standardLabelFormat(id))
        settings.formatId = id;

    LabelFormat custom = settings.custom;
    // The counts are read as doubles like the rest, so that "3.5" can be told from a whole number
    // and refused below.
    double columns = custom.columns;
    double rows = custom.rows;
    // The chain stops at the first unusable key and may leave `custom` half filled, which is why
    // it is a copy.
    bool complete = readNumber(file, "CustomColumns", &columns) && readNumber(file, "CustomRows", &rows)
        && readNumber(file, "CustomWidth", &custom.labelWidth) && readNumber(file, "CustomHeight", &custom.labelHeight)
        && readNumber(file, "CustomLeft", &custom.leftMargin) && readNumber(file, "CustomTop", &custom.topMargin)
        && readNumber(file, "CustomColumnGap", &custom.columnGap) && readNumber(file, "CustomRowGap", &custom.rowGap);
    // The bound comes before the casts because converting a double outside the range of int is
    // undefined. A count of 500 gets through here and is refused by checkLabelFormat.
    complete = complete && columns == std::floor(columns) && rows == std::floor(rows) && std::abs(columns) < 1000
        && std::abs(rows) < 1000;
    if (complete) {
        custom.columns = static_cast<int>(columns);
        custom.rows = static_cast<int>(rows);
        if (checkLabelFormat(custom) == FormatProblem::None)
            settings.custom = custom;
    }

    double x = 0;
    double y = 0;
    // The two axes stand or fall together: an x of 25 drops a good y as well.
    if (readNumber(file, "OffsetX", &x) && readNumber(file, "OffsetY", &y) && std::abs(x) <= kMaxOffsetMm
        && std::abs(y) <= kMaxOffsetMm)
        settings.offset = QPointF(x, y);
    return settings;
}

void writeLabelSettings(IniFile& file, const LabelSettings& settings)
{
    file.writeString(kSection, QStringLiteral("Format"), settings.formatId);
    const LabelFormat& custom = settings.custom;
    writeNumber(file, "CustomColumns", custom.columns);
    writeNumber(file, "CustomRows", custom.rows);
    writeNumber(file, "CustomWidth", custom.labelWidth);
    writeNumber(file, "CustomHeight", custom.labelHeight);
    writeNumber(file, "CustomLeft", custom.leftMargin);
    writeNumber(file, "CustomTop", custom.topMargin);
    writeNumber(file, "CustomColumnGap", custom.columnGap);
    writeNumber(file, "CustomRowGap", custom.rowGap);
    writeNumber(file, "OffsetX", settings.offset.x());
    writeNumber(file, "OffsetY", settings.offset.y());
}

} // namespace vorsel
