/*
 * Opens the real print preview dialogs for labels and for the calibration page and checks the
 * object name and page count of each. The preview calls block until their dialog closes, so a
 * timer set beforehand does the looking and closes the dialog from inside its event loop. The
 * comparisons follow once the call has returned.
 */
#include "labels/label_output.h"
#include "support/label_pages.h"
#include "support/test_main.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QTimer>

using namespace vorsel;
using namespace vorsel::test;

class LabelPreviewTest : public QObject
{
    Q_OBJECT
private slots:
    void previewsShowTheirPages_data();
    void previewsShowTheirPages();
};

// Each row names the preview to open, the object name its dialog must have and the number of pages
// it must show.
void LabelPreviewTest::previewsShowTheirPages_data()
{
    QTest::addColumn<bool>("calibration");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("pages");
    // Thirty labels from the 21st place of 24: 4, 24 and 2 on three sheets.
    QTest::newRow("labels") << false << QStringLiteral("LabelPreviewDialog") << 3;
    QTest::newRow("calibration") << true << QStringLiteral("CalibrationPreviewDialog") << 1;
}

// The print preview of the menu command shows the sheets the request gives, from where they go to a printer.
void LabelPreviewTest::previewsShowTheirPages()
{
    QFETCH(bool, calibration);
    QFETCH(QString, objectName);
    QFETCH(int, pages);
    InventoryDatabase database;
    std::vector<std::pair<QString, QString>> items;
    for (int i = 1; i <= 30; ++i)
        items.emplace_back(QString::number(i), QStringLiteral("Chair"));
    fillLabelDatabase(database, {{QStringLiteral("1"), QStringLiteral("Hall"), items}});
    LabelRequest request;
    request.rooms = {1};
    request.format = standardLabelFormats().front();
    // Counted from 0, so this is the 21st place.
    request.start = 20;

    QWidget parent;
    // Stays -1 if no preview was found, which no expected page count equals.
    int shownPages = -1;
    QString shownName;
    // Fires once the preview's own event loop is running. It has to be set before the blocking
    // call below, or nothing would close the dialog.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(widget);
            if (!preview || !preview->isVisible())
                continue;
            shownName = preview->objectName();
            if (auto* view = preview->findChild<QPrintPreviewWidget*>())
                shownPages = view->pageCount();
            // Ends the dialog's loop and lets the preview call return.
            preview->reject();
        }
    });
    if (calibration)
        previewCalibrationPage(&parent, request.format, QPointF(1, 1), UiLanguage::Russian);
    else
        previewLabels(&parent, database, request);
    QCOMPARE(shownName, objectName);
    QCOMPARE(shownPages, pages);
}

VORSEL_TEST_MAIN(LabelPreviewTest)
#include "label_preview_test.moc"
