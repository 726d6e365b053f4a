#include "platform/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using tw::FileUserDefaults;
using tw::UserDefaults;

class TestUserDefaults : public QObject {
    Q_OBJECT
private slots:
    void typedValuesSurviveReopen_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::newRow("bool") << QVariant(true) << int(UserDefaults::Type::Bool);
        QTest::newRow("integer") << QVariant(7) << int(UserDefaults::Type::Integer);
        QTest::newRow("float keeps single precision") << QVariant::fromValue(41.523613f)
                                                       << int(UserDefaults::Type::Float);
        QTest::newRow("negative float") << QVariant::fromValue(-70.67111f) << int(UserDefaults::Type::Float);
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
        QCOMPARE(d.boolValue("aagreeKZD2"), false);
        QCOMPARE(d.integerValue("opensKZD"), 0);
        QCOMPARE(d.floatValue("KZDLatitude"), 0.0f);
        QCOMPARE(d.stringValue("zone"), QString());
        QVERIFY(d.stringTable("offshoreFavs2").isEmpty());
        // A value of another type is not handed out as a text or a table.
        d.setInteger("zone", 3);
        QCOMPARE(d.stringValue("zone"), QString());
    }

    void writesStayInMemoryUntilSynchronised()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        FileUserDefaults d(path);
        d.setString("zone", "ANZ650");
        QVERIFY(!QFile::exists(path));
        QVERIFY(d.synchronize());
        QCOMPARE(FileUserDefaults(path).stringValue("zone"), QStringLiteral("ANZ650"));
    }

    void unreadableFileStartsEmpty()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"zone\": {\"type\": \"string\", \"val");
        f.close();
        FileUserDefaults d(path);
        QVERIFY(d.keys().isEmpty());
        d.setString("zone", "X");
        QVERIFY(d.synchronize());
        QCOMPARE(FileUserDefaults(path).stringValue("zone"), QStringLiteral("X"));
    }

    // A writer killed at random moments never leaves a half-written file:
    // the store always reopens with a counter and a table that match.
    void killDuringWriteNeverCorrupts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        QRandomGenerator rng(7);
        int lastCounter = 0;
        for (int round = 0; round < 25; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(DEFAULTS_WRITER), {path});
            QVERIFY(writer.waitForStarted());
            QTest::qWait(20 + int(rng.bounded(60)));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished());

            QFile raw(path);
            if (!raw.exists()) continue; // killed before the first write
            QVERIFY(raw.open(QIODevice::ReadOnly));
            QVERIFY2(QJsonDocument::fromJson(raw.readAll()).isObject(), "file is not whole JSON");
            FileUserDefaults d(path);
            const int counter = d.integerValue("counter");
            QVERIFY(counter >= lastCounter);
            const auto table = d.stringTable("table");
            QCOMPARE(table.size(), 300);
            QCOMPARE(table.first().first(), QString::number(counter));
            lastCounter = counter;
        }
        QVERIFY2(lastCounter > 0, "the writer never completed a write");
    }
};

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
