/*
 * Checks that a save over an existing file keeps its access control list and its user attributes.
 * Both tests save once to create the file, add the extra data from outside the database, save
 * again to the same path and compare what is there with what was put. Where the file system does
 * not support the feature, the test is skipped.
 */
#include "document/inventory_database.h"
#include "support/test_main.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace vorsel;

namespace {

const char kDatabase[] = "<baza><room1 number=\"1\" name=\"A\" description=\"\" person=\"\"/></baza>";

std::string local(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    // setfacl explains a refusal on standard error; merging the channels brings that text into the
    // returned string, where the caller looks for it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QStringLiteral("(did not finish)");
    // A crashed program gives -1, so that it can never pass for a success with code 0.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

} // namespace

class ExtendedAttributesTest : public QObject
{
    Q_OBJECT

private slots:
    void aclOutlivesTheSave();
    void userAttributesOutliveTheSave();
};

void ExtendedAttributesTest::aclOutlivesTheSave()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("db.xml"));
    InventoryDatabase database;
    database.loadFromBuffer(kDatabase);
    database.save(local(path));
    QCOMPARE(::chmod(local(path).c_str(), 0640), 0);

    int exitCode = 0;
    const QString refusal
        = run(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:nobody:rw"), path}, &exitCode);
    if (exitCode != 0 && refusal.contains(QLatin1String("Operation not supported")))
        QSKIP("The file system keeps no ACLs");
    QVERIFY2(exitCode == 0, qPrintable(refusal));
    // The option c leaves out the header with the file's name and owner, so that only the entries
    // are compared.
    const QString before = run(QStringLiteral("getfacl"), {QStringLiteral("-cp"), path});
    QVERIFY2(before.contains(QLatin1String("user:nobody:rw-")), qPrintable(before));

    // Adding nobody with rw raised the mask to rw-, and the mode shows the mask in place of the
    // group's bits: 0640 now reads as 0660. A save that carried over the mode alone would let the
    // group write.
    database.save(local(path));

    // The old mask must not become the group's permission: the group keeps read only, nobody keeps its access.
    const QString after = run(QStringLiteral("getfacl"), {QStringLiteral("-cp"), path});
    QCOMPARE(after, before);
    QVERIFY2(after.contains(QLatin1String("group::r--")), qPrintable(after));
    QFile file(path);
    QCOMPARE(file.permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
}

void ExtendedAttributesTest::userAttributesOutliveTheSave()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("db.xml"));
    InventoryDatabase database;
    database.loadFromBuffer(kDatabase);
    database.save(local(path));
    // The length is given because the constructor would otherwise stop at the zero: 4 bytes, the
    // zero and 11 more make 16.
    const QByteArray value("kept\0with a zero", 16); // an attribute value is bytes, not text
    if (::setxattr(local(path).c_str(), "user.vorsel-test", value.constData(), value.size(), 0) != 0) {
        if (errno == ENOTSUP)
            QSKIP("The file system keeps no user attributes");
        QFAIL(qPrintable(QString::fromLocal8Bit(std::strerror(errno))));
    }

    database.save(local(path));

    char read[64] = {};
    // A lost attribute gives -1; QByteArray then measures the zeroed buffer as a string, and the
    // empty result fails the comparison.
    const ssize_t size = ::getxattr(local(path).c_str(), "user.vorsel-test", read, sizeof read);
    QCOMPARE(QByteArray(read, int(size)), value);
}

VORSEL_TEST_GUILESS_MAIN(ExtendedAttributesTest)
#include "extended_attributes_test.moc"
