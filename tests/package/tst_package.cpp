// The Debian package as a user gets it: made by CPack from this build tree,
// unpacked with dpkg-deb into a scratch root, and run from there.
#include "FixtureServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// An exitCode of -1 means that the program did not start, timed out or crashed; err then says
// which of the first two happened.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits 10 s for the start and timeoutMs for the finish; stdout and stderr are read only once the
// program has ended, and they are kept apart.
Run run(const QString& program, const QStringList& args,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 60000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(10000)) {
        r.err = "could not start " + program.toUtf8();
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        // Kill, then wait, so the killed process is reaped before p goes out of scope.
        p.kill();
        p.waitForFinished();
        r.err = "timed out: " + program.toUtf8();
        return r;
    }
    // A crash counts as -1, so a check for exit code 0 fails even if the crash left a code of 0.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Every file under `dir`, relative to it, sorted.
QStringList filesUnder(const QString& dir)
{
    QStringList files;
    // Hidden is needed to list dot folders such as .local in the home checks; the paths are made
    // relative to dir.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The package names of a Depends field ("a (>= 1), b | c" gives a, b, c).
QSet<QString> dependencyNames(const QString& field)
{
    QSet<QString> names;
    for (const QString& alternative : field.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts)) {
        // The text before the first space drops the version constraint and the text before ':'
        // drops an architecture qualifier: "libfoo:any (>= 1)" gives "libfoo:any" and then
        // "libfoo".
        const QString name = alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
        if (!name.isEmpty()) names << name;
    }
    return names;
}

bool isTeal(QRgb p)
{
    // Each channel may be within 3 of (49, 167, 177) to allow for rounding when the SVG is scaled;
    // the pixel must be fully opaque.
    return qAbs(qRed(p) - 49) <= 3 && qAbs(qGreen(p) - 167) <= 3 && qAbs(qBlue(p) - 177) <= 3 && qAlpha(p) == 255;
}

// Both the file-list test and the drawing test use these sizes.
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

} // namespace

// initTestCase builds the package once and unpacks it; every later test reads m_deb and m_root, so
// it must run first.
class TestPackage : public QObject {
    Q_OBJECT
    QTemporaryDir m_scratch;
    QString m_deb;
    QString m_root; // where the package is unpacked
    FixtureServer m_server;
    const QString m_id = QStringLiteral(TIDEWREN_APP_ID);
    const QString m_version = QStringLiteral(TIDEWREN_PROJECT_VERSION);

    // installed("bin/tidewren") gives m_root + "/usr/bin/tidewren".
    [[nodiscard]] QString installed(const QString& path) const { return m_root + QStringLiteral("/usr/") + path; }

