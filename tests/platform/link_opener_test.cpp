/*
 * Checks that openLink() passes a link on as one complete URL, or passes nothing for an empty
 * text, by comparing the list that LinkCatcher collects.
 */
#include "platform/link_opener.h"
#include "support/link_catcher.h"
#include "support/test_main.h"

#include <QUrl>
#include <QtTest>

using namespace vorsel;
using vorsel::test::LinkCatcher;

class LinkOpenerTest : public QObject
{
    Q_OBJECT

private slots:
    void linkReachesTheHandler_data();
    void linkReachesTheHandler();
};

void LinkOpenerTest::linkReachesTheHandler_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QList<QUrl>>("opened");

    QTest::newRow("mail") << "mailto:torvin@example.ru" << QList<QUrl>{QUrl("mailto:torvin@example.ru")};
    QTest::newRow("web page") << "https://example.ru/page" << QList<QUrl>{QUrl("https://example.ru/page")};
    QTest::newRow("address without scheme") << "www.example.ru" << QList<QUrl>{QUrl("http://www.example.ru")};
    QTest::newRow("nothing") << "" << QList<QUrl>{};
}

void LinkOpenerTest::linkReachesTheHandler()
{
    QFETCH(QString, link);
    QFETCH(QList<QUrl>, opened);

    // Made before openLink() runs, to be there when the link arrives.
    LinkCatcher catcher;
    openLink(link);
    QCOMPARE(catcher.opened, opened);
}

VORSEL_TEST_MAIN(LinkOpenerTest)
#include "link_opener_test.moc"
