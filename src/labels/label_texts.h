#pragma once

#include "platform/ui_language.h"

#include <QString>

namespace vorsel {

// The words of the label sheets, the calibration page and the commands around them, in one interface language.
struct LabelTexts
{
    // On the labels
    QString room; // %1 number, %2 name: the room line of an item label
    QString noNumber; // an item without an inventory number, in the place of its codes
    QString code128NotAscii; // in the place of a Code 128 that cannot carry the number's characters
    QString code128TooLong; // ... that would be too narrow to scan on this label
    QString qrTooLong;

    // The calibration page
    QString calibrationTitle; // %1 the format
    QString calibrationOffset; // %1 x, %2 y in mm
    QString calibrationHint;

    // Around the commands
    QString printMenu; // N41
    QString pdfMenu; // N42
    QString pdfDialogTitle;
    QString pdfDialogFilter; // "Description|*.pdf", as FileDialog::setFilter takes it
    QString progress;
    QString cancel;
    QString pdfSaved; // for the status bar

    // The format chooser
    QString formatName; // %1 columns, %2 rows, %3 width, %4 height
    QString customFormat;

    static const LabelTexts& of(UiLanguage language);
};

// A length in millimetres as the interface writes it: "42,3" in Russian, "42.3" in English.
QString millimetres(double value, UiLanguage language);

// "A4, 3×7, 70×42,3 мм": a sheet format by its grid and label size.
QString formatName(int columns, int rows, double width, double height, UiLanguage language);

} // namespace vorsel
