#include "platform/link_opener.h"

#include <QDesktopServices>
#include <QUrl>
#include <QtTest>

using namespace vorsel;

// Stands in for the system's handlers of the schemes the credits use.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class LinkOpenerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linkReachesTheHandler_data();
    void linkReachesTheHandler();

private:
    LinkCatcher m_catcher;
};

static const char* const kSchemes[] = {"mailto", "http", "https"};

void LinkOpenerTest::init()
{
    m_catcher.opened.clear();
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_catcher, "open");
}

void LinkOpenerTest::cleanup()
{
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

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

    openLink(link);
    QCOMPARE(m_catcher.opened, opened);
}

QTEST_MAIN(LinkOpenerTest)
#include "link_opener_test.moc"
