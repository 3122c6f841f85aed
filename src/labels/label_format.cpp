/*
 * Does the arithmetic of a label sheet: where a slot lies on the paper, on which sheet and slot
 * each label of a run falls, and whether a user's own grid fits. Lengths are millimetres from the
 * paper's top left corner. labelRect and labelPlace divide by the column count and by
 * labelsPerSheet(), so a format that is not a standard one must have passed checkLabelFormat
 * first.
 */
#include "labels/label_format.h"

#include <cmath>

namespace vorsel {

namespace {

// The paper's edge may be reached but not passed; a hundredth of a millimetre covers sums of rounded sizes.
constexpr double kEdgeTolerance = 0.01;

LabelFormat standard(const char* id, int columns, int rows, double width, double height)
{
    LabelFormat format;
    format.id = QString::fromLatin1(id);
    format.columns = columns;
    format.rows = rows;
    format.labelWidth = width;
    format.labelHeight = height;
    // What the grid leaves over is split evenly: four columns of 48.5 mm take 194 of 210 mm, so
    // the left margin is 8. The gaps stay 0.
    format.leftMargin = (kA4WidthMm - columns * width) / 2;
    format.topMargin = (kA4HeightMm - rows * height) / 2;
    return format;
}

} // namespace

QRectF LabelFormat::labelRect(int slot, QPointF offset) const
{
    // Slot 10 of the 3×8 format is row 3, column 1, so its corner is at 70 mm and 111 mm before
    // the offset.
    const int row = slot / columns;
    const int column = slot % columns;
    return QRectF(leftMargin + column * (labelWidth + columnGap) + offset.x(),
                  topMargin + row * (labelHeight + rowGap) + offset.y(), labelWidth, labelHeight);
}

bool LabelFormat::operator==(const LabelFormat& other) const
{
    return id == other.id && columns == other.columns && rows == other.rows && labelWidth == other.labelWidth
        && labelHeight == other.labelHeight && leftMargin == other.leftMargin && topMargin == other.topMargin
        && columnGap == other.columnGap && rowGap == other.rowGap;
}

const std::vector<LabelFormat>& standardLabelFormats()
{
    // Built once, on the first call, and never changed, so the pointers standardLabelFormat hands
    // out stay valid.
    static const std::vector<LabelFormat> formats = {
        standard("a4-3x8", 3, 8, 70, 37),
        standard("a4-2x8", 2, 8, 105, 37),
        standard("a4-3x7", 3, 7, 70, 42.3),
        standard("a4-4x10", 4, 10, 48.5, 25.4),
    };
    return formats;
}

const LabelFormat* standardLabelFormat(const QString& id)
{
    for (const LabelFormat& format : standardLabelFormats()) {
        if (format.id == id)
            return &format;
    }
    return nullptr;
}

FormatProblem checkLabelFormat(const LabelFormat& f)
{
    if (f.columns < 1 || f.rows < 1 || f.columns > kMaxColumns || f.rows > kMaxRows)
        return FormatProblem::NoLabels;
    const double sizes[] = {f.labelWidth, f.labelHeight, f.leftMargin, f.topMargin, f.columnGap, f.rowGap};
    // This has to precede the range checks: every comparison with NaN is false, so a NaN would
    // pass them all.
    for (const double size : sizes) {
        if (!std::isfinite(size))
            return FormatProblem::OffSheet;
    }
    if (f.labelWidth < kMinLabelMm || f.labelHeight < kMinLabelMm)
        return FormatProblem::TooSmall;
    if (f.leftMargin < 0 || f.topMargin < 0 || f.columnGap < 0 || f.rowGap < 0)
        return FormatProblem::NegativeSpacing;
    // There is one gap fewer than there are columns. A right edge at 210.005 mm still passes, one
    // at 210.02 does not.
    const double right = f.leftMargin + f.columns * f.labelWidth + (f.columns - 1) * f.columnGap;
    const double bottom = f.topMargin + f.rows * f.labelHeight + (f.rows - 1) * f.rowGap;
    if (right > kA4WidthMm + kEdgeTolerance || bottom > kA4HeightMm + kEdgeTolerance)
        return FormatProblem::OffSheet;
    return FormatProblem::None;
}

LabelPlace labelPlace(const LabelFormat& format, int start, int index)
{
    // The sum is made in 64 bits so that it cannot overflow. With 24 labels a sheet, start 20 and
    // index 5 give position 25: sheet 1, slot 1.
    const long long position = static_cast<long long>(start) + index;
    const int perSheet = format.labelsPerSheet();
    return {static_cast<int>(position / perSheet), static_cast<int>(position % perSheet)};
}

int sheetCount(const LabelFormat& format, int start, int count)
{
    // Keeps an index of -1 away from labelPlace.
    if (count <= 0)
        return 0;
    return labelPlace(format, start, count - 1).sheet + 1;
}

} // namespace vorsel
