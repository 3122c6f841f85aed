// A stocktake in a process of its own, for the test that kills it: the stocktaking window over a database, with
// codes typed into its scan field as a scanner types them.
//
//   vorsel_stocktaker DATABASE COUNT   starts a stocktake of the database's first room, then scans N-1, X-1, N-2,
//                                      X-2 ... (items of the room and numbers the database lacks, in turn), COUNT
//                                      codes in all, and prints "scanned CODE" once each scan has been handled
#include "stocktaking/stocktake_window_fixture.h"

#include <QApplication>

#include <cstdio>

using namespace vorsel;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorsel_stocktaker DATABASE COUNT\n");
        return 2;
    }
    QApplication application(argc, argv);
    InventoryDatabase database;
    database.load(argv[1]);
    TForm6 form(database, UiLanguage::Russian, StocktakeActions());
    StocktakeStart start;
    start.scope.rooms.push_back(StocktakeCheck::roomOf(database.room(1)));
    start.date = QDate::currentDate();
    form.startStocktake(QFile::decodeName(argv[1]), start);
    QLineEdit* field = form.findChild<QLineEdit*>(QStringLiteral("ScanEdit"));
    const int count = std::atoi(argv[2]);
    for (int i = 0; i < count; ++i) {
        const QString code
            = QStringLiteral("%1-%2").arg(i % 2 ? QStringLiteral("X") : QStringLiteral("N")).arg(i / 2 + 1);
        test::typeKeys(field, code + QLatin1Char('\r'), 0);
        std::printf("scanned %s\n", qPrintable(code));
        std::fflush(stdout);
    }
    return 0;
}
