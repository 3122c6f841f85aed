#pragma once

#include "document/inventory_database.h"
#include "labels/barcode_symbol.h"
#include "labels/label_format.h"
#include "labels/label_texts.h"
#include "platform/ui_language.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace vorsel {

// Told how far the work is (done of total sheets); returning false cancels it.
using LabelProgress = std::function<bool(int done, int total)>;

enum class LabelKind {
    Items, // one label per item, with its codes
    Rooms, // one label per room, for its door
};

// What to print, as the label dialog settles it.
struct LabelRequest
{
    LabelKind kind = LabelKind::Items;
    std::vector<int> rooms; // positions (1-based, as in the room's element name), in the order to print them
    // When not empty, of those rooms only one responsible person's: the items that answer to the person (see
    // document/responsible_person.h), or the doors of the rooms that name the person.
    std::string person;
    LabelFormat format;
    int start = 0; // the first slot (0-based) of the first sheet
    QPointF offset; // the printer's calibration, mm right and down
    UiLanguage language = UiLanguage::Russian;
};

// The positions of every room of the database, 1 ... N.
std::vector<int> allRoomPositions(const InventoryDatabase& database);

// The labels a request gives: one per item of its rooms in their order, or one per room.
int labelCount(const InventoryDatabase& database, const LabelRequest& request);

// What is drawn for one item's codes on a label of a given size: each code, or the reason it is missing.
struct ItemLabelCodes
{
    BarcodeSymbol code128;
    BarcodeSymbol qr;
    // Where the codes stand (mm, relative to the label's top left corner), each with its quiet zone.
    QRectF code128Box;
    QRectF qrBox;
    // Empty when the code is drawn; otherwise the words said in its place.
    QString code128Missing;
    QString qrMissing;
};

// Narrowest bar of a Code 128 and smallest module of a QR code that a label may carry: below these a printer's dots
// and a scanner's optics stop telling modules apart. A code that would need less is not printed; the label says so.
constexpr double kMinCode128ModuleMm = 0.25;
constexpr double kMinQrModuleMm = 0.3;

ItemLabelCodes itemLabelCodes(const QString& number, QSizeF labelMm, const LabelTexts& texts);

// Paints the sheets of a request. The device's page is A4; its coordinates start at the paper's top left corner
// (a QPrinter must be in full-page mode). Returns false when `progress` cancelled. Only reads the tree, which must
// not change meanwhile.
bool paintLabelSheets(QPagedPaintDevice& device, const InventoryDatabase& database, const LabelRequest& request,
                      const LabelProgress& progress = {});

// Paints the calibration page of a format: every label's outline moved by `offset`, a cross at its centre and its
// position, rulers along the paper's top and left edges, and how to read them.
void paintCalibrationPage(QPagedPaintDevice& device, const LabelFormat& format, QPointF offset, UiLanguage language);

// A4 portrait without margins, as every label sheet is printed.
void useLabelPage(QPagedPaintDevice& device);

} // namespace vorsel
