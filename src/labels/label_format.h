#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace vorsel {

// A sheet of labels on A4 paper: a grid of equal labels, in millimetres from the paper's top left corner.
struct LabelFormat
{
    QString id; // "a4-3x8" ... for the standard formats, "custom" for the user's own
    int columns = 3;
    int rows = 8;
    double labelWidth = 70;
    double labelHeight = 37;
    double leftMargin = 0;
    double topMargin = 0;
    double columnGap = 0;
    double rowGap = 0;

    int labelsPerSheet() const { return columns * rows; }
    // The label at `slot` (0-based, row by row from the top left) on its sheet, moved by `offset`, in mm.
    QRectF labelRect(int slot, QPointF offset = {}) const;

    bool operator==(const LabelFormat& other) const;
    bool operator!=(const LabelFormat& other) const { return !(*this == other); }
};

constexpr double kA4WidthMm = 210;
constexpr double kA4HeightMm = 297;
constexpr char kCustomFormatId[] = "custom";

// A4 3×8 (70×37 mm), 2×8 (105×37 mm), 3×7 (70×42.3 mm) and 4×10 (48.5×25.4 mm), each centred on the sheet the way
// the sheets sold for it are cut.
const std::vector<LabelFormat>& standardLabelFormats();

// The standard format of that id, or null.
const LabelFormat* standardLabelFormat(const QString& id);

// Why a format of the user's own cannot be printed, as one of these; None when it can.
enum class FormatProblem {
    None,
    NoLabels, // fewer than one column or row, or more than the limits
    TooSmall, // a label narrower or lower than kMinLabelMm
    NegativeSpacing, // a margin or gap below zero
    OffSheet, // the grid runs past the paper's edge
};

constexpr int kMaxColumns = 10;
constexpr int kMaxRows = 40;
constexpr double kMinLabelMm = 10;

FormatProblem checkLabelFormat(const LabelFormat& format);

// Where the label number `index` (0-based, counted from the first label printed) of a run that starts at `start`
// (0-based slot of the first sheet) stands: its sheet and its slot on that sheet.
struct LabelPlace
{
    int sheet;
    int slot;
};
LabelPlace labelPlace(const LabelFormat& format, int start, int index);

// The sheets a run of `count` labels takes when it starts at `start`; none for no labels.
int sheetCount(const LabelFormat& format, int start, int count);

} // namespace vorsel
