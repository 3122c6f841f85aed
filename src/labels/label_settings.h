#pragma once

#include "labels/label_format.h"

#include <QPointF>
#include <QString>

namespace vorsel {

class IniFile;

// The label options kept from one run of the program to the next: the chosen format, the user's own format, and the
// printer's calibration.
struct LabelSettings
{
    QString formatId = QStringLiteral("a4-3x8"); // a standard format's id, or kCustomFormatId
    LabelFormat custom = defaultCustomFormat();
    QPointF offset; // mm right and down

    // The format formatId names.
    LabelFormat format() const;

    static LabelFormat defaultCustomFormat();
};

constexpr double kMaxOffsetMm = 20;

// The section of settings.ini the label options are kept in.
extern const char kLabelSection[];

// Reads the options from their section; a missing or unusable value (an unknown format, a custom format that does
// not fit on the paper, an offset beyond ±20 mm or not a number) gives its default.
LabelSettings readLabelSettings(const IniFile& file);
// Writes the options into their section; the caller writes the file.
void writeLabelSettings(IniFile& file, const LabelSettings& settings);

} // namespace vorsel