    // A user's session: no display, no Tidewren variables, a fresh home
    // whose XDG folders are the defaults.
    [[nodiscard]] QProcessEnvironment userSession(const QString& home) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The host's Tidewren, XDG, Qt and display variables are removed so they cannot redirect
        // the program; with no XDG_ variables, the default folders under HOME apply, such as
        // .local/share.
        for (const QString& key : env.keys())
            if (key.startsWith(QLatin1String("TIDEWREN_")) || key.startsWith(QLatin1String("XDG_")) ||
                key.startsWith(QLatin1String("QT_")) || key == QLatin1String("DISPLAY") ||
                key == QLatin1String("WAYLAND_DISPLAY"))
                env.remove(key);
        env.insert(QStringLiteral("HOME"), home);
        // A fixed time zone, so output does not depend on the host's zone.
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        return env;
    }

    [[nodiscard]] QString controlField(const QString& name) const
    {
        // dpkg-deb -f prints only the field's value; trimming removes its newline, and a missing
        // field gives an empty string.
        return QString::fromUtf8(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, name}).out).trimmed();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        const QString out = m_scratch.filePath(QStringLiteral("out"));
        // CPack builds from the existing build tree into out; the nine-minute limit covers
        // packaging, which can take much longer than the default minute.
        const Run made = run(QStringLiteral(TIDEWREN_CPACK),
                             {QStringLiteral("--config"), QStringLiteral(TIDEWREN_BUILD_DIR "/CPackConfig.cmake"),
                              QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out},
                             QProcessEnvironment::systemEnvironment(), 540000);
        QVERIFY2(made.exitCode == 0, (made.out + made.err).constData());
        const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
        // Exactly one .deb is expected, so there is no doubt about which one is tested.
        QCOMPARE(debs.size(), 1);
        m_deb = out + QLatin1Char('/') + debs.first();
        qInfo("%s: %lld bytes", qPrintable(debs.first()), QFileInfo(m_deb).size());
        m_root = m_scratch.filePath(QStringLiteral("root"));
        // dpkg-deb -x extracts the files without installing them and without running maintainer
        // scripts.
        const Run unpacked = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root});
        QVERIFY2(unpacked.exitCode == 0, unpacked.err.constData());
        QVERIFY(m_server.start());
    }

    // The executables, the desktop entry, the metainfo, the icons and the
    // copyright, owned by root, and nothing outside /usr.
    void packageHoldsTheInstalledLayout()
    {
        const Run listed = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_deb});
        QCOMPARE(listed.exitCode, 0);
        QStringList files;
        // Each line is tar-style: permissions, owner/group, size, date, time, path, so field 1 is
        // the owner and field 5 is the path.
        for (const QString& line : QString::fromUtf8(listed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY2(f.size() >= 6, qPrintable(line));
            QCOMPARE(f.at(1), QStringLiteral("root/root"));
            const QString path = f.at(5);
            QVERIFY2(path == QLatin1String("./") || path.startsWith(QLatin1String("./usr/")), qPrintable(line));
            // Only regular files, whose lines start with '-', are collected; mid(2) removes the
            // leading "./".
            if (line.startsWith(QLatin1Char('-'))) files << path.mid(2);
        }
        QStringList expected{QStringLiteral("usr/bin/tidewren"),
                             QStringLiteral("usr/bin/tidewren-cli"),
                             QStringLiteral("usr/share/applications/%1.desktop").arg(m_id),
                             QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(m_id),
                             QStringLiteral("usr/share/icons/hicolor/scalable/apps/%1.svg").arg(m_id),
                             QStringLiteral("usr/share/doc/tidewren/copyright"),
                             QStringLiteral("usr/share/doc/tidewren/changelog.gz")};
        for (int size : kIconSizes)
            expected << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(m_id);
        files.sort();
        expected.sort();
        // Exact equality, so an extra file fails just like a missing one.
        QCOMPARE(files, expected);
        for (const QString& exe : {QStringLiteral("bin/tidewren"), QStringLiteral("bin/tidewren-cli")})
            QVERIFY2(QFileInfo(installed(exe)).isExecutable(), qPrintable(exe));
    }

    // The Debian changelog's newest entry is this version.
    void changelogNamesThisVersion()
    {
        const Run text = run(QStringLiteral("gzip"),
                             {QStringLiteral("-dc"), installed(QStringLiteral("share/doc/tidewren/changelog.gz"))});
        QCOMPARE(text.exitCode, 0);
        // Only the first line of the decompressed changelog is compared, the entry header.
        QCOMPARE(text.out.left(text.out.indexOf('\n')),
                 QStringLiteral("tidewren (%1) unstable; urgency=medium").arg(m_version).toUtf8());
    }

    // Each fixed-size icon is drawn from the SVG at its folder's size: teal
    // inside, clear at the rounded corner.
    void iconsAreDrawnAtTheirSizes()
    {
        for (int size : kIconSizes) {
            const QImage icon(installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(m_id)));
            QVERIFY2(!icon.isNull(), qPrintable(QString::number(size)));
            QCOMPARE(icon.size(), QSize(size, size));
            // The sample lies a tenth of the way in, at half the height: size 16 gives (1, 8) and
            // size 512 gives (51, 256); the corner pixel (0, 0) must be fully transparent.
            QVERIFY2(isTeal(icon.pixel(size / 10, size / 2)), qPrintable(QString::number(size)));
            QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        }
    }

    void versionsPrintTheProjectVersion_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("the application, without a display") << QStringLiteral("tidewren");
        QTest::newRow("the command-line tool") << QStringLiteral("tidewren-cli");
    }
    void versionsPrintTheProjectVersion()
    {
        QFETCH(QString, program);
        QTemporaryDir home;
        const Run r =
            run(installed(QStringLiteral("bin/") + program), {QStringLiteral("--version")}, userSession(home.path()));
        QCOMPARE(r.exitCode, 0);
        // The output must be exactly "<program> <version>" and a newline, with nothing on stderr.
        QCOMPARE(QString::fromUtf8(r.out), program + QLatin1Char(' ') + m_version + QLatin1Char('\n'));
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        // Printing the version must not create anything in the fresh home.
        QCOMPARE(filesUnder(home.path()), QStringList());
    }

    // The package's name and version, and a dependency on what the program
    // needs at run time: the libraries it links (dpkg-shlibdeps), and what
    // it opens by name.
    void controlFields_data()
    {
        QTest::addColumn<QString>("dependency");
        // Some rows are packages the program opens by name, others are libraries it links; all
        // must be named in Depends.
        QTest::newRow("the harmonic constants") << QStringLiteral("xtide-data");
        QTest::newRow("the charts' font") << QStringLiteral("fonts-liberation2");
        QTest::newRow("the store's SQLite driver") << QStringLiteral("libqt6sql6-sqlite");
        QTest::newRow("linked: Qt Quick") << QStringLiteral("libqt6quick6");
        QTest::newRow("linked: libtcd") << QStringLiteral("libtcd0");
        QTest::newRow("linked: the C++ library") << QStringLiteral("libstdc++6");
    }
    void controlFields()
    {
        QFETCH(QString, dependency);
        // Each row checks the name, version and maintainer again, with the dependency it names.
        QCOMPARE(controlField(QStringLiteral("Package")), QStringLiteral("tidewren"));
        QCOMPARE(controlField(QStringLiteral("Version")), m_version);
        QVERIFY(!controlField(QStringLiteral("Maintainer")).isEmpty());
        const QString depends = controlField(QStringLiteral("Depends"));
        QVERIFY2(dependencyNames(depends).contains(dependency), qPrintable(depends));
    }

    // What the running application loads besides what it links (QML
    // modules, Qt plugins) comes from packages it depends on, directly or
    // through them: started from the unpacked package, offscreen, with the
    // dynamic loader reporting every file it opens.
    void applicationStartsAndLoadsOnlyWhatItDependsOn()
    {
        QTemporaryDir home;
        QProcessEnvironment env = userSession(home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TIDEWREN_SERVICE_PREFIX"), m_server.prefix());
        // LD_DEBUG=files makes the glibc loader report each file it opens on stderr, which is
        // parsed below.
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        const QString shot = m_scratch.filePath(QStringLiteral("shot.png"));
        const Run r = run(installed(QStringLiteral("bin/tidewren")), {QStringLiteral("--screenshot"), shot}, env);
        // Only the tail of stderr is shown, because the loader's report is long.
        QVERIFY2(r.exitCode == 0, r.err.right(2000).constData());
        // The screenshot must have the expected window size, 390 by 844.
        QCOMPARE(QImage(shot).size(), QSize(390, 844));

        // Every shared object the loader opened, and the package that owns it.
        static const QRegularExpression opened(
            QStringLiteral(R"(file=(/\S+\.so[.0-9]*) \[0\];\s+(generating|dynamically))"));
        QSet<QString> loaded;
        // Each match is a shared object opened in the main namespace ([0]), as a link-map entry or
        // as a dynamic load; the set removes duplicates.
        for (auto it = opened.globalMatch(QString::fromUtf8(r.err)); it.hasNext();) loaded << it.next().captured(1);
        // Qt opens every image format plugin it finds to learn which formats
        // exist; those are not needed (the program reads PNG, built into Qt Gui).
        const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
        QStringList qtModules;
        // Only QML modules and Qt plugins are kept, except image format plugins.
        for (const QString& file : loaded)
            if (file.startsWith(QLibraryInfo::path(QLibraryInfo::QmlImportsPath)) ||
                (file.startsWith(plugins) && !file.startsWith(plugins + QStringLiteral("/imageformats/"))))
                qtModules << file;
        // Without this check, an empty list would let the ownership check below pass without
        // checking anything.
        QVERIFY2(!qtModules.isEmpty(), "no QML module or Qt plugin was loaded");

        // The packages reachable from the package's Depends on this machine.
        QHash<QString, QSet<QString>> dependsOf;
        // Pre-Depends and Depends are joined with ", " so that dependencyNames can split both at
        // once; an empty Pre-Depends leaves a blank part, which dependencyNames skips.
        const Run all =
            run(QStringLiteral("dpkg-query"),
                {QStringLiteral("-W"), QStringLiteral("-f=${Package}\t${Provides}\t${Pre-Depends}, ${Depends}\n")});
        for (const QString& line : QString::fromUtf8(all.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() < 3) continue;
            dependsOf[f.at(0)] += dependencyNames(f.at(2));
            // A virtual name maps to the packages that provide it, so depending on a virtual
            // package reaches every provider.
            for (const QString& virtualName : dependencyNames(f.at(1))) dependsOf[virtualName] << f.at(0);
        }
        QSet<QString> reachable;
        QStringList todo = dependencyNames(controlField(QStringLiteral("Depends"))).values();
        // Depth-first walk over the dependency graph; the reachable check stops cycles from
        // looping.
        while (!todo.isEmpty()) {
            const QString p = todo.takeLast();
            if (reachable.contains(p)) continue;
            reachable << p;
            todo += dependsOf.value(p).values();
        }
        for (const QString& file : qtModules) {
            const Run owner = run(QStringLiteral("dpkg"), {QStringLiteral("-S"), file});
            QVERIFY2(owner.exitCode == 0, qPrintable(file + QStringLiteral(": no package owns it")));
            // dpkg -S prints "package: path", and the text before the first ':' gives the package:
            // "libqt6quick6:amd64: /usr/..." gives "libqt6quick6".
            const QString package = QString::fromUtf8(owner.out).section(QLatin1Char(':'), 0, 0).trimmed();
            QVERIFY2(reachable.contains(package),
                     qPrintable(QStringLiteral("%1 (%2) is loaded but not depended on").arg(package, file)));
        }

        // Nothing written outside the user's data directory.
        for (const QString& file : filesUnder(home.path()))
            QVERIFY2(file.startsWith(QLatin1String(".local/share/tidewren/")), qPrintable(file));
        // Starting the application must create its backend store in the data folder.
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral(".local/share/tidewren/backend.sqlite"))));
    }

    // The installed tool against the fixture server, named in a settings
    // file as a deployment would; what it keeps goes to the XDG data folder.
    void installedToolFetchesAForecast()
    {
        // The route answers only if the query starts with these latitude and longitude values.
        QVERIFY(m_server.setRoutes(QJsonArray{QJsonObject{{"host", "forecast.weather.gov"},
                                                          {"path", "/MapClick.php"},
                                                          {"queryPattern", "lat=37\\.990002&lon=-75\\.010002&.*"},
                                                          {"file", "mapclick/point_ANZ650.json"}}}));
        QTemporaryDir home;
        const QString settings = m_scratch.filePath(QStringLiteral("settings.json"));
        QFile f(settings);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The prefix goes through a settings file because userSession removes every TIDEWREN_
        // variable.
        f.write(QJsonDocument(QJsonObject{{"servicePrefix", m_server.prefix()}}).toJson());
        f.close();
        const Run r = run(installed(QStringLiteral("bin/tidewren-cli")),
                          {QStringLiteral("--settings"), settings, QStringLiteral("forecast"), QStringLiteral("37.99"),
                           QStringLiteral("-75.01")},
                          userSession(home.path()));
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        // Both values come from the point fixture, which shows that the request reached the
        // fixture server.
        QCOMPARE(o[QStringLiteral("stationIdString")].toString(), QStringLiteral("17NM E Chincoteague VA"));
        QCOMPARE(o[QStringLiteral("zone")].toString(), QStringLiteral("ANZ650"));
        const QStringList written = filesUnder(home.path());
        QVERIFY(written.contains(QStringLiteral(".local/share/tidewren/defaults.json")));
        for (const QString& file : written)
            QVERIFY2(file.startsWith(QLatin1String(".local/share/tidewren/")), qPrintable(file));
    }

    // The launcher entry: valid, named by the application id, starting an
    // installed program, with an installed icon.
    void desktopEntryValidates()
    {
        const QString path = installed(QStringLiteral("share/applications/%1.desktop").arg(m_id));
        const Run v = run(QStringLiteral("desktop-file-validate"), {path});
        // Not even a hint.
        QVERIFY2(v.exitCode == 0 && v.out.isEmpty() && v.err.isEmpty(), (v.out + v.err).constData());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QHash<QString, QString> entry;
        // Each line is split at its first '='; a key that appears again in a later group replaces
        // the earlier value.
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.contains('='))
                entry.insert(QString::fromUtf8(line.left(line.indexOf('='))),
                             QString::fromUtf8(line.mid(line.indexOf('=') + 1)));
        QCOMPARE(entry.value(QStringLiteral("Icon")), m_id);
        QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(m_id))));
        // Only the first word of Exec is checked, so field codes are dropped: "tidewren %U" gives
        // "tidewren".
        const QString exec = entry.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
        QVERIFY2(QFileInfo(installed(QStringLiteral("bin/") + exec)).isExecutable(), qPrintable(exec));
    }

    // The software centre's page: valid, for this desktop entry, its newest
    // release this version, its screenshots the project's own at their sizes.
    void metainfoValidates()
    {
        const QString path = installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(m_id));
        // Offline: the screenshots' addresses are not fetched.
        const Run v =
            run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), path});
        QVERIFY2(v.exitCode == 0, (v.out + v.err).constData());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QString id, launchable, newestRelease;
        int screenshots = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            const auto name = xml.name();
            if (name == QLatin1String("id")) {
                id = xml.readElementText();
            } else if (name == QLatin1String("launchable")) {
                launchable = xml.readElementText();
            } else if (name == QLatin1String("release") && newestRelease.isEmpty()) {
                newestRelease = xml.attributes().value(QLatin1String("version")).toString();
            } else if (name == QLatin1String("image")) {
                const int width = xml.attributes().value(QLatin1String("width")).toInt();
                const int height = xml.attributes().value(QLatin1String("height")).toInt();
                const QString url = xml.readElementText();
                // Only the last part of the URL is used: a URL ending in "/main.png" is looked up
                // as docs/screenshots/main.png.
                const QImage shot(QStringLiteral(TIDEWREN_SOURCE_DIR "/docs/screenshots/") + url.section('/', -1));
                QVERIFY2(!shot.isNull(), qPrintable(url + QStringLiteral(" is not in docs/screenshots/")));
                // The width and height declared for the image must match the real file.
                QCOMPARE(QSize(width, height), shot.size());
                ++screenshots;
            }
        }
        // Checked after the loop, because a parse error ends it early with atEnd.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(id, m_id);
        QCOMPARE(launchable, m_id + QStringLiteral(".desktop"));
        QCOMPARE(newestRelease, m_version);
        QVERIFY(screenshots > 0);
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
