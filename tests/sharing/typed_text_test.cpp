// Text typed into the fields and not applied outlives another copy's save, whether this copy loads the file anew or
// merges it into its own changes; where the other copy changed or deleted the element the text belongs to, the
// window says so in its status bar and the text stays to be applied or dropped.

#include "sharing/peer_process.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

const QString kLoaded = QStringLiteral("101,Class,big,Ivanov:7,Table,oak,Petrov;8,Chair,,");
constexpr int kReloadTimeoutMs = 10000;

} // namespace

class TypedTextTest : public QObject
{
    Q_OBJECT

private slots:
    void typedTextOutlivesTheOtherCopysSave_data();
    void typedTextOutlivesTheOtherCopysSave();
};

void TypedTextTest::typedTextOutlivesTheOtherCopysSave_data()
{
    QTest::addColumn<QString>("typedInto"); // the field typed into, or none
    QTest::addColumn<QString>("otherCopy"); // what the other copy does and saves
    QTest::addColumn<bool>("merge"); // this copy has unsaved changes, so its save merges instead of a reload
    QTest::addColumn<QStringList>("roomFields");
    QTest::addColumn<QStringList>("itemFields");
    QTest::addColumn<QString>("notice"); // what the status bar says besides, if anything
    QTest::addColumn<QString>("applied"); // the file after "Применить" under the item fields; empty: not pressed

    const QStringList room{QStringLiteral("101"), QStringLiteral("Class"), QStringLiteral("big"),
                           QStringLiteral("Ivanov")};
    const QString itemChanged = ru("Набранный текст остался в полях инвентаря, но элемент «7» тем временем изменён "
                                   "другой копией программы");
    QTest::newRow("the item changed, its description typed")
        << QStringLiteral("Edit7") << QStringLiteral("change-item 0 0 2 Desk") << false << room
        << QStringList{QStringLiteral("7"), QStringLiteral("Desk"), ru("набрано"), QStringLiteral("Petrov")}
        << itemChanged << ru("101,Class,big,Ivanov:7,Desk,набрано,Petrov;8,Chair,,");
    QTest::newRow("the item deleted, its description typed")
        << QStringLiteral("Edit7") << QStringLiteral("delete-item 0 0") << false << room
        << QStringList{QStringLiteral("7"), QStringLiteral("Table"), ru("набрано"), QStringLiteral("Petrov")}
        << ru("Набранный текст остался в полях инвентаря, но элемента «7» больше нет") << QString();
    QTest::newRow("the room changed, its person typed")
        << QStringLiteral("Edit4") << QStringLiteral("change-room 0 2 Hall") << false
        << QStringList{QStringLiteral("101"), QStringLiteral("Hall"), QStringLiteral("big"), ru("набрано")}
        << QStringList{QStringLiteral("7"), QStringLiteral("Table"), QStringLiteral("oak"), QStringLiteral("Petrov")}
        << ru("Набранный текст остался в полях кабинета, но кабинет «101» тем временем изменён") << QString();
    QTest::newRow("nothing typed: the fields follow the change")
        << QString() << QStringLiteral("change-item 0 0 2 Desk") << false << room
        << QStringList{QStringLiteral("7"), QStringLiteral("Desk"), QStringLiteral("oak"), QStringLiteral("Petrov")}
        << QString() << QString();
    QTest::newRow("merged by this copy's save, its description typed")
        << QStringLiteral("Edit7") << QStringLiteral("change-item 0 0 2 Desk") << true << room
        << QStringList{QStringLiteral("7"), QStringLiteral("Desk"), ru("набрано"), QStringLiteral("Petrov")}
        << itemChanged << ru("101,Class,big,Ivanov:7,Desk,набрано,Petrov;8,Chair,,|202,Gym,,");
}

void TypedTextTest::typedTextOutlivesTheOtherCopysSave()
{
    QFETCH(QString, typedInto);
    QFETCH(QString, otherCopy);
    QFETCH(bool, merge);
    QFETCH(QStringList, roomFields);
    QFETCH(QStringList, itemFields);
    QFETCH(QString, notice);
    QFETCH(QString, applied);

    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    f.openDatabase(path);
    QTemporaryDir peerFolder;
    PeerProcess peer(peerFolder.path());
    QVERIFY(peer.ready());
    QCOMPARE(peer.ask(QStringLiteral("open ") + path), QStringLiteral("ok"));
    if (merge) {
        // A change of this copy's own, not saved yet: the other copy's save cannot be loaded over it.
        f.control<QAction>("N9")->trigger();
        f.typeRoomFields({QStringLiteral("202"), QStringLiteral("Gym")});
        QTest::mouseClick(f.control("Button3"), Qt::LeftButton);
    }
    f.clickRoom(0);
    f.clickItem(0);
    if (!typedInto.isEmpty())
        typeText(f.control<QLineEdit>(typedInto), ru("набрано"));
    f.takeBoxTexts();

    QCOMPARE(peer.ask(otherCopy), QStringLiteral("ok"));
    const QString said = ru(merge ? "Изменения другой копии программы объединены с этими и сохранены"
                                  : "Файл изменён другой программой и загружен заново");
    if (merge)
        f.trigger(QStringLiteral("N10"));
    QTRY_VERIFY_WITH_TIMEOUT(f.panel(0).startsWith(said), kReloadTimeoutMs);

    QCOMPARE(f.roomFields(), roomFields);
    QCOMPARE(f.itemFields(), itemFields);
    if (notice.isEmpty())
        QCOMPARE(f.panel(0), said);
    else
        QVERIFY2(f.panel(0).contains(notice), qPrintable(f.panel(0)));
    // Told in the window's own line, never in a box.
    QCOMPARE(f.takeBoxTexts(), QStringList());
    if (!applied.isEmpty()) {
        QTest::mouseClick(f.control("Button2"), Qt::LeftButton);
        if (merge)
            f.trigger(QStringLiteral("N10"));
        QCOMPARE(databaseDescription(f.readFile(path)), applied);
    }
    QCOMPARE(f.unexpectedDialogs(), 0);
    QVERIFY(peer.quit());
}

VORSEL_TEST_MAIN(TypedTextTest)
#include "typed_text_test.moc"
