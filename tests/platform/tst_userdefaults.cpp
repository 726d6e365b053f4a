/*
 * Checks the file-backed user defaults. Each value is stored with its type and comes back with the
 * same type and value after reopening. Absent or mistyped keys read as zero values, and setters
 * change only memory until synchronize writes the file. Loading a damaged file keeps the entries
 * that still parse, keeps the original bytes in a side copy named by damagedCopy, and warns. The
 * next synchronize writes the kept entries plus new ones. A separate writer process is killed at
 * random moments to show that the file on disk is always whole JSON with a counter and table from
 * the same write.
 */
#include "platform/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using tw::FileUserDefaults;
using tw::UserDefaults;

class TestUserDefaults : public QObject {
    Q_OBJECT
private slots:
    // The type column is the expected UserDefaults::Type stored as an int. The float rows require
    // 41.523613f and -70.67111f to come back equal as float values after a trip through the file.
    void typedValuesSurviveReopen_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::newRow("bool") << QVariant(true) << int(UserDefaults::Type::Bool);
        QTest::newRow("integer") << QVariant(7) << int(UserDefaults::Type::Integer);
        QTest::newRow("float keeps single precision")
            << QVariant::fromValue(41.523613f) << int(UserDefaults::Type::Float);
        QTest::newRow("negative float") << QVariant::fromValue(-70.67111f) << int(UserDefaults::Type::Float);
        // The degree sign checks that non-ASCII text survives the file encoding.
        QTest::newRow("text") << QVariant(QStringLiteral("ANZ650 \u00b0")) << int(UserDefaults::Type::String);
        QTest::newRow("list of lists of texts")
            << QVariant::fromValue(QList<QStringList>{{"Gulf of Maine to the Hague Line", "ANZ898", "ANZ800"},
                                                      {"NW Gulf including Stetson Bank", "gmz001", "gmz011"}})
            << int(UserDefaults::Type::StringTable);
    }
    void typedValuesSurviveReopen()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        {
            FileUserDefaults d(path);
            QVERIFY(d.setVariant("k", value));
            QVERIFY(d.synchronize());
        }
        FileUserDefaults d(path);
        QCOMPARE(int(d.type("k")), type);
        QCOMPARE(d.value("k"), value);
    }

    void absentKeysReadAsZeroValues()
    {
        QTemporaryDir dir;
        FileUserDefaults d(dir.filePath("defaults.json"));
        QVERIFY(!d.contains("zone"));
        // Absent keys read as false, 0, 0.0f, a null QString and an empty table, and contains is
        // false.
        QCOMPARE(d.boolValue("aagreeKZD2"), false);
        QCOMPARE(d.integerValue("opensKZD"), 0);
        QCOMPARE(d.floatValue("KZDLatitude"), 0.0f);
        QCOMPARE(d.stringValue("zone"), QString());
        QVERIFY(d.stringTable("offshoreFavs2").isEmpty());
        // A value of another type is not handed out as a text or a table.
        d.setInteger("zone", 3);
        // A key holding an integer gives an empty text, not "3".
        QCOMPARE(d.stringValue("zone"), QString());
    }

    void writesStayInMemoryUntilSynchronised()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        FileUserDefaults d(path);
        d.setString("zone", "ANZ650");
        // No file exists until synchronize, and a second instance then reads the value back.
        QVERIFY(!QFile::exists(path));
        QVERIFY(d.synchronize());
        QCOMPARE(FileUserDefaults(path).stringValue("zone"), QStringLiteral("ANZ650"));
    }

    // A damaged file gives up only what is damaged: the readable entries are
    // kept and written back, the file itself is moved aside, never lost.
    void damagedFileKeepsWhatCanBeRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("kept");
        // Rows cut or spoil this text. Dropping the last 20 bytes cuts inside the "zone" entry, so
        // only the other two are kept. Cutting 3 bytes into "Maine" breaks the table's list, so
        // only "opensKZD" before it survives. Junk after the final entry keeps all three. An
        // integer entry holding a string is dropped alone.
        const QByteArray whole =
            R"({"opensKZD": {"type": "integer", "value": 12}, )"
            R"("offshoreFavs2": {"type": "stringTable", "value": [["Gulf of Maine", "ANZ898", "ANZ800"]]}, )"
            R"("zone": {"type": "string", "value": "ANZ650"}})";
        QTest::newRow("cut inside the last entry")
            << whole.left(whole.size() - 20) << QStringList{"offshoreFavs2", "opensKZD"};
        QTest::newRow("cut inside a list") << whole.left(whole.indexOf("Maine") + 3) << QStringList{"opensKZD"};
        QTest::newRow("garbage after the entries")
            << whole.left(whole.size() - 1) + ", \x01\x02 junk" << QStringList{"offshoreFavs2", "opensKZD", "zone"};
        QTest::newRow("an entry of the wrong shape")
            << QByteArray(R"({"zone": {"type": "integer", "value": "x"}, "opensKZD": {"type": "integer", "value": 3}})")
            << QStringList{"opensKZD"};
        QTest::newRow("nothing readable") << QByteArray("\x01\xff\xfe not json") << QStringList{};
    }
    void damagedFileKeepsWhatCanBeRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // ignoreMessage also makes the test fail if the warning is never emitted, so every row,
        // even "nothing readable", must warn.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the settings file .* was damaged"));
        FileUserDefaults d(path);
        QStringList keys = d.keys();
        // Sorting removes any dependence on the order keys() returns; each kept list is already
        // sorted.
        keys.sort();
        QCOMPARE(keys, kept);
        // The damaged bytes are kept aside, whole.
        QVERIFY(!d.damagedCopy().isEmpty());
        QFile aside(d.damagedCopy());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), content);
        // The next write adds to what was kept instead of replacing it.
        d.setInteger("newkey", 1);
        QVERIFY(d.synchronize());
        // After the write the file is whole again. Reopening finds no damaged copy and exactly the
        // kept keys plus "newkey". The surviving "opensKZD" holds 12 or 3, so it is above 0.
        FileUserDefaults again(path);
        QVERIFY(again.damagedCopy().isEmpty());
        QCOMPARE(again.keys().size(), kept.size() + 1);
        if (kept.contains("opensKZD")) QVERIFY(again.integerValue("opensKZD") > 0);
    }

    // A writer killed at random moments never leaves a half-written file:
    // the store always reopens with a counter and a table that match.
    void killDuringWriteNeverCorrupts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        // A fixed seed makes the kill delays repeat from run to run.
        QRandomGenerator rng(7);
        int lastCounter = 0;
        for (int round = 0; round < 25; ++round) {
            QProcess writer;
            // DEFAULTS_WRITER names the writer program, which is handed the store's path.
            writer.start(QStringLiteral(DEFAULTS_WRITER), {path});
            QVERIFY(writer.waitForStarted());
            // The writer says when a write is complete; kill it some time
            // after the first one, wherever it then is.
            QVERIFY2(writer.waitForReadyRead(30000), "the writer never completed a write");
            // A delay of 0 to 59 ms, then SIGKILL, which cannot be caught, so the writer may die
            // in the middle of any later write.
            QTest::qWait(int(rng.bounded(60)));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished());

            QFile raw(path);
            if (!raw.exists()) continue; // killed before the first write
            QVERIFY(raw.open(QIODevice::ReadOnly));
            // The raw bytes are checked before FileUserDefaults opens them, because that class
            // would keep the readable part of a torn file and hide it.
            QVERIFY2(QJsonDocument::fromJson(raw.readAll()).isObject(), "file is not whole JSON");
            FileUserDefaults d(path);
            const int counter = d.integerValue("counter");
            // Across rounds, the counter on disk never goes backwards.
            QVERIFY(counter >= lastCounter);
            const auto table = d.stringTable("table");
            QCOMPARE(table.size(), 300);
            // 300 rows, with the first cell equal to the counter, show that the table and the
            // counter were written together.
            QCOMPARE(table.first().first(), QString::number(counter));
            lastCounter = counter;
        }
        // At least one round must have found a written counter.
        QVERIFY2(lastCounter > 0, "the writer never completed a write");
    }
};

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
